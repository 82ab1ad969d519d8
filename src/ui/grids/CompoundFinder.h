// SPDX-License-Identifier: MIT
#pragma once
// The compound finder: a drop-down list of the compound names, sorted, above the grids.  Until
// it is first dropped down it shows "Start typing a compound name" in grey italics.  Choosing a
// name asks the grid to show that compound's band; when the list closes the choice is applied
// again and, 200 ms later, the focus goes back to the grid and the finder empties.
#include <QComboBox>
#include <QStringList>

namespace sorvane::ui {

class CompoundFinder : public QComboBox {
    Q_OBJECT
  public:
    explicit CompoundFinder(QWidget* parent = nullptr);

    // The compound names, sorted here.
    void setCompoundNames(const QStringList& names);
    // The placeholder state: grey italics, "Start typing a compound name".
    void showPlaceholder();
    bool isPlaceholderShown() const { return placeholder_; }
    // Leaves the placeholder state with an empty text, ready for a key typed in the grid.
    void beginSearch();

    void showPopup() override;
    void hidePopup() override;

  signals:
    void compoundChosen(const QString& name);
    // The finder is done: the grid of the active page takes the focus back.
    void finished();

  protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void choose(const QString& name);
    void setPlaceholderLook(bool on);

    bool placeholder_ = false;
    QString lastChoice_;
};

} // namespace sorvane::ui
