// SPDX-License-Identifier: MIT
#pragma once
// TfmMain: the program's one top-level window.  Left: the navigator (drive box, folder tree,
// "Copy method from ..."); middle: the method, calibration, compound finder and column
// configuration boxes above the pages "Data", "Chromatograms" and "Log"; right: the command
// groups.  It owns the data set, the column model and the review marks, turns the chosen method
// and data path into a data set (UpdateData), refreshes it ("Refresh (F5)"), keeps its
// settings in "Sorvane.XML" and shows the log.
//
// Window states: no method (the method box shows its instructions); a method but no data set;
// a data set loaded.  Choosing a method always returns to the second state.
#include "ui/mainwindow/StartOptions.h"
#include "ui/settings/SettingsStore.h"

#include "columns/ChromLayout.h"
#include "columns/Columns.h"
#include "columns/QcDataSet.h"
#include "model/Review.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;

namespace sorvane {
class TData;
class TDataCache;
class TLog;
struct TWriteProblem;
} // namespace sorvane

namespace sorvane::ui {

class ConfigurationBox;
class CopyMethodDialogs;
class DriveBox;
class FolderTree;

class TfmMain : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr const char* kSection = "fmMain.PropSaver";
    static constexpr const char* kMethodInstructions =
        "1. Copy a method to the data folder. 2. Double click on a method in the tree. 3. Double "
        "click on a data folder";
    static constexpr const char* kCalibrationWarning =
        "One or more data files must be quantitated because the calibration table in the "
        "selected method was changed";

    // Reads the settings file at `settingsPath` and the review marks, builds the column model and
    // the panes, and takes the paths of the command line.  `cache` and `log` outlive the window.
    TfmMain(TDataCache& cache, TLog& log, const StartOptions& options,
            const QString& settingsPath = SettingsStore::defaultPath(), QWidget* parent = nullptr);
    ~TfmMain() override;

    // --- state shared with the grids, the commands and the dialogs ---
    TData* Data() const { return data_.get(); }
    TColumns Columns;
    TReviewList ReviewList;
    // The QC flags of the data set, checked after every refresh under the rules of QC.ini in the
    // settings folder and the method folder; Columns.QcFlags points here while they are valid.
    TQcFlagList QcFlags;
    TDataCache& Cache() const { return cache_; }
    TLog& Log() const { return log_; }
    const StartOptions& Options() const { return options_; }

    const QString& DataPath() const { return dataPath_; }
    // Stores the path and rebuilds the data set.
    void SetDataPath(const QString& path);
    const QString& MethPath() const { return methPath_; }
    // Stores the path, shows it in the method box, loads it in Data Analysis (LoadMethodHook)
    // and clears the data path.
    void SetMethPath(const QString& path);

    QString ParamDataPath, ParamMethPath;
    QString LastExitDataPath, LastExitMethPath;
    QString LoadDataPath, LoadMethPath;
    int OldTopChromRow = 1;
    // The four signal switches as they are now (Count() is the number switched on).
    TChromSwitches ChromSwitches() const;

    // Shows the writes of the analyst's values that did not happen (WriteProblems(), gathered
    // while the event loop is busy: one box for a menu item that wrote many files).  A message
    // box unless replaced (tests).
    std::function<void(const QString& text)> ShowWriteProblems;
    // Shows that the settings could not be saved on close.  A message box unless replaced.
    std::function<void(const QString& text)> ShowSettingsProblem;

    // "Load method": loads a method folder in Data Analysis.  Plugged by the command runner;
    // while it is empty choosing a method only shows it.  Called only for existing folders.
    std::function<void(const QString& methPath)> LoadMethodHook;

    void UpdateData();
    // Checks the QC flags of the data set (after every refresh, and after data files were read
    // again outside one); a rules file that cannot be used and each rule that cannot be evaluated
    // go to the log once (again only when they change).
    void CheckQc();
    // Data files of the shown set were read again outside a refresh of it (a value written from
    // either grid, the results of a ChemStation command, a cancelled open of a set sharing data
    // folders): what a refresh checks over the whole set (the QC flags, the calibration
    // warnings) is checked again, then dataFilesReread tells the views.
    void DataFilesReread();
    // "Refresh (F5)".  For a set of kProgressMinFolders data folders or more, a modal dialog
    // shows the progress and can cancel (TRefreshControl); UpdateData reads a new set beside the
    // shown one, so that a cancelled open keeps the shown set and grids.
    void Refresh();
    bool Refreshing() const { return refreshing_; }
    void OpenPathInTree(const QString& path);
    void OpenTreeEntry();
    // "Copy method from ...".
    void CopyMethod();
    // The dialogs of "Copy method from ..." (tests answer them); the window keeps ownership of
    // its own, not of these.
    void SetCopyMethodDialogs(CopyMethodDialogs* dialogs) { copyDialogs_ = dialogs; }
    QString CopyMethodFolder() const { return copyMethodFolder_; }
    // The one-shot start-up step (a timer runs it 200 ms after creation; tests call it).
    void StartupStep();
    bool StartupDone() const { return startupDone_; }
    // Loads the configuration in the box into the column model; the box warns on failure.
    bool LoadColumnConfiguration(const QString& path);
    // Updates the warning of the panel behind "Copy method from ...".
    void UpdateCopyMethodWarning();
    // Brings this window to the front (a second start asked for it).
    void BringToFront();
    // Writes the persisted properties into the settings file (done on a normal close).
    bool SaveSettings(QString* error = nullptr);
    const SettingsStore& Settings() const { return settings_; }
    // The dialogs keep their sections in the same store, which the window saves on close.
    SettingsStore& Settings() { return settings_; }
    // A file of the settings folder (the folder of "Sorvane.XML"): "Review.ini", "Default.col".
    QString SettingsFile(const QString& name) const;

