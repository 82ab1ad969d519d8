// SPDX-License-Identifier: MIT
#pragma once
// A one-worksheet Excel workbook (.xlsx) built in memory and written in one go: cell values,
// merged ranges, frozen panes, bold ranges, fills from the standard palette and column widths
// fitted to the contents.  The Excel export fills it through the column model's TXlsSink.
// Columns and rows count from 0; only worksheet 0 exists, any other index is refused with
// std::out_of_range, as are cells beyond Excel's 16384 columns and 1048576 rows.
#include <string>
#include <vector>

#include "columns/XlsSink.h"

namespace sorvane {

class TXlsxWorkbook : public TXlsSink {
  public:
    TXlsxWorkbook() = default;

    const std::string& SheetName() const { return sheetName_; }
    void SetSheetName(std::string name) { sheetName_ = std::move(name); }
    // Empties worksheet 0: cells, merges, panes, bold ranges and widths.
    void Clear();

    // Cell values replace what the cell held (its fill stays).  Non-finite reals and an empty
    // text leave the cell without a value.  A date-time becomes a number shown through the
    // format "yyyy-mm-dd hh:mm".
    void SetText(int sheet, int column, int row, const std::string& utf8) override;
    void SetReal(int sheet, int column, int row, double value) override;
    void SetInteger(int sheet, int column, int row, std::int32_t value) override;
    void SetDateTime(int sheet, int column, int row, TDateTime value) override;
    int NearestPaletteColor(TColor colour) override;
    // A solid fill in the palette colour's RGB; throws std::out_of_range for an index outside
    // 8..63.
    void SetFillColor(int sheet, int column, int row, int paletteIndex) override;

    // Merges the rectangle into one cell that shows its first cell's text.  A rectangle of one
    // cell (or none) is left alone: Excel refuses such merges.  Rectangles must not overlap.
    void MergeCells(int firstColumn, int firstRow, int lastColumn, int lastRow);
    // Keeps the first `columns` columns and `rows` rows in view (0 and 0: no frozen panes).
    void FreezePanes(int columns, int rows);
    // Sets the widths of the columns to fit their present contents: the longest text, number or
    // date-time of each column in characters, merged cells not counted.
    void FitColumnWidths(int firstColumn, int lastColumn);
    void SetBold(int firstColumn, int firstRow, int lastColumn, int lastRow);

    // Writes the workbook to `path` (ending ".xlsx") through a temporary file beside it that
    // then replaces `path`, so the file is written whole or not at all.  Throws
    // platform::FileError naming `path`.
    void SaveToFile(const std::string& path) const;

  private:
    enum class Kind { None, Text, Real, DateTime };
    struct Cell {
        Kind kind = Kind::None;
        double number = 0;
        std::string text;
        int fill = 0; // palette index, 0 for none
    };
    struct Rect {
        int c1, r1, c2, r2;
        bool Contains(int c, int r) const { return c >= c1 && c <= c2 && r >= r1 && r <= r2; }
    };

    Cell& At(int sheet, int column, int row);
    const Cell* Find(int column, int row) const;
    bool IsBold(int column, int row) const;
    bool InMerge(int column, int row) const;
    double FittedWidth(int column) const;

    std::string sheetName_ = "Sheet1";
    std::vector<std::vector<Cell>> rows_;
    std::vector<Rect> merges_;
    std::vector<Rect> bold_;
    std::vector<double> widths_; // per column; 0 keeps the default width
    int frozenColumns_ = 0;
    int frozenRows_ = 0;
};

} // namespace sorvane
