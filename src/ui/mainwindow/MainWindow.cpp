// SPDX-License-Identifier: MIT
#include "ui/mainwindow/MainWindow.h"

#include "ui/mainwindow/CopyMethod.h"
#include "ui/navigator/FolderTree.h"
#include "ui/widgets/ConfigurationBox.h"

#include "datafolder/Log.h"
#include "datafolder/WriteProblems.h"
#include "model/Data.h"
#include "model/DataCache.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace sorvane::ui {

namespace {
// Builds the main window, ties it to the log and to the reports of failed writes, and saves its
// settings on close. The settings file is loaded before the panes are built and applied to the
// controls afterwards, so both steps must keep their places in the constructor. Log lines and
// write problems arrive through callbacks that capture the window, and the destructor removes them
// before the data set goes. The constructor leaves the window without a data set; a timer then
// runs the start-up step, which can open one.
const QString kSectionName = QString::fromLatin1(TfmMain::kSection);
constexpr int kLeftPaneWidth = 145;
constexpr int kLeftPaneMinimum = 120;
} // namespace

TfmMain::TfmMain(TDataCache& cache, TLog& log, const StartOptions& options,
                 const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), cache_(cache), log_(log), options_(options) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Sorvane - C.02.03"));
    setMinimumSize(800, 630);
    resize(1046, 630);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A small screen gets the window at its available size (never below the minimum).
        const QSize room = screen->availableGeometry().size();
        // An available width of 1920 gives 1046, 900 gives 900, and 700 gives 800.
        resize(std::max(800, std::min(1046, room.width())),
               std::max(630, std::min(630, room.height())));
    }
    // The settings file is read while the window is created, before anything uses it.
    loadSettings(settingsPath);
    // SettingsFile derives the folder from the settings store, so this has to follow loadSettings.
    ReviewList.LoadFromFile(SettingsFile("Review.ini").toStdString());
    Columns.Init();
    Columns.ReviewList = &ReviewList;
    ParamDataPath = options.ParamDataPath;
    ParamMethPath = options.ParamMethPath;

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    buildLeftPane();
    auto* middle = new QWidget(splitter);
    buildMiddle(middle);
    splitter->addWidget(middle);
    // Index 0 is the left pane and index 1 the middle: when the window grows, the middle takes the
    // extra width.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    auto* right = new QWidget(central);
    buildRightPane(right);
    layout->addWidget(right);
    setCentralWidget(central);

    // Needs mmLog and pcMain, so it follows the panes. It replays the lines already logged, which
    // brings a failed settings load onto the page as well.
    attachLog();
    ShowWriteProblems = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Sorvane"), text);
    };
    // This is a copy: replacing one of the two functions later leaves the other as it was.
    ShowSettingsProblem = ShowWriteProblems;
    writeListener_ =
        WriteProblems().AddListener([this](const TWriteProblem& p) { writeProblem(p); });
    applySettings();
    // Starting a running timer begins its 500 ms again, so several refreshes in quick succession
    // move the focus once. The log page is left out and never takes the focus this way.
    focusTimer_ = new QTimer(this);
    focusTimer_->setSingleShot(true);
    focusTimer_->setInterval(500);
    connect(focusTimer_, &QTimer::timeout, this, [this] {
        QWidget* page = pcMain->currentWidget();
        if (page && page->isVisible() && page != mmLog) {
            page->setFocus();
        }
    });
    // Installed on the application, not on this window, so that F2 is seen whichever widget has
    // the focus.
    qApp->installEventFilter(this);
    // Hints stay up to 15 seconds.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Reaches the widgets that exist now; a grid handed in later keeps its own duration.
        child->setToolTipDuration(15000);
    }
    showMethodInstructions();
    // The method path is still empty, so this takes the branch without a data set: it sets the
    // label and the warnings and reads no files.
    UpdateData();
    pcMain->setCurrentIndex(0);
    QTimer::singleShot(200, this, [this] {
        // StartupStep can also be called directly before the 200 ms are over; the flag keeps it
        // from running twice.
        if (!startupDone_) {
            StartupStep();
        }
    });
}

