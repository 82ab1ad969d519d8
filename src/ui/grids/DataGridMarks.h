// SPDX-License-Identifier: MIT
#pragma once
// The data grid's two kinds of selection marks and the remembered selections, as plain C++ the
// data grid, the chromatogram grid and the commands share.  The marks live in the data files
// (TDataFile::Selected and SelectedCompounds); `CompoundSelection` says which kind counts.
#include "ui/grids/GridColours.h"

#include <string>
#include <vector>

namespace sorvane::ui {

class TDataGridMarks {
  public:
    // Compound-selection mode: the data files' compound marks are the selection that counts.
    bool CompoundSelection = false;
    // The range selection after the latest change and the one before it.
    TGridRange PrevSelection1;
    TGridRange PrevSelection2;

    // Every change of the range selection.  Remembers it; then, when at least one chromatogram
    // signal is on and Ctrl is not held, clears every data-file mark.  True when the
    // chromatogram grid is to follow (a signal is on).
    bool SelectionChanged(const TGridRange& selection, bool ctrl, int signalCount,
                          TDataFileList* files);

    // The current cell is about to change.  With Ctrl and the primary button held and the mode
    // off, the mode starts and the compound cells of `before` (the selection before the change)
    // are toggled, so the cell the user started from is marked too.
    void CellChanging(const TGridRange& before, bool ctrl, bool primaryDown,
                      const TColumns* columns, TDataFileList* files);

    // Release of the mouse button over the grid with the range selection `selection`.
    // With Ctrl on a sample cell: data-file marks for the rows of PrevSelection2 and of the
    // selection (only when `dataFileMarks`: the chromatogram grid makes none).  With Ctrl on a
    // compound cell: the compound cells of the selection take the opposite of the top-left
    // cell's mark.  Without Ctrl: the mode ends, compound marks go.
    void MouseUp(const TGridRange& selection, bool ctrl, const TColumns* columns,
                 TDataFileList* files, bool dataFileMarks = true);

  private:
    void ToggleCompounds(const TGridRange& rect, const TColumns* columns, TDataFileList* files);
};

// Whether the data file has the mark of compound index `i`.
bool CompoundMark(const TDataFile& file, int i);
void SetCompoundMark(TDataFile& file, int i, bool on);

// The data files of the rows of `rect` from top to bottom (rows without one skipped).
std::vector<TDataFile*> RowsDataFiles(const TGridRange& rect, const TDataFileList& files);

// Writes the review comment `text` ("" clears it) to every compound cell of `rect`: row by row,
// and within a row each compound once.  The count of comments written.
int ApplyReviewToSelection(const TGridRange& rect, const std::string& text, const TColumns* columns,
                           const TDataFileList* files);

// The value items of the sample menu for the current column's kind when the edit switch is on
// ("Clear" first); empty for any other kind.  `levels`: the data set's level identifiers.
std::vector<std::string> ValueMenuItems(TGridColumnType type,
                                        const std::vector<std::string>& levels);
// The value a value item stores: "" for "Clear" (ignoring case; accelerator marks "&" are
// dropped first); for the Reject column "1" for "Reject" and "" for anything else.
std::string ValueMenuValue(TGridColumnType type, const std::string& caption);
// Stores a value item's value for every row of `rect` whose PRE_POST.INI is loaded.  Returns
// the number of files written.
int ApplyValueToSelection(const TGridRange& rect, TGridColumnType type, const std::string& caption,
                          const TDataFileList& files);

// Stores an edited cell value by the column's kind ("RunType"/"LevelId": one blank means empty;
// "Comment", "Reject" and the review comment as typed).  Nothing for a cell without data file or
// column, or of another kind.  False when nothing was written (the refusal is logged by the file).
bool StoreCellValue(const TCellAddress& address, const std::string& text);

// Writes a reject check box's state ("1" checked, "0" unchecked) to the data file's PRE_POST.INI.
bool StoreReject(TDataFile& file, bool checked);

} // namespace sorvane::ui
