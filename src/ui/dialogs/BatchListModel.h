// SPDX-License-Identifier: MIT
#pragma once
// One list of the batch editor as a table: a header "FileName", "AqcTime", "MethodName",
// "SampleName" and one row per data file.  File name, acquisition time and sample name are the
// texts of the catalogue columns of that kind (the same text as a grid cell); "MethodName" is the
// acquisition method named in the MS data file's header, which is all the editor reads of a
// data folder.  An empty list shows one empty row.  The model stores no text; it asks whenever a
// cell is shown.
#include <QAbstractTableModel>

#include "model/DataFileList.h"

namespace sorvane {
class TColumns;
class TDataFileList;
} // namespace sorvane

namespace sorvane::ui {

// Sorts by the acquisition method of the MS data file's header (text order of the columns).
class HeaderMethodSortColumn : public TSortColumn {
  public:
    int Compare(TDataFile& left, TDataFile& right, int iCompound) const override;
};

class BatchListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Neither `list` nor `columns` is owned; both must outlive the model.
    BatchListModel(const TDataFileList& list, const TColumns& columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The list changed: every row is shown anew.
    void reload();

  private:
    const TDataFileList& list_;
    const TColumns& columns_;
};

} // namespace sorvane::ui
