// SPDX-License-Identifier: MIT
#include "ui/dialogs/ColumnEditorModel.h"

#include <QColor>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>

#include "columns/Columns.h"
#include "model/Color.h"

namespace sorvane::ui {

namespace {

// Holds the editor's rows and serves them to a table view: text and check marks go out through
// data() and come back through setData(), while flags() decides which cells can be edited, ticked
// or dragged. checkField() alone maps a cell to its bool, so drawing, ticking and flags agree on
// which cells have a box. A drag packs row numbers in mimeData(); dropMimeData() unpacks them and
// shifts the rows one at a time through moveRows(), so the order of rows_ is the order on screen.
constexpr const char* kRowsMime = "application/x-sorvane-column-editor-rows";
// Indexed by section in headerData(), so the texts must stay in the order of the Column enum and
// number ColCount.
constexpr const char* kHeaders[] = {"Column",        "Title",        "Format",
                                    "Fixed columns", "Data columns", "Chrom columns",
                                    "Export columns"};

constexpr TColor kButtonFace = RGB(240, 240, 240);
constexpr TColor kLightGreen = RGB(144, 238, 144);
constexpr TColor kPink = RGB(255, 192, 203);

QColor ToQColor(TColor c) {
    return QColor(c.r, c.g, c.b);
}

} // namespace

ColumnEditorModel::ColumnEditorModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset drops the view's selection and persistent indexes, and any pointer from checkField()
// dies with the old rows.
void ColumnEditorModel::setRows(std::vector<TColumnEditorRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ColumnEditorModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent must give 0 or the view would treat cells as
    // tree nodes.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ColumnEditorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColCount;
}

// Returns the address of the bool behind a cell, or null where the cell has no box. The pointer
// leads into rows_, so use it before the rows are replaced or moved. Each row needs a non-null
// Column, and a row out of range throws from at().
const bool* ColumnEditorModel::checkField(int row, int column) const {
    const TColumnEditorRow& r = rows_.at(static_cast<std::size_t>(row));
    const bool sample = HasFixedBoxes(*r.Column);
    switch (column) {
    case ColFixed:
        return sample ? &r.FixedColumns : nullptr;
    case ColData:
        return &r.DataColumns;
    case ColChrom:
        return sample ? &r.ChromColumns : nullptr;
    case ColExport:
        return &r.ExportColumns;
    default:
        return nullptr;
    }
}

bool* ColumnEditorModel::checkField(int row, int column) {
    // Casting const away is allowed because this overload runs only on a non-const model, whose
    // rows are not const either.
    return const_cast<bool*>(std::as_const(*this).checkField(row, column));
}

bool ColumnEditorModel::isCheckCell(const QModelIndex& index) const {
    return index.isValid() && checkField(index.row(), index.column()) != nullptr;
}

bool ColumnEditorModel::formatAccepted(int row) const {
    const TColumnEditorRow& r = rows_.at(static_cast<std::size_t>(row));
    return FormatPatternAccepted(*r.Column, r.Format);
}

QVariant ColumnEditorModel::background(const QModelIndex& index) const {
    // Only the name cells are tinted, by whether the row offers the fixed and chrom boxes.
    if (index.column() != ColName) {
        return ToQColor(kWhite);
    }
    const TColumnEditorRow& r = rows_[static_cast<std::size_t>(index.row())];
    return ToQColor(MixColors(kButtonFace, HasFixedBoxes(*r.Column) ? kLightGreen : kPink));
}

QVariant ColumnEditorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const TColumnEditorRow& r = rows_[static_cast<std::size_t>(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (c == ColName) {
            return QString::fromStdString(r.Column->Name());
        }
        if (c == ColTitle) {
            return QString::fromStdString(r.Title);
        }
        if (c == ColFormat) {
            return QString::fromStdString(r.Format);
        }
        return {};
    case Qt::CheckStateRole:
        // An empty result, unlike Unchecked, tells the view to draw no box at all.
        if (const bool* field = checkField(index.row(), c)) {
            return *field ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::BackgroundRole:
        return background(index);
    case Qt::ForegroundRole:
        // The format is tested on each paint and not stored, so the colour follows the text as
        // soon as it is edited.
        if (c == ColFormat && !formatAccepted(index.row())) {
            return QColor(Qt::red);
        }
        return {};
    case Qt::ToolTipRole:
        if (c == ColFormat && !formatAccepted(index.row())) {
            return QString::fromLatin1(kFormatError.data(), int(kFormatError.size()));
        }
        if (c == ColName) {
            return QString::fromStdString(r.Column->Hint);
        }
        return {};
    case Qt::TextAlignmentRole:
        // Relies on the enum order: everything after ColFormat is a check box column.
        return c > ColFormat ? QVariant(Qt::AlignCenter)
                             : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool ColumnEditorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) {
        return false;
    }
    TColumnEditorRow& r = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::CheckStateRole) {
        bool* field = checkField(index.row(), index.column());
        if (field == nullptr) {
            return false;
        }
        *field = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole && index.column() == ColTitle) {
        r.Title = value.toString().toStdString();
    } else if (role == Qt::EditRole && index.column() == ColFormat) {
        r.Format = value.toString().toStdString();
    } else {
        return false;
    }
    // No role list is given, which means all roles changed; a new format must also refresh the red
    // text and the tool tip.
    emit dataChanged(index, index);
    return true;
}

QVariant ColumnEditorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColCount) {
        return QString::fromLatin1(kHeaders[section]);
    }
    // The row headers come from the base class, which numbers them from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ColumnEditorModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        // Only the area outside the cells accepts drops, so rows land between others or at the
        // end, never on a cell.
        return Qt::ItemIsDropEnabled;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A row moves only when dragged by its handle, the first column; a drag that starts
    // anywhere else selects, as in any grid.
    if (index.column() == ColName) {
        f |= Qt::ItemIsDragEnabled;
    }
    if (index.column() == ColTitle || index.column() == ColFormat) {
        f |= Qt::ItemIsEditable;
    }
    if (isCheckCell(index)) {
        f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

void ColumnEditorModel::setChecked(const QModelIndexList& indexes, bool checked) {
    for (const QModelIndex& index : indexes) {
        if (isCheckCell(index)) {
            setData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
    }
}

// The drag carries the row numbers and is a copy as far as the view knows, so that the view
// never removes the dragged rows itself: the drop moves them.
Qt::DropActions ColumnEditorModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions ColumnEditorModel::supportedDragActions() const {
    return Qt::CopyAction;
}

QStringList ColumnEditorModel::mimeTypes() const {
    return {kRowsMime};
}

QMimeData* ColumnEditorModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // A selection can hold several cells of one row; the row must be listed once or the drop
        // would move it twice.
        if (index.isValid() && !rows.contains(index.row())) {
            rows << index.row();
        }
    }
    // The indexes arrive in selection order; sorting makes the dropped rows keep their order in
    // the grid.
    std::sort(rows.begin(), rows.end());
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The model's own address goes first so that dropMimeData() can refuse rows dragged from
    // another editor, whose numbers mean nothing here.
    stream << quintptr(this) << rows;
    auto* mime = new QMimeData;
    mime->setData(kRowsMime, bytes);
    return mime;
}

