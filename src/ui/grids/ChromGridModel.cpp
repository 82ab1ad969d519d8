// SPDX-License-Identifier: MIT
#include "ui/grids/ChromGridModel.h"

#include "columns/Column.h"
#include "columns/Columns.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFQuant.h"
#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataFile.h"

#include <QFileInfo>

namespace sorvane::ui {

namespace {

// Indexed by the integer value of TChromSignal, so the order here must stay that of the enum.
const char* const kSignalNames[] = {"target", "Q1", "Q2", "Q3"};

// These are the kinds that StoreSampleValue has a case for. A kind added here without a case there
// would open an editor whose value is then refused.
bool IsEditableKind(TGridColumnType type) {
    return type == TGridColumnType::gcSampleType || type == TGridColumnType::gcSampleComment ||
           type == TGridColumnType::gcCalibLevel || type == TGridColumnType::gcSampleReject;
}

QString Qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

TChromGridModel::TChromGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TChromGridModel::Rebuild(TData* data, const TColumns* columns,
                              const TChromSwitches& switches) {
    // Layout and counts change between the begin and end calls, so that views drop their old
    // indexes before they ask for the new shape.
    beginResetModel();
    data_ = data;
    columns_ = columns;
    switches_ = switches;
    // Starts from the default layout, which is what remains when the data set or the column model
    // is null.
    layout_ = {};
    rejectColumn_ = -1;
    if (data_ != nullptr && columns_ != nullptr) {
        layout_.S = switches_.Count();
        layout_.CF = columns_->ChromFixedColumns.Count();
        layout_.NC = static_cast<int>(data_->Compound.size());
        layout_.N = static_cast<int>(data_->size());
        // An index into ChromFixedColumns; the model column is one higher, because column 0 holds
        // the band numbers.
        rejectColumn_ = columns_->ChromFixedColumns.Find(TGridColumnType::gcSampleReject);
    }
    // The current file survives a refresh of the same data set, but is dropped once the bound data
    // set does not contain it.
    if (currentFile_ != nullptr && (data_ == nullptr || data_->IndexOf(currentFile_) < 0)) {
        currentFile_ = nullptr;
    }
    // Must come before the end of the reset: views ask for cells again from then on, and the row
    // mapping uses the anchor.
    AnchorChanged();
    endResetModel();
}

void TChromGridModel::AnchorChanged() {
    anchor_ = data_ != nullptr ? data_->AnchorIndex() : -1;
}

void TChromGridModel::SetCurrentFile(TDataFile* file) {
    if (file == currentFile_) {
        return;
    }
    currentFile_ = file;
    // Fixed cells are model columns 0 to CF: with CF = 4, columns 0 to 4. All rows are announced,
    // which covers both the file that was current and the one that is now.
    if (rowCount() > 0 && layout_.CF >= 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, layout_.CF),
                         {Qt::FontRole, Qt::ForegroundRole});
    }
}

TDataCompound TChromGridModel::CellToDataCompound(int gridRow, int gridColumn,
                                                  const TColumn** column) const {
    TDataCompound dc;
    if (column != nullptr) {
        *column = nullptr;
    }
    if (data_ == nullptr || columns_ == nullptr) {
        dc.iCompound = -3;
        return dc;
    }
    // Set before the row is looked at, so a caller gets the column's meaning even for the caption
    // row or a band without a data file.
    dc.iCompound = layout_.CompoundIndex(gridColumn);
    // Grid column 1 is ChromFixedColumns[0]. For column 0 and the picture columns `column` stays
    // null.
    if (column != nullptr && dc.iCompound == -2) {
        *column = columns_->ChromFixedColumns[gridColumn - 1];
    }
    // The position depends on the top row and the anchor as well as on the row, so the same grid
    // row can stand for another file after scrolling.
    const int position = layout_.FilePosition(gridRow, topRow_, anchor_);
    if (position >= 0) {
        dc.DataFile = (*data_)[static_cast<std::size_t>(position)];
    }
    return dc;
}

TDataCompound TChromGridModel::CellAt(const QModelIndex& index, const TColumn** column) const {
    return CellToDataCompound(index.row() + 1, index.column(), column);
}

