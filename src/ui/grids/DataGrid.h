// SPDX-License-Identifier: MIT
#pragma once
// The data grid of the main window's "Data" page: one row per data file, the fixed sample
// columns at the left, a band of compound columns per compound.  A view over DataGridModel
// (which stores no text) with frozen header rows and fixed columns, the selection marks, the
// inline editing of review decisions, the three context menus and Copy.
//
// The main window calls rebuild() on every refresh of the data set and clear() without one.
// Commands that do not belong to the grid are reached through signals (qEditRequested,
// loadDataFileRequested) and through the menus' placeholder actions, which the window replaces
// with its own (setMenuAction); until then they are present and disabled.
#include "ui/grids/DataGridModel.h"
#include "ui/grids/FrozenTableView.h"

#include <QMap>
#include <QPointer>
#include <QRect>

class QKeyEvent;
class QMenu;

namespace sorvane::ui {

class CompoundFinder;

class DataGrid : public FrozenTableView {
    Q_OBJECT
  public:
    explicit DataGrid(QWidget* parent = nullptr);

    DataGridModel* gridModel() const { return model_; }
    TDataGridMarks& marks() { return model_->marks(); }

    // Fills the grid for the data set: counts (changed only when they differ), frozen parts,
    // row 0 merged, every column sized to its texts with 2 pixels to spare (column 0: 30), the
    // review-mark items of the compound menu, the finder's names.  None of the three is owned.
    void rebuild(TData* data, const TColumns& columns, const TReviewList* reviews);
    // No data set: three rows with two fixed, two columns with one fixed.
    void clear();

    // The "Edit (F2)" switch; changing it repaints.
    void setEditSwitch(bool on);
    bool editSwitch() const { return model_->editSwitch(); }
    // The number of chromatogram signals switched on (the selection handler's switch).
    void setSignalCount(int count) { signalCount_ = count; }

    // The range selection as a rectangle of grid cells (the current cell when nothing is
    // selected), and setting it (the current cell goes to its top-left corner).
    TGridRange selectionRect() const;
    void setSelectionRect(const TGridRange& rect);

    // The compound finder that typing in the grid jumps to; not owned.
    void setCompoundFinder(CompoundFinder* finder);
    // Shows the band of the compound whose header equals `name` (its first column as the
    // leftmost scrolling column, made current).  False when no column has that header.
    bool goToCompound(const QString& name);

    QMenu* sampleMenu() const { return sampleMenu_; }
    QMenu* compoundMenu() const { return compoundMenu_; }
    QMenu* headerMenu() const { return headerMenu_; }
    // The action of a menu item by its action name ("ActionLoadDataFile", "ActionQEdit",
    // "ActionCopyToClipboard", "ActionSort", ...): a disabled placeholder until a command is
    // plugged in.
    QAction* menuAction(const QString& name) const { return actions_.value(name); }
    // Puts `action` in place of the item `name` in every menu (the commands plug in here).
    void setMenuAction(const QString& name, QAction* action);
    // "Copy" (Ctrl+C, Ctrl+Insert).  The main window adds it to itself as a window shortcut so
    // that it copies from the data grid whichever page is active.
    QAction* copyAction() const { return menuAction(QStringLiteral("ActionCopyToClipboard")); }

    // Copy: the inline editor's selected text while it is open, else the header rows and the
    // selected rows as TAB-separated text (and as an HTML table).
    void copyToClipboard();
    // Sorts the data set by the column of grid column `column` and repaints.
    void sortByColumn(int column);
    // What the column-header menu's "Sort" sorts by: the column of the latest mouse press in
    // either grid (a press in this grid sets it; the chromatogram grid sets it for its own
    // cells).  No column (a picture column) sorts nothing.
    void setSortColumn(const TColumn* column, int compound);
    // "Sort": sorts by that column and repaints.
    void sortBySortColumn();
    // The right-click handling at `pos` of `view` (the grid or one of its frozen overlays).
    QMenu* rightClick(QTableView* view, const QPoint& pos);
    // Double click or Enter on a cell: QEdit for a compound cell, else load the data file.
    void runCellCommand(int column, int row);
    // The keys both grids share: Enter runs the current cell's command; without Ctrl, Alt and
    // Shift a character whose low byte lies in 0x30 ... 0x6F (digits, capitals, a to o) starts
    // the compound finder's search when `charactersToFinder`.  True when the key was used.
    bool handleGridKey(QKeyEvent* event, bool charactersToFinder);
    // Repaints every part of the grid.
    void repaint() { updateAllViewports(); }
    // F8 / Shift+F8: makes the next / previous cell that carries QC flags current, in reading
    // order (rows, then compounds) from the current cell, scrolling it into view.  False when
    // there is none that way (the current cell stays).
    bool goToQcFlag(bool forward);
    // The switch "QC flags only": shows only the data rows whose data file has QC flags.  The
    // rows are hidden again after every rebuild and sort.
    void setQcFlaggedOnly(bool on);
    bool qcFlaggedOnly() const { return qcFlaggedOnly_; }

  signals:
    // The range selection changed while a chromatogram signal is on: the chromatogram grid
    // selects the same data files and compounds (cells: left, top, right, bottom as a QRect).
    void chromSelectionRequested(const QRect& cells);
    void currentCellChanged(int column, int row);
    // The marks or values changed: the chromatogram grid repaints too.
    void marksChanged();
    // A value was written to a data file (cell edit, check box, value item): the QC flags may
    // have changed.
    void valuesWritten();
    void qEditRequested();
    void loadDataFileRequested();
    // A double click (in either grid) ran its cell's command: Data Analysis comes to the front.
    void commandByDoubleClick();
    // A menu is about to open (the commands update the batch and anchor availability).
    void menuAboutToOpen(QMenu* menu);
    void sorted();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void buildMenus();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption);
    void rebuildReviewItems();
    void prepareValueItems();
    void mergeHeaderRow();
    void sizeColumns();
    void onSelectionChanged();
    void onColumnResized(int column, int width);
    bool mouseEvent(QTableView* view, QEvent* event);
    bool isFixedCell(int column, int row) const;

    DataGridModel* model_;
    QMenu* sampleMenu_;
    QMenu* compoundMenu_;
    QMenu* headerMenu_;
    QMap<QString, QAction*> actions_;
    QList<QAction*> valueItems_;
    QList<QAction*> reviewItems_;
    QPointer<CompoundFinder> finder_;
    void applyQcFilter();
    int signalCount_ = 0;
    bool qcFlaggedOnly_ = false;
    const TColumn* sortColumn_ = nullptr;
    int sortCompound_ = -3;
};

} // namespace sorvane::ui
