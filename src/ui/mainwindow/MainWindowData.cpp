// SPDX-License-Identifier: MIT
// The main window's method and data path, the data set and its refresh, the start-up step and
// the navigator's events.
#include "columns/ModelLink.h"
#include "ui/mainwindow/MainWindow.h"

#include "ui/mainwindow/CopyMethod.h"
#include "ui/mainwindow/RefreshProgress.h"
#include "ui/navigator/DriveBox.h"
#include "ui/navigator/FolderTree.h"
#include "ui/widgets/ConfigurationBox.h"
#include "ui/widgets/WarningColour.h"

#include "columns/FormatPattern.h"
#include "datafolder/Log.h"
#include "datafolder/XFQuant.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace sorvane::ui {

namespace {
// Turns the chosen method and data path into the data set shown, and keeps that set, the column
// model, the QC flags and the warnings in step. Paths come from the navigator, the command line or
// the last session and end in SetMethPath or SetDataPath, both of which lead to UpdateData. A new
// set is read beside the old one and takes its place only when it was not cancelled, while Refresh
// reads the shown set again in place. Both go through refreshSet, whose refreshing_ flag turns
// away a second read, and then showRefreshed. A method has to be set before a data path, because
// setting it clears the data path.
std::string utf8(const QString& path) {
    return QDir::fromNativeSeparators(path).toStdString();
}
// The way back from utf8(): the model works with UTF-8 and forward slashes, the controls show the
// platform's separators.
QString native(const std::string& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path));
}
bool isFolder(const QString& path) {
    // An empty path counts as no folder, so unset paths need no check of their own in the callers.
    return !path.isEmpty() && QFileInfo(QDir::fromNativeSeparators(path)).isDir();
}
bool isEntry(const QString& path) {
    return IsBatchPath(utf8(path)) || IsAllDataPath(utf8(path));
}
// The folder a navigator path stands for (a batch or all-data entry gives its folder).
QString entryFolder(const QString& path) {
    return native(EntryFolder(utf8(path)));
}
} // namespace

void TfmMain::SetDataPath(const QString& path) {
    dataPath_ = path;
    UpdateData();
}

// The new method is stored, shown and announced before the data path is emptied. That last step
// runs UpdateData, which drops the shown set, so results read with the former method do not stay
// beside the new one. LoadDataPath is left alone.
void TfmMain::SetMethPath(const QString& path) {
    methPath_ = path;
    edMethod->setText(path);
    edMethod->setToolTip(path);
    // Undoes the italic font that showMethodInstructions sets.
    QFont font = edMethod->font();
    font.setItalic(false);
    edMethod->setFont(font);
    edMethod->setStyleSheet(QString());
    emit methPathChanged(path);
    if (LoadMethodHook && isFolder(path)) {
        LoadMethodHook(path);
    }
    SetDataPath(QString());
}

void TfmMain::showMethodInstructions() {
    const QString text = QString::fromLatin1(kMethodInstructions);
    edMethod->clear();
    // The text is a placeholder, so the box itself stays empty and the instructions cannot be
    // taken for a path.
    edMethod->setPlaceholderText(text);
    edMethod->setToolTip(text);
    QFont font = edMethod->font();
    font.setItalic(true);
    edMethod->setFont(font);
}

// The order matters: views let go of the set while it still exists, and the column model loses its
// pointer before the flags behind it are replaced.
void TfmMain::clearDataSet() {
    emit dataAboutToChange();
    Columns.QcFlags = nullptr;
    QcFlags = {};
    data_.reset();
    edCalibrated->clear();
}

