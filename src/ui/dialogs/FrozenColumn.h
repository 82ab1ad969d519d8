// SPDX-License-Identifier: MIT
#pragma once
// Keeps the first column of a table view in place while the view scrolls sideways: a second
// view over the same model and selection model, showing only that column, laid over the left
// edge of the first (the Frozen Column example of Qt).
#include <QObject>

class QTableView;

namespace sorvane::ui {

class FrozenColumn : public QObject {
    Q_OBJECT
  public:
    // `view` must have its model set; the overlay is a child of it.
    explicit FrozenColumn(QTableView* view);
    QTableView* overlay() const { return frozen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void hideOtherColumns();
    void updateGeometry();

    QTableView* view_;
    QTableView* frozen_;
};

} // namespace sorvane::ui
