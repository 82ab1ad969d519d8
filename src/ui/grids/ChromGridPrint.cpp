// SPDX-License-Identifier: MIT
// The chromatogram grid on the printer: the cells as on screen, the pictures at the picture size.
#include "ui/grids/ChromGrid.h"

#include "ui/grids/ChromGridModel.h"
#include "ui/print/GridPrinter.h"

namespace sorvane::ui {

namespace {

// While the grid is printed, a cell at or right of the first picture column is as wide as a
// picture and a cell at or below the first data row as high, whatever the user resized the
// columns and rows to on screen.
class TChromPrintable : public TTableViewPrintable {
  public:
    TChromPrintable(const QTableView& view, const QTableView* fixedView, int fixedColumns,
                    int pictureSize)
        : TTableViewPrintable(view, 0, fixedColumns, fixedView), firstPicture_(fixedColumns),
          pictureSize_(pictureSize) {}

    int ColumnWidth(int column) const override {
        return ModelColumn(column) >= firstPicture_ ? pictureSize_
                                                    : TTableViewPrintable::ColumnWidth(column);
    }
    int RowHeight(int row) const override {
        return ModelRow(row) >= 0 ? pictureSize_ : TTableViewPrintable::RowHeight(row);
    }

  private:
    int firstPicture_;
    int pictureSize_;
};

} // namespace

std::unique_ptr<TPrintableGrid> TChromGrid::Printable() const {
    return std::make_unique<TChromPrintable>(*this, frozen_, model_->Layout().CF + 1, pictureSize_);
}

} // namespace sorvane::ui