void TfmMain::UpdateData() {
    if (refreshing_) {
        return;
    }
    const std::string path = utf8(dataPath_);
    if (!(IsBatchPath(path) || IsAllDataPath(path)) || !isFolder(entryFolder(dataPath_)) ||
        !isFolder(methPath_)) {
        clearDataSet();
        shownDataPath_.clear();
        updateWarnings();
        updateDataPageLabel();
        emit dataUpdated();
        focusTimer_->start();
        return;
    }
    // The new set is read beside the one shown, which stays (with its grids) until the new one
    // is complete: a cancelled open leaves everything as it was.
    mmLog->setUpdatesEnabled(false);
    const TColumnModelLink link = ModelLinkOf(Columns);
    const std::vector<std::string> shownNames = Columns.CompoundNames;
    auto fresh = std::make_unique<TData>(path, utf8(methPath_), cache_, link);
    rebuildDirectory();
    if (data_) {
        emit dataAboutToRefresh(); // the grids keep their place should the open be cancelled
    }
    if (!refreshSet(*fresh)) {
        fresh.reset();
        Columns.CompoundNames = shownNames;
        if (data_) {
            // Data files the two sets share may have been read again: the grids rebuild on the
            // shown set, at the place they had.
            data_->ClaimMembers();
            checkSet(false);
            emit dataRefreshed();
        }
        dataPath_ = shownDataPath_;
        mmLog->setUpdatesEnabled(true);
        log_.Write("Opening " + path + " cancelled");
        focusTimer_->start();
        return;
    }
    const int page = pcMain->currentIndex();
    clearDataSet();
    // The shown set's destruction emptied the column model's compound names.
    Columns.CompoundNames = fresh->Compound;
    data_ = std::move(fresh);
    shownDataPath_ = dataPath_;
    emit dataAboutToRefresh();
    showRefreshed(page);
    mmLog->setUpdatesEnabled(true);
    emit dataUpdated();
    focusTimer_->start();
}

// The selection is remembered by its text, because row numbers can shift when the folder is read
// again. With nothing selected the row is -1, the text stays empty and nothing is selected
// afterwards.
void TfmMain::rebuildDirectory() {
    const int selected = Directory->currentRow();
    const QString selectedText =
        selected >= 0 && selected < Directory->listing().Count()
            ? QString::fromStdString(
                  Directory->listing().Items()[static_cast<std::size_t>(selected)].Text)
            : QString();
    Directory->rebuild();
    if (!selectedText.isEmpty()) {
        Directory->selectText(selectedText);
    }
}

bool TfmMain::refreshSet(TData& set) {
    // While the data files are read again, nothing may look at them: the pages do not paint
    // (the grids' rows may be gone), no timer of the window fires into them, and the progress
    // dialog, modal, takes all input.
    refreshing_ = true;
    // The timer is not started again here; both callers do that once the set can be used.
    focusTimer_->stop();
    pcMain->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An exception is logged and leaves this true, so callers go on with what was read; false is
    // kept for a cancelled read.
    bool finished = true;
    {
        // The inner block closes the dialog before the cursor is restored and the pages paint
        // again.
        RefreshProgress progress(this);
        try {
            finished = set.Refresh(progress.Control());
        } catch (const std::exception& e) {
            log_.Write(std::string("Refresh failed: ") + e.what());
        }
    }
    QApplication::restoreOverrideCursor();
    pcMain->setUpdatesEnabled(true);
    refreshing_ = false;
    return finished;
}

void TfmMain::checkSet(bool calibrationTime) {
    try {
        CheckQc();
        if (calibrationTime) {
            showCalibrationTime();
        }
        updateWarnings();
    } catch (const std::exception& e) {
        log_.Write(std::string("Refresh failed: ") + e.what());
    }
}

void TfmMain::showRefreshed(int page) {
    checkSet(true);
    updateDataPageLabel();
    emit dataRefreshed();
    focusTimer_->start();
    pcMain->setCurrentIndex(page);
}

void TfmMain::Refresh() {
    if (refreshing_) {
        return;
    }
    rebuildDirectory();
    if (!data_) {
        // Without a data set, only the tree is read again and the grids are told to rebuild.
        emit dataRefreshed();
        return;
    }
    const int page = pcMain->currentIndex();
    emit dataAboutToRefresh();
    // A cancelled refresh stops between data folders: those read are up to date, the others as
    // they were; the grids show the set as it then is.
    if (!refreshSet(*data_)) {
        log_.Write("Refresh of " + utf8(dataPath_) + " cancelled");
    }
    showRefreshed(page);
}

void TfmMain::DataFilesReread() {
    if (refreshing_ || !data_) {
        return;
    }
    checkSet(false);
    emit dataFilesReread();
}

void TfmMain::CheckQc() {
    // The pointer is cleared first and set again only after a successful check, so the column
    // model never points to flags of an earlier state.
    Columns.QcFlags = nullptr;
    QcFlags = {};
    if (!data_) {
        return;
    }
    std::vector<std::string> lines;
    try {
        // The name QC.ini serves only to find the settings folder; the folder is what LoadQcRules
        // gets.
        const std::string settings = utf8(QFileInfo(SettingsFile("QC.ini")).absolutePath());
        QcFlags = CheckDataSetQc(*data_, LoadQcRules(settings, data_->MethodFile));
        Columns.QcFlags = &QcFlags;
        lines = QcFlags.Notes;
    } catch (const QcRulesError& e) {
        lines.push_back(std::string(e.what()) + "; no QC flags");
    }
    // The same bad rule in three refreshes is logged once. After a check without notes the
    // remembered list is empty, so the rule is logged again if it comes back.
    if (lines != qcLogged_) {
        for (const std::string& line : lines) {
            log_.Write(line);
        }
        qcLogged_ = std::move(lines);
    }
}

