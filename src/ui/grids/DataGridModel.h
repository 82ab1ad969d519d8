// SPDX-License-Identifier: MIT
#pragma once
// The data grid's table model: it stores no cell text.  Every text, alignment, colour, font,
// hint and check state is computed from the data set through the column model when a view asks
// (the same text as a `sorvane-cli table` cell and an exported field).  Row 0 is the group
// header, row 1 the captions, data rows start at 2; column 0 is the row number.
#include "ui/grids/DataGridMarks.h"
#include "ui/grids/GridColours.h"

#include "columns/QcDataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace sorvane {
class TData;
class TReviewList;
} // namespace sorvane

namespace sorvane::ui {

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DataGridModel(QObject* parent = nullptr);

    // Takes the data set, the main window's column set and the review marks (none owned; each
    // may be null) and brings the counts up to date: rows and columns are inserted or removed
    // only when the wanted count differs, so the selection survives a refresh of the same set.
    void rebuild(TData* data, const TColumns* columns, const TReviewList* reviews);
    // No data set: three rows, two columns.
    void clear() { rebuild(nullptr, nullptr, nullptr); }
    // Tells the views that every cell may have changed (marks, switch, files refreshed).
    void refreshAll();

    TData* dataSet() const { return data_; }
    const TColumns* columns() const { return columns_; }
    const TReviewList* reviews() const { return reviews_; }
    const TDataGridCounts& layout() const { return layout_; }
    TDataGridMarks& marks() { return marks_; }

    // The state the colour rule reads besides the data.
    void setEditSwitch(bool on);
    bool editSwitch() const { return editSwitch_; }
    void setSelection(const TGridRange& selection) { selection_ = selection; }
    const TGridRange& selection() const { return selection_; }
    void setPrimaryButtonDown(bool down) { primaryDown_ = down; }
    void setCurrentRow(int row) { currentRow_ = row; }
    void setButtonFace(const QColor& colour) { buttonFace_ = colour; }
    void setFont(const QFont& font);

    // The plain rules, for the view, the copy and the tests.
    TCellAddress address(int column, int row) const;
    std::string cellText(int column, int row) const;
    std::string hintText(int column, int row) const;
    Qt::Alignment alignment(int column, int row) const;
    TCellColour cellColour(int column, int row) const;
    bool canEdit(int column, int row) const;
    // The QC flags a cell carries (the main set's QcFlags): those of its data file's compound
    // when the cell is the band column that shows them (QcFlagBandColumn); none otherwise.
    std::vector<const TQcFlagList::Entry*> qcFlags(int column, int row) const;
    // The grid column of the cell that carries the flags of `compound` whose first flag has
    // `rule`; -1 without columns or compound columns.
    int qcFlagColumn(int compound, TQcRule rule) const;
    // Answered true for a cell that carries QC flags: the delegate marks it.
    static constexpr int QcFlagRole = Qt::UserRole + 1;
    // How many cell texts and cell colours have been computed so far (a benchmark checks that a
    // repaint computes only the visible cells).
    std::uint64_t computedCells() const { return computed_; }
    // Grid columns that carry reject check boxes (filled by rebuild).
    bool isRejectColumn(int column) const { return rejectColumns_.count(column) != 0; }
    bool hasCheckBox(int column, int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // EditRole stores an edited value, CheckStateRole a reject flag; then the row repaints.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    // A value was written to a data file (edit, check box, menu): both grids repaint.
    void valuesStored();

  private:
    QVariant roleData(const QModelIndex& index, int role, const TCellColour* colour) const;
    void resizeCounts(int rows, int columns);
    void findRejectColumns();

    TData* data_ = nullptr;
    const TColumns* columns_ = nullptr;
    const TReviewList* reviews_ = nullptr;
    TDataGridCounts layout_;
    TDataGridMarks marks_;
    std::set<int> rejectColumns_;
    int rows_ = 3;
    int columnsCount_ = 2;
    bool editSwitch_ = false;
    bool primaryDown_ = false;
    int currentRow_ = -1;
    TGridRange selection_;
    QColor buttonFace_{240, 240, 240};
    QFont font_;
    QFont boldFont_;
    mutable std::uint64_t computed_ = 0;
};

} // namespace sorvane::ui
