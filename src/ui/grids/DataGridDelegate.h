// SPDX-License-Identifier: MIT
#pragma once
// Paints a data-grid cell from what the model hands it: the model's background already shows
// the selection (the colour rule), so the style's own selection highlight is switched off; a
// reject cell shows only its check box.  A cell without a hint of its own shows its text as
// hint when the text does not fit.
#include <QStyledItemDelegate>

namespace sorvane::ui {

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
