// SPDX-License-Identifier: MIT
#include "ui/dialogs/ColumnEditorDialog.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "ui/dialogs/ColumnEditorModel.h"
#include "ui/dialogs/DialogGeometry.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/dialogs/FrozenColumn.h"
#include "ui/settings/SettingsStore.h"
#include "ui/widgets/ConfigurationBox.h"

namespace sorvane::ui {

namespace {

// Edits a column configuration file in a table. loadFromFile() reads the file into columns_ and
// copies it into the model's rows; edits stay in the model until saveToFile() applies them to
// columns_ and writes. The configuration box holds the current path and a warning mark, and its
// path is what run() returns. prepare() only schedules the load, so the table is filled once the
// event loop runs.
constexpr const char* kSection = "fmColumnEditor.PropSaver";
constexpr int kWidth = 700;

} // namespace

ColumnEditorDialog::ColumnEditorDialog(FileDialogs& dialogs, SettingsStore* settings,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs), settings_(settings) {
    // Set before Init() and any load, so that messages from the column code appear as dialogs of
    // this window.
    columns_.ShowMessage = [this](const std::string& text) {
        dialogs_.message(this, QString::fromStdString(text));
    };
    columns_.Init();
    build();
    RestoreGeometry(*this, settings_, kSection);
    // Comes after RestoreGeometry() so that a saved width cannot override the fixed one; height
    // and position are kept as restored.
    setFixedWidth(kWidth);
}

ColumnEditorDialog::~ColumnEditorDialog() = default;

void ColumnEditorDialog::buildGrid() {
    model_ = new ColumnEditorModel(this);
    grid_ = new QTableView(this);
    grid_->setObjectName("Grid");
    grid_->setAccessibleName("Column set");
    grid_->setModel(model_);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setDragEnabled(true);
    grid_->setAcceptDrops(true);
    grid_->setDropIndicatorShown(true);
    // Drops land between rows instead of replacing the cell under the mouse.
    grid_->setDragDropOverwriteMode(false);
    grid_->setDragDropMode(QAbstractItemView::DragDrop);
    // After a move action the view would remove the dragged rows itself; with a copy action it
    // leaves the rows to the model.
    grid_->setDefaultDropAction(Qt::CopyAction);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    QPalette palette = grid_->palette();
    palette.setColor(QPalette::Highlight, QColor(210, 228, 247)); // white mixed with sky blue
    // The pale highlight needs the normal text colour to stay readable.
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    grid_->setPalette(palette);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QTableView::customContextMenuRequested, this,
            &ColumnEditorDialog::showGridMenu);
    // The "Column" cells stay at the left while the other columns scroll.
    new FrozenColumn(grid_);
}

