// SPDX-License-Identifier: MIT
// The bodies of the main window's commands.
#include "chemstation/MacroScripts.h"
#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "model/BatchFile.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "ui/dialogs/RunnerWindow.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/print/GridPrinter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace sorvane::ui {

namespace {

// Tab indexes of the two pages that can print; they must match the page order in pcMain.
constexpr int kDataPage = 0;
constexpr int kChromPage = 1;

// Hides widgets for its lifetime and shows again those that were visible.
class THiddenWidgets {
  public:
    explicit THiddenWidgets(std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets) {
            // Null and already hidden widgets are left out of the list, so the destructor does not
            // show something that was hidden before.
            if (w != nullptr && w->isVisible()) {
                // A focused item view that is hidden hands the focus on as if Tab were pressed,
                // which would move its current cell and collapse the selection the command is
                // about to work on.
                auto* view = qobject_cast<QAbstractItemView*>(w);
                // The view's own setting is put back straight after hide(), since it matters only
                // while the focus moves on.
                const bool tabs = view != nullptr && view->tabKeyNavigation();
                if (tabs) {
                    view->setTabKeyNavigation(false);
                }
                w->hide();
                if (tabs) {
                    view->setTabKeyNavigation(true);
                }
                hidden_.push_back(w);
            }
        }
    }
    ~THiddenWidgets() {
        for (const QPointer<QWidget>& w : hidden_) {
            // A widget deleted while the command ran has become null here and is skipped.
            if (w) {
                w->show();
            }
        }
    }
    THiddenWidgets(const THiddenWidgets&) = delete;
    THiddenWidgets& operator=(const THiddenWidgets&) = delete;

  private:
    std::vector<QPointer<QWidget>> hidden_;
};

// The hourglass and a disabled button while it lives.
class TBusy {
  public:
    explicit TBusy(QWidget* button) : button_(button) {
        // Qt stacks override cursors, so this call needs exactly one restore, which the destructor
        // makes.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (button_) {
            wasEnabled_ = button_->isEnabled();
            button_->setEnabled(false);
        }
    }
    ~TBusy() {
        if (button_) {
            // Goes back to the earlier state instead of simply enabling, so a button that was
            // disabled before stays disabled.
            button_->setEnabled(wasEnabled_);
        }
        QApplication::restoreOverrideCursor();
    }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

  private:
    QPointer<QWidget> button_;
    bool wasEnabled_ = false;
};

} // namespace

void TMainCommands::SetDataGrid(TCommandGrid* grid) {
    // Takes no ownership: the caller keeps the grid alive or passes null, after which Grid() falls
    // back to the plain selection.
    grid_ = grid;
}

void TMainCommands::AdoptDataGrid(std::unique_ptr<TCommandGrid> grid) {
    // The assignment destroys an adapter adopted earlier, so grid_ must be pointed at the new one
    // before anything calls Grid().
    ownedGrid_ = std::move(grid);
    grid_ = ownedGrid_.get();
}

void TMainCommands::SetChromView(QTableView* view, int fixedRows, int fixedColumns) {
    // Held in a QPointer, so the view reads as null once it is deleted, and hiding and printing
    // then skip it.
    chromView_ = view;
    chromFixedRows_ = fixedRows;
    chromFixedColumns_ = fixedColumns;
}

TGridGeometry TMainCommands::Layout() const {
    // Built anew on each call from the current column sets and data set, so it must not be kept
    // across a refresh. Without a data set NC and N keep their defaults.
    TGridGeometry layout;
    layout.DF = main_.Columns.DataFixedColumns.Count();
    layout.DS = main_.Columns.DataSampleColumns.Count();
    layout.CC = main_.Columns.CompoundColumns.Count();
    if (const TData* data = main_.Data()) {
        layout.NC = static_cast<int>(data->Compound.size());
        layout.N = static_cast<int>(data->size());
    }
    return layout;
}

int TMainCommands::ActivePage() const {
    // Without a page control the data page counts as active. Another index, also the -1 of an
    // empty tab widget, is neither page.
    return main_.pcMain != nullptr ? main_.pcMain->currentIndex() : kDataPage;
}

bool TMainCommands::DataPageEditing() const {
    return ActivePage() == kDataPage && Grid().CurrentCellEditable();
}

