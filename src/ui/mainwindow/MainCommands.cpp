// SPDX-License-Identifier: MIT
#include "ui/mainwindow/MainCommands.h"

#include "datafolder/XFIni.h"
#include "datafolder/XFQuant.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "ui/dialogs/RunnerWindow.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

namespace sorvane::ui {

// Builds the main window's commands as QAction objects and keeps menus, buttons and shortcuts in
// step with them. The constructor wires a process runner to its window, installs default message,
// print and folder handlers, then creates the actions before the menus and buttons that use them.
// UpdateAvailability derives the enabled state of many actions from the data set, the active page
// and the handlers that are set; Bind carries each change on to the button. The four arrow actions
// follow the runner window through SetNavigationEnabled instead. All actions are direct children
// of TMainCommands, which the loops over findChildren rely on.
void TPlainCommandGrid::MoveCurrentCell(int row, int column) {
    row_ = row;
    column_ = column;
    // Column comes before row at both corners, so the selection shrinks to this one cell.
    selection_ = {column, row, column, row};
}

namespace {

// The parent owns the action. Without a hint no tooltip is set, and QAction::toolTip() then falls
// back on the caption; Bind relies on this to tell a real hint from a caption.
QAction* MakeAction(QObject* parent, const char* name, const QString& caption,
                    const QKeySequence& shortcut = {}, const QString& hint = {}) {
    auto* a = new QAction(caption, parent);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    return a;
}

} // namespace

TMainCommands::TMainCommands(TfmMain& main, TDdeMgr& mgr, const std::string& ddeApp)
    : main_(main), mgr_(mgr) {
    runnerWindow_ = std::make_unique<TfmProcess>(&main);
    runner_ = std::make_unique<TProcessRunner>(mgr, *runnerWindow_, ddeApp);
    runnerWindow_->Bind(*runner_);
    runner_->Confirm = [this](const std::string& text) {
        return Confirm && Confirm(QString::fromStdString(text));
    };
    // The runner reads data files again after a run, outside a refresh of the set: once the
    // command is over the window checks what depends on the whole set (RunGuarded), when a
    // results file or PRE_POST.INI was in fact read again (a QEdit that changed nothing costs no
    // check of a year of runs).
    runner_->RefreshDataFile = [this](TDataFile& dataFile) {
        const auto loads = [&dataFile] {
            return dataFile.QuantRes->LoadCount() + dataFile.PrePost->LoadCount();
        };
        const auto before = loads();
        dataFile.Refresh();
        filesReread_ = filesReread_ || loads() != before;
    };
    runner_->ShowError = [this](const std::string& text) {
        if (ShowMessage) {
            ShowMessage(QString::fromStdString(text));
        }
    };
    Confirm = [this](const QString& text) {
        return QMessageBox::question(&main_, QStringLiteral("Sorvane"), text,
                                     QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel) == QMessageBox::Ok;
    };
    ShowMessage = [this](const QString& text) {
        QMessageBox::warning(&main_, QStringLiteral("Sorvane"), text);
    };
    PrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, &main_);
        return dialog.exec() == QDialog::Accepted;
    };
    OpenFolder = [](const QString& folder) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    BringMSDAToFront = [this] { runner_->BringMSDAToFront(); };
    main_.LoadMethodHook = [this](const QString& methPath) {
        runner_->MethPath = methPath.toStdString();
        RunGuarded([this] { runner_->LoadMethod(); });
    };

    CreateActions();
    CreateMenus();
    ConnectCommands();
    ConnectButtons();
    connect(runnerWindow_.get(), &TfmProcess::navigationEnabledChanged, this,
            &TMainCommands::SetNavigationEnabled);
    connect(runnerWindow_.get(), &TfmProcess::repaintGridsRequested, &main_, [this] {
        if (QTableView* view = Grid().View()) {
            view->viewport()->update();
        }
        if (chromView_) {
            chromView_->viewport()->update();
        }
    });
    connect(&main_, &TfmMain::dataUpdated, this, &TMainCommands::UpdateAvailability);
    connect(&main_, &TfmMain::dataRefreshed, this, &TMainCommands::UpdateAvailability);
    connect(&main_, &TfmMain::dataAboutToChange, this, [this] { runner_->Clear(); });
    UpdateAvailability();
}

