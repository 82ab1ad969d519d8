// SPDX-License-Identifier: MIT
#include "ui/grids/DataGridModel.h"

#include "columns/QcNavigation.h"
#include "model/Data.h"
#include "model/DataFile.h"

#include <QBrush>

namespace sorvane::ui {

namespace {

// Presents the data files as a flat Qt table: two header rows, a row-number column, then fixed,
// sample and per-compound columns. rebuild sets the data set, columns and layout, and must run
// before the table has content. Reads come in through data or multiData, go through roleData and
// resolve the cell with address; edits go through setData to the data file and come back as a
// change of the row. rows_ and columnsCount_ hold the size announced to the views and change only
// between the matching begin and end calls.
QString Text(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor ToQColor(TColor c) {
    return QColor(c.r, c.g, c.b);
}

// Text of nothing but white space gives an empty string. For "  ab " the first kept character is
// at 2 and the last at 3, so two characters are taken.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {
    setFont(QFont());
}

// The bold variant is derived once here, so roleData can hand out either font without building one
// per cell.
void DataGridModel::setFont(const QFont& font) {
    font_ = font;
    boldFont_ = font;
    boldFont_.setBold(true);
}

void DataGridModel::setEditSwitch(bool on) {
    if (on != editSwitch_) {
        editSwitch_ = on;
        refreshAll();
    }
}

void DataGridModel::rebuild(TData* data, const TColumns* columns, const TReviewList* reviews) {
    // With the same data set and columns the table is only resized and refreshed, because a model
    // reset would make the views drop their selection and current cell. A changed review list
    // alone does not force a reset.
    const bool sameSet = data == data_ && columns == columns_;
    if (!sameSet) {
        beginResetModel();
    }
    data_ = data;
    columns_ = columns;
    reviews_ = reviews;
    layout_ = (data && columns) ? DataGridCounts(columns, data) : TDataGridCounts{};
    // Needs the new layout_, since the position of a sample column depends on layout_.DF.
    findRejectColumns();
    if (!sameSet) {
        rows_ = layout_.RowCount();
        columnsCount_ = layout_.ColumnCount();
        endResetModel();
        return;
    }
    // Rows that stay may have new content as well, so a resize alone is not enough and the refresh
    // follows.
    resizeCounts(layout_.RowCount(), layout_.ColumnCount());
    refreshAll();
}

// Growth and shrinkage happen at the end of the table. Going from 5 to 8 rows announces rows 5 to
// 7 as inserted, and back again the same rows as removed. Each count changes between begin and
// end, as Qt requires; an unchanged count sends nothing.
void DataGridModel::resizeCounts(int rows, int columns) {
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (columns > columnsCount_) {
        beginInsertColumns({}, columnsCount_, columns - 1);
        columnsCount_ = columns;
        endInsertColumns();
    } else if (columns < columnsCount_) {
        beginRemoveColumns({}, columns, columnsCount_ - 1);
        columnsCount_ = columns;
        endRemoveColumns();
    }
}

void DataGridModel::findRejectColumns() {
    rejectColumns_.clear();
    if (columns_ == nullptr || data_ == nullptr) {
        return;
    }
    const int i = columns_->DataFixedColumns.Find(TGridColumnType::gcSampleReject);
    if (i >= 0) {
        // Grid column 0 holds the row numbers, so list index 0 is grid column 1. Sample columns
        // come after the fixed ones: with layout_.DF at 2 and j at 1 the result is 4.
        rejectColumns_.insert(i + 1);
    }
    const int j = columns_->DataSampleColumns.Find(TGridColumnType::gcSampleReject);
    if (j >= 0) {
        rejectColumns_.insert(layout_.DF + 1 + j);
    }
}

void DataGridModel::refreshAll() {
    // An empty table has no valid corner indexes to report, so nothing is emitted.
    if (rows_ > 0 && columnsCount_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, columnsCount_ - 1));
    }
}

TCellAddress DataGridModel::address(int column, int row) const {
    return CellToDataCompound(columns_, data_, column, row);
}

