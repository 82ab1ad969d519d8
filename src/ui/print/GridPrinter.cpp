// SPDX-License-Identifier: MIT
#include "ui/print/GridPrinter.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace sorvane::ui {

namespace {

// Prints a grid page by page and adapts a QTableView to what the printer needs.
// TTableViewPrintable fixes in its constructor which model row or column each printed one stands
// for, -1 being a header, and its other methods look that up; it refers to the views, so they must
// outlive it, and rows hidden later are not noticed. PrintGrid scales the sizes, has SplitPages
// cut the grid, then paints for each page the fixed rows, the slice and the frame. Sizes are
// rounded in the same way for splitting and painting, and the two must stay alike.
constexpr int kScreenDpi = 96;

} // namespace

TTableViewPrintable::TTableViewPrintable(const QTableView& view, int fixedRows, int fixedColumns,
                                         const QTableView* fixedView)
    : view_(view), fixedView_(fixedView), overlaidColumns_(fixedView != nullptr ? fixedColumns : 0),
      fixedRows_(fixedRows), fixedColumns_(fixedColumns) {
    const QAbstractItemModel* model = view.model();
    // isHidden() rather than isVisible(), which is also false while the window itself is not
    // shown.
    if (!view.horizontalHeader()->isHidden()) {
        rows_.push_back(-1);
        ++fixedRows_;
    }
    if (!view.verticalHeader()->isHidden() && fixedView == nullptr) {
        columns_.push_back(-1);
        ++fixedColumns_;
    }
    // Without a model both loops are skipped, and at most the header entries remain.
    for (int r = 0; model != nullptr && r < model->rowCount(); ++r) {
        if (!view.isRowHidden(r)) {
            rows_.push_back(r);
        }
    }
    for (int c = 0; model != nullptr && c < model->columnCount(); ++c) {
        const bool overlaid = fixedView != nullptr && c < fixedColumns;
        // A column laid over by the second view is judged by that view alone, whatever its state
        // in the first.
        if (overlaid ? !fixedView->isColumnHidden(c) : !view.isColumnHidden(c)) {
            columns_.push_back(c);
        } else if (overlaid) {
            // A hidden overlaid column is not printed, so it must not count as fixed: 3 fixed
            // columns with one hidden leave 2.
            --fixedColumns_;
        }
    }
    // PrintGrid uses these counts as indexes without a check. Two fixed rows plus a header make 3,
    // but an empty model has just the header row, so the count becomes 1.
    fixedRows_ = std::min(fixedRows_, RowCount());
    fixedColumns_ = std::min(fixedColumns_, ColumnCount());
}

int TTableViewPrintable::ColumnWidth(int column) const {
    const int c = columns_[static_cast<std::size_t>(column)];
    if (c < 0) {
        return view_.verticalHeader()->width();
    }
    // Column numbers are the same in both views because they share the model; just the widths
    // differ.
    return c < overlaidColumns_ ? fixedView_->columnWidth(c) : view_.columnWidth(c);
}

int TTableViewPrintable::RowHeight(int row) const {
    const int r = rows_[static_cast<std::size_t>(row)];
    return r < 0 ? view_.horizontalHeader()->height() : view_.rowHeight(r);
}

int TTableViewPrintable::ColumnSpan(int row, int column) const {
    const int r = rows_[static_cast<std::size_t>(row)];
    const int c = columns_[static_cast<std::size_t>(column)];
    // Header cells are not merged, and -1 is no valid index for columnSpan().
    return r < 0 || c < 0 ? 1 : std::max(1, view_.columnSpan(r, c));
}

void TTableViewPrintable::PaintCell(QPainter& painter, const QRect& rect, int row,
                                    int column) const {
    const QAbstractItemModel* model = view_.model();
    const int r = rows_[static_cast<std::size_t>(row)];
    const int c = columns_[static_cast<std::size_t>(column)];
    // Header cells have no model index for a delegate, so they are drawn here in the view's button
    // colours. The corner, where both are -1, stays blank and does not touch the model.
    if (r < 0 || c < 0) {
        const QString text = r < 0 && c < 0 ? QString()
                             : r < 0        ? model->headerData(c, Qt::Horizontal).toString()
                                            : model->headerData(r, Qt::Vertical).toString();
        painter.fillRect(rect, view_.palette().button());
        painter.setPen(view_.palette().buttonText().color());
        painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter, text);
        return;
    }
    QStyleOptionViewItem option;
    // Must come first: it copies the widget's own rectangle, font and state, which the lines below
    // replace for this cell.
    option.initFrom(&view_);
    option.rect = rect;
    // The style lays the text out with the option's font: bound to the printer, it has the
    // printer's resolution (a font of the screen would come out that many times too small).
    option.font = QFont(view_.font(), painter.device());
    option.fontMetrics = QFontMetrics(option.font, painter.device());
    // Enabled alone, so that the selection, focus and hover of the screen do not appear on paper.
    option.state = QStyle::State_Enabled;
    option.widget = &view_;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.showDecorationSelected = false;
    const QModelIndex index = model->index(r, c);
    // The delegate comes from the first view, also for columns whose widths come from the second.
    view_.itemDelegateForIndex(index)->paint(&painter, option, index);
}

