// SPDX-License-Identifier: MIT
#include "export/XlsxWorkbook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "export/ExcelPalette.h"

namespace sorvane {

namespace {

// Holds a worksheet in memory as rows of cells, with merges and bold ranges kept apart as
// rectangles. The setters go through At, which checks the address and grows the grid as needed,
// while readers use Find, which changes nothing. A cell's kind decides which of its values counts.
// Column widths are measured from the cells, merges and bold ranges present when FitColumnWidths
// is called; later changes do not alter them.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
constexpr double kMaxWidth = 255;
// Characters a date-time shows with "yyyy-mm-dd hh:mm".
constexpr std::size_t kDateTimeChars = 16;
// Excel's General format shows at most 11 characters of a number.
constexpr std::size_t kMaxNumberChars = 11;

void CheckAddress(int sheet, int column, int row) {
    if (sheet != 0) {
        throw std::out_of_range("worksheet " + std::to_string(sheet) + " does not exist");
    }
    if (column < 0 || column >= kMaxColumns || row < 0 || row >= kMaxRows) {
        throw std::out_of_range("cell (column " + std::to_string(column) + ", row " +
                                std::to_string(row) +
                                ") is outside a worksheet (16384 columns, 1048576 rows)");
    }
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "µg" is three bytes but
// counts as 2.
std::size_t CodePoints(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Estimates the shown length: 0.5 takes 3 characters, while -1.234567891e-05 takes 16 and is cut
// to 11. A negative result from snprintf counts as 0.
std::size_t NumberChars(double v) {
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%.10g", v);
    return std::min(static_cast<std::size_t>(std::max(n, 0)), kMaxNumberChars);
}

} // namespace

// The sheet name survives, so a caller that wants another one must set it.
void TXlsxWorkbook::Clear() {
    rows_.clear();
    merges_.clear();
    bold_.clear();
    widths_.clear();
    frozenColumns_ = 0;
    frozenRows_ = 0;
}

// Rows grow independently and may differ in length: on an empty sheet, column 3 of row 5 creates
// six rows, of which only the last has cells, four of them. The reference holds only until the
// next call that grows the grid.
TXlsxWorkbook::Cell& TXlsxWorkbook::At(int sheet, int column, int row) {
    CheckAddress(sheet, column, row);
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    if (rows_.size() <= r) {
        rows_.resize(r + 1);
    }
    if (rows_[r].size() <= c) {
        rows_[r].resize(c + 1);
    }
    return rows_[r][c];
}

// Returns null for a cell that was never created, so looking at a cell does not enlarge the sheet.
const TXlsxWorkbook::Cell* TXlsxWorkbook::Find(int column, int row) const {
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    if (row < 0 || column < 0 || r >= rows_.size() || c >= rows_[r].size()) {
        return nullptr;
    }
    return &rows_[r][c];
}

void TXlsxWorkbook::SetText(int sheet, int column, int row, const std::string& utf8) {
    Cell& cell = At(sheet, column, row);
    cell.kind = utf8.empty() ? Kind::None : Kind::Text;
    cell.text = utf8;
}

void TXlsxWorkbook::SetReal(int sheet, int column, int row, double value) {
    Cell& cell = At(sheet, column, row);
    // A workbook cannot hold infinity or NaN.
    cell.kind = std::isfinite(value) ? Kind::Real : Kind::None;
    cell.number = value;
    cell.text.clear();
}

// A double holds any 32-bit integer exactly.
void TXlsxWorkbook::SetInteger(int sheet, int column, int row, std::int32_t value) {
    SetReal(sheet, column, row, static_cast<double>(value));
}

// SetReal runs first and decides whether the value is storable; a non-finite one keeps the kind
// None and is not marked as a date-time.
void TXlsxWorkbook::SetDateTime(int sheet, int column, int row, TDateTime value) {
    SetReal(sheet, column, row, value);
    Cell& cell = At(sheet, column, row);
    if (cell.kind == Kind::Real) {
        cell.kind = Kind::DateTime;
    }
}

int TXlsxWorkbook::NearestPaletteColor(TColor colour) {
    return sorvane::NearestPaletteColor(colour);
}

void TXlsxWorkbook::SetFillColor(int sheet, int column, int row, int paletteIndex) {
    // Checking before At means that a bad index throws without creating a cell.
    PaletteColor(paletteIndex); // validates the index
    At(sheet, column, row).fill = paletteIndex;
}

// Only the rectangle is recorded; the cells under it keep their contents. The first test also
// discards reversed ranges before the corners are checked.
void TXlsxWorkbook::MergeCells(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    if (lastColumn < firstColumn || lastRow < firstRow ||
        (firstColumn == lastColumn && firstRow == lastRow)) {
        return;
    }
    CheckAddress(0, firstColumn, firstRow);
    CheckAddress(0, lastColumn, lastRow);
    merges_.push_back({firstColumn, firstRow, lastColumn, lastRow});
}

void TXlsxWorkbook::FreezePanes(int columns, int rows) {
    // The upper limits leave at least one column and one row outside the frozen area.
    frozenColumns_ = std::clamp(columns, 0, kMaxColumns - 1);
    frozenRows_ = std::clamp(rows, 0, kMaxRows - 1);
}

void TXlsxWorkbook::SetBold(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    if (lastColumn >= firstColumn && lastRow >= firstRow) {
        bold_.push_back({firstColumn, firstRow, lastColumn, lastRow});
    }
}

bool TXlsxWorkbook::IsBold(int column, int row) const {
    return std::any_of(bold_.begin(), bold_.end(),
                       [&](const Rect& r) { return r.Contains(column, row); });
}

bool TXlsxWorkbook::InMerge(int column, int row) const {
    return std::any_of(merges_.begin(), merges_.end(),
                       [&](const Rect& r) { return r.Contains(column, row); });
}

// Returns 0 for a column with nothing to measure, which keeps the default width. A plain text of 8
// characters gives 8 + 1.5 = 9.5, a bold one of 20 gives 20 * 1.15 + 1.5 = 24.5.
double TXlsxWorkbook::FittedWidth(int column) const {
    // Filtering once by column keeps the test inside the row loop short when the sheet has many
    // merges.
    std::vector<Rect> merges; // those that cross this column
    std::copy_if(merges_.begin(), merges_.end(), std::back_inserter(merges),
                 [column](const Rect& r) { return column >= r.c1 && column <= r.c2; });
    double width = 0;
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const Cell* cell = Find(column, row);
        if (cell == nullptr || cell->kind == Kind::None ||
            std::any_of(merges.begin(), merges.end(),
                        [&](const Rect& r) { return r.Contains(column, row); })) {
            continue;
        }
        std::size_t chars = kDateTimeChars;
        if (cell->kind == Kind::Text) {
            chars = CodePoints(cell->text);
        } else if (cell->kind == Kind::Real) {
            chars = NumberChars(cell->number);
        }
        // Bold characters are wider; a little room on either side.
        const double w = static_cast<double>(chars) * (IsBold(column, row) ? 1.15 : 1.0) + 1.5;
        width = std::max(width, w);
    }
    return std::min(width, kMaxWidth);
}

void TXlsxWorkbook::FitColumnWidths(int firstColumn, int lastColumn) {
    // Columns skipped before firstColumn get 0 when the vector grows, so they stay at the default
    // width.
    for (int c = std::max(firstColumn, 0); c <= lastColumn && c < kMaxColumns; ++c) {
        if (widths_.size() <= static_cast<std::size_t>(c)) {
            widths_.resize(static_cast<std::size_t>(c) + 1, 0.0);
        }
        widths_[static_cast<std::size_t>(c)] = FittedWidth(c);
    }
}

} // namespace sorvane