void TfmMain::showCalibrationTime() {
    edCalibrated->clear();
    const TColumn* column = Columns.Find(TGridColumnType::gcCalibrated);
    if (data_ && data_->QuantDb->IsLoaded() && column) {
        // The date takes its format from the calibration column, so the box follows the loaded
        // column configuration. It stays empty without a data set, a loaded quantitation database
        // or that column.
        edCalibrated->setText(QString::fromStdString(
            FormatDateTime(column->Format, data_->MethodCalibrated(), Columns.Regional)));
    }
}

// One data file is enough to colour a control. A file that must be quantitated again marks the
// calibration box and the quantitate-only panel; a file without loaded results marks the integrate
// panel. Without a data set all three are reset.
void TfmMain::updateWarnings() {
    bool requant = false;
    bool missingResults = false;
    if (data_) {
        for (const TDataFile* df : *data_) {
            requant = requant || data_->NeedsRequant(*df);
            missingResults = missingResults || !df->QuantRes->IsLoaded();
        }
    }
    edCalibrated->setToolTip(requant ? QString::fromLatin1(kCalibrationWarning) : QString());
    SetWarningBackground(edCalibrated, requant);
    SetWarningBackground(pnQuantOnly, requant);
    SetWarningBackground(pnIntQuant, missingResults);
}

void TfmMain::UpdateCopyMethodWarning() {
    const std::string folder = EntryFolder(utf8(Directory->directory()));
    // The warning shows where there is data but no method to open it with: a folder with data
    // folders and no method folder.
    SetWarningBackground(pnCopyMethod,
                         ContainsDataFolders(folder) && !ContainsMethodFolders(folder));
}

void TfmMain::OpenTreeEntry() {
    const QString path = Directory->selectedPath();
    if (path.isEmpty()) {
        return;
    }
    // The case of the suffix does not matter, so both "test.M" and "test.m" are methods. Anything
    // else is taken as a data path, and UpdateData clears the set if it is not a batch or all-data
    // entry.
    if (QFileInfo(path).suffix().toUpper() == QLatin1String("M")) {
        SetMethPath(path);
        return;
    }
    // Remembered separately because SaveSettings stores this value for the next session.
    LoadDataPath = path;
    SetDataPath(path);
}

// A plain folder is opened itself; for anything else the tree goes to the parent and selects the
// name. D:\runs\test.M thus shows D:\runs with test.M selected, and OpenTreeEntry then sets it as
// the method.
void TfmMain::OpenPathInTree(const QString& path) {
    const QString clean = WithoutTrailingSeparator(path);
    const bool plainFolder =
        isFolder(clean) && !IsMethodPath(utf8(clean)) && !IsDataFolderPath(utf8(clean));
    const QString folder = plainFolder ? clean : native(ExtractFileDir(utf8(clean)));
    if (!Directory->setDirectory(folder)) {
        Directory->rebuild(); // already there: the lists are read again
    }
    if (plainFolder) {
        Directory->setCurrentRow(Directory->listing().CurrentIndex());
    } else {
        const QString name = QString::fromStdString(std::string(ExtractFileName(utf8(clean))));
        // currentRow is -1 when nothing is selected, hence the lower bound of 0. If the name is
        // not in the list, nothing is opened and the present method and data stay.
        if (!Directory->selectText(name, std::max(Directory->currentRow(), 0))) {
            UpdateCopyMethodWarning();
            return;
        }
    }
    UpdateCopyMethodWarning();
    OpenTreeEntry();
}

void TfmMain::treeClicked() {
    const TFolderItemKind kind = Directory->selectedKind();
    // Methods, batches, all-data entries and data folders are only selected here; other entries,
    // such as plain folders and drives, are opened at once.
    if (kind != TFolderItemKind::Method && kind != TFolderItemKind::Batch &&
        kind != TFolderItemKind::AllData && !IsDataFolderPath(utf8(Directory->selectedPath()))) {
        Directory->openCurrent();
    }
    UpdateCopyMethodWarning();
}

