// SPDX-License-Identifier: MIT
#pragma once
// The decisions of the main window's commands, without a widget: how the data grid is laid out
// (which column is which compound), how its selection becomes the runner's work lists, where
// Ctrl+arrow moves the current cell and what it runs there, and when the menu items are offered.
// The window code asks these and then acts.
#include "columns/ChromLayout.h" // TGridRect: a rectangle of grid cells, corners included

#include <string>
#include <vector>

namespace sorvane {
class TDataFile;
class TDataFileList;
class TProcessRunner;
} // namespace sorvane

namespace sorvane::ui {

// The data grid's layout: column 0 numbers the rows, then DF fixed and DS scrolling sample
// columns, then NC bands of CC compound columns; rows 0 and 1 are headers, then N data rows.
struct TGridGeometry {
    int DF = 0; // fixed sample columns
    int DS = 0; // scrolling sample columns
    int CC = 0; // columns per compound band
    int NC = 0; // compounds of the data set
    int N = 0;  // data files of the data set

    static constexpr int kFixedRows = 2;
    int FirstBandColumn() const { return DF + DS + 1; }
    int RowCount() const;
    int ColCount() const;
    // −3 for the row-number column, −2 for a fixed sample column, −1 for a scrolling sample
    // column, else the compound index of the column's band (at or above NC only beyond the bands).
    int CompoundIndex(int column) const;
    // Whether the column belongs to a band of a compound of the data set.
    bool IsCompoundColumn(int column) const;
    // Position of the row's data file in the data set, or −1 for header and empty rows.
    int DataFilePosition(int row) const;
};

// The runner's two work lists.
struct TProcessSelection {
    std::vector<TDataFile*> DataFiles;
    std::vector<int> Compounds; // 1-based; empty: each data file's own compound marks
};

// In compound-selection mode every data file of the set with at least one compound mark, in
// set order, and no compounds.  Otherwise the data file of every row of `selection` from top to
// bottom (rows without one skipped) and every compound of its columns from left to right, each
// once (compound index + 1).
TProcessSelection SelectionWorkLists(const TDataFileList& dataSet, const TGridGeometry& layout,
                                     bool compoundSelection, const TGridRect& selection);
// Clears the runner's lists and fills them as SelectionWorkLists says.
void FillProcessSelection(TProcessRunner& runner, const TDataFileList& dataSet,
                          const TGridGeometry& layout, bool compoundSelection,
                          const TGridRect& selection);

// What a Ctrl+arrow does from the current cell.
enum class TQEditRun { None, QEdit, LoadDataFile };
struct TNavigationStep {
    bool Stop = true;  // nothing more happens
    bool Move = false; // the current cell moves to (Row, Column) and the selection follows
    int Row = 0;
    int Column = 0;
    TQEditRun Run = TQEditRun::None;
    bool BringToFront = false; // Sorvane takes the keyboard back afterwards
};
TNavigationStep NavigateUp(const TGridGeometry& layout, int row, int column);
TNavigationStep NavigateDown(const TGridGeometry& layout, int row, int column);
TNavigationStep NavigateLeft(const TGridGeometry& layout, bool hasDataSet, int row, int column);
TNavigationStep NavigateRight(const TGridGeometry& layout, bool hasDataSet, int row, int column);

// Which items of the sample and compound menus are offered, decided when a menu opens.
struct TMenuAvailability {
    bool AnchorVisible = false;  // "Set anchor", "Clear anchor"
    bool BatchFileItems = false; // "Remove from batch", "Delete batch ..."
    bool FolderItems = false;    // "Add to batch ...", "Batch editor ..."
};
TMenuAvailability MenuAvailability(bool chromatogramPageActive, bool openedFromBatchFile,
                                   bool folderHoldsDataFolders);

// The question of "Delete batch ...".
std::string DeleteBatchQuestion(const std::string& batchFile);
inline constexpr const char* kZeroQuestion = "Zero all responses in the current method?";

} // namespace sorvane::ui
