// SPDX-License-Identifier: MIT
#include "ui/commands/CommandLogic.h"

#include "chemstation/ProcessRunner.h"
#include "model/DataFile.h"
#include "model/DataFileList.h"

#include <algorithm>

namespace sorvane::ui {

// Makes the decisions behind the grid's commands without touching the grid itself: which data file
// or compound a cell stands for, what a selection sends to the process runner, and where a
// navigation command leads. The geometry methods turn rows and columns into positions, and the
// selection and navigation functions build on them. Row counts include the fixed rows, and at
// least 3 rows are reported even with no data files, so a row can exist without a file behind it.
int TGridGeometry::RowCount() const {
    return std::max(N + kFixedRows, 3);
}

// With NC 2, CC 3, DS 1 and DF 4 this gives 12 columns. The lower bound of DF + 2, here 6, applies
// when the rest adds up to less.
int TGridGeometry::ColCount() const {
    return std::max(NC * CC + DS + DF + 1, DF + 2);
}

// Negative results mark the columns before the compounds: with DF 4 and DS 1, column 0 gives -3,
// columns 1 to 4 give -2 and column 5 gives -1. After that each CC columns share one index. There
// is no upper limit, so a column past the last compound gives NC or more, which IsCompoundColumn
// rejects.
int TGridGeometry::CompoundIndex(int column) const {
    if (column <= 0) {
        return -3;
    }
    if (column <= DF) {
        return -2;
    }
    // The test of CC also keeps the division below from dividing by zero.
    if (column <= DF + DS || CC <= 0) {
        return -1;
    }
    return (column - FirstBandColumn()) / CC;
}

bool TGridGeometry::IsCompoundColumn(int column) const {
    const int c = CompoundIndex(column);
    return c >= 0 && c < NC && column < ColCount();
}

// Gives -1 for the fixed rows and for rows past the last data file.
int TGridGeometry::DataFilePosition(int row) const {
    const int position = row - kFixedRows;
    return position >= 0 && position < N ? position : -1;
}

namespace {

bool HasCompoundMark(const TDataFile& dataFile) {
    return std::find(dataFile.SelectedCompounds.begin(), dataFile.SelectedCompounds.end(), true) !=
           dataFile.SelectedCompounds.end();
}

} // namespace

TProcessSelection SelectionWorkLists(const TDataFileList& dataSet, const TGridGeometry& layout,
                                     bool compoundSelection, const TGridRect& selection) {
    TProcessSelection lists;
    // In this mode the marks in the data files decide: the rectangle is ignored, and the compound
    // list stays empty.
    if (compoundSelection) {
        for (TDataFile* dataFile : dataSet) {
            if (HasCompoundMark(*dataFile)) {
                lists.DataFiles.push_back(dataFile);
            }
        }
        return lists;
    }
    for (int row = selection.Top; row <= selection.Bottom; ++row) {
        const int position = layout.DataFilePosition(row);
        // The layout's N and the list's size are separate values, so the position is checked
        // against both.
        if (position >= 0 && position < static_cast<int>(dataSet.size())) {
            lists.DataFiles.push_back(dataSet[static_cast<std::size_t>(position)]);
        }
    }
    for (int column = selection.Left; column <= selection.Right; ++column) {
        if (!layout.IsCompoundColumn(column)) {
            continue;
        }
        // Indexes start at 0 but the list counts from 1: index 0 becomes compound 1.
        const int number = layout.CompoundIndex(column) + 1;
        // A compound spans CC columns, so a selection across three of them meets the same number
        // three times and must add it once.
        if (std::find(lists.Compounds.begin(), lists.Compounds.end(), number) ==
            lists.Compounds.end()) {
            lists.Compounds.push_back(number);
        }
    }
    return lists;
}

void FillProcessSelection(TProcessRunner& runner, const TDataFileList& dataSet,
                          const TGridGeometry& layout, bool compoundSelection,
                          const TGridRect& selection) {
    // Removes what an earlier selection left, since the files below are added to the runner's
    // list.
    runner.Clear();
    const TProcessSelection lists =
        SelectionWorkLists(dataSet, layout, compoundSelection, selection);
    for (TDataFile* dataFile : lists.DataFiles) {
        runner.DataFileList.Add(dataFile);
    }
    runner.CompoundList = lists.Compounds;
}

namespace {

// Up and down: the row moves; what runs depends on the cell it lands on.
TNavigationStep VerticalStep(const TGridGeometry& layout, int newRow, int column) {
    TNavigationStep step;
    step.Stop = false;
    step.Move = true;
    // Keeps the target out of the fixed rows, whatever row the caller passed.
    step.Row = std::max(newRow, TGridGeometry::kFixedRows);
    step.Column = column;
    // On a row without a data file, Run keeps its default.
    if (layout.DataFilePosition(step.Row) >= 0) {
        step.Run = layout.IsCompoundColumn(column) ? TQEditRun::QEdit : TQEditRun::LoadDataFile;
    }
    step.BringToFront = true;
    return step;
}

// Left and right end in QEdit of the cell reached.
TNavigationStep QEditStep(bool move, int row, int column) {
    TNavigationStep step;
    step.Stop = false;
    step.Move = move;
    step.Row = row;
    step.Column = column;
    step.Run = TQEditRun::QEdit;
    step.BringToFront = true;
    return step;
}

} // namespace

TNavigationStep NavigateUp(const TGridGeometry& layout, int row, int column) {
    if (row == TGridGeometry::kFixedRows) {
        return {};
    }
    return VerticalStep(layout, row - 1, column);
}

TNavigationStep NavigateDown(const TGridGeometry& layout, int row, int column) {
    // The last row counts even when it holds no data file, since RowCount has a minimum.
    if (row >= layout.RowCount() - 1) {
        return {};
    }
    return VerticalStep(layout, row + 1, column);
}

TNavigationStep NavigateLeft(const TGridGeometry& layout, bool hasDataSet, int row, int column) {
    if (!hasDataSet || layout.NC <= 0 || layout.CC <= 0) {
        return {};
    }
    const int index = layout.CompoundIndex(column);
    // Covers the first compound and the columns before the compounds; neither has a compound to
    // its left.
    if (index < 1) {
        return {};
    }
    // False only for a column past the last compound: the step then stays on its cell but still
    // asks for QEdit. Otherwise going back CC columns keeps the place within the compound: with CC
    // 3, column 10 leads to column 7.
    const bool move = index <= layout.NC - 1;
    return QEditStep(move, row, move ? column - layout.CC : column);
}

TNavigationStep NavigateRight(const TGridGeometry& layout, bool hasDataSet, int row, int column) {
    if (!hasDataSet || layout.NC <= 0 || layout.CC <= 0) {
        return {};
    }
    const int index = layout.CompoundIndex(column);
    // The last compound has nothing to its right. Negative indexes pass this test, even with a
    // single compound.
    if (index >= layout.NC - 1) {
        return {};
    }
    // From a column before the compounds the step goes to the first compound column, not CC
    // columns on.
    if (index < 0) {
        return QEditStep(true, row, layout.FirstBandColumn());
    }
    const bool move = column + layout.CC < layout.ColCount();
    return QEditStep(move, row, move ? column + layout.CC : column);
}

TMenuAvailability MenuAvailability(bool chromatogramPageActive, bool openedFromBatchFile,
                                   bool folderHoldsDataFolders) {
    return {chromatogramPageActive, openedFromBatchFile, folderHoldsDataFolders};
}

std::string DeleteBatchQuestion(const std::string& batchFile) {
    return "Delete batch\n" + batchFile;
}

} // namespace sorvane::ui