TChromSignal TChromGridModel::SignalOfRow(int gridRow) const {
    const int k = layout_.SubRow(gridRow);
    // A row without a sub-row counts as the target signal, so callers need no special case.
    return k < 0 ? TChromSignal::Target : switches_.SignalOf(k);
}

bool TChromGridModel::IsPictureCell(const QModelIndex& index) const {
    // Bands beyond the data set pass this test too; a caller that needs a file must check for it
    // separately.
    return layout_.S > 0 && index.column() > layout_.CF && data_ != nullptr;
}

int TChromGridModel::FilePositionOfRow(int modelRow) const {
    if (data_ == nullptr) {
        return -1;
    }
    return layout_.FilePosition(modelRow + 1, topRow_, anchor_);
}

std::string TChromGridModel::CompoundName(int compound) const {
    // The range check also takes the negative indexes that CellToDataCompound gives for columns
    // without a compound.
    if (data_ == nullptr || compound < 0 || compound >= static_cast<int>(data_->Compound.size())) {
        return {};
    }
    return data_->Compound[static_cast<std::size_t>(compound)];
}

int TChromGridModel::rowCount(const QModelIndex& parent) const {
    // The layout counts the caption row, which is no model row. A valid parent has no children, as
    // a table model requires.
    return parent.isValid() ? 0 : layout_.RowCount() - 1;
}

int TChromGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : layout_.ColumnCount();
}

QString TChromGridModel::Text(const QModelIndex& index) const {
    // Text stands in the first sub-row of a band only; the further signal rows of the same file
    // stay empty.
    if (layout_.S == 0 || layout_.SubRow(index.row() + 1) != 0) {
        return {};
    }
    const TColumn* column = nullptr;
    const TDataCompound dc = CellAt(index, &column);
    if (!dc.hasDataFile()) {
        return {};
    }
    if (index.column() == 0) {
        // Bands count from 0 and are shown from 1. The number belongs to the place in the grid,
        // not to the file's position in the data set.
        return QString::number(layout_.Band(index.row() + 1) + 1);
    }
    return column != nullptr ? Qs(column->Formatted(dc)) : QString();
}

QString TChromGridModel::AccessibleDescription(const QModelIndex& index) const {
    const TDataCompound dc = CellAt(index);
    if (!IsPictureCell(index) || !dc.hasDataFile()) {
        return {};
    }
    const TChromSignal signal = SignalOfRow(index.row() + 1);
    QString text =
        QStringLiteral("%1, %2, %3")
            .arg(QFileInfo(Qs(dc.DataFile->FileName)).fileName(), Qs(CompoundName(dc.iCompound)),
                 QLatin1String(kSignalNames[static_cast<int>(signal)]));
    // Without a compound record the description ends after the signal name.
    if (const TQuant_RsltFile_Rec* rec = dc.Compound()) {
        // Qualifier ions are indexed from 0 while the signal value 0 is the target, hence the
        // minus one: Q1 reads qualifier_ion[0].
        const int mz = signal == TChromSignal::Target
                           ? ChromTargetIon(rec->dbEntry->target_signal.mz)
                           : rec->dbEntry->qualifier_ion[static_cast<std::size_t>(signal) - 1].mz;
        // The ion is held in twentieths of a mass unit: 2930 / 20.0 reads "m/z 146.5". Zero means
        // "no ion" for a qualifier only.
        text += mz == 0 && signal != TChromSignal::Target
                    ? QStringLiteral(", no ion")
                    : QStringLiteral(", m/z %1").arg(mz / 20.0, 0, 'f', 1);
    }
    return text;
}

bool TChromGridModel::IsCheckCell(const QModelIndex& index) const {
    // The first test matters: with no reject column, -1 + 1 would match column 0.
    return rejectColumn_ >= 0 && index.column() == rejectColumn_ + 1 &&
           layout_.SubRow(index.row() + 1) == 0 && CellAt(index).hasDataFile();
}

bool TChromGridModel::CanEdit(const QModelIndex& index) const {
    if (!editSwitch_ || !layout_.IsFixedColumn(index.column())) {
        return false;
    }
    const TColumn* column = nullptr;
    const TDataCompound dc = CellAt(index, &column);
    // The order of the tests counts: PrePost is reached only once there is a data file, and the
    // column kind only once there is a column. Column 0 fails here, having no TColumn.
    return editSwitch_ && column != nullptr && dc.hasDataFile() &&
           layout_.SubRow(index.row() + 1) == 0 && dc.DataFile->PrePost->IsLoaded() &&
           IsEditableKind(column->GridColumnType);
}