void TMainCommands::FillSelection() {
    runner_->DataSet = main_.Data();
    runner_->MethPath = main_.MethPath().toStdString();
    // A missing check box counts as checked.
    runner_->UseQEditWindow = main_.cbQeditWindow == nullptr || main_.cbQeditWindow->isChecked();
    if (main_.Data() == nullptr) {
        // There is no data set to turn the selection into work lists, so the runner is cleared
        // instead of being filled.
        runner_->Clear();
        return;
    }
    FillProcessSelection(*runner_, *main_.Data(), Layout(), Grid().CompoundSelection(),
                         Grid().Selection());
}

void TMainCommands::RunGuarded(const std::function<void()>& command) {
    runner_->ClearLastRun();
    anySent_ = false;
    filesReread_ = false;
    try {
        command();
    } catch (const MacroInputError& e) {
        main_.Log().Write(std::string(e.what()) + "; the command was not sent");
        if (ShowMessage) {
            ShowMessage(QString::fromUtf8(e.what()));
        }
    } catch (const std::exception& e) {
        // A file that could not be read or written (a batch, the macro file).
        main_.Log().Write(e.what());
        if (ShowMessage) {
            ShowMessage(QString::fromUtf8(e.what()));
        }
    }
    ReportRun();
    if (filesReread_) {
        filesReread_ = false;
        main_.DataFilesReread();
    }
}

void TMainCommands::RunHidden(const std::function<void()>& command) {
    // Lives until RunGuarded has returned, so the grids are still hidden while the outcome is
    // reported, and the destructor shows them however the function is left.
    THiddenWidgets hidden{Grid().View(), chromView_.data()};
    RunGuarded(command);
}

// --- QEdit and its keyboard navigation ---

void TMainCommands::QEdit() {
    // While the cell can be edited, Enter and double click belong to the editor, so no command may
    // start from them.
    if (DataPageEditing()) {
        return;
    }
    // The runner works on what was last filled in, so the selection has to be passed on before
    // each run.
    FillSelection();
    RunGuarded([this] { runner_->QEdit(); });
}

void TMainCommands::LoadDataFile() {
    if (main_.Data() == nullptr || DataPageEditing()) {
        return;
    }
    // A negative position means the current row belongs to no data file, as with a header row.
    if (Layout().DataFilePosition(Grid().CurrentRow()) < 0) {
        return;
    }
    FillSelection();
    RunGuarded([this] { runner_->LoadDataFile(); });
}

void TMainCommands::Navigate(const TNavigationStep& step) {
    if (step.Stop) {
        return;
    }
    // The move has to come before the run: QEdit and LoadDataFile read the selection and current
    // cell from the grid and would otherwise work on the old one.
    if (step.Move) {
        Grid().MoveCurrentCell(step.Row, step.Column);
    }
    if (step.Run == TQEditRun::QEdit) {
        QEdit();
    } else if (step.Run == TQEditRun::LoadDataFile) {
        LoadDataFile();
    }
    if (step.BringToFront) {
        runnerWindow_->BringSVToFront();
    }
}

void TMainCommands::QEditPreviousDataFile() {
    // Switched off before the step is taken, because FillSelection hands this flag to the runner's
    // work lists and a step is meant for a single cell. The other three navigation commands do the
    // same.
    Grid().SetCompoundSelection(false);
    Navigate(NavigateUp(Layout(), Grid().CurrentRow(), Grid().CurrentColumn()));
}

void TMainCommands::QEditNextDataFile() {
    Grid().SetCompoundSelection(false);
    Navigate(NavigateDown(Layout(), Grid().CurrentRow(), Grid().CurrentColumn()));
}

void TMainCommands::QEditPreviousCompound() {
    Grid().SetCompoundSelection(false);
    Navigate(NavigateLeft(Layout(), main_.Data() != nullptr, Grid().CurrentRow(),
                          Grid().CurrentColumn()));
}

void TMainCommands::QEditNextCompound() {
    Grid().SetCompoundSelection(false);
    Navigate(NavigateRight(Layout(), main_.Data() != nullptr, Grid().CurrentRow(),
                           Grid().CurrentColumn()));
}

void TMainCommands::QEditQuit() {
    // Cancelling needs no work lists, so the selection is not filled in and the grids stay
    // visible.
    RunGuarded([this] { runner_->QEditCancel(); });
    runnerWindow_->BringSVToFront();
}

