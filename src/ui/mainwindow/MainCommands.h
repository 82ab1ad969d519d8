// SPDX-License-Identifier: MIT
#pragma once
// The main window's commands: every action with its caption, shortcut and hint, created once and
// shared by the buttons of the right-hand pane, the grids' context menus and the keyboard; the
// command runner with its window; and the commands themselves, which turn the grid selection
// into the runner's work lists and run ChemStation commands, print the active grid, open the
// data folder and manage batches.
#include "chemstation/ProcessRunner.h"
#include "ui/commands/CommandLogic.h"

#include <QObject>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>

class QAbstractButton;
class QAction;
class QMenu;
class QPrinter;
class QTableView;

namespace sorvane::ui {

class TfmMain;
class TfmProcess;
class TPrintableGrid;

// What the commands need of the data grid (the grid's owner implements it).  Rows and columns
// are those of the data grid's layout (TGridGeometry: two header rows, the row-number column).
class TCommandGrid {
  public:
    virtual ~TCommandGrid() = default;
    virtual TGridRect Selection() const = 0;
    virtual void SetSelection(const TGridRect& selection) = 0;
    virtual int CurrentRow() const = 0;
    virtual int CurrentColumn() const = 0;
    // Moves the current cell and runs the grid's selection handling for that one cell (which also
    // moves the chromatogram selection).
    virtual void MoveCurrentCell(int row, int column) = 0;
    // Whether the current cell may be edited (Enter and double click then serve the editor).
    virtual bool CurrentCellEditable() const = 0;
    virtual bool CompoundSelection() const = 0;
    virtual void SetCompoundSelection(bool on) = 0;
    // The view, for printing and for hiding during a command; may be null.
    virtual QTableView* View() const = 0;
    // Model rows and columns repeated on every printed page (beyond the view's headers).
    virtual int PrintFixedRows() const { return 0; }
    virtual int PrintFixedColumns() const { return 0; }
};

// A grid with no view: it only remembers the selection and the current cell (used until the
// data grid is attached, and by tests).
class TPlainCommandGrid : public TCommandGrid {
  public:
    TGridRect Selection() const override { return selection_; }
    void SetSelection(const TGridRect& selection) override { selection_ = selection; }
    int CurrentRow() const override { return row_; }
    int CurrentColumn() const override { return column_; }
    void MoveCurrentCell(int row, int column) override;
    bool CurrentCellEditable() const override { return Editable; }
    bool CompoundSelection() const override { return compoundSelection_; }
    void SetCompoundSelection(bool on) override { compoundSelection_ = on; }
    QTableView* View() const override { return nullptr; }
    bool Editable = false;

  private:
    TGridRect selection_{1, 2, 1, 2};
    int row_ = 2;
    int column_ = 1;
    bool compoundSelection_ = false;
};

class TMainCommands : public QObject {
    Q_OBJECT

  public:
    // Creates the actions and menus, the runner and its window (service `ddeApp`, "MSDA" when
    // empty) and connects the main window's buttons.  `main` and `mgr` outlive the commands.
    TMainCommands(TfmMain& main, TDdeMgr& mgr, const std::string& ddeApp);
    ~TMainCommands() override;

    // The data grid and the chromatogram grid's view (either may be null: then the commands use
    // a plain selection, and nothing prints for that page).
    void SetDataGrid(TCommandGrid* grid);
    // The same, the commands keeping the grid adapter.
    void AdoptDataGrid(std::unique_ptr<TCommandGrid> grid);
    void SetChromView(QTableView* view, int fixedRows = 0, int fixedColumns = 0);
    TCommandGrid& Grid() const { return grid_ != nullptr ? *grid_ : plainGrid_; }
    TGridGeometry Layout() const;

    TProcessRunner& Runner() { return *runner_; }
    TfmProcess& RunnerWindow() { return *runnerWindow_; }

    // --- the actions (names as in the design) ---
    QAction *ActionLoadDataFile, *ActionExplorer, *ActionQEdit;
    QAction *ActionUp, *ActionLeft, *ActionRight, *ActionDown;
    QAction *ActionIntegrateCompounds, *ActionDeleteCompounds;
    QAction *ActionIntegrateAndQuantitateSelectedDataFiles, *ActionQuantitateSelectedDataFiles;
    QAction *ActionBatchEditor, *ActionRemoveFromBatch, *ActionDeleteBatch, *ActionAddToBatch;
    QAction *ActionSort, *ActionColumnConfigurationEditor, *ActionColumnConfigurationSelect;
    QAction *ActionCopyToClipboard, *ActionFocusMsda;
    QAction *ActionCalReplace, *ActionCalAverage, *ActionCalZero;
    QAction *ActionQEditQuit, *ActionQEditSave, *ActionPrint, *ActionQEditDelete,
        *ActionQEditIntegrate;
    QAction *ActionExportToExcel, *ActionExportToText;
    QAction *ActionSetAnchor, *ActionClearAnchor, *ActionClearReview;

