// SPDX-License-Identifier: MIT
#include "columns/ColumnEditorRows.h"

#include "columns/Columns.h"

namespace sorvane {

// Converts between a column set and the flat rows an editor shows, in both directions, and tests
// format patterns before they are used. EditorRowsFromColumns snapshots captions, formats and
// selection membership; ApplyEditorRows empties the selections and rebuilds them from the rows, so
// row order becomes selection order. Both directions ask this function whether a column is a
// sample column, which decides the boxes that count for it. Rows hold pointers to the set's own
// columns, so they must not outlive a rebuild of its catalogue.
bool HasFixedBoxes(const TColumn0& column) {
    return column.ColumnSection == TColumnSection::csSample;
}

std::vector<TColumnEditorRow> EditorRowsFromColumns(const TColumns& set) {
    std::vector<TColumnEditorRow> rows;
    rows.reserve(static_cast<std::size_t>(set.AllColumns.Count()));
    for (TColumn* column : set.AllColumns) {
        const bool sample = HasFixedBoxes(*column);
        TColumnEditorRow row;
        row.Column = column;
        row.Title = column->Caption;
        row.Format = column->Format;
        // A compound column reads false here even if the list happens to contain it, matching the
        // save, which ignores this box for such columns.
        row.FixedColumns = sample && set.DataFixedColumns.Contains(column);
        row.DataColumns =
            set.DataSampleColumns.Contains(column) || set.CompoundColumns.Contains(column);
        row.ChromColumns = sample && set.ChromFixedColumns.Contains(column);
        row.ExportColumns = set.OutputColumns.Contains(column);
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Looks the column up by pointer and moves its first occurrence; a column that is not in the list
// leaves the order untouched.
void MoveTo(TColumnList& list, const TColumn* column, int position) {
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] == column) {
            list.Move(i, position);
            return;
        }
    }
}

} // namespace

void ApplyEditorRows(const std::vector<TColumnEditorRow>& rows, TColumns& set) {
    // The selections have to be empty before the loop below, because Add appends without looking
    // for duplicates. They don't own their columns, so clearing them leaves the column objects
    // that the rows point to alive.
    for (TColumnList* list : {&set.DataFixedColumns, &set.ChromFixedColumns, &set.DataSampleColumns,
                              &set.CompoundColumns, &set.OutputColumns}) {
        list->Clear();
    }
    int r = 0;
    for (const TColumnEditorRow& row : rows) {
        TColumn* column = row.Column;
        // Going top to bottom keeps the places already filled: each move takes a column from
        // further down and shifts only those in between. With catalogue A, B, C and rows C, A, B,
        // the first move gives C, A, B and the next two change nothing.
        MoveTo(set.AllColumns, column, r++);
        column->Caption = row.Title;
        column->Format = row.Format;
        const bool sample = HasFixedBoxes(*column);
        if (sample && row.FixedColumns) {
            set.DataFixedColumns.Add(column);
        }
        // One box serves two selections, and the column's kind picks which of them receives it.
        if (row.DataColumns) {
            (sample ? set.DataSampleColumns : set.CompoundColumns).Add(column);
        }
        if (sample && row.ChromColumns) {
            set.ChromFixedColumns.Add(column);
        }
        if (row.ExportColumns) {
            set.OutputColumns.Add(column);
        }
    }
}

bool FormatPatternAccepted(const TColumn0& column, std::string_view pattern) {
    // A column that belongs to a set is tried with that set's separators, so the answer matches
    // its regional settings; a column without a set uses the system's.
    const platform::RegionalSettings& regional =
        column.Columns != nullptr ? column.Columns->Regional : platform::SystemRegionalSettings();
    std::string text;
    // The same order of kinds as the cell text takes them.
    if (column.DblFunc) {
        text = FormatReal(pattern, 1.5, regional);
    } else if (column.IntFunc) {
        text = FormatInt(pattern, 1, regional);
    } else if (column.StrFunc) {
        text = FormatText(pattern, "x");
    } else if (column.DtmFunc) {
        text = FormatDateTime(pattern, 45000.5, regional); // 2023-03-15 12:00
    }
    return text != kFormatError;
}

} // namespace sorvane