bool ColumnEditorModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                     const QModelIndex& parent) {
    if (data == nullptr || !data->hasFormat(kRowsMime)) {
        return false;
    }
    QDataStream stream(data->data(kRowsMime));
    quintptr source = 0;
    QList<int> rows;
    stream >> source >> rows;
    if (source != quintptr(this) || rows.isEmpty()) {
        return false;
    }
    // The target is the gap before a row, counted before the move. A negative row with a valid
    // parent means that row, and with no parent it means the end.
    int target = row >= 0 ? row : (parent.isValid() ? parent.row() : rowCount());
    // Rows go to the target one by one, each after the previous one, keeping their order.
    for (int i = 0; i < rows.size(); ++i) {
        const int from = rows[i];
        if (from < 0 || from >= rowCount()) {
            continue;
        }
        moveRows({}, from, 1, {}, target);
        // Taking a row out from above the gap pulls the gap up by one. This also holds when
        // moveRows() refuses because the row is already in place.
        const int landed = from < target ? target - 1 : target;
        // The move shifted the rows in between, so the pending numbers must follow. With A B C D
        // E, dragging rows 0 and 1 to gap 4 first gives B C D A E with A at 3; B's number drops
        // from 1 to 0, the target becomes 4, and the result is C D A B E.
        for (int j = i + 1; j < rows.size(); ++j) {
            if (from < rows[j] && rows[j] <= landed) {
                --rows[j];
            } else if (landed <= rows[j] && rows[j] < from) {
                ++rows[j];
            }
        }
        target = landed + 1;
    }
    return true;
}

bool ColumnEditorModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                                 const QModelIndex& destinationParent, int destinationChild) {
    // Moves one top-level row at a time. The gaps just before and just after the row leave it
    // where it is, and beginMoveRows() does not permit them.
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0 ||
        sourceRow >= rowCount() || destinationChild < 0 || destinationChild > rowCount() ||
        destinationChild == sourceRow || destinationChild == sourceRow + 1) {
        return false;
    }
    beginMoveRows({}, sourceRow, sourceRow, {}, destinationChild);
    const auto from = rows_.begin() + sourceRow;
    if (destinationChild < sourceRow) {
        // Moving up, row 3 to gap 1 turns A B C D E into A D B C E.
        std::rotate(rows_.begin() + destinationChild, from, from + 1);
    } else {
        // Moving down, row 1 to gap 4 turns A B C D E into A C D B E; the row ends at index 3.
        std::rotate(from, from + 1, rows_.begin() + destinationChild);
    }
    endMoveRows();
    return true;
}

} // namespace sorvane::ui