    // The context menus: sample cells, compound cells, column headers.  The grids show them and
    // may append their own items (value items, review marks) after the last separator.
    QMenu* SampleMenu() const { return sampleMenu_; }
    QMenu* CompoundMenu() const { return compoundMenu_; }
    QMenu* HeaderMenu() const { return headerMenu_; }
    // Called when the sample or compound menu opens (also by the menus' aboutToShow).
    void UpdateAvailability();

    // --- what the commands call out to (tests replace them) ---
    // A confirmation box with OK and Cancel; true for OK.
    std::function<bool(const QString& text)> Confirm;
    // A message box naming what was refused.
    std::function<void(const QString& text)> ShowMessage;
    // The system print dialog; false when the user cancelled.
    std::function<bool(QPrinter& printer)> PrintDialog;
    // The chromatogram grid as it prints (its pictures at the picture size); unset: its view as
    // on screen.
    std::function<std::unique_ptr<TPrintableGrid>()> ChromPrintable;
    // Opens a folder in the desktop's file manager.
    std::function<void(const QString& folder)> OpenFolder;
    // The dialogs of other parts; an action whose dialog is missing stays disabled.
    std::function<void()> ShowBatchEditor, ShowAddToBatch, ShowExportToText, ShowExportToExcel;
    std::function<void()> ShowColumnEditor, SelectColumnConfiguration, CopyToClipboard, Sort;
    std::function<void()> SetAnchor, ClearAnchor, ClearReview;
    // Data Analysis to the front (the runner's, unless replaced).
    std::function<void()> BringMSDAToFront;

    // --- the commands ---
    void QEdit();
    void LoadDataFile();
    void QEditPreviousDataFile();
    void QEditNextDataFile();
    void QEditPreviousCompound();
    void QEditNextCompound();
    void QEditQuit();
    void QEditSave();
    void QEditIntegrate();
    void QEditDelete();
    void IntegrateCompounds();
    void DeleteCompounds();
    void IntegrateAndQuantitateDataFiles();
    void QuantitateDataFiles();
    void CalZero();
    void CalReplace();
    void CalAverage();
    // Prints the active grid; returns the number of pages (0: nothing printed).
    int Print();
    // Prints the active grid on a printer set up by the caller (no dialog).
    int PrintTo(QPrinter& printer);
    void Explorer();
    void RemoveFromBatch();
    void DeleteBatch();

  private:
    void CreateActions();
    void CreateMenus();
    void ConnectButtons();
    void ConnectCommands();
    // The button triggers the action and follows its enabled state, and its hint unless the
    // button has one of its own.
    void Bind(QAbstractButton* button, QAction* action);
    void SetNavigationEnabled(bool enabled);
    // FillProcessSelection from the data grid.
    void FillSelection();
    // Runs `command` with the grids hidden (shown again whatever happens); a path that cannot go
    // into a macro is refused with a message naming it.
    void RunHidden(const std::function<void()>& command);
    // Runs `command`, then reports its last run (ReportRun).  An exception is shown and logged.
    void RunGuarded(const std::function<void()>& command);
    // Reports the runner's last run once: a command not sent, not acknowledged or aborted gets a
    // log line (with the files that changed when it was sent); one the analyst has not seen
    // fail (not acknowledged, or stopped before the runner's window showed) also a message box.
    // False when the command was not sent (a follow-up command is then not tried).
    bool ReportRun();
    // main_.Refresh() when a command of the last RunGuarded reached Data Analysis.
    void RefreshAfterRun();
    void Navigate(const TNavigationStep& step);
    void Calibrate(bool replace);
    bool DataPageEditing() const;
    int ActivePage() const;

    TfmMain& main_;
    TDdeMgr& mgr_;
    std::unique_ptr<TfmProcess> runnerWindow_;
    std::unique_ptr<TProcessRunner> runner_;
    mutable TPlainCommandGrid plainGrid_;
    TCommandGrid* grid_ = nullptr;
    std::unique_ptr<TCommandGrid> ownedGrid_;
    QPointer<QTableView> chromView_;
    int chromFixedRows_ = 0;
    int chromFixedColumns_ = 0;
    bool anySent_ = false;
    // The runner read a data file again during the current command.
    bool filesReread_ = false;
    QMenu* sampleMenu_ = nullptr;
    QMenu* compoundMenu_ = nullptr;
    QMenu* headerMenu_ = nullptr;
};

} // namespace sorvane::ui
