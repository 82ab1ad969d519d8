// SPDX-License-Identifier: MIT
#pragma once
// A table view whose first rows and columns do not scroll, after Qt's Frozen Column example:
// three overlay views (the left columns, the top rows and their corner) share the model and the
// selection model and lie over the viewport.  The main view keeps every cell; accessibility
// reads the grid through it (the overlays have no accessible table of their own).
#include <QTableView>

#include <array>

namespace sorvane::ui {

class FrozenTableView : public QTableView {
    Q_OBJECT
  public:
    explicit FrozenTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setItemDelegate(QAbstractItemDelegate* delegate);
    // The number of rows at the top and columns at the left that do not scroll.
    void setFrozen(int rows, int columns);
    int frozenRows() const { return frozenRows_; }
    int frozenColumns() const { return frozenColumns_; }
    // The overlays: left columns, top rows, corner.
    const std::array<QTableView*, 3>& overlays() const { return overlays_; }
    // Sets a span in the main view and the overlays that show it.
    void setCellSpan(int row, int column, int rowSpan, int columnSpan);
    void clearCellSpans();
    // Repaints the main view and every overlay.
    void updateAllViewports();
    // The view that shows the cell `index` on the screen: the overlay that lies over it for a
    // frozen row or column, else the main view.
    QTableView* viewShowing(const QModelIndex& index) const;
    // The view (main or overlay) whose viewport is `widget`, or null.
    QTableView* viewOfViewport(const QObject* widget) const;
    // The selection command of a mouse or key event in an overlay: the same as in the main view.
    QItemSelectionModel::SelectionFlags overlaySelectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
        return selectionCommand(index, event);
    }
    // The first column the user can scroll to the left edge.
    void scrollColumnToLeft(int column);

  signals:
    // The user dragged the border of `column` (in the header rows) to `width`.
    void columnResizedByUser(int column, int width);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Paints only what the overlays leave visible.
    void paintEvent(QPaintEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    void setUpOverlay(QTableView* view);
    void updateOverlayGeometry();
    // Every column width and frozen row height of the main view copied to the overlays.
    void syncOverlaySizes();
    // The overlays' scroll bars set to the main view's range and value.
    void syncOverlayScrolling();
    int frozenWidth() const;
    int frozenHeight() const;
    bool handleResizeDrag(QTableView* view, QEvent* event);
    int borderColumnAt(QTableView* view, const QPoint& pos) const;

    std::array<QTableView*, 3> overlays_{};
    int frozenRows_ = 0;
    int frozenColumns_ = 0;
    int dragColumn_ = -1;
    int dragStartX_ = 0;
    int dragStartWidth_ = 0;
};

} // namespace sorvane::ui