    // The page contents; the window keeps a label with the data set's size until a grid is set.
    void SetDataPageWidget(QWidget* widget);
    void SetChromPageWidget(QWidget* widget);
    // The compound finder's place.
    void SetCompoundFinderWidget(QWidget* widget);

    // --- controls (names as in the design) ---
    QAction* ActionRefresh = nullptr;
    QSplitter* splitter = nullptr;
    QWidget* pnLeft = nullptr;
    DriveBox* Drive = nullptr;
    FolderTree* Directory = nullptr;
    QWidget* pnCopyMethod = nullptr;
    QPushButton* btCopyMethod = nullptr;
    QLineEdit* edMethod = nullptr;
    QLineEdit* edCalibrated = nullptr;
    ConfigurationBox* ColumnConfiguration = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget* tsData = nullptr;
    QWidget* tsChrom = nullptr;
    QPlainTextEdit* mmLog = nullptr;
    QLabel* lbDataSet = nullptr;
    QCheckBox *cbTgt = nullptr, *cbQ1 = nullptr, *cbQ2 = nullptr, *cbQ3 = nullptr;
    QSlider* ChromSize = nullptr;
    QCheckBox* cbEdit = nullptr;
    QCheckBox* cbQcOnly = nullptr;
    QPushButton *btRefresh = nullptr, *btPrint = nullptr, *btExportText = nullptr,
                *btExportExcel = nullptr;
    QPushButton* btFocus = nullptr;
    QCheckBox* cbQeditWindow = nullptr;
    QToolButton *btUp = nullptr, *btDown = nullptr, *btLeft = nullptr, *btRight = nullptr;
    QToolButton *btDelete = nullptr, *btInteg = nullptr, *btQuit = nullptr, *btSave = nullptr;
    QLabel* lbCtrlArrow = nullptr;
    QWidget *pnIntQuant = nullptr, *pnQuantOnly = nullptr;
    QPushButton *btIntQuant = nullptr, *btQuantOnly = nullptr;
    QPushButton *btZero = nullptr, *btReplace = nullptr, *btAverage = nullptr;
    QAction* ActionOpenDirectory = nullptr;
    QAction* ActionLoadMethod = nullptr;

  signals:
    // Before the data set is destroyed: views drop every reference into it.
    void dataAboutToChange();
    // After UpdateData built a new data set (or none).
    void dataUpdated();
    // Before a refresh reads the data set again (its data files are still as shown): the grids
    // remember which data files are selected.
    void dataAboutToRefresh();
    // After a refresh of the data set: grids rebuild their rows and columns.
    void dataRefreshed();
    // After DataFilesReread: the rows and the QC flags may show other values.
    void dataFilesReread();
    void methPathChanged(const QString& methPath);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLeftPane();
    void buildMiddle(QWidget* middle);
    void buildRightPane(QWidget* right);
    QWidget* buildChromGroup(QWidget* right);
    QWidget* buildDataGroup(QWidget* right);
    QWidget* buildQEditGroup(QWidget* right);
    QWidget* buildQuantGroup(QWidget* right);
    QWidget* buildCalibrateGroup(QWidget* right);
    void buildTreeMenu();
    void loadSettings(const QString& path);
    void applySettings();
    void attachLog();
    void scrollLogToEnd();
    void writeProblem(const TWriteProblem& problem);
    void showWriteProblems();
    void showMethodInstructions();
    void updateWarnings();
    void updateDataPageLabel();
    void treeClicked();
    void openColumnFileDialog();
    void chooseColumnFile(const QString& path);
    void openStartPath();
    void clearDataSet();
    void rebuildDirectory();
    // Refreshes `set` with the progress dialog for sets of many data folders; false when the
    // analyst cancelled.
    bool refreshSet(TData& set);
    // The checks, labels and signals after the data set was read (again).
    void showRefreshed(int page);
    // What a refresh checks over the whole set: the QC flags, the calibration time when asked,
    // the calibration warnings; a failure goes to the log.
    void checkSet(bool calibrationTime);
    void showCalibrationTime();
    std::vector<std::string> qcLogged_;

    TDataCache& cache_;
    TLog& log_;
    StartOptions options_;
    SettingsStore settings_;
    std::unique_ptr<TData> data_;
    QString dataPath_;
    // The path of the data set shown (a cancelled open returns to it).
    QString shownDataPath_;
    // While a data set is read: a second refresh or open is not started.
    bool refreshing_ = false;
    QString methPath_;
    QString copyMethodFolder_;
    int logSink_ = 0;
    int writeListener_ = 0;
    QStringList writeProblems_;
    bool startupDone_ = false;
    QTimer* focusTimer_ = nullptr;
    CopyMethodDialogs* copyDialogs_ = nullptr;
    std::unique_ptr<CopyMethodDialogs> ownDialogs_;
    QPointer<QWidget> dataPageWidget_;
    QPointer<QWidget> chromPageWidget_;
    QWidget* findCompoundPlace_ = nullptr;
};

} // namespace sorvane::ui