void TMainCommands::QEditSave() {
    RunHidden([this] {
        // Filled inside the guarded command, so an exception thrown here is logged and shown as
        // well. The grids are already hidden by now, which is why hiding must not disturb the
        // selection.
        FillSelection();
        runner_->QEdit();
    });
    runnerWindow_->BringSVToFront();
}

void TMainCommands::QEditIntegrate() {
    RunHidden([this] {
        FillSelection();
        runner_->QTInt();
        // Reports the integration before QEdit replaces it as the last run. If the integration was
        // not sent, this is false, QEdit is skipped, and the closing report in RunGuarded finds
        // nothing left to tell. An aborted or unacknowledged one still goes on to QEdit.
        if (ReportRun()) {
            runner_->QEdit();
        }
    });
    // Comes after RunHidden has returned, when the grids are visible again; showing them later
    // could disturb the window order.
    runnerWindow_->BringSVToFront();
}

void TMainCommands::QEditDelete() {
    RunHidden([this] {
        FillSelection();
        runner_->QDel();
        // The same two-step rule as in QEditIntegrate: the deletion is reported first, and QEdit
        // follows unless the deletion was not sent.
        if (ReportRun()) {
            runner_->QEdit();
        }
    });
    runnerWindow_->BringSVToFront();
}

// --- integration, quantitation, deletion ---

void TMainCommands::IntegrateCompounds() {
    RunHidden([this] {
        FillSelection();
        runner_->QTInt();
    });
}

void TMainCommands::DeleteCompounds() {
    RunHidden([this] {
        FillSelection();
        runner_->QDel();
    });
}

void TMainCommands::IntegrateAndQuantitateDataFiles() {
    // Checked before RunHidden, so the grids do not flicker when there is nothing to work on.
    if (main_.Data() == nullptr) {
        return;
    }
    RunHidden([this] {
        FillSelection();
        runner_->QTIntData();
    });
    // Reads anySent_ from the run just finished, so no other guarded command may come in between.
    // If nothing was sent, the data set is left as it is.
    RefreshAfterRun();
}

void TMainCommands::QuantitateDataFiles() {
    if (main_.Data() == nullptr) {
        return;
    }
    RunHidden([this] {
        FillSelection();
        runner_->QTData();
    });
    RefreshAfterRun();
}

// --- calibration ---

void TMainCommands::CalZero() {
    // Without a Confirm hook the answer counts as Cancel, so the calibration cannot be zeroed
    // unasked.
    if (!Confirm || !Confirm(QString::fromUtf8(kZeroQuestion))) {
        return;
    }
    // Remembered because the refresh below may rebuild the grid; it is put back at the end.
    const TGridRect selection = Grid().Selection();
    // Only the method path and the data set are passed on; the grid selection plays no part in
    // this command.
    runner_->MethPath = main_.MethPath().toStdString();
    runner_->DataSet = main_.Data();
    RunGuarded([this] { runner_->CalibrateZero(); });
    RefreshAfterRun();
    Grid().SetSelection(selection);
}

void TMainCommands::Calibrate(bool replace) {
    const TGridRect selection = Grid().Selection();
    {
        // The inner block sets the order: run, refresh, show the grids at the closing brace, and
        // only then restore the selection. The refresh thus happens out of sight, unlike in the
        // data file commands, which refresh after the grids are back.
        THiddenWidgets hidden{Grid().View(), chromView_.data()};
        RunGuarded([this, replace] {
            FillSelection();
            replace ? runner_->CalibrateReplace() : runner_->CalibrateAverage();
        });
        RefreshAfterRun();
    }
    Grid().SetSelection(selection);
}

void TMainCommands::CalReplace() {
    Calibrate(true);
}

void TMainCommands::CalAverage() {
    Calibrate(false);
}

// --- print, explorer ---