TMainCommands::~TMainCommands() {
    // main_ can still be used after this object is gone, and the hook would then call into a
    // deleted runner.
    main_.LoadMethodHook = nullptr;
    for (QAction* a : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        // removeAction ignores an action that was never added, so the ones without a shortcut need
        // no test here.
        main_.removeAction(a);
    }
}

void TMainCommands::CreateActions() {
    QObject* p = this;
    const QKeySequence none;
    ActionLoadDataFile = MakeAction(p, "ActionLoadDataFile", "Load data file");
    ActionExplorer = MakeAction(p, "ActionExplorer", "Windows explorer", QKeySequence("Ctrl+E"));
    ActionQEdit = MakeAction(p, "ActionQEdit", "QEdit selected compound");
    // The arrow actions have no caption, only a hint, so any hint differs from the text and Bind
    // can pass it on to a button that has none.
    ActionUp = MakeAction(p, "ActionUp", {}, QKeySequence("Ctrl+Up"), "QEdit previous data file");
    ActionLeft =
        MakeAction(p, "ActionLeft", {}, QKeySequence("Ctrl+Left"), "QEdit previous compound");
    ActionRight =
        MakeAction(p, "ActionRight", {}, QKeySequence("Ctrl+Right"), "QEdit next compound");
    ActionDown = MakeAction(p, "ActionDown", {}, QKeySequence("Ctrl+Down"), "QEdit next data file");
    ActionIntegrateCompounds =
        MakeAction(p, "ActionIntegrateCompounds", "Integrate and quantitate selected compounds",
                   QKeySequence("Ctrl+I"), "Integrate all selected compounds");
    ActionDeleteCompounds =
        MakeAction(p, "ActionDeleteCompounds", "QDel selected compounds", QKeySequence("Ctrl+D"),
                   "Delete (QDel) all selected compounds");
    ActionIntegrateAndQuantitateSelectedDataFiles =
        MakeAction(p, "ActionIntegrateAndQuantitateSelectedDataFiles",
                   "Integrate and quantitate selected datafiles", none,
                   "Integrate and quantitate all selected data files");
    ActionQuantitateSelectedDataFiles =
        MakeAction(p, "ActionQuantitateSelectedDataFiles", "Quantitate selected datafiles", none,
                   "Quantitate (without affecting manual integrations) all selected data files");
    ActionBatchEditor = MakeAction(p, "ActionBatchEditor", "Batch editor ...");
    ActionRemoveFromBatch = MakeAction(p, "ActionRemoveFromBatch", "Remove from batch");
    ActionDeleteBatch = MakeAction(p, "ActionDeleteBatch", "Delete batch ...");
    ActionAddToBatch = MakeAction(p, "ActionAddToBatch", "Add to batch ...");
    ActionSort = MakeAction(p, "ActionSort", "Sort");
    ActionColumnConfigurationEditor =
        MakeAction(p, "ActionColumnConfigurationEditor", "Editor ...");
    ActionColumnConfigurationSelect = MakeAction(p, "ActionColumnConfigurationSelect", "Open ...");
    ActionCopyToClipboard = MakeAction(p, "ActionCopyToClipboard", "Copy");
    // MakeAction takes a single shortcut, so the two for Copy are set here, along with the context
    // it would have set.
    ActionCopyToClipboard->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")});
    ActionCopyToClipboard->setShortcutContext(Qt::WindowShortcut);
    ActionFocusMsda = MakeAction(p, "ActionFocusMsda", "Focus (F6)", QKeySequence(Qt::Key_F6));
    ActionCalReplace = MakeAction(p, "ActionCalReplace", "Replace", none,
                                  "Replace all responses of the current method");
    ActionCalAverage = MakeAction(p, "ActionCalAverage", "Average", none,
                                  "Average all responses of the current method");
    ActionCalZero = MakeAction(p, "ActionCalZero", "Zero", none,
                               "Set all responses to zero of the current method");
    ActionQEditQuit =
        MakeAction(p, "ActionQEditQuit", "Quit", QKeySequence("Ctrl+Q"), "Quit QEdit");
    ActionQEditSave =
        MakeAction(p, "ActionQEditSave", "Save", QKeySequence("Ctrl+S"), "Save QEdit");
    ActionPrint = MakeAction(p, "ActionPrint", "Print", none, "Print the active grid");
    ActionQEditDelete = MakeAction(p, "ActionQEditDelete", "Delete");
    ActionQEditIntegrate = MakeAction(p, "ActionQEditIntegrate", "Integ");
    ActionExportToExcel =
        MakeAction(p, "ActionExportToExcel", "Export to Excel", none, "Export data to Excel files");
    ActionExportToText = MakeAction(p, "ActionExportToText", "Export to Text", none,
                                    "Export data to tab seperated files");
    ActionSetAnchor = MakeAction(p, "ActionSetAnchor", "Set anchor");
    ActionClearAnchor = MakeAction(p, "ActionClearAnchor", "Clear anchor");
    ActionClearReview = MakeAction(p, "ActionClearReview", "Clear review");
    // Shortcuts work wherever the focus is in the main window.
    for (QAction* a : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Qt matches a shortcut only for an action that belongs to a widget. Actions without one
        // are reached through menus and buttons and need not be added.
        if (!a->shortcuts().isEmpty()) {
            main_.addAction(a);
        }
    }
}

