// SPDX-License-Identifier: MIT
#pragma once
// The folder tree of the navigator ("Directory"): draws the core's TFolderListing as a flat,
// indented list — root, ancestors, current item, then the current folder's plain folders,
// methods, all-data entry and batches.  Moving the tree also moves the process's current folder.
// Clicks, double clicks and Enter are only reported; the main window decides what opens.
#include "model/FolderListing.h"

#include <QListWidget>

namespace sorvane::ui {

class FolderTree : public QListWidget {
    Q_OBJECT
  public:
    explicit FolderTree(QWidget* parent = nullptr);

    // The current folder, batch path or all-data path (native separators).
    QString directory() const;
    // Moves to `path` (a relative path is taken inside the process's current folder) and
    // rebuilds; false when the path's folder does not exist or it is already shown.
    bool setDirectory(const QString& path);
    // Rebuilds the list of the current directory (the volume flags are read again).
    void rebuild();
    // setDirectory(full path of the selected item).
    bool openCurrent();

    QString itemPath(int row) const;
    QString selectedPath() const { return itemPath(currentRow()); }
    const TFolderListing& listing() const { return listing_; }
    // The kind of the selected item (Folder when nothing is selected).
    TFolderItemKind selectedKind() const;
    // Selects the first item from `from` on whose stored text equals `name` (case ignored).
    bool selectText(const QString& name, int from = 0);

  signals:
    // After every change of directory.
    void directoryChanged(const QString& directory);
    // Enter or Return on an item.
    void entered();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void fill();
    TFolderListing listing_;
};

// The file-system flags of the volume that holds `path` (QStorageInfo's file-system type).
TVolumeFlags VolumeFlagsOf(const QString& path);

} // namespace sorvane::ui
