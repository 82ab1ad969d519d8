// SPDX-License-Identifier: MIT
#include "ui/dialogs/BatchEditorDialog.h"

#include "datafolder/Log.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "model/DataCache.h"
#include "platform/FileSystem.h"
#include "ui/dialogs/BatchListModel.h"
#include "ui/dialogs/DialogGeometry.h"
#include "ui/dialogs/FileDialogs.h"
#include "ui/settings/SettingsStore.h"

namespace sorvane::ui {

namespace {
// Lets the user compose a batch by moving data files between two tables and writes the result.
// TBatchEditorLists holds the state; the two BatchListModel objects read its Available and
// Selected lists directly, so each action changes lists_ first and then calls refreshGrids().
// prepare() opens a navigator entry and must run after the members are added to batchList(). The
// name box drives NameValid(), which enables "OK", and accept() closes the dialog only after the
// batch file is written.
constexpr const char* kSection = "fmBatchEditor.rsPropSaver1";
} // namespace

BatchEditorDialog::BatchEditorDialog(TDataCache& cache, FileDialogs& dialogs,
                                     SettingsStore* settings, QWidget* parent)
    : QDialog(parent), lists_(cache,
                              [this](TGridColumnType type) -> TSortColumn* {
                                  // The method cells show the name from the MS file header, so
                                  // that column needs the comparison made on the same text; the
                                  // other types sort by their catalogue column. The lambda refers
                                  // to columns_ and methodSort_, which are declared before lists_
                                  // and therefore exist when it is constructed.
                                  if (type == TGridColumnType::gcAcqMethod) {
                                      return &methodSort_;
                                  }
                                  return columns_.Find(type);
                              }),
      dialogs_(dialogs), settings_(settings) {
    // The catalogue must be filled before build(), whose models look up their columns in it.
    columns_.Init();
    build();
    RestoreGeometry(*this, settings_, kSection);
}

// Both accept() and reject() end here, so position and size are kept on "Cancel" as well.
void BatchEditorDialog::done(int result) {
    SaveGeometry(*this, settings_, kSection);
    if (settings_ != nullptr) {
        settings_->saveUnlessDamaged(); // a damaged file waits for the main window's close
    }
    QDialog::done(result);
}

BatchEditorDialog::~BatchEditorDialog() = default;

QTableView* BatchEditorDialog::makeGrid(BatchListModel* model) {
    auto* grid = new QTableView(this);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Row height follows the font, with 6 pixels of room.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setWordWrap(false);
    QPalette palette = grid->palette();
    // The highlight is pale, so highlighted rows keep the normal text colour to stay readable.
    palette.setColor(QPalette::Highlight,
                     QColor(210, 228, 247)); // window white mixed with sky blue
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    grid->setPalette(palette);
    // Both grids share this slot; it gets only the column number, which is enough because the two
    // lists are sorted together.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &BatchEditorDialog::sortByHeader);
    return grid;
}

void BatchEditorDialog::connectDoubleClicks() {
    // A double click moves just the row under the mouse, whatever else is highlighted.
    connect(gridAvailable_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            lists_.Select({index.row()});
            refreshGrids();
        }
    });
    connect(gridSelected_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            lists_.Deselect({index.row()});
            refreshGrids();
        }
    });
}

QLayout* BatchEditorDialog::buildMoveButtons() {
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    // One row per button: caption, hint and the slot it calls. The hint also serves as the
    // accessible name, since a caption such as ">>" says little when read aloud.
    const struct {
        const char* text;
        const char* hint;
        void (BatchEditorDialog::*slot)();
    } kMoves[] = {{">>", "Select All", &BatchEditorDialog::selectAll},
                  {">", "Select Highlighted", &BatchEditorDialog::selectHighlighted},
                  {"<", "Deselect Highlighted", &BatchEditorDialog::deselectHighlighted},
                  {"<<", "Deselect All", &BatchEditorDialog::deselectAll}};
    for (const auto& move : kMoves) {
        auto* button = new QPushButton(move.text, this);
        button->setToolTip(move.hint);
        button->setAccessibleName(move.hint);
        // Without this a focused move button would become the default button and take the Enter
        // key from "OK".
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, move.slot);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    return buttons;
}

