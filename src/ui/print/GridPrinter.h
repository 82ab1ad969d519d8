// SPDX-License-Identifier: MIT
#pragma once
// Printing a grid through QPrinter: the title lines at the top centre, the date bottom left, the
// page number bottom right, the grid split into pages by rows and by columns with its fixed rows
// and columns repeated on every page.  Cells are painted by the view's own item delegate, so the
// texts, colours and pictures are those of the screen; the output is vector (text stays text in
// a PDF).
#include "ui/print/PrintLayout.h"

#include <QRect>

class QPainter;
class QPrinter;
class QTableView;

namespace sorvane::ui {

// What the printer needs of a grid.  Sizes are in screen pixels; the printer scales them to its
// resolution, so the grid prints at its size on screen.
class TPrintableGrid {
  public:
    virtual ~TPrintableGrid() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual int FixedRows() const = 0;
    virtual int FixedColumns() const = 0;
    virtual int ColumnWidth(int column) const = 0;
    virtual int RowHeight(int row) const = 0;
    // How many columns from `column` on the cell covers (1 unless merged).
    virtual int ColumnSpan(int /*row*/, int /*column*/) const { return 1; }
    virtual void PaintCell(QPainter& painter, const QRect& rect, int row, int column) const = 0;
};

// A QTableView as a printable grid: its horizontal header (when shown) is the first fixed row,
// its vertical header (when shown) the first fixed column, followed by the model's rows and
// columns; `fixedRows` and `fixedColumns` more of the model's own are repeated on every page.
// Hidden rows and columns are left out.  A grid that shows its fixed columns in a second view
// laid over the first (`fixedView`, over the same model) prints them from there: those columns
// are taken with that view's widths, and the first view's vertical header (which only makes room
// for them) is left out.
class TTableViewPrintable : public TPrintableGrid {
  public:
    TTableViewPrintable(const QTableView& view, int fixedRows, int fixedColumns,
                        const QTableView* fixedView = nullptr);
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    int ColumnCount() const override { return static_cast<int>(columns_.size()); }
    int FixedRows() const override { return fixedRows_; }
    int FixedColumns() const override { return fixedColumns_; }
    int ColumnWidth(int column) const override;
    int RowHeight(int row) const override;
    int ColumnSpan(int row, int column) const override;
    void PaintCell(QPainter& painter, const QRect& rect, int row, int column) const override;
    // The view's model row of a printed row (-1: the horizontal header), model column of a
    // printed column (-1: the vertical header).
    int ModelRow(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    int ModelColumn(int column) const { return columns_[static_cast<std::size_t>(column)]; }

  private:
    const QTableView& view_;
    const QTableView* fixedView_;
    int overlaidColumns_;      // model columns taken from fixedView_
    std::vector<int> rows_;    // model row, or −1 for the horizontal header
    std::vector<int> columns_; // model column, or −1 for the vertical header
    int fixedRows_;
    int fixedColumns_;
};

// Prints the grid on `printer` (which the caller has set up: printer, file, paper).  The item
// views lay their text out at screen resolution, so the printer should be made with
// QPrinter::ScreenResolution; the output is vector all the same.  Returns the
// number of pages printed, or 0 when the printer could not be opened.
int PrintGrid(QPrinter& printer, const TPrintableGrid& grid, const TPrintSettings& settings);

} // namespace sorvane::ui