std::string DataGridModel::cellText(int column, int row) const {
    // Raised by cellText and cellColour alike, once per call, even when the result is empty.
    ++computed_;
    if (columns_ == nullptr || data_ == nullptr || (column <= 0 && row < 2)) {
        return {};
    }
    const TCellAddress a = address(column, row);
    if (row == 0) {
        // The top row carries the compound name over each column of that compound; an index past
        // the end of the names leaves the cell blank.
        if (a.iCompound >= 0) {
            const auto& names = columns_->MainSet().CompoundNames;
            return static_cast<std::size_t>(a.iCompound) < names.size()
                       ? names[static_cast<std::size_t>(a.iCompound)]
                       : std::string();
        }
        return a.Column ? std::string("Sample") : std::string();
    }
    if (row == 1) {
        return a.Column ? a.Column->Caption : std::string();
    }
    if (!a.DataCompound.hasDataFile()) {
        return {};
    }
    if (column == 0) {
        // Numbering starts at 1 for the first data file, which sits in row 2.
        return std::to_string(row - 1);
    }
    return a.Column ? a.Column->Formatted(a.DataCompound) : std::string();
}

std::vector<const TQcFlagList::Entry*> DataGridModel::qcFlags(int column, int row) const {
    if (row < 2 || columns_ == nullptr || data_ == nullptr) {
        return {};
    }
    const TQcFlagList* flags = columns_->MainSet().QcFlags;
    const TCellAddress a = address(column, row);
    if (flags == nullptr || a.iCompound < 0 || a.DataCompound.DataFile == nullptr) {
        return {};
    }
    auto found = flags->FlagsAt(a.DataCompound.DataFile, a.iCompound);
    // FlagsAt answers for the whole compound, but just one of its columns may show the flags, or
    // the mark would repeat across the band. The rule of the first flag picks that column, and the
    // complete list is returned there.
    if (found.empty() || column != qcFlagColumn(a.iCompound, found.front()->Flag.rule)) {
        return {};
    }
    return found;
}

int DataGridModel::qcFlagColumn(int compound, TQcRule rule) const {
    if (columns_ == nullptr || columns_->CompoundColumns.Count() == 0 || compound < 0) {
        return -1;
    }
    const int cc = columns_->CompoundColumns.Count();
    // The 1 is the row-number column. With 2 fixed and 3 sample columns, 4 columns per compound,
    // compound 2 and band column 1, the result is 2 + 3 + 1 + 8 + 1 = 15.
    return columns_->DataFixedColumns.Count() + columns_->DataSampleColumns.Count() + 1 +
           compound * cc + QcFlagBandColumn(columns_->CompoundColumns, rule);
}

std::string DataGridModel::hintText(int column, int row) const {
    if (row == 0 || columns_ == nullptr || data_ == nullptr) {
        return {};
    }
    const TCellAddress a = address(column, row);
    if (row == 1) {
        return a.Column ? a.Column->Hint : std::string();
    }
    // QC flags take precedence over load messages. Those appear only in the row-number column, and
    // only for a file listed in LoadFailures.
    if (const auto flags = qcFlags(column, row); !flags.empty()) {
        return QcHintText(flags);
    }
    TDataFile* file = a.DataCompound.DataFile;
    if (column != 0 || file == nullptr || data_->LoadFailures.IndexOf(file) < 0) {
        return {};
    }
    std::string lines;
    for (const std::string& line : file->Messages) {
        lines += (lines.empty() ? "" : "\n") + line;
    }
    // Trimming the joined text drops blank lines at both ends but keeps those in between.
    return Trimmed(lines);
}