// The menus share the same QAction objects, so one change of state shows in every menu that holds
// the action. The main window owns the menus, not this object.
void TMainCommands::CreateMenus() {
    sampleMenu_ = new QMenu(&main_);
    sampleMenu_->setObjectName("SampleMenu");
    sampleMenu_->addAction(ActionLoadDataFile);
    sampleMenu_->setDefaultAction(ActionLoadDataFile);
    sampleMenu_->addSeparator();
    sampleMenu_->addAction(ActionCopyToClipboard);
    sampleMenu_->addSeparator();
    sampleMenu_->addAction(ActionExplorer);
    sampleMenu_->addSeparator();
    sampleMenu_->addActions(
        {ActionIntegrateAndQuantitateSelectedDataFiles, ActionQuantitateSelectedDataFiles});
    sampleMenu_->addSeparator();
    sampleMenu_->addActions(
        {ActionBatchEditor, ActionAddToBatch, ActionRemoveFromBatch, ActionDeleteBatch});
    // QMenu hides a separator at the end by default, so this one shows only once something is
    // added after it.
    sampleMenu_->addSeparator();

    compoundMenu_ = new QMenu(&main_);
    compoundMenu_->setObjectName("CompoundMenu");
    compoundMenu_->addAction(ActionQEdit);
    compoundMenu_->setDefaultAction(ActionQEdit);
    compoundMenu_->addSeparator();
    compoundMenu_->addAction(ActionCopyToClipboard);
    compoundMenu_->addSeparator();
    compoundMenu_->addActions({ActionIntegrateCompounds, ActionDeleteCompounds});
    compoundMenu_->addSeparator();
    compoundMenu_->addActions(
        {ActionIntegrateAndQuantitateSelectedDataFiles, ActionQuantitateSelectedDataFiles});
    compoundMenu_->addSeparator();
    compoundMenu_->addActions({ActionBatchEditor, ActionDeleteBatch});
    compoundMenu_->addSeparator();
    // UpdateAvailability can hide both anchor items. The separators around them then meet, and
    // QMenu by default shows them as one.
    compoundMenu_->addActions({ActionSetAnchor, ActionClearAnchor});
    compoundMenu_->addSeparator();
    compoundMenu_->addAction(ActionClearReview);

    headerMenu_ = new QMenu(&main_);
    headerMenu_->setObjectName("HeaderMenu");
    headerMenu_->addAction(ActionSort);

    // Refreshes the state just before the menu appears, which catches a handler or page that
    // changed without a data signal.
    connect(sampleMenu_, &QMenu::aboutToShow, this, &TMainCommands::UpdateAvailability);
    connect(compoundMenu_, &QMenu::aboutToShow, this, &TMainCommands::UpdateAvailability);
}

// Ties a button to an action in both directions: a click triggers the action, and a change of the
// action updates the button. A null button is skipped, so callers need not test for one.
void TMainCommands::Bind(QAbstractButton* button, QAction* action) {
    if (button == nullptr) {
        return;
    }
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // A button with a hint of its own (the QEdit pad's keys) keeps it whatever the action says.
    const bool ownHint = !button->toolTip().isEmpty();
    // ownHint is fixed before the first call. Tested inside, the hint copied here would later pass
    // for the button's own and never be updated. A caption standing in for a hint is not copied:
    // ActionQEditDelete has only "Delete", while ActionPrint passes on "Print the active grid".
    auto follow = [button, action, ownHint] {
        button->setEnabled(action->isEnabled());
        if (!ownHint && !action->toolTip().isEmpty() && action->toolTip() != action->text()) {
            button->setToolTip(action->toolTip());
        }
    };
    // With the button as context, Qt drops the connection when the button is destroyed, so the
    // captured pointer is not used after that.
    connect(action, &QAction::changed, button, follow);
    // The changed signal tells only of later changes, so the present state is copied once now.
    follow();
}