QVariant TChromGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        // A check cell shows its box instead of the text; the edit, tooltip and accessible text
        // roles still give the flag as text.
        return IsCheckCell(index) ? QVariant() : QVariant(Text(index));
    case Qt::EditRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return Text(index);
    case Qt::AccessibleDescriptionRole:
        return AccessibleDescription(index);
    case Qt::CheckStateRole:
        if (IsCheckCell(index)) {
            // Anything but exactly "1" shows as unchecked, in line with the "1" and "0" that
            // StoreReject writes.
            return Text(index) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::TextAlignmentRole: {
        const TColumn* column = nullptr;
        CellAt(index, &column);
        // Right alignment also serves column 0 and the picture columns, which have no TColumn to
        // ask.
        Qt::Alignment h = Qt::AlignRight;
        if (column != nullptr && column->HAlign == TAlignment::taLeftJustify) {
            h = Qt::AlignLeft;
        } else if (column != nullptr && column->HAlign == TAlignment::taCenter) {
            h = Qt::AlignHCenter;
        }
        return static_cast<int>(h | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TChromGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The base class would number the rows here.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        return QString(); // the band numbers are column 0
    }
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (layout_.S == 0 || columns_ == nullptr || section == 0) {
        return QString();
    }
    // With CF = 4, section 4 is ChromFixedColumns[3] and section 5 is compound 0.
    if (section <= layout_.CF) {
        return Qs(columns_->ChromFixedColumns[section - 1]->Caption);
    }
    return Qs(CompoundName(section - layout_.CF - 1));
}

Qt::ItemFlags TChromGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The check box does not depend on the edit switch, whereas the inline editor does.
    if (IsCheckCell(index)) {
        f |= Qt::ItemIsUserCheckable;
    }
    if (CanEdit(index)) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TChromGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The conditions of flags() are tested again, since setData can be called without an editor.
    // They also guarantee the data file, and for an edit the column, that the two store methods
    // use without a check.
    if (role == Qt::CheckStateRole && IsCheckCell(index)) {
        return StoreReject(index, value.toInt() == Qt::Checked);
    }
    if (role == Qt::EditRole && CanEdit(index)) {
        return StoreSampleValue(index, value.toString());
    }
    return false;
}

bool TChromGridModel::StoreReject(const QModelIndex& index, bool checked) {
    TDataFile* file = CellAt(index).DataFile;
    file->PrePost->WriteReject(checked ? "1" : "0");
    // The row is announced first, then SampleStored lets the other grid repaint.
    RowChanged(index.row());
    emit SampleStored(file);
    return true;
}

// The sample values are stored as the data grid stores them: run type and calibration level
// with a single blank meaning empty, comment and reject flag as typed; then the data file is
// refreshed so that the new value shows at once.
bool TChromGridModel::StoreSampleValue(const QModelIndex& index, const QString& value) {
    const TColumn* column = nullptr;
    TDataFile* file = CellAt(index, &column).DataFile;
    std::string text = value.toStdString();
    TXFPrepost& ini = *file->PrePost;
    switch (column->GridColumnType) {
    case TGridColumnType::gcSampleType:
        ini.WriteRunType(text == " " ? std::string() : text);
        break;
    case TGridColumnType::gcCalibLevel:
        ini.WriteLevelId(text == " " ? std::string() : text);
        break;
    case TGridColumnType::gcSampleComment:
        ini.WriteComment(text);
        break;
    case TGridColumnType::gcSampleReject:
        ini.WriteReject(text);
        break;
    // Not reached while IsEditableKind and this switch agree; nothing is written, refreshed or
    // signalled.
    default:
        return false;
    }
    file->Refresh();
    RowChanged(index.row());
    emit SampleStored(file);
    return true;
}

void TChromGridModel::RowChanged(int modelRow) {
    // The whole row, because a refreshed file may change more than the edited cell. One row is
    // enough: edits happen in the first sub-row, where all the band's text is.
    emit dataChanged(index(modelRow, 0), index(modelRow, columnCount() - 1));
}

} // namespace sorvane::ui
