// SPDX-License-Identifier: MIT
#include "ui/navigator/DriveBox.h"

#include "ui/navigator/FolderTree.h"
#include "ui/navigator/NavigatorIcons.h"

#include "model/FolderListing.h"
#include "model/PathRules.h"

#include <QDir>
#include <QStorageInfo>

#include <algorithm>

namespace sorvane::ui {

namespace {
// Fills the combo box with the mounted volumes and keeps it in step with a folder tree in both
// directions. Choosing an entry sends the root stored under this role to the tree; the tree's
// directoryChanged comes back to selectVolumeOf, which finds the entry by the same root. Until
// setDirList has linked a tree, a choice moves nothing.
constexpr int kRootRole = Qt::UserRole;

QString volumeText(const QStorageInfo& v) {
    QString root = QDir::toNativeSeparators(v.rootPath());
#ifdef Q_OS_WIN
    // A drive without a label shows its letter alone: its device is a volume GUID path
    // ("\\?\Volume{...}\"), which tells the analyst nothing.
    root = root.left(2).toLower();
    if (v.name().isEmpty()) {
        return root;
    }
#endif
    const QString name = v.name().isEmpty() ? QString::fromLocal8Bit(v.device()) : v.name();
    return QStringLiteral("%1 [%2]").arg(root, name);
}

bool shown(const QStorageInfo& v) {
    if (!v.isValid() || !v.isReady()) {
        return false;
    }
    const QByteArray type = v.fileSystemType();
    // Kernel file systems are no place for data.
    for (const char* pseudo : {"proc", "sysfs", "devpts", "cgroup", "cgroup2", "securityfs",
                               "debugfs", "tracefs", "mqueue", "pstore", "bpf", "autofs",
                               "configfs", "fusectl", "hugetlbfs", "binfmt_misc", "overlay"}) {
        // A root volume stays listed whatever its type, for example an overlay mounted at "/".
        if (type == pseudo && v.rootPath() != QLatin1String("/")) {
            return false;
        }
    }
    return true;
}
} // namespace

DriveBox::DriveBox(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("Drive"));
    setAccessibleName(QStringLiteral("Drive"));
    refreshVolumes();
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (tree_ && !syncing_) {
            tree_->setDirectory(itemData(index, kRootRole).toString());
        }
    });
}

// The tree must not be null. It chose its folder before this connection existed, so the matching
// volume is selected once by hand.
void DriveBox::setDirList(FolderTree* tree) {
    tree_ = tree;
    connect(tree, &FolderTree::directoryChanged, this, &DriveBox::selectVolumeOf);
    selectVolumeOf(tree->directory());
}

// Qt makes the first entry added to the emptied box current; selectVolumeOf finds the volume of a
// given path again.
void DriveBox::refreshVolumes() {
    clear();
    auto volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo& v : volumes) {
        if (!shown(v)) {
            continue;
        }
        const TDriveKind kind = DriveKindForFileSystem(v.fileSystemType().toStdString());
        addItem(QIcon(DrivePicture(kind)), volumeText(v));
        // Stored with native separators because selectVolumeOf searches for that exact form.
        setItemData(count() - 1, QDir::toNativeSeparators(v.rootPath()), kRootRole);
    }
}

void DriveBox::selectVolumeOf(const QString& path) {
    const QString root = QDir::toNativeSeparators(
        QStorageInfo(
            QDir::fromNativeSeparators(QString::fromStdString(EntryFolder(path.toStdString()))))
            .rootPath());
    // The result is -1 for a volume that is not in the list, for example one mounted since the
    // last refresh; the selection then stays as it is.
    const int index = findData(root, kRootRole);
    // Keeps the activated handler from moving the tree while the box is merely following it.
    syncing_ = true;
    if (index >= 0) {
        setCurrentIndex(index);
    }
    syncing_ = false;
}

QString DriveBox::drive() const {
    return currentData(kRootRole).toString();
}

} // namespace sorvane::ui