void TfmMain::CopyMethod() {
    // The window makes its own dialogs on first use and keeps them, unless others were set before.
    if (!copyDialogs_) {
        ownDialogs_ = std::make_unique<WidgetCopyMethodDialogs>(this);
        copyDialogs_ = ownDialogs_.get();
    }
    QString folder = Directory->directory();
    if (!isFolder(folder)) {
        folder = entryFolder(folder);
    }
    const CopyMethodResult result = CopyMethodFrom(folder, copyMethodFolder_, *copyDialogs_);
    // No method and no error text means there is nothing to report, so it ends without a log line.
    if (result.Method.isEmpty()) {
        if (!result.Error.isEmpty()) {
            log_.Write(result.Error.toStdString());
        }
        return;
    }
    // The tree is read again first so that the new method folder is listed when OpenPathInTree
    // looks for its name.
    Directory->rebuild();
    SetMethPath(result.Method);
    QApplication::processEvents();
    OpenPathInTree(result.Method);
}

// An exception is logged and counts as not loaded. The data set is not touched; callers with a set
// on screen run UpdateData afterwards.
bool TfmMain::LoadColumnConfiguration(const QString& path) {
    bool loaded = false;
    try {
        loaded = Columns.LoadFromFile(utf8(path));
    } catch (const std::exception& e) {
        log_.Write(std::string("Column configuration not loaded: ") + e.what());
    }
    return loaded;
}

void TfmMain::chooseColumnFile(const QString& path) {
    ColumnConfiguration->setPath(path);
    ColumnConfiguration->setWarning(false);
    LoadColumnConfiguration(path);
    // Builds the data set anew, since its link to the column model was made from the former
    // configuration.
    UpdateData();
}

void TfmMain::openColumnFileDialog() {
    const QString current = ColumnConfiguration->path();
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open"), current,
                                     QStringLiteral("Column configuration files (*.col)"));
    // A cancelled dialog gives an empty path, and the present configuration stays.
    if (path.isEmpty()) {
        return;
    }
    LoadColumnConfiguration(path);
    UpdateData();
    ColumnConfiguration->setWarning(false);
    ColumnConfiguration->setPath(QDir::toNativeSeparators(path));
}

void TfmMain::StartupStep() {
    startupDone_ = true;
    if (ColumnConfiguration->path().isEmpty()) {
        ColumnConfiguration->setPath(SettingsFile(QStringLiteral("Default.col")));
    }
    // The warning stands while the file is being read and is taken away only if it could be
    // loaded.
    ColumnConfiguration->setWarning(true);
    ColumnConfiguration->setWarning(!LoadColumnConfiguration(ColumnConfiguration->path()));
    pcMain->setCurrentIndex(0);
    BringToFront();

    // An existing folder from the command line goes before the one of the last session. This only
    // places the tree and opens no data: for a batch entry in D:\runs, the tree goes to D:\runs.
    LoadDataPath = isFolder(ParamDataPath) ? ParamDataPath : LastExitDataPath;
    const QString folder = isEntry(LoadDataPath) ? entryFolder(LoadDataPath) : LoadDataPath;
    if (isFolder(folder)) {
        Directory->setDirectory(folder);
    }
    LoadMethPath = isFolder(ParamMethPath) ? ParamMethPath : LastExitMethPath;
    if (isFolder(LoadMethPath)) {
        // Has to come before openStartPath: setting a method empties the data path, so the other
        // order would close the set just opened.
        SetMethPath(LoadMethPath);
    }
    UpdateCopyMethodWarning();
    openStartPath();
}

void TfmMain::openStartPath() {
    QString path = options_.OpenPath;
    if (path.isEmpty()) {
        return;
    }
    // A folder that holds data folders opens as its all-data entry.
    if (isFolder(path) && !IsMethodPath(utf8(path)) && ContainsDataFolders(utf8(path))) {
        path = native(AllDataPath(utf8(path)));
    }
    const QString folder = entryFolder(path);
    // A batch has to exist as a file; for an all-data entry the folder is enough.
    if (!isFolder(folder) || (IsBatchPath(utf8(path)) && !QFileInfo::exists(path))) {
        log_.Write("Cannot open " + path.toStdString() + ": no such batch file or folder");
        return;
    }
    OpenPathInTree(path);
}

} // namespace sorvane::ui
