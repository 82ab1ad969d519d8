// SPDX-License-Identifier: MIT
#pragma once
// The grid of the column set editor: one row per catalogue column (TColumnEditorRow) under the
// headers "Column", "Title", "Format", "Fixed columns", "Data columns", "Chrom columns",
// "Export columns".  "Title" and "Format" are editable, the four last columns are check boxes
// ("Fixed columns" and "Chrom columns" only for sample columns), and rows move by drag and drop.
// A format the format-pattern engine refuses is kept as typed and shown in red with the hint
// "Format error".
#include <QAbstractTableModel>
#include <vector>

#include "columns/ColumnEditorRows.h"

namespace sorvane::ui {

class ColumnEditorModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { ColName, ColTitle, ColFormat, ColFixed, ColData, ColChrom, ColExport, ColCount };

    explicit ColumnEditorModel(QObject* parent = nullptr);

    void setRows(std::vector<TColumnEditorRow> rows);
    const std::vector<TColumnEditorRow>& rows() const { return rows_; }

    // Whether the cell holds a check box.
    bool isCheckCell(const QModelIndex& index) const;
    // Sets every check box among `indexes` (cells without a box are skipped).
    void setChecked(const QModelIndexList& indexes, bool checked);
    // Whether the row's format is accepted by the format-pattern engine.
    bool formatAccepted(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Drag and drop of whole rows inside the grid.
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;

  private:
    bool* checkField(int row, int column);
    const bool* checkField(int row, int column) const;
    QVariant background(const QModelIndex& index) const;

    std::vector<TColumnEditorRow> rows_;
};

} // namespace sorvane::ui
