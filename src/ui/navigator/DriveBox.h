// SPDX-License-Identifier: MIT
#pragma once
// The drive box of the navigator ("Drive").  On Linux it lists the mounted volumes (root path,
// label or device name, a picture by kind); on Windows the logical drives with their labels.
// Choosing a volume moves the linked folder tree to the volume's root.
#include <QComboBox>

namespace sorvane::ui {

class FolderTree;

class DriveBox : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveBox(QWidget* parent = nullptr);

    // The tree that follows this box and that this box follows.
    void setDirList(FolderTree* tree);
    // Lists the volumes again.
    void refreshVolumes();
    // Selects the volume that holds `path` without moving the tree.
    void selectVolumeOf(const QString& path);
    // The root of the selected volume.
    QString drive() const;

  private:
    FolderTree* tree_ = nullptr;
    bool syncing_ = false;
};

} // namespace sorvane::ui