void BatchEditorDialog::build() {
    setObjectName("fmBatchEditor");
    setWindowTitle("Batch editor");
    setMinimumSize(870, 400);

    nameBox_ = new QComboBox(this);
    nameBox_->setObjectName("cbBatchName");
    nameBox_->setEditable(true);
    nameBox_->setInsertPolicy(QComboBox::NoInsert);
    nameBox_->setAccessibleName("New or existing batch");
    auto* nameLabel = new QLabel("New or existing batch", this);
    nameLabel->setBuddy(nameBox_);
    // This also fires when code changes the text, which is why prepare() raises preparing_ while
    // it fills the box.
    connect(nameBox_, &QComboBox::editTextChanged, this, &BatchEditorDialog::nameChanged);

    // The models keep references to these lists, so lists_ must stay in place for as long as the
    // grids are shown.
    availableModel_ = new BatchListModel(lists_.Available, columns_, this);
    selectedModel_ = new BatchListModel(lists_.Selected, columns_, this);
    gridAvailable_ = makeGrid(availableModel_);
    gridAvailable_->setObjectName("GridAvailable");
    gridAvailable_->setAccessibleName("Available");
    gridSelected_ = makeGrid(selectedModel_);
    gridSelected_->setObjectName("GridSelected");
    gridSelected_->setAccessibleName("Selected");
    connectDoubleClicks();
    QLayout* buttons = buildMoveButtons();

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Available", this), 0, 0);
    lists->addWidget(new QLabel("Selected", this), 0, 2);
    lists->addWidget(gridAvailable_, 1, 0);
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(gridSelected_, 1, 2);

    okButton_ = new QPushButton("OK", this);
    okButton_->setObjectName("btOK");
    okButton_->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("btCancel");
    connect(okButton_, &QPushButton::clicked, this, &BatchEditorDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &BatchEditorDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(okButton_);
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(nameBox_);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
}

QString BatchEditorDialog::run(QWidget* parent, TDataCache& cache, const QString& batchFile,
                               const std::vector<TDataFile*>& members, FileDialogs& dialogs,
                               SettingsStore* settings) {
    BatchEditorDialog dialog(cache, dialogs, settings, parent);
    // The order matters: members go into an emptied list before showModal() opens the entry and
    // builds the two lists from it.
    dialog.clear();
    for (TDataFile* file : members) {
        dialog.batchList().Add(file);
    }
    // Accepted implies that Write() succeeded, so the returned path names a file that was written.
    return dialog.showModal(batchFile) == QDialog::Accepted ? dialog.batchFile() : QString();
}

void BatchEditorDialog::clear() {
    lists_.Clear();
}

QString BatchEditorDialog::batchFile() const {
    return QString::fromStdString(lists_.BatchFile);
}

void BatchEditorDialog::prepare(const QString& batchFile) {
    // Clearing the box, adding the first name and setting the text each emit editTextChanged.
    // Unguarded, nameChanged() would pass those passing texts to SetName() and replace the name
    // that Open() has just set.
    preparing_ = true;
    lists_.Open(batchFile.toStdString());
    nameBox_->clear();
    for (const std::string& name : lists_.BatchNames()) {
        nameBox_->addItem(QString::fromStdString(name));
    }
    // Overrides the first batch name, which the box took as its text when the items were added.
    nameBox_->setEditText(QString::fromStdString(lists_.BatchName));
    preparing_ = false;
    // nameChanged() was held back above, so its work on the button and the grids is done here
    // once.
    okButton_->setEnabled(lists_.NameValid());
    refreshGrids();
    fitColumns();
}

int BatchEditorDialog::showModal(const QString& batchFile) {
    prepare(batchFile);
    return exec();
}

void BatchEditorDialog::nameChanged(const QString& text) {
    if (preparing_) {
        return;
    }
    // The grids are refreshed on each edit because the name can affect what the lists hold.
    lists_.SetName(text.toStdString());
    okButton_->setEnabled(lists_.NameValid());
    refreshGrids();
}

void BatchEditorDialog::refreshGrids() {
    availableModel_->reload();
    selectedModel_->reload();
}

void BatchEditorDialog::fitColumns() {
    gridAvailable_->resizeColumnsToContents();
    gridSelected_->resizeColumnsToContents();
    // Equal widths keep the two tables aligned: if a column needs 80 pixels in one and 95 in the
    // other, both get 97. The bound must match BatchListModel::columnCount().
    for (int c = 0; c < 4; ++c) {
        const int width =
            std::max(gridAvailable_->columnWidth(c), gridSelected_->columnWidth(c)) + 2;
        gridAvailable_->setColumnWidth(c, width);
        gridSelected_->setColumnWidth(c, width);
    }
}

// Returns row numbers in the order of the selection model, which need not be ascending; the vector
// is empty when nothing is highlighted.
std::vector<int> BatchEditorDialog::highlightedRows(const QTableView* grid) {
    std::vector<int> rows;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    return rows;
}

void BatchEditorDialog::selectAll() {
    lists_.SelectAll();
    refreshGrids();
}

void BatchEditorDialog::selectHighlighted() {
    // The rows must be read before the refresh, because resetting a model clears the highlighting
    // of its view.
    lists_.Select(highlightedRows(gridAvailable_));
    refreshGrids();
}

void BatchEditorDialog::deselectHighlighted() {
    lists_.Deselect(highlightedRows(gridSelected_));
    refreshGrids();
}

void BatchEditorDialog::deselectAll() {
    lists_.DeselectAll();
    refreshGrids();
}

void BatchEditorDialog::sortByHeader(int section) {
    // Header sections count from 0 and SortBy() from 1, so a click on "AqcTime", section 1, passes
    // 2.
    lists_.SortBy(section + 1);
    refreshGrids();
}

void BatchEditorDialog::accept() {
    // The slot is public and can be called while "OK" is disabled, so the name is checked again.
    if (!lists_.NameValid()) {
        return;
    }
    try {
        lists_.Write();
    } catch (const platform::FileError& e) {
        ProgramLog().Write(e.what());
        dialogs_.message(this, QString::fromStdString(e.what()));
        // After a failed write the dialog stays open with its lists intact, so the user can change
        // the name and try again.
        return;
    }
    QDialog::accept();
}

} // namespace sorvane::ui
