// SPDX-License-Identifier: MIT
#include "ui/dialogs/BatchListModel.h"

#include "columns/Columns.h"
#include "datafolder/XFDataMs.h"
#include "model/DataFile.h"
#include "model/DataFileList.h"

namespace sorvane::ui {

namespace {

// Presents a TDataFileList as a read-only table of four columns. kHeaders and kTypes run in
// parallel by column number, and data() uses them to find the catalogue column that formats a
// cell; the method column instead reads the MS file header through HeaderMethod(), which
// HeaderMethodSortColumn also compares, so display and sort order agree. Nothing is cached, so the
// list's owner must call reload() after changing it.
constexpr const char* kHeaders[] = {"FileName", "AqcTime", "MethodName", "SampleName"};
constexpr TGridColumnType kTypes[] = {TGridColumnType::gcDataFile, TGridColumnType::gcAcqTime,
                                      TGridColumnType::gcAcqMethod, TGridColumnType::gcSampleName};

std::string HeaderMethod(const TDataFile& file) {
    return file.DataMs->obj().AcqMethod();
}

} // namespace

// The compound index is ignored, as the method belongs to the whole file.
int HeaderMethodSortColumn::Compare(TDataFile& left, TDataFile& right, int) const {
    return CompareTextUpperAscii(HeaderMethod(left), HeaderMethod(right));
}

BatchListModel::BatchListModel(const TDataFileList& list, const TColumns& columns, QObject* parent)
    : QAbstractTableModel(parent), list_(list), columns_(columns) {}

int BatchListModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, hence 0 below a valid parent. At the top, 0 files give 1 row and
    // 3 files give 3.
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(list_.size()));
}

int BatchListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant BatchListModel::data(const QModelIndex& index, int role) const {
    // This bound also covers the placeholder row of an empty list: row 0 is not below size 0, so
    // its cells stay blank.
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= list_.size()) {
        return {};
    }
    const TDataFile* file = list_[static_cast<std::size_t>(index.row())];
    if (index.column() == 2) {
        return QString::fromStdString(HeaderMethod(*file));
    }
    const TColumn* column = columns_.Find(kTypes[index.column()]);
    if (column == nullptr) {
        return {};
    }
    // The cell describes a file, so −1 stands in place of a 0-based compound index. The cast is
    // there because TDataCompound takes a non-const pointer.
    return QString::fromStdString(
        column->Formatted(TDataCompound{const_cast<TDataFile*>(file), -1}));
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4) {
        return QString::fromLatin1(kHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// A full reset makes the views ask for row count and texts again; it also drops their selection
// and current cell.
void BatchListModel::reload() {
    beginResetModel();
    endResetModel();
}

} // namespace sorvane::ui