int TMainCommands::PrintTo(QPrinter& printer) {
    const int page = ActivePage();
    // A plain grid has no view, and a third page has none to offer, so both end in zero pages.
    QTableView* view = page == kDataPage    ? Grid().View()
                       : page == kChromPage ? chromView_.data()
                                            : nullptr;
    if (view == nullptr) {
        return 0;
    }
    const int fixedRows = page == kDataPage ? Grid().PrintFixedRows() : chromFixedRows_;
    const int fixedColumns = page == kDataPage ? Grid().PrintFixedColumns() : chromFixedColumns_;
    // Created only once there is something to print; it lasts until the function returns and so
    // covers the whole print run.
    TBusy busy(main_.btPrint);
    const TPrintSettings settings =
        GridPrintSettings(main_.DataPath().toStdString(), main_.MethPath().toStdString(),
                          QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm").toStdString());
    if (page == kChromPage && ChromPrintable) {
        // The object made by the hook is a temporary that lives to the end of this statement, so
        // it outlasts PrintGrid. It is dereferenced unchecked, so the hook must not return null.
        return PrintGrid(printer, *ChromPrintable(), settings);
    }
    // A grid that keeps its fixed columns in a view laid over itself prints them from there.
    const QTableView* overlay = nullptr;
    for (const QTableView* child : view->findChildren<QTableView*>()) {
        // Sharing the view's model is what marks a child table as the overlay; other child tables
        // are ignored. If several match, the last one found is used, and with none the pointer
        // stays null.
        if (child->model() == view->model()) {
            overlay = child;
        }
    }
    return PrintGrid(printer, TTableViewPrintable(*view, fixedRows, fixedColumns, overlay),
                     settings);
}

int TMainCommands::Print() {
    // Asked before the dialog opens, so the user does not set up a printer for a page that cannot
    // print.
    if (ActivePage() != kDataPage && ActivePage() != kChromPage) {
        return 0;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    // A missing dialog hook is treated like a cancelled dialog.
    if (!PrintDialog || !PrintDialog(printer)) {
        return 0;
    }
    return PrintTo(printer);
}

void TMainCommands::Explorer() {
    const TData* data = main_.Data();
    if (data == nullptr) {
        return;
    }
    const int position = Layout().DataFilePosition(Grid().CurrentRow());
    // The row may lie above the first data file (negative) or below the last. With 5 files,
    // positions 0 to 4 pass and 5 is refused before it is used as an index.
    if (position < 0 || position >= static_cast<int>(data->size()) || !OpenFolder) {
        return;
    }
    OpenFolder(QString::fromStdString((*data)[static_cast<std::size_t>(position)]->FileName));
}

// --- batches ---

void TMainCommands::RemoveFromBatch() {
    const TData* data = main_.Data();
    // The data set must come from a batch, and that batch must still exist on disk, since it is
    // about to be rewritten.
    if (data == nullptr || !IsBatchPath(data->BatchPath) ||
        !platform::FileExists(data->BatchPath)) {
        return;
    }
    // Two candidate lists are gathered, the files flagged as Selected and those in the selected
    // grid rows. Both are handed to the batch function as names without their folders.
    std::vector<std::string> marked;
    std::vector<std::string> selection;
    for (const TDataFile* f : *data) {
        if (f->Selected) {
            marked.emplace_back(ExtractFileName(f->FileName));
        }
    }
    const TGridRect rect = Grid().Selection();
    // Bottom is included: Top 4 and Bottom 6 visit three rows. Header rows and rows past the data
    // give positions outside the range and add nothing.
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        const int position = Layout().DataFilePosition(row);
        if (position >= 0 && position < static_cast<int>(data->size())) {
            selection.emplace_back(
                ExtractFileName((*data)[static_cast<std::size_t>(position)]->FileName));
        }
    }
    const QString batch = QString::fromStdString(data->BatchPath);
    // Stays -1 if the removal throws, so a failure that RunGuarded has already shown is not also
    // reported as "nothing was removed".
    int removed = -1;
    // The namespace is needed because the member function of the same name hides the free one.
    RunGuarded([&] { removed = sorvane::RemoveFromBatch(data->BatchPath, marked, selection); });
    if (removed == 0) {
        // Nothing changed: the data set stays as it is, and the analyst is told why.
        if (ShowMessage) {
            ShowMessage(QStringLiteral("Nothing was removed from the batch: none of the selected "
                                       "data files is listed in it.\n\n%1")
                            .arg(QDir::toNativeSeparators(batch)));
        }
        return;
    }
    // Opens the batch again so that the data set matches the shortened list.
    main_.OpenPathInTree(batch);
}

void TMainCommands::DeleteBatch() {
    const TData* data = main_.Data();
    if (data == nullptr || !IsBatchPath(data->BatchPath)) {
        return;
    }
    // A copy of its own, so the question, the deletion and the folder opened afterwards all refer
    // to the same path even if the data set changes meanwhile.
    const std::string batch = data->BatchPath;
    if (!Confirm || !Confirm(QString::fromStdString(DeleteBatchQuestion(batch)))) {
        return;
    }
    bool deleted = false;
    RunGuarded([&] {
        sorvane::DeleteBatch(batch);
        // Reached only when the deletion did not throw, so after a failure the tree stays where it
        // is.
        deleted = true;
    });
    if (deleted) {
        // The batch itself is gone, so its parent folder is opened: for C:\Data\Run1\x that is
        // C:\Data\Run1.
        main_.OpenPathInTree(QString::fromStdString(ExtractFileDir(batch)));
    }
}

// --- wiring ---

void TMainCommands::ConnectCommands() {
    auto on = [this](QAction* action, void (TMainCommands::*command)()) {
        // The lambda drops the checked flag that triggered() carries, which the commands do not
        // take. With this object as context, the connection ends when it is destroyed.
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    };
    // Takes a pointer to the hook member, not its present value, so a hook assigned or replaced
    // after this wiring is still the one called. An empty hook is skipped, since calling an empty
    // std::function throws.
    auto hook = [this](QAction* action, std::function<void()> TMainCommands::*member) {
        connect(action, &QAction::triggered, this, [this, member] {
            if (this->*member) {
                (this->*member)();
            }
        });
    };
    on(ActionQEdit, &TMainCommands::QEdit);
    on(ActionLoadDataFile, &TMainCommands::LoadDataFile);
    on(ActionUp, &TMainCommands::QEditPreviousDataFile);
    on(ActionDown, &TMainCommands::QEditNextDataFile);
    on(ActionLeft, &TMainCommands::QEditPreviousCompound);
    on(ActionRight, &TMainCommands::QEditNextCompound);
    on(ActionQEditQuit, &TMainCommands::QEditQuit);
    on(ActionQEditSave, &TMainCommands::QEditSave);
    on(ActionQEditIntegrate, &TMainCommands::QEditIntegrate);
    on(ActionQEditDelete, &TMainCommands::QEditDelete);
    on(ActionIntegrateCompounds, &TMainCommands::IntegrateCompounds);
    on(ActionDeleteCompounds, &TMainCommands::DeleteCompounds);
    on(ActionIntegrateAndQuantitateSelectedDataFiles,
       &TMainCommands::IntegrateAndQuantitateDataFiles);
    on(ActionQuantitateSelectedDataFiles, &TMainCommands::QuantitateDataFiles);
    on(ActionCalZero, &TMainCommands::CalZero);
    on(ActionCalReplace, &TMainCommands::CalReplace);
    on(ActionCalAverage, &TMainCommands::CalAverage);
    // Connected by hand because Print returns a page count and so does not fit the void signature
    // that the helper expects.
    connect(ActionPrint, &QAction::triggered, this, [this] { Print(); });
    on(ActionExplorer, &TMainCommands::Explorer);
    on(ActionRemoveFromBatch, &TMainCommands::RemoveFromBatch);
    on(ActionDeleteBatch, &TMainCommands::DeleteBatch);
    hook(ActionFocusMsda, &TMainCommands::BringMSDAToFront);
    hook(ActionBatchEditor, &TMainCommands::ShowBatchEditor);
    hook(ActionAddToBatch, &TMainCommands::ShowAddToBatch);
    hook(ActionExportToText, &TMainCommands::ShowExportToText);
    hook(ActionExportToExcel, &TMainCommands::ShowExportToExcel);
    hook(ActionColumnConfigurationEditor, &TMainCommands::ShowColumnEditor);
    hook(ActionColumnConfigurationSelect, &TMainCommands::SelectColumnConfiguration);
    hook(ActionCopyToClipboard, &TMainCommands::CopyToClipboard);
    hook(ActionSort, &TMainCommands::Sort);
    hook(ActionSetAnchor, &TMainCommands::SetAnchor);
    hook(ActionClearAnchor, &TMainCommands::ClearAnchor);
    hook(ActionClearReview, &TMainCommands::ClearReview);
}

} // namespace sorvane::ui
