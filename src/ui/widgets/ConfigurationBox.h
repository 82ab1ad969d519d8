// SPDX-License-Identifier: MIT
#pragma once
// The column configuration box of the main window and of both export dialogs: a read-only box
// with the path of the active column configuration file and a drop-down button.  The button's
// menu holds "Editor ...", "Open ...", a separator and one item per column configuration file
// ("*.col") in the folder of the box's file, captioned with the file's full path; the file items
// are rebuilt every time the menu opens.  The box only reports the choice; its owner loads the
// file and tells the box whether that worked (setWarning).
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;
class QAction;

namespace sorvane::ui {

class ConfigurationBox : public QWidget {
    Q_OBJECT
  public:
    explicit ConfigurationBox(QWidget* parent = nullptr);

    QString path() const;
    // Shows the path (the box is read-only for the user).
    void setPath(const QString& path);

    // The warning tint (RGB 254,127,127) while a file loads and after a load failed; the
    // button-face colour otherwise.
    void setWarning(bool warning);
    bool isWarning() const { return warning_; }

    // "Editor ..." is enabled only where a column set editor exists.
    void setEditorEnabled(bool enabled);

    QLineEdit* edit() const { return edit_; }
    QToolButton* button() const { return button_; }
    QMenu* menu() const { return menu_; }

    // The column configuration files ("*.col", case ignored, files only, hidden ones and
    // temporary files of interrupted writes left out) of `folder`, full paths, ordered by name
    // without regard to case.  A missing folder has none.
    static QStringList configurationFiles(const QString& folder);

    // Rebuilds the menu's file items from the folder of the box's file (also done each time the
    // menu opens).  The grids' column-header menus call it to offer the same items.
    void rebuildMenu();

  signals:
    void editorRequested();
    void openRequested();
    void fileChosen(const QString& path);

  private:
    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* editorAction_ = nullptr;
    QAction* openAction_ = nullptr;
    bool warning_ = false;
    bool editorEnabled_ = false;
};

} // namespace sorvane::ui
