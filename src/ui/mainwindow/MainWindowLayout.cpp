// SPDX-License-Identifier: MIT
// The panes of the main window.  Buttons whose commands belong to the command layer are built
// here disabled; the commands enable and connect them.
#include "ui/mainwindow/MainWindow.h"

#include "ui/navigator/DriveBox.h"
#include "ui/navigator/FolderTree.h"
#include "ui/widgets/ConfigurationBox.h"

#include "columns/ChromLayout.h"
#include "model/PathRules.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <type_traits>

namespace sorvane::ui {

namespace {

// Builds the three panes of the main window and keeps the widgets that other code needs in members
// of TfmMain. Qt's parent tree owns the widgets, and small helpers give them object names and,
// where a text is passed, accessible names. The left pane needs the splitter to exist, and it
// builds the tree menu last because the menu connects to Directory. The right pane stacks five
// groups, each laid out by its own method, which returns the finished box. ChromSwitches later
// reads the chromatogram check boxes back in the index order that buildChromGroup used to set
// them.
template <class W> W* named(W* widget, const char* objectName, const QString& accessible = {}) {
    widget->setObjectName(QString::fromLatin1(objectName));
    // The helper also names QAction objects, which are not widgets and have no accessible name.
    // The compile-time test drops the call for them, where a plain if would not compile.
    if constexpr (std::is_base_of_v<QWidget, W>) {
        if (!accessible.isEmpty()) {
            widget->setAccessibleName(accessible);
        }
    }
    return widget;
}

// The caption doubles as the accessible name. Pass enabled as true only where the click is
// connected in this layout code, as for btCopyMethod and btRefresh.
QPushButton* button(const QString& text, const char* name, QWidget* parent, bool enabled) {
    auto* b = named(new QPushButton(text, parent), name, text);
    b->setEnabled(enabled);
    return b;
}

QCheckBox* check(const QString& text, const char* name, QWidget* parent, bool checked) {
    auto* c = named(new QCheckBox(text, parent), name, text);
    // The initial state is set before a caller can connect to the box, so it triggers no slot.
    c->setChecked(checked);
    return c;
}

QToolButton* tool(const QString& text, const char* name, QWidget* parent) {
    auto* b = named(new QToolButton(parent), name, text);
    b->setText(text);
    b->setEnabled(false);
    // The fixed size keeps the key pad's shape independent of caption lengths and fonts.
    b->setFixedSize(44, 22);
    return b;
}

// Starts from tool(), so an arrow is disabled too. A tool button shows only its icon by default,
// so the arrow is drawn and the text serves as the accessible name.
QToolButton* arrow(Qt::ArrowType type, const char* name, const QString& text, QWidget* parent) {
    QToolButton* b = tool(text, name, parent);
    b->setArrowType(type);
    // Replaces the 44 pixel width that tool() has just fixed.
    b->setFixedSize(26, 22);
    return b;
}

// A panel behind one button, so that the panel's colour can warn around it.
QWidget* panelFor(QPushButton* b, const char* name, QWidget* parent) {
    auto* panel = named(new QWidget(parent), name);
    // A child widget does not paint its own background unless told to, so a palette colour set on
    // the panel would not show without this. The 2 pixel margins below leave the visible rim
    // around the button.
    panel->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    // Callers create the button as a child of the surrounding pane or group. From here the panel
    // owns it, so it is the panel that must go into the outer layout.
    b->setParent(panel);
    l->addWidget(b);
    return panel;
}

} // namespace

void TfmMain::buildLeftPane() {
    pnLeft = named(new QWidget(splitter), "pnLeft");
    pnLeft->setMinimumWidth(120);
    auto* l = new QVBoxLayout(pnLeft);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    Drive = new DriveBox(pnLeft);
    Directory = new FolderTree(pnLeft);
    // Both widgets must exist before they are linked, although the drive box stands above the
    // tree.
    Drive->setDirList(Directory);
    l->addWidget(Drive);
    // The stretch gives spare height to the tree; the drive box and the copy button keep their
    // own.
    l->addWidget(Directory, 1);
    btCopyMethod = button(QStringLiteral("Copy method from ..."), "btCopyMethod", pnLeft, true);
    pnCopyMethod = panelFor(btCopyMethod, "pnCopyMethod", pnLeft);
    l->addWidget(pnCopyMethod);
    // The splitter orders its panes by these calls, so the moment this method runs decides where
    // the pane stands.
    splitter->addWidget(pnLeft);
    connect(btCopyMethod, &QPushButton::clicked, this, &TfmMain::CopyMethod);
    buildTreeMenu();
}

void TfmMain::buildMiddle(QWidget* middle) {
    auto* l = new QVBoxLayout(middle);
    l->setContentsMargins(2, 0, 2, 0);
    auto* form = new QFormLayout();
    // Fields that want to expand, such as line edits, fill the width, while others keep their size
    // hint. The default policy depends on the platform style, so it is set explicitly.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    edMethod = named(new QLineEdit(middle), "edMethod", QStringLiteral("Method"));
    // Read-only rather than disabled, so the text can still be selected and copied.
    edMethod->setReadOnly(true);
    form->addRow(QStringLiteral("Method"), edMethod);
    edCalibrated = named(new QLineEdit(middle), "edCalibrated", QStringLiteral("Calibrated"));
    edCalibrated->setReadOnly(true);
    edCalibrated->setAutoFillBackground(true);
    form->addRow(QStringLiteral("Calibrated"), edCalibrated);
    // The compound finder's place: the data grid puts its finder here.
    findCompoundPlace_ = named(new QWidget(middle), "findCompoundPlace");
    // The layout stays empty here. Without margins, a widget added later lines up with the fields
    // above and below it.
    auto* finderLayout = new QHBoxLayout(findCompoundPlace_);
    finderLayout->setContentsMargins(0, 0, 0, 0);
    form->addRow(QStringLiteral("Find compound"), findCompoundPlace_);
    ColumnConfiguration = new ConfigurationBox(middle);
    form->addRow(QStringLiteral("Column configuration"), ColumnConfiguration);
    l->addLayout(form);
    // The box only reports what was asked for; the window acts on it. Anything that emits
    // openRequested on the box, such as the column-header menu's command, reaches the same slot.
    connect(ColumnConfiguration, &ConfigurationBox::fileChosen, this, &TfmMain::chooseColumnFile);
    connect(ColumnConfiguration, &ConfigurationBox::openRequested, this,
            &TfmMain::openColumnFileDialog);

    pcMain = named(new QTabWidget(middle), "pcMain");
    tsData = named(new QWidget(pcMain), "tsData");
    auto* dataLayout = new QVBoxLayout(tsData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    lbDataSet = named(new QLabel(tsData), "lbDataSet");
    lbDataSet->setAlignment(Qt::AlignCenter);
    dataLayout->addWidget(lbDataSet, 1);
    tsChrom = named(new QWidget(pcMain), "tsChrom");
    // This page gets a layout but no content here; the zero margins let what is added reach the
    // page's edges.
    auto* chromLayout = new QVBoxLayout(tsChrom);
    chromLayout->setContentsMargins(0, 0, 0, 0);
    mmLog = named(new QPlainTextEdit(pcMain), "mmLog", QStringLiteral("Log"));
    mmLog->setReadOnly(true);
    mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Bounds the memory the log can take: once 20000 lines are held, each further line pushes out
    // the oldest. It also turns off the document's undo history.
    mmLog->setMaximumBlockCount(20000);
    // The order of these calls fixes the tab indexes: Data is 0, Chromatograms 1 and Log 2.
    pcMain->addTab(tsData, QStringLiteral("Data"));
    pcMain->addTab(tsChrom, QStringLiteral("Chromatograms"));
    pcMain->addTab(mmLog, QStringLiteral("Log"));
    l->addWidget(pcMain, 1);
}

namespace {
// The right pane is tall: its groups keep their margins small so that it fits the window's
// minimum height.
template <class L> L* compact(L* layout) {
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    return layout;
}
} // namespace

void TfmMain::buildRightPane(QWidget* right) {
    // The caller creates this widget, so it is only named and filled here.
    right->setObjectName(QStringLiteral("pnRight"));
    right->setMinimumWidth(126);
    auto* l = new QVBoxLayout(right);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);

    l->addWidget(buildChromGroup(right));
    l->addWidget(buildDataGroup(right));
    l->addWidget(buildQEditGroup(right));
    l->addWidget(buildQuantGroup(right));
    l->addWidget(buildCalibrateGroup(right));
    // The stretch takes up surplus height, so the groups stay together at the top instead of
    // spreading out.
    l->addStretch(1);
}

QWidget* TfmMain::buildChromGroup(QWidget* right) {
    // No member keeps the box itself; its object name is the way to find it again. The same holds
    // for the other four groups.
    auto* gbChrom = named(new QGroupBox(QStringLiteral("Chromatograms"), right), "gbChrom");
    auto* chrom = compact(new QGridLayout(gbChrom));
    // The first ticks come from a default-constructed TChromSwitches, so the defaults are kept in
    // one place. Index 0 is the target signal and 1 to 3 are Q1 to Q3.
    const TChromSwitches initial;
    cbTgt = check(QStringLiteral("Target signal"), "cbTgt", gbChrom, initial.On[0]);
    cbQ1 = check(QStringLiteral("Q1"), "cbQ1", gbChrom, initial.On[1]);
    cbQ2 = check(QStringLiteral("Q2"), "cbQ2", gbChrom, initial.On[2]);
    cbQ3 = check(QStringLiteral("Q3"), "cbQ3", gbChrom, initial.On[3]);
    chrom->addWidget(cbTgt, 0, 0, 1, 3);
    chrom->addWidget(cbQ1, 1, 0);
    chrom->addWidget(cbQ2, 1, 1);
    chrom->addWidget(cbQ3, 1, 2);
    ChromSize =
        named(new QSlider(Qt::Horizontal, gbChrom), "ChromSize", QStringLiteral("Picture size"));
    // The range must come before the value: a slider clamps its value to the current range, which
    // starts as 0 to 99.
    ChromSize->setRange(kChromSizeFirstPosition, kChromSizeLastPosition);
    ChromSize->setValue(kChromSizeDefaultPosition);
    // The default page step is 10. With 1, a click beside the handle or a Page key moves by a
    // single size.
    ChromSize->setPageStep(1);
    ChromSize->setTickPosition(QSlider::TicksBelow);
    ChromSize->setTickInterval(1);
    chrom->addWidget(ChromSize, 2, 0, 1, 3);

    return gbChrom;
}

TChromSwitches TfmMain::ChromSwitches() const {
    TChromSwitches s;
    // The order must match the indexes used in buildChromGroup, and kChromSignalKinds must not
    // exceed the number of boxes listed, because the loop indexes this array up to it.
    const QCheckBox* boxes[] = {cbTgt, cbQ1, cbQ2, cbQ3};
    for (int i = 0; i < kChromSignalKinds; ++i) {
        // A null box counts as switched off. With only cbTgt and cbQ2 ticked, the result is true,
        // false, true, false.
        s.On[static_cast<std::size_t>(i)] = boxes[i] != nullptr && boxes[i]->isChecked();
    }
    return s;
}

QWidget* TfmMain::buildDataGroup(QWidget* right) {
    auto* gbData = named(new QGroupBox(QStringLiteral("Data"), right), "gbData");
    auto* data = compact(new QVBoxLayout(gbData));
    cbEdit = check(QStringLiteral("Edit (F2)"), "cbEdit", gbData, false);
    cbQcOnly = check(QStringLiteral("QC flags only"), "cbQcOnly", gbData, false);
    cbQcOnly->setToolTip(
        QStringLiteral("Show only the runs with QC flags (F8 / Shift+F8: next / previous flag)"));
    ActionRefresh = named(new QAction(QStringLiteral("Refresh (F5)"), this), "ActionRefresh");
    ActionRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 works whichever window of the application has the focus, not just this one.
    ActionRefresh->setShortcutContext(Qt::ApplicationShortcut);
    ActionRefresh->setToolTip(QStringLiteral("Refresh data set"));
    // Being the action's parent is not enough: a shortcut takes effect only once its action has
    // been added to a widget.
    addAction(ActionRefresh);
    connect(ActionRefresh, &QAction::triggered, this, &TfmMain::Refresh);
    btRefresh = button(QStringLiteral("Refresh (F5)"), "btRefresh", gbData, true);
    btRefresh->setToolTip(ActionRefresh->toolTip());
    // The button triggers the action instead of calling Refresh itself, so key and button take one
    // path and other listeners to the action see both.
    connect(btRefresh, &QPushButton::clicked, ActionRefresh, &QAction::trigger);
    btPrint = button(QStringLiteral("Print"), "btPrint", gbData, false);
    btExportText = button(QStringLiteral("Export to Text"), "btExportText", gbData, false);
    btExportExcel = button(QStringLiteral("Export to Excel"), "btExportExcel", gbData, false);
    // The casts give the braced list a single element type, without which the loop would not
    // compile. The list's order is the order on screen, top to bottom.
    for (QWidget* w : {static_cast<QWidget*>(cbEdit), static_cast<QWidget*>(cbQcOnly),
                       static_cast<QWidget*>(btRefresh), static_cast<QWidget*>(btPrint),
                       static_cast<QWidget*>(btExportText), static_cast<QWidget*>(btExportExcel)}) {
        data->addWidget(w);
    }

    return gbData;
}

QWidget* TfmMain::buildQEditGroup(QWidget* right) {
    auto* gbQEdit = named(new QGroupBox(QStringLiteral("DataAnalysis - QEdit"), right), "gbQEdit");
    auto* qedit = compact(new QVBoxLayout(gbQEdit));
    btFocus = button(QStringLiteral("Focus (F6)"), "btFocus", gbQEdit, false);
    cbQeditWindow = check(QStringLiteral("Use QEdit Window"), "cbQeditWindow", gbQEdit, true);
    qedit->addWidget(btFocus);
    qedit->addWidget(cbQeditWindow);
    auto* pad = new QGridLayout();
    pad->setSpacing(1);
    btDelete = tool(QStringLiteral("Delete"), "btDelete", gbQEdit);
    btInteg = tool(QStringLiteral("Integ"), "btInteg", gbQEdit);
    btQuit = tool(QStringLiteral("Quit"), "btQuit", gbQEdit);
    btSave = tool(QStringLiteral("Save"), "btSave", gbQEdit);
    // Up and Down step through the data files, Left and Right through the compounds, as
    // Ctrl+Up ... Ctrl+Right do; each arrow's hint is its key.
    btUp = arrow(Qt::UpArrow, "btUp", QStringLiteral("Previous data file"), gbQEdit);
    btDown = arrow(Qt::DownArrow, "btDown", QStringLiteral("Next data file"), gbQEdit);
    btLeft = arrow(Qt::LeftArrow, "btLeft", QStringLiteral("Previous compound"), gbQEdit);
    btRight = arrow(Qt::RightArrow, "btRight", QStringLiteral("Next compound"), gbQEdit);
    btUp->setToolTip(QStringLiteral("Ctrl+Up"));
    btDown->setToolTip(QStringLiteral("Ctrl+Down"));
    btLeft->setToolTip(QStringLiteral("Ctrl+Left"));
    btRight->setToolTip(QStringLiteral("Ctrl+Right"));
    // The arrows form a cross around the empty middle cell (1, 1), and the four word buttons fill
    // the corners.
    pad->addWidget(btDelete, 0, 0);
    pad->addWidget(btUp, 0, 1);
    pad->addWidget(btInteg, 0, 2);
    pad->addWidget(btLeft, 1, 0);
    pad->addWidget(btRight, 1, 2);
    pad->addWidget(btQuit, 2, 0);
    pad->addWidget(btDown, 2, 1);
    pad->addWidget(btSave, 2, 2);
    qedit->addLayout(pad);
    lbCtrlArrow = named(new QLabel(QStringLiteral("Ctrl+Keyboard Arrow"), gbQEdit), "lbCtrlArrow");
    lbCtrlArrow->setStyleSheet(QStringLiteral("color: grey"));
    qedit->addWidget(lbCtrlArrow);

    return gbQEdit;
}

QWidget* TfmMain::buildQuantGroup(QWidget* right) {
    auto* gbQuant = named(new QGroupBox(QStringLiteral("Quant selected files"), right), "gbQuant");
    auto* quant = compact(new QVBoxLayout(gbQuant));
    // Overrides the spacing of 2 from compact(). Each panel brings its own 2 pixel margin, so the
    // two buttons already stand 4 pixels apart.
    quant->setSpacing(0);
    btIntQuant = button(QStringLiteral("Int and quant"), "btIntQuant", gbQuant, false);
    btQuantOnly = button(QStringLiteral("Quant only"), "btQuantOnly", gbQuant, false);
    pnIntQuant = panelFor(btIntQuant, "pnIntQuant", gbQuant);
    pnQuantOnly = panelFor(btQuantOnly, "pnQuantOnly", gbQuant);
    quant->addWidget(pnIntQuant);
    quant->addWidget(pnQuantOnly);

    return gbQuant;
}

QWidget* TfmMain::buildCalibrateGroup(QWidget* right) {
    auto* gbCal = named(new QGroupBox(QStringLiteral("Calibrate method"), right), "gbCalibrate");
    auto* cal = compact(new QVBoxLayout(gbCal));
    btZero = button(QStringLiteral("Zero"), "btZero", gbCal, false);
    btReplace = button(QStringLiteral("Replace"), "btReplace", gbCal, false);
    btAverage = button(QStringLiteral("Average"), "btAverage", gbCal, false);
    cal->addWidget(btZero);
    cal->addWidget(btReplace);
    cal->addWidget(btAverage);
    return gbCal;
}

void TfmMain::buildTreeMenu() {
    // The actions belong to the window, not to a menu, so they survive the short-lived menu that
    // is built for each right click.
    ActionOpenDirectory =
        named(new QAction(QStringLiteral("Open directory"), this), "ActionOpenDirectory");
    ActionLoadMethod = named(new QAction(QStringLiteral("Load method"), this), "ActionLoadMethod");
    connect(ActionOpenDirectory, &QAction::triggered, this, &TfmMain::OpenTreeEntry);
    connect(ActionLoadMethod, &QAction::triggered, this, [this] {
        // The path is read when the action fires, not when the menu opens. Nothing happens without
        // a hook or when the path is not an existing directory, which includes an empty path.
        if (LoadMethodHook && QFileInfo(methPath_).isDir()) {
            LoadMethodHook(methPath_);
        }
    });
    // Without this policy the list would not emit customContextMenuRequested, and the handler
    // below would not run.
    Directory->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Directory, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu can live on the stack because exec() blocks until it closes. It does not own
        // the actions added to it, so they outlast it.
        QMenu menu(Directory);
        menu.addAction(ActionOpenDirectory);
        menu.addAction(ActionLoadMethod);
        const TFolderItemKind kind = Directory->selectedKind();
        const QString path = Directory->selectedPath();
        // Either test is enough: a path that follows the batch or all-data rules counts as an
        // entry even if the item's kind says otherwise.
        const bool entry = kind == TFolderItemKind::Batch || kind == TFolderItemKind::AllData ||
                           IsBatchPath(path.toStdString()) || IsAllDataPath(path.toStdString());
        ActionOpenDirectory->setEnabled(entry);
        // An entry takes precedence, so at most one of the two actions is enabled. For a method
        // folder, entry is false, loading is enabled and becomes the default; for other items both
        // are disabled and there is no default.
        ActionLoadMethod->setEnabled(!entry && IsMethodPath(path.toStdString()));
        menu.setDefaultAction(entry                           ? ActionOpenDirectory
                              : ActionLoadMethod->isEnabled() ? ActionLoadMethod
                                                              : nullptr);
        // A scroll area reports this position relative to its viewport, so the viewport has to do
        // the mapping.
        menu.exec(Directory->viewport()->mapToGlobal(at));
    });
    connect(Directory, &QListWidget::itemClicked, this, [this] {
        // Deferred: walking into a folder rebuilds the list that reported the click.
        QTimer::singleShot(0, this, &TfmMain::treeClicked);
    });
    // A double click reports a single click first, so treeClicked is also scheduled for it.
    connect(Directory, &QListWidget::itemDoubleClicked, this, &TfmMain::OpenTreeEntry);
    connect(Directory, &FolderTree::entered, this, &TfmMain::OpenTreeEntry);
}

} // namespace sorvane::ui
