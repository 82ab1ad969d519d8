// SPDX-License-Identifier: MIT
#pragma once
// The table model of the chromatogram grid.  It stores no text: captions, band numbers, fixed
// column values, hints, alignment, check states and accessible descriptions are computed from
// the data set and the column model each time a view asks.  Model rows are the grid's data rows
// (grid row r is model row r - 1); the caption row 0 is the horizontal header.  Model columns
// are the grid's columns.
#include "columns/ChromLayout.h"
#include "columns/DataCompound.h"

#include <QAbstractTableModel>

namespace sorvane {
class TColumn;
class TColumns;
class TData;
class TDataFile;
} // namespace sorvane

namespace sorvane::ui {

class TChromGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TChromGridModel(QObject* parent = nullptr);

    // Binds the data set and the column model (either may be null: an empty grid of two rows
    // and two columns) with the signal switches, and resets the model.  Called on every refresh
    // of the data set.
    void Rebuild(TData* data, const TColumns* columns, const TChromSwitches& switches);

    TData* Data() const { return data_; }
    const TColumns* Columns() const { return columns_; }
    const TChromSwitches& Switches() const { return switches_; }
    const TChromLayout& Layout() const { return layout_; }

    // Takes the anchored file's position from the data set again (the mapping keeps it, so that
    // painting does not look for it in every cell).  Called after anchors change and before
    // every paint.
    void AnchorChanged();
    int AnchorPosition() const { return anchor_; }
    // The topmost visible scrolling row of the grid (from 1); the anchor mapping depends on it.
    void SetTopRow(int gridRow) { topRow_ = gridRow; }
    int TopRow() const { return topRow_; }
    // The data file of the current cell: its fixed cells are shown blue and bold.
    void SetCurrentFile(TDataFile* file);
    TDataFile* CurrentFile() const { return currentFile_; }
    // The edit switch ("Edit (F2)"): the inline editor opens only while it is on.
    void SetEditSwitch(bool on) { editSwitch_ = on; }
    bool EditSwitch() const { return editSwitch_; }

    // Grid cell to column and data compound: compound index >= 0 for a picture column, -2 for a
    // fixed column, -3 for column 0; no data file for row 0, with no signal switched on, or for
    // a band beyond the data set.  `column` may be null.
    TDataCompound CellToDataCompound(int gridRow, int gridColumn, const TColumn** column) const;
    TDataCompound CellAt(const QModelIndex& index, const TColumn** column = nullptr) const;
    // The signal a data row shows (its sub-row's switched-on signal).
    TChromSignal SignalOfRow(int gridRow) const;
    // Whether the cell draws a picture (a picture column of a data row with some signal on).
    bool IsPictureCell(const QModelIndex& index) const;
    // The column of ChromFixedColumns with the reject flag, -1 when none (grid column - 1).
    int RejectColumn() const { return rejectColumn_; }
    // Data-set position of the data file of a model row (-1 when none).
    int FilePositionOfRow(int modelRow) const;
    // Model row of the first sub-row that shows data-set position `position` (no anchor).
    int FirstModelRowOf(int position) const { return layout_.FirstRowOf(position) - 1; }
    // The compound's name over a picture column, empty otherwise.
    std::string CompoundName(int compound) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  signals:
    // A sample value of `file` was written to its PRE_POST.INI (the other grid repaints).
    void SampleStored(sorvane::TDataFile* file);

  private:
    QString Text(const QModelIndex& index) const;
    QString AccessibleDescription(const QModelIndex& index) const;
    bool CanEdit(const QModelIndex& index) const;
    bool IsCheckCell(const QModelIndex& index) const;
    bool StoreSampleValue(const QModelIndex& index, const QString& value);
    bool StoreReject(const QModelIndex& index, bool checked);
    void RowChanged(int modelRow);

    TData* data_ = nullptr;
    const TColumns* columns_ = nullptr;
    TChromSwitches switches_;
    TChromLayout layout_;
    int topRow_ = 1;
    int anchor_ = -1;
    int rejectColumn_ = -1;
    TDataFile* currentFile_ = nullptr;
    bool editSwitch_ = false;
};

} // namespace sorvane::ui