// The filter, the listener and the sink all lead back into this window, so they are removed while
// its members still exist. The views are told before the reset because they hold references into
// the data set.
TfmMain::~TfmMain() {
    qApp->removeEventFilter(this);
    WriteProblems().RemoveListener(writeListener_);
    log_.RemoveSink(logSink_);
    emit dataAboutToChange();
    data_.reset();
}

// With the settings file in /home/user/cfg, "QC.ini" gives /home/user/cfg/QC.ini. The file need
// not exist.
QString TfmMain::SettingsFile(const QString& name) const {
    return QDir::toNativeSeparators(QFileInfo(settings_.path()).absoluteDir().filePath(name));
}

void TfmMain::loadSettings(const QString& path) {
    QString error;
    if (!settings_.load(path, &error)) {
        // One line; the defaults stand and the file stays as it is until a normal close.
        log_.Write("Settings not read, defaults used: " + error.toStdString());
    }
}

// Each switch and the slider pass their present state as the default, so a key missing from the
// file leaves the control as it was built.
void TfmMain::applySettings() {
    const SettingsStore& s = settings_;
    LastExitDataPath = WithoutTrailingSeparator(s.value(kSectionName, "Datapath"));
    LastExitMethPath = WithoutTrailingSeparator(s.value(kSectionName, "MethPath"));
    cbTgt->setChecked(s.boolValue(kSectionName, "cbTgt.Checked", cbTgt->isChecked()));
    cbQ1->setChecked(s.boolValue(kSectionName, "cbQ1.Checked", cbQ1->isChecked()));
    cbQ2->setChecked(s.boolValue(kSectionName, "cbQ2.Checked", cbQ2->isChecked()));
    cbQ3->setChecked(s.boolValue(kSectionName, "cbQ3.Checked", cbQ3->isChecked()));
    cbQeditWindow->setChecked(
        s.boolValue(kSectionName, "cbQeditWindow.Checked", cbQeditWindow->isChecked()));
    ChromSize->setValue(s.intValue(kSectionName, "ChromSize.Position", ChromSize->value()));
    copyMethodFolder_ = s.value(kSectionName, "bfCopyMethod.Directory");
    ColumnConfiguration->setPath(s.value(kSectionName, "edColumnConfiguration.Text"));
    // A stored width of 90 becomes 120, and without a stored width the pane gets 145. In a window
    // 1046 wide that makes the sizes 145 and 901; the second is never smaller than the first.
    const int width =
        std::max(kLeftPaneMinimum, s.intValue(kSectionName, "pnLeft.Width", kLeftPaneWidth));
    splitter->setSizes({width, std::max(width, this->width() - width)});
}

bool TfmMain::SaveSettings(QString* error) {
    SettingsStore& s = settings_;
    // LoadDataPath is saved rather than dataPath_, because choosing a method empties dataPath_ and
    // the last folder would be lost.
    s.setValue(kSectionName, "Datapath", LoadDataPath);
    s.setValue(kSectionName, "MethPath", methPath_);
    s.setBool(kSectionName, "cbTgt.Checked", cbTgt->isChecked());
    s.setBool(kSectionName, "cbQ1.Checked", cbQ1->isChecked());
    s.setBool(kSectionName, "cbQ2.Checked", cbQ2->isChecked());
    s.setBool(kSectionName, "cbQ3.Checked", cbQ3->isChecked());
    s.setInt(kSectionName, "pnLeft.Width", splitter->sizes().value(0, pnLeft->width()));
    s.setBool(kSectionName, "cbQeditWindow.Checked", cbQeditWindow->isChecked());
    s.setValue(kSectionName, "bfCopyMethod.Directory", copyMethodFolder_);
    s.setInt(kSectionName, "ChromSize.Position", ChromSize->value());
    s.setValue(kSectionName, "edColumnConfiguration.Text", ColumnConfiguration->path());
    QString reason;
    // On failure the reason goes to the log and, if the caller passed a string, into that too.
    if (!s.save(&reason)) {
        log_.Write("Settings not saved: " + reason.toStdString());
        if (error) {
            *error = reason;
        }
        return false;
    }
    return true;
}

