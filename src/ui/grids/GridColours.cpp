// SPDX-License-Identifier: MIT
#include "ui/grids/GridColours.h"

#include "columns/DataGridText.h"
#include "datafolder/XFIni.h"
#include "model/Data.h"
#include "model/DataFile.h"

#include <algorithm>

namespace sorvane::ui {

namespace {

// Works out what a grid cell stands for and which background it gets. CellToDataCompound turns a
// column and row into a column definition, a data file and a compound index; DataCellColour starts
// from that address and lays marks over one running colour, with ValueColour supplying the header
// and value marks. White doubles as the sign that nothing is marked yet, so a step with nothing to
// show must pass the colour on unchanged. No state is kept here: the caller passes it all in
// TGridColourState.
constexpr TColor kRed = RGB(255, 0, 0);
constexpr TColor kYellow = RGB(255, 255, 0);

// White becomes the mark; any other colour mixes with it.
TColor Mark(TColor c, TColor mark) {
    // Red under a yellow mark gives RGB(254, 127, 0): 127 + 127, 0 + 127 and 0 + 0.
    return c == kWhite ? mark : Blend(c, mark);
}

bool InLoadFailures(const TData& data, const TDataFile* file) {
    return data.LoadFailures.IndexOf(file) >= 0;
}

// Steps 3 and 4: the marks of the header and of the values.
TColor ValueColour(const TGridColourState& state, const TCellAddress& a, int column, int row,
                   TColor c) {
    const TData* data = state.Data;
    // With a data set the caption row returns inside this block; without one the row test below
    // hands its colour back unchanged.
    if (row == 1 && data != nullptr) {
        if (column == 0) {
            return AnyLoadFailure(*data) ? kRed : c;
        }
        if (a.Column && a.Column->GridColumnType == TGridColumnType::gcCalibrated) {
            return AnyNeedsRequant(*data) ? kRed : c;
        }
        return c;
    }
    if (row < 2 || !a.DataCompound.hasDataFile()) {
        return c;
    }
    // Column 0 has no column definition, so it must be handled before the null check on a.Column,
    // which would drop its mark.
    if (column == 0) {
        return (data && InLoadFailures(*data, a.DataCompound.DataFile)) ? kRed : c;
    }
    if (a.Column == nullptr) {
        return c;
    }
    return ValueMarkColor(*a.Column, a.DataCompound, state.Reviews, c).value_or(c);
}

} // namespace

int TDataGridLayout::ColumnCount() const {
    // With DF = 3 and neither sample columns nor compounds the first term is 4 and the second 5,
    // which keeps one scrolling column beside the four fixed ones.
    return std::max(NC * CC + DS + DF + 1, DF + 2);
}

TDataGridLayout DataGridLayout(const TColumns* columns, const TDataFileList* data) {
    TDataGridLayout layout;
    if (columns == nullptr) {
        return layout;
    }
    layout.DF = columns->DataFixedColumns.Count();
    layout.DS = columns->DataSampleColumns.Count();
    layout.CC = columns->CompoundColumns.Count();
    layout.NC = static_cast<int>(columns->MainSet().CompoundNames.size());
    layout.N = data ? static_cast<int>(data->size()) : 0;
    return layout;
}

TCellAddress CellToDataCompound(const TColumns* columns, const TDataFileList* data, int column,
                                int row) {
    TCellAddress a;
    if (columns == nullptr || data == nullptr) {
        return a;
    }
    const int df = columns->DataFixedColumns.Count();
    const int ds = columns->DataSampleColumns.Count();
    const int cc = columns->CompoundColumns.Count();
    if (column >= 1 && column <= df) {
        a.Column = columns->DataFixedColumns[column - 1];
        a.iCompound = kFixedCompound;
    } else if (column > df && column <= df + ds) {
        a.Column = columns->DataSampleColumns[column - df - 1];
        a.iCompound = kSampleCompound;
    } else if (column > df + ds && cc > 0) {
        // k counts from the first band column. With df = 2, ds = 3 and cc = 4, column 11 gives k =
        // 5, which is column 1 of compound 1. The cc > 0 test above guards both divisions.
        const int k = column - df - ds - 1;
        a.Column = columns->CompoundColumns[k % cc];
        a.iCompound = k / cc;
    }
    a.DataCompound.iCompound = a.iCompound;
    const int position = row - 2;
    // The sign is tested before the cast, which would turn a header row into a huge index. Row 2
    // is the first file; outside the list the data file stays null.
    if (position >= 0 && static_cast<std::size_t>(position) < data->size()) {
        a.DataCompound.DataFile = (*data)[static_cast<std::size_t>(position)];
    }
    return a;
}

bool IsEditableKind(TGridColumnType type) {
    using enum TGridColumnType;
    return type == gcSampleType || type == gcSampleComment || type == gcCalibLevel ||
           type == gcSampleReject || type == gcReview;
}

bool CanEditCell(bool editSwitch, const TCellAddress& a) {
    if (!editSwitch || a.Column == nullptr || !a.DataCompound.hasDataFile()) {
        return false;
    }
    const TXFPrepost* prePost = a.DataCompound.DataFile->PrePost.get();
    return prePost != nullptr && prePost->IsLoaded() && IsEditableKind(a.Column->GridColumnType);
}

bool AnyLoadFailure(const TData& data) {
    return std::any_of(data.begin(), data.end(),
                       [](const TDataFile* f) { return !f->Messages.empty(); });
}

bool AnyNeedsRequant(const TData& data) {
    return std::any_of(data.begin(), data.end(), [&data](TDataFile* f) {
        // The results test comes first, so NeedsRequant is asked only about files that have
        // results.
        return TDataCompound{f, -1}.Results() != nullptr && data.NeedsRequant(*f);
    });
}

TCellColour DataCellColour(const TGridColourState& state, int column, int row) {
    const TCellAddress a = CellToDataCompound(state.Columns, state.Data, column, row);
    const bool fixed = column < state.FixedColumns || row < state.FixedRows;
    TCellColour out{kWhite, fixed && row == state.CurrentRow};
    TColor c = kWhite;
    TDataFile* file = a.DataCompound.DataFile;
    if (file && file->Selected) {
        c = kSkyBlue;
    }
    // ValueColour can replace the colour outright, for example with red, so it runs before the
    // edit and selection marks, which it would otherwise wipe out.
    c = ValueColour(state, a, column, row, c);
    if (!fixed && CanEditCell(state.EditSwitch, a)) {
        c = Mark(c, kYellow);
    }
    // The index is checked against SelectedCompounds itself: a compound without an entry there
    // counts as not selected.
    if (state.CompoundSelection && a.iCompound >= 0 && file &&
        static_cast<std::size_t>(a.iCompound) < file->SelectedCompounds.size() &&
        file->SelectedCompounds[static_cast<std::size_t>(a.iCompound)]) {
        c = Mark(c, kSkyBlue);
    }
    // In compound selection the rectangle shows only while the button is held; after that the
    // SelectedCompounds flags alone mark the cells.
    if (state.Selection.Contains(column, row) &&
        (state.PrimaryButtonDown || !state.CompoundSelection)) {
        c = Mark(c, kSkyBlue);
    }
    if (!fixed) {
        // The mix rounds each half down, which would turn white into RGB(254,254,254): an
        // unmarked cell stays white.
        out.Background = c == kWhite ? kWhite : Blend(c, kWhite);
    } else {
        out.Background = c == kWhite ? state.ButtonFace : Blend(c, kWhite);
    }
    return out;
}

} // namespace sorvane::ui
