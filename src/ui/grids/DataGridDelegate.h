// SPDX-License-Identifier: MIT
#pragma once
// Paints a data-grid cell from what the model hands it: the model's background already shows
// the selection (the colour rule), so the style's own selection highlight is switched off; a
// reject cell shows only its check box.  A cell without a hint of its own shows its text as
// hint when the text does not fit.  A cell that carries QC flags gets a red corner at its top
// right over its own colours.
#include <QColor>
#include <QStyledItemDelegate>

namespace sorvane::ui {

// The QC mark: a red right-angled triangle in the top-right corner of `cell`, its legs
// kQcMarkSide pixels (less in a low cell); everything else of the cell stays as painted.
inline constexpr int kQcMarkSide = 7;
inline const QColor kQcMarkColour{220, 0, 0};
void PaintQcMark(QPainter& painter, const QRect& cell);

class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints background, text and the focus frame straight from the model's roles (one
    // multiData call); check-box cells go through the style.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace sorvane::ui