// A failed save is reported but does not hold the window open.
void TfmMain::closeEvent(QCloseEvent* event) {
    QString reason;
    if (!SaveSettings(&reason) && ShowSettingsProblem) {
        ShowSettingsProblem(QStringLiteral("The settings were not saved: ") + reason);
    }
    QMainWindow::closeEvent(event);
}

void TfmMain::attachLog() {
    // The same function serves the replay of old lines and the sink for new ones, so both end with
    // the newest line in view.
    const auto append = [this](const std::string& line) {
        mmLog->appendPlainText(QString::fromStdString(line));
        scrollLogToEnd();
    };
    for (const std::string& line : log_.Lines()) {
        append(line);
    }
    logSink_ = log_.AddSink(append);
    // A page that is not showing lays its text out only when shown: the newest line is brought
    // into view again then.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int) {
        if (pcMain->currentWidget() == mmLog) {
            // The zero delay lets the page be shown and laid out first; before that the scroll
            // bar's maximum may be out of date.
            QTimer::singleShot(0, this, [this] { scrollLogToEnd(); });
        }
    });
}

void TfmMain::scrollLogToEnd() {
    QScrollBar* bar = mmLog->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TfmMain::writeProblem(const TWriteProblem& problem) {
    // The write happened inside an edit, a check box or a menu item: the box comes once that
    // has finished, with every problem it met.
    if (writeProblems_.isEmpty()) {
        // Only the first problem of a batch starts the timer. Three failed writes in one menu item
        // give one timer and one box of three lines.
        QTimer::singleShot(0, this, [this] { showWriteProblems(); });
    }
    writeProblems_.append(QString::fromStdString(problem.Text));
}

void TfmMain::showWriteProblems() {
    // The list is emptied before the box opens. A message box runs its own event loop, and a
    // problem arriving meanwhile must find an empty list to schedule the next box.
    const QStringList problems = std::exchange(writeProblems_, {});
    if (!problems.isEmpty() && ShowWriteProblems) {
        ShowWriteProblems(problems.join(QLatin1Char('\n')));
    }
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    // F2 anywhere in the program switches "Edit (F2)" on (never off) and goes on to its target.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        // The event is not consumed. It may pass here more than once on its way through several
        // objects, which does no harm as the box is only ever set.
        cbEdit->setChecked(true);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::BringToFront() {
    // A minimized window stays minimized on show() alone, so it is restored first.
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

// Replaces the page's grid; null brings the data set label back. The layout makes the new widget a
// child of the page, and the old one is deleted once control is back in the event loop.
void TfmMain::SetDataPageWidget(QWidget* widget) {
    auto* layout = static_cast<QVBoxLayout*>(tsData->layout());
    if (dataPageWidget_) {
        dataPageWidget_->deleteLater();
    }
    lbDataSet->setVisible(widget == nullptr);
    dataPageWidget_ = widget;
    if (widget) {
        layout->addWidget(widget, 1);
    }
    tsData->setFocusProxy(widget); // the focus step gives the page's focus to its grid
}

void TfmMain::SetChromPageWidget(QWidget* widget) {
    auto* layout = static_cast<QVBoxLayout*>(tsChrom->layout());
    if (chromPageWidget_) {
        chromPageWidget_->deleteLater();
    }
    chromPageWidget_ = widget;
    if (widget) {
        layout->addWidget(widget, 1);
    }
    tsChrom->setFocusProxy(widget);
}

void TfmMain::SetCompoundFinderWidget(QWidget* widget) {
    // Adds to what is already there, unlike the two page setters, which replace the earlier
    // widget.
    findCompoundPlace_->layout()->addWidget(widget);
}

void TfmMain::updateDataPageLabel() {
    if (!data_) {
        lbDataSet->setText(QStringLiteral("No data set is open."));
        return;
    }
    // A set of 12 files and 30 compounds reads "<path>: 12 data files, 30 compounds".
    lbDataSet->setText(QStringLiteral("%1: %2 data files, %3 compounds")
                           .arg(QDir::toNativeSeparators(QString::fromStdString(data_->BatchPath)))
                           .arg(data_->size())
                           .arg(data_->Compound.size()));
}

} // namespace sorvane::ui
