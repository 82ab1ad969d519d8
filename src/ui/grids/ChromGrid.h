// SPDX-License-Identifier: MIT
#pragma once
// The chromatogram grid: for every data file a band of rows (one per switched-on signal), one
// picture column per compound, the band numbers and the fixed sample columns kept at the left
// while the pictures scroll.  Scrolling always stops at band starts; the anchored data file stays
// in the topmost visible band.  The grid announces the user's selections, double clicks and
// right clicks; the main window turns them into the data grid's selection, QEdit and menus.
#include "columns/ChromLayout.h"
#include "columns/DataCompound.h"
#include "ui/grids/ChromPagePainter.h"

#include <QTableView>

#include <functional>
#include <memory>
#include <vector>

namespace sorvane {
class TColumns;
class TData;
class TDataFile;
} // namespace sorvane

namespace sorvane::ui {

class TChromDelegate;
class TChromGridModel;
struct TChromPagePaint;
class TPrintableGrid;

class TChromGrid : public QTableView {
    Q_OBJECT
  public:
    explicit TChromGrid(QWidget* parent = nullptr);
    ~TChromGrid() override;

    TChromGridModel& GridModel() const { return *model_; }
    TChromDelegate& Delegate() const { return *delegate_; }

    // Rebuilds the grid for the data set (null: the empty grid) and applies the picture size.
    void Rebuild(TData* data, const TColumns* columns, const TChromSwitches& switches);
    // Every picture column as wide and every data row as high as `pixels`; the fixed columns
    // sized to their contents with 2 pixels to spare; the selection is kept.
    void SetPictureSize(int pixels);
    int PictureSize() const { return pictureSize_; }

    // Anchors `file` (clearing every other anchor of the data set) or clears all anchors, and
    // repaints.
    void SetAnchor(TDataFile* file);
    void ClearAnchor();

    // Where the topmost visible scrolling row is remembered (the main window keeps it, so that
    // it outlives every rebuild of the grid); null: the grid's own.  Starts at 1.
    void SetTopRowStore(int* row);
    // The topmost visible scrolling row (from 1), always the first row of a band.
    int TopRow() const;
    // Scrolls so that grid row `row` is at the top (snapped to its band start).
    void ScrollToTopRow(int row);

    // Replaces the selection by a rectangle of grid cells (row 0 is the caption row and is
    // never selected), with the current cell at (currentRow, currentColumn), and scrolls the
    // first cell into the middle of the view.  Sends no GridSelectionChanged.
    void SelectGridRect(const TGridRect& rect, int currentRow, int currentColumn);
    // The selection as a grid rectangle (null when nothing is selected).
    std::optional<TGridRect> GridSelection() const;
    // Mirrors the data grid's selection: compound indexes and data-grid rows (data rows from 2).
    // Without `scroll` the view keeps its place (a refresh of the same data set).
    void MirrorDataGridSelection(int leftCompound, int topRow, int rightCompound, int bottomRow,
                                 bool currentAtTopLeft, bool scroll = true);

    // Off: the item view paints the picture cells through the delegate, cell by cell (the
    // reference the grid's own painting of a page must match pixel for pixel).
    void SetPagePainting(bool on) { pagePainting_ = on; }

    // Compound-selection mode of the main window (its flag lives there).
    void SetCompoundSelection(const bool* mode);

    // The keys this grid shares with the data grid (Enter, typing into the compound finder):
    // true when the handler used the key.  Unset: the view's own keys only.
    std::function<bool(QKeyEvent*)> SharedKeys;

    // The grid as the printer sees it: the caption row and the fixed columns as on screen, every
    // picture column and every data row at the picture size (whatever the user resized them to).
    std::unique_ptr<TPrintableGrid> Printable() const;

  signals:
    // The user changed the selection (not a mirrored one).
    void GridSelectionChanged();
    // Double click on a cell with a data file: a picture cell, or any other cell.
    void PictureActivated(sorvane::TDataCompound cell);
    void SampleActivated(sorvane::TDataFile* file);
    // Right click on a cell (row 0 for the captions), after selecting the cell when needed.
    void CellMenuRequested(const QPoint& globalPos, int gridRow, int gridColumn);
    // The primary button pressed with Ctrl on a cell other than the current one (before the
    // selection changes), and the primary button released: the compound marks follow them.
    void CtrlPressOnOtherCell();
    void PrimaryReleased(bool ctrl);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void updateGeometries() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

  private:
    void OnScrolled(int value);
    void OnColumnResized(int column, int oldSize, int newSize);
    void OnRowResized(int row, int oldSize, int newSize);
    void OnDoubleClicked(const QModelIndex& index);
    void OnCurrentChanged(const QModelIndex& current);
    void SizeFixedColumns();
    void ApplySizes(int width, int height);
    void UpdateFrozen();
    void RepaintAll();
    void RestoreTopRow();
    // SelectGridRect without the scrolling; the first cell of the rectangle.
    QModelIndex SelectCells(const TGridRect& rect, int currentRow, int currentColumn);
    // Paints the picture cells of the view without the item view's per-cell machinery (false
    // when the grid shows no pictures: the item view paints).
    bool PaintPicturePage(QPaintEvent* event);
    void PaintPictureArea(QPainter& painter, TChromPagePaint& page, QRect dirty,
                          const TGridRect& shown);
    void PaintGridLines(QPainter& painter, const QRect& dirty, int top, int bottom, int left,
                        int right, const QColor& color) const;
    QColor GridLineColor() const;
    void PaintCellByDelegate(QPainter& painter, const QRect& cell, int row, int column) const;
    // The viewport's background brush over `region` (the viewport paints every pixel itself).
    void FillViewportBackground(QPainter& painter, const QRegion& region) const;

    TChromGridModel* model_;
    TChromDelegate* delegate_;
    QTableView* frozen_;
    TChromPagePainter pagePainter_;
    std::vector<bool> paintedCells_;
    struct TPaintColumn {
        int Visual;
        int Column;
        int X;
        int Width;
    };
    std::vector<TPaintColumn> paintColumns_;
    int pictureSize_ = 30;
    int ownTopRow_ = 1;
    int* topRow_ = &ownTopRow_;
    bool applying_ = false;
    bool mirroring_ = false;
    bool pagePainting_ = true;
};

} // namespace sorvane::ui