Qt::Alignment DataGridModel::alignment(int column, int row) const {
    if (row == 0) {
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
    if (row == 1) {
        return Qt::AlignHCenter | Qt::AlignVCenter;
    }
    // Alignment in data rows depends on the column alone, so no data row is passed. A cell without
    // a column is aligned right.
    const TCellAddress a = address(column, -1);
    if (a.Column == nullptr) {
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    switch (a.Column->HAlign) {
    case TAlignment::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

TCellColour DataGridModel::cellColour(int column, int row) const {
    ++computed_;
    // The colour rule gets the view's state by way of this struct, so whatever affects a colour
    // must be set here. FixedRows has to agree with the row - 2 arithmetic used for data files.
    TGridColourState state;
    state.Columns = columns_;
    state.Data = data_;
    state.Reviews = reviews_;
    state.EditSwitch = editSwitch_;
    state.CompoundSelection = marks_.CompoundSelection;
    state.PrimaryButtonDown = primaryDown_;
    state.Selection = selection_;
    state.CurrentRow = currentRow_;
    state.FixedColumns = layout_.FixedColumnCount();
    state.FixedRows = 2;
    state.ButtonFace = RGB(static_cast<std::uint8_t>(buttonFace_.red()),
                           static_cast<std::uint8_t>(buttonFace_.green()),
                           static_cast<std::uint8_t>(buttonFace_.blue()));
    return DataCellColour(state, column, row);
}

bool DataGridModel::canEdit(int column, int row) const {
    return CanEditCell(editSwitch_, address(column, row));
}

bool DataGridModel::hasCheckBox(int column, int row) const {
    // Header rows and rows past the last file have no box; row 2 stands for position 0 in the data
    // set.
    return row >= 2 && isRejectColumn(column) && data_ != nullptr &&
           static_cast<std::size_t>(row - 2) < data_->size();
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    // Table cells have no children. The announced count is returned rather than the layout's,
    // since the two can differ while rebuild is resizing.
    return parent.isValid() ? 0 : rows_;
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnsCount_;
}

// A null colour makes each colour role run the rule itself, so data() pays for it only when such a
// role is asked for; multiData passes in a ready result.
QVariant DataGridModel::roleData(const QModelIndex& index, int role,
                                 const TCellColour* colour) const {
    const int column = index.column();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return Text(cellText(column, row));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(column, row));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        const std::string hint = hintText(column, row);
        // No hint gives an invalid QVariant rather than an empty string, so a caller can tell that
        // the cell has none of its own.
        return hint.empty() ? QVariant() : QVariant(Text(hint));
    }
    case QcFlagRole:
        return !qcFlags(column, row).empty();
    case Qt::CheckStateRole:
        if (!hasCheckBox(column, row)) {
            return {};
        }
        // Any text other than "1" shows as unticked, including the "0" that StoreReject writes and
        // an empty value.
        return cellText(column, row) == "1" ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        return QBrush(ToQColor(colour ? colour->Background : cellColour(column, row).Background));
    case Qt::FontRole:
        return (colour ? colour->BlueBold : cellColour(column, row).BlueBold) ? boldFont_ : font_;
    case Qt::ForegroundRole:
        return QBrush((colour ? colour->BlueBold : cellColour(column, row).BlueBold)
                          ? QColor(Qt::blue)
                          : QColor(Qt::black));
    default:
        return {};
    }
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    // Refuses indexes that are invalid, out of range or from another model before their row and
    // column are used.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        return {};
    }
    return roleData(index, role, nullptr);
}

void DataGridModel::multiData(const QModelIndex& index, QModelRoleDataSpan span) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) {
        // The caller's span may still hold values from another cell, so they are cleared rather
        // than left standing.
        for (QModelRoleData& d : span) {
            d.clearData();
        }
        return;
    }
    // One run of the colour rule serves the three colour roles of a paint.
    const TCellColour colour = cellColour(index.column(), index.row());
    for (QModelRoleData& d : span) {
        d.setData(roleData(index, d.role(), &colour));
    }
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (canEdit(index.column(), index.row())) {
        f |= Qt::ItemIsEditable;
    }
    if (hasCheckBox(index.column(), index.row())) {
        f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) {
        return false;
    }
    const TCellAddress a = address(index.column(), index.row());
    if (role == Qt::CheckStateRole) {
        // The flags already limit what a view offers, but setData can be called directly, so the
        // conditions are tested again before anything is written.
        if (!hasCheckBox(index.column(), index.row()) || !a.DataCompound.hasDataFile()) {
            return false;
        }
        const bool checked = value.value<Qt::CheckState>() == Qt::Checked;
        StoreReject(*a.DataCompound.DataFile, checked);
    } else if (role == Qt::EditRole) {
        if (!canEdit(index.column(), index.row())) {
            return false;
        }
        StoreCellValue(a, value.toString().toStdString());
    } else {
        return false;
    }
    // The stored state shows whatever happened to the write.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnsCount_ - 1));
    // Sent once the value was handed to the store functions, whatever they returned; true
    // therefore means the edit was handled, not that the file accepted it.
    emit valuesStored();
    return true;
}

} // namespace sorvane::ui