void ColumnEditorDialog::build() {
    setObjectName("fmColumnEditor");
    setWindowTitle("Column set editor");

    auto* label = new QLabel("Column configuration", this);
    box_ = new ConfigurationBox(this);
    box_->setObjectName("edColumnConfiguration");
    // The editor's own menu: "Open ..." and the folder's files, no "Editor ...".
    box_->setEditorEnabled(false);
    // The entry is found by its caption, so this text must match the one ConfigurationBox gives
    // it.
    for (QAction* action : box_->menu()->actions()) {
        if (action->text() == "Editor ...") {
            action->setVisible(false);
        }
    }
    connect(box_, &ConfigurationBox::openRequested, this, &ColumnEditorDialog::openFile);
    connect(box_, &ConfigurationBox::fileChosen, this,
            [this](const QString& path) { loadFromFile(path); });

    buildGrid();

    auto* hint = new QLabel("Drag and drop rows to re-order", this);
    hint->setStyleSheet("color: grey; font-style: italic;");

    auto* open = new QPushButton("Open ...", this);
    auto* save = new QPushButton("Save as ...", this);
    auto* close = new QPushButton("Close", this);
    for (QPushButton* button : {open, save, close}) {
        // Keeps Enter, which also ends a cell edit, from pressing one of these buttons.
        button->setAutoDefault(false);
    }
    connect(open, &QPushButton::clicked, this, &ColumnEditorDialog::openFile);
    connect(save, &QPushButton::clicked, this, &ColumnEditorDialog::saveAs);
    connect(close, &QPushButton::clicked, this, &ColumnEditorDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(box_);
    layout->addWidget(grid_, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    resize(kWidth, 600);
}

void ColumnEditorDialog::showGridMenu(const QPoint& pos) {
    QMenu menu(this);
    QAction* on = menu.addAction("On");
    QAction* off = menu.addAction("Off");
    QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(pos));
    // exec() returns null when the menu is dismissed, which matches neither action and changes
    // nothing. Otherwise all selected cells get the same state: true for "On", false for "Off".
    if (chosen == on || chosen == off) {
        model_->setChecked(grid_->selectionModel()->selectedIndexes(), chosen == on);
    }
}

QString ColumnEditorDialog::run(QWidget* parent, const QString& fileName, FileDialogs& dialogs,
                                SettingsStore* settings) {
    ColumnEditorDialog editor(dialogs, settings, parent);
    editor.showModal(fileName);
    // The path is returned however the editor was closed, since closing it has no accepted or
    // cancelled meaning; it is the file last loaded or saved under a new name.
    return editor.fileName();
}

QString ColumnEditorDialog::chooseFile(QWidget* parent, FileDialogs& dialogs,
                                       const QString& current) {
    return dialogs.openFile(parent, current, kColumnFileFilter, "col");
}

void ColumnEditorDialog::prepare(const QString& fileName) {
    box_->setPath(fileName);
    // The delay lets the window appear before loading starts, so messages about the file come up
    // over a visible editor. The path is read from the box when the timer fires, and the timer is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(100, this, [this] { loadFromFile(box_->path()); });
}

int ColumnEditorDialog::showModal(const QString& fileName) {
    prepare(fileName);
    return exec();
}

QString ColumnEditorDialog::fileName() const {
    return box_->path();
}

bool ColumnEditorDialog::loadFromFile(const QString& fileName) {
    // The warning stands until the load has succeeded.
    box_->setWarning(true);
    bool ok = false;
    try {
        ok = columns_.LoadFromFile(fileName.toStdString());
    } catch (const std::exception& e) {
        dialogs_.message(this, QString::fromStdString(e.what()));
        // After an exception columns_ may be half filled, so it returns to its initial set without
        // a file name. The table then shows that set, the box an empty path, and the warning
        // remains.
        columns_.FileName.clear();
        columns_.Init();
    }
    model_->setRows(EditorRowsFromColumns(columns_));
    fitColumns();
    // The path comes from columns_ and not from the argument, so the box names the file the
    // columns really belong to.
    box_->setPath(QString::fromStdString(columns_.FileName));
    box_->setWarning(!ok);
    return ok;
}

void ColumnEditorDialog::fitColumns() {
    grid_->resizeColumnsToContents();
    for (int c = 0; c < model_->columnCount(); ++c) {
        // Two extra pixels per column beyond the measured content.
        grid_->setColumnWidth(c, grid_->columnWidth(c) + 2);
    }
}

bool ColumnEditorDialog::saveToFile(const QString& fileName) {
    // The edits must reach columns_ before it is written. They stay there, and in the model, when
    // writing fails, so the user can save again elsewhere.
    ApplyEditorRows(model_->rows(), columns_);
    try {
        columns_.SaveToFile(fileName.toStdString());
    } catch (const std::exception& e) {
        dialogs_.message(this, QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

void ColumnEditorDialog::openFile() {
    const QString chosen = chooseFile(this, dialogs_, box_->path());
    // An empty choice means the file dialog was cancelled; the loaded set is kept.
    if (!chosen.isEmpty()) {
        loadFromFile(chosen);
    }
}

void ColumnEditorDialog::saveAs() {
    const QString chosen = dialogs_.saveFile(this, box_->path(), kColumnFileFilter, "col");
    // The path changes only after a successful write, so a cancelled or failed save leaves the box
    // on the previous file. A successful one also clears a warning left by an earlier load.
    if (!chosen.isEmpty() && saveToFile(chosen)) {
        box_->setPath(chosen);
        box_->setWarning(false);
    }
}

void ColumnEditorDialog::done(int result) {
    // The "Close" button and the window's close box both arrive here through reject(), so the
    // geometry is saved either way, before the dialog is hidden.
    SaveGeometry(*this, settings_, kSection);
    if (settings_ != nullptr) {
        settings_->saveUnlessDamaged(); // a damaged file waits for the main window's close
    }
    QDialog::done(result);
}

} // namespace sorvane::ui