namespace {

// Draws the cells of rows [rowsFrom, rowsTo] × the page's columns at `top`, left to right; merged
// cells cover the columns of their span that are on the page.
int PaintRows(QPainter& painter, const TPrintableGrid& grid, const std::vector<int>& columns,
              int rowsFrom, int rowsTo, int left, int top, double scale) {
    // Returns the y below the last row, where the next block starts. An empty range such as 0 to
    // -1 paints nothing and returns `top` unchanged.
    for (int row = rowsFrom; row <= rowsTo; ++row) {
        const int height = static_cast<int>(grid.RowHeight(row) * scale + 0.5);
        int x = left;
        for (std::size_t i = 0; i < columns.size();) {
            const int column = columns[i];
            std::size_t n = 1;
            const int span = grid.ColumnSpan(row, column);
            // Stops at the page's last column and at a gap in the numbers: with columns 0, 1, 5,
            // 6, a span of 4 from column 1 covers just column 1, since 5 does not follow it.
            while (n < static_cast<std::size_t>(span) && i + n < columns.size() &&
                   columns[i + n] == column + static_cast<int>(n)) {
                ++n;
            }
            int width = 0;
            for (std::size_t k = 0; k < n; ++k) {
                // Rounded column by column, so that a merged cell ends where the single cells
                // below it end: two columns of 21 at scale 1.25 give 26 + 26 = 52, while 42
                // rounded at once would give 53.
                width += static_cast<int>(grid.ColumnWidth(columns[i + k]) * scale + 0.5);
            }
            const QRect rect(x, top, width, height);
            painter.save();
            // The clip keeps long text out of the neighbouring cells. restore() lifts it and
            // brings back the grid pen, so the border is drawn last, over the cell's background.
            painter.setClipRect(rect);
            grid.PaintCell(painter, rect, row, column);
            painter.restore();
            painter.drawRect(rect);
            x += width;
            i += n;
        }
        top += height;
    }
    return top;
}

// Titles are centred on the page width, but the footer is as wide as the grid. Date and page
// number share one rectangle and are told apart by their alignment.
void PaintFrame(QPainter& painter, const TPrintSettings& settings, const TPageFrame& frame,
                int pageWidth, int lineHeight, const QString& pageText) {
    int y = frame.TitleTop;
    for (const std::string& line : settings.TitleLines) {
        painter.drawText(QRect(0, y, pageWidth, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                         QString::fromStdString(line));
        y += lineHeight;
    }
    const QRect footer(frame.GridLeft, frame.FooterTop, frame.GridWidth, lineHeight);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(settings.DateText));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, pageText);
}

} // namespace

int PrintGrid(QPrinter& printer, const TPrintableGrid& grid, const TPrintSettings& settings) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return 0;
    }
    const int dpi = printer.resolution();
    // At 600 dpi the scale is 6.25, so a column of 80 screen pixels becomes 500 printer pixels.
    const double scale = static_cast<double>(dpi) / kScreenDpi;
    // Just the size is used, because the painter's origin already lies at the corner of the
    // printable area.
    const QRect page = printer.pageLayout().paintRectPixels(dpi);
    // Set after begin() and before measuring, so that the line height is that of this font at the
    // printer's resolution.
    painter.setFont(QApplication::font());
    const int lineHeight = painter.fontMetrics().height();
    const TPageFrame frame = PageFrame(settings, page.width(), page.height(), dpi, lineHeight);

    std::vector<int> widths;
    std::vector<int> heights;
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        // The same rounding as in PaintRows; otherwise a page could come out wider or taller than
        // SplitPages reckoned.
        widths.push_back(static_cast<int>(grid.ColumnWidth(c) * scale + 0.5));
    }
    for (int r = 0; r < grid.RowCount(); ++r) {
        heights.push_back(static_cast<int>(grid.RowHeight(r) * scale + 0.5));
    }
    const auto pages = SplitPages(widths, heights, grid.FixedColumns(), grid.FixedRows(),
                                  frame.GridWidth, frame.GridHeight);
    const int count = static_cast<int>(pages.size());
    for (int p = 0; p < count; ++p) {
        // begin() has already opened the first page, so a new one is started just between pages.
        if (p > 0) {
            printer.newPage();
        }
        const TPageSlice& slice = pages[static_cast<std::size_t>(p)];
        // One fixed column and a slice from 4 to 6 give 0, 4, 5, 6.
        std::vector<int> columns;
        for (int c = 0; c < grid.FixedColumns(); ++c) {
            columns.push_back(c);
        }
        for (int c = slice.FirstColumn; c <= slice.LastColumn; ++c) {
            columns.push_back(c);
        }
        // Width 0 makes a line one device pixel wide at any resolution. The pen is set again for
        // each page because the frame's text switches it to black.
        painter.setPen(QPen(Qt::gray, 0));
        // The slice starts where the fixed rows end; without fixed rows that is GridTop itself.
        int top = PaintRows(painter, grid, columns, 0, grid.FixedRows() - 1, frame.GridLeft,
                            frame.GridTop, scale);
        PaintRows(painter, grid, columns, slice.FirstRow, slice.LastRow, frame.GridLeft, top,
                  scale);
        painter.setPen(Qt::black);
        PaintFrame(painter, settings, frame, page.width(), lineHeight,
                   QString::fromStdString(PageNumberText(settings, p + 1, count)));
    }
    painter.end();
    return count;
}

} // namespace sorvane::ui