// These buttons carry no command logic of their own. To enable or disable one, change its action:
// a state set directly on the button is overwritten at the action's next change.
void TMainCommands::ConnectButtons() {
    Bind(main_.btPrint, ActionPrint);
    Bind(main_.btExportText, ActionExportToText);
    Bind(main_.btExportExcel, ActionExportToExcel);
    Bind(main_.btFocus, ActionFocusMsda);
    Bind(main_.btUp, ActionUp);
    Bind(main_.btDown, ActionDown);
    Bind(main_.btLeft, ActionLeft);
    Bind(main_.btRight, ActionRight);
    Bind(main_.btDelete, ActionQEditDelete);
    Bind(main_.btInteg, ActionQEditIntegrate);
    Bind(main_.btQuit, ActionQEditQuit);
    Bind(main_.btSave, ActionQEditSave);
    Bind(main_.btIntQuant, ActionIntegrateAndQuantitateSelectedDataFiles);
    Bind(main_.btQuantOnly, ActionQuantitateSelectedDataFiles);
    Bind(main_.btZero, ActionCalZero);
    Bind(main_.btReplace, ActionCalReplace);
    Bind(main_.btAverage, ActionCalAverage);
}

// UpdateAvailability leaves these four actions alone, so a data refresh does not undo what the
// runner window has set.
void TMainCommands::SetNavigationEnabled(bool enabled) {
    for (QAction* a : {ActionUp, ActionDown, ActionLeft, ActionRight}) {
        a->setEnabled(enabled);
    }
}

void TMainCommands::UpdateAvailability() {
    const TData* data = main_.Data();
    // Both tests look at data for null first, so without a data set the batch and folder
    // conditions are simply false.
    const bool batchFile = data != nullptr && IsBatchPath(data->BatchPath);
    const bool folder = data != nullptr && ContainsDataFolders(data->DataPath);
    const TMenuAvailability a = MenuAvailability(ActivePage() == 1, batchFile, folder);
    ActionSetAnchor->setVisible(a.AnchorVisible);
    ActionClearAnchor->setVisible(a.AnchorVisible);
    // The handlers are callable members that may be empty. An action whose handler is not set
    // stays disabled, so it cannot be triggered to no effect.
    ActionSetAnchor->setEnabled(bool(SetAnchor));
    ActionClearAnchor->setEnabled(bool(ClearAnchor));
    ActionRemoveFromBatch->setEnabled(a.BatchFileItems);
    ActionDeleteBatch->setEnabled(a.BatchFileItems);
    // Needs both a folder that contains data folders and a handler; either one missing disables
    // the item.
    ActionAddToBatch->setEnabled(a.FolderItems && bool(ShowAddToBatch));
    ActionBatchEditor->setEnabled(a.FolderItems && bool(ShowBatchEditor));
    ActionExportToText->setEnabled(bool(ShowExportToText));
    ActionExportToExcel->setEnabled(bool(ShowExportToExcel));
    ActionColumnConfigurationEditor->setEnabled(bool(ShowColumnEditor));
    ActionColumnConfigurationSelect->setEnabled(bool(SelectColumnConfiguration));
    ActionCopyToClipboard->setEnabled(bool(CopyToClipboard));
    ActionSort->setEnabled(bool(Sort));
    ActionClearReview->setEnabled(bool(ClearReview));
    const bool hasData = data != nullptr;
    for (QAction* act :
         {ActionPrint, ActionFocusMsda, ActionQEditQuit, ActionQEditSave, ActionQEditDelete,
          ActionQEditIntegrate, ActionIntegrateAndQuantitateSelectedDataFiles,
          ActionQuantitateSelectedDataFiles, ActionCalZero, ActionCalReplace, ActionCalAverage}) {
        // Focus and Quit stay enabled without a data set; the other actions in the list need one.
        // The load, explorer and compound actions are not in the list and keep the state they
        // have.
        act->setEnabled(act == ActionFocusMsda || act == ActionQEditQuit || hasData);
    }
}

} // namespace sorvane::ui
