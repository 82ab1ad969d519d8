// SPDX-License-Identifier: MIT
#include "ui/navigator/FolderTree.h"

#include "ui/navigator/NavigatorIcons.h"

#include "model/Color.h"
#include "model/PathRules.h"

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QStorageInfo>
#include <QStyledItemDelegate>

namespace sorvane::ui {

namespace {

// Shows a TFolderListing as the rows of a list widget and converts between its UTF-8 strings and
// Qt strings with native separators. Row n of the widget stands for item n of the listing, and the
// delegate reads the listing by that number, so fill() must follow a change of the listing.
// setDirectory() moves the listing, then the process's current folder, then the rows, and reports
// the move last; rebuild() renews flags and rows without a signal.
QString fromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

QColor toQColor(TColor c) {
    return QColor(c.r, c.g, c.b);
}

class FolderItemDelegate : public QStyledItemDelegate {
  public:
    // The tree becomes the delegate's parent and so deletes it. A QObject parent cannot be const,
    // hence the cast; the delegate itself just reads the tree.
    FolderItemDelegate(const FolderTree* tree)
        : QStyledItemDelegate(const_cast<FolderTree*>(tree)), tree_(tree) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const TFolderListing& l = tree_->listing();
        const int row = index.row();
        // The listing changes before fill() replaces the rows, so a row number can lie past its
        // end for a moment.
        if (row >= l.Count()) {
            return;
        }
        const TFolderItem& item = l.Items()[static_cast<std::size_t>(row)];
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->fillRect(option.rect,
                    selected ? toQColor(MixColors(kWhite, kSkyBlue)) : QColor(Qt::white));
        const QPixmap picture = FolderItemPicture(item.Picture);
        const int x = option.rect.left() + l.Indent(row);
        // Centres the picture in the row: with a height of 20 and a picture of 16 it starts 2
        // pixels down.
        p->drawPixmap(x, option.rect.top() + (option.rect.height() - picture.height()) / 2,
                      picture);
        QFont font = option.font;
        font.setBold(item.Bold);
        p->setFont(font);
        p->setPen(Qt::black);
        const QRect text(x + picture.width() + 4, option.rect.top(), option.rect.width(),
                         option.rect.height());
        p->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    fromUtf8(l.ShownText(row)));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const TFolderListing& l = tree_->listing();
        // Measured in bold for plain items too, so that an item paint() draws in bold fits.
        QFont bold = option.font;
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const int row = index.row();
        // 16 is the picture's width and 4 the gap, as in paint(): an indent of 10 and a text of 50
        // give 80. Change both places together.
        const int width = l.Indent(row) + 16 + 4 + fm.horizontalAdvance(fromUtf8(l.ShownText(row)));
        return QSize(width, std::max(fm.height(), 16 + 1));
    }

  private:
    const FolderTree* tree_;
};

} // namespace

TVolumeFlags VolumeFlagsOf(const QString& path) {
    const QStorageInfo volume(path);
    return volume.isValid() ? VolumeFlagsForFileSystem(volume.fileSystemType().toStdString())
                            : TVolumeFlags{};
}

FolderTree::FolderTree(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Directory"));
    setAccessibleName(QStringLiteral("Folders"));
    setItemDelegate(new FolderItemDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Fills the list at once. Nobody can be connected to directoryChanged yet, so a later listener
    // has to ask directory() for the first folder.
    setDirectory(QDir::currentPath());
}

QString FolderTree::directory() const {
    return QDir::toNativeSeparators(fromUtf8(listing_.Directory()));
}

bool FolderTree::setDirectory(const QString& path) {
    // The flags of the volume of the folder the path stands for (a batch or all-data entry names
    // no folder of its own).
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().filePath(path);
    listing_.SetVolumeFlags(
        VolumeFlagsOf(fromUtf8(EntryFolder(QDir::fromNativeSeparators(absolute).toStdString()))));
    std::string folder;
    // On failure the rows and the process's current folder stay as they are, and no signal is
    // sent.
    if (!listing_.SetDirectory(QDir::fromNativeSeparators(path).toStdString(),
                               QDir::currentPath().toStdString(), &folder)) {
        return false;
    }
    // The process's current folder follows the navigator.
    QDir::setCurrent(fromUtf8(folder));
    fill();
    emit directoryChanged(directory());
    return true;
}

void FolderTree::rebuild() {
    listing_.SetVolumeFlags(VolumeFlagsOf(fromUtf8(EntryFolder(listing_.Directory()))));
    listing_.Rebuild();
    fill();
}

// Adds the rows in the listing's order, which the delegate, selectedKind() and selectText() rely
// on. clear() drops the selection, so the current row is set again at the end.
void FolderTree::fill() {
    clear();
    for (int i = 0; i < listing_.Count(); ++i) {
        auto* item = new QListWidgetItem(fromUtf8(listing_.ShownText(i)), this);
        item->setData(Qt::AccessibleTextRole, fromUtf8(listing_.ShownText(i)));
        item->setToolTip(QDir::toNativeSeparators(fromUtf8(listing_.GetItemPath(i))));
    }
    setCurrentRow(listing_.CurrentIndex());
}

bool FolderTree::openCurrent() {
    // A copy of the path is taken, since setDirectory() replaces the row it came from.
    const QString path = selectedPath();
    return !path.isEmpty() && setDirectory(path);
}

QString FolderTree::itemPath(int row) const {
    return QDir::toNativeSeparators(fromUtf8(listing_.GetItemPath(row)));
}

TFolderItemKind FolderTree::selectedKind() const {
    const int row = currentRow();
    // currentRow() is -1 without a selection, which must not reach Items() as an index.
    return row >= 0 && row < listing_.Count() ? listing_.Items()[static_cast<std::size_t>(row)].Kind
                                              : TFolderItemKind::Folder;
}

bool FolderTree::selectText(const QString& name, int from) {
    // The row found can be selected directly because both lists share their numbering. To find a
    // further match, pass the last row plus one as `from`.
    const int row = listing_.FindText(name.toStdString(), from);
    if (row < 0) {
        return false;
    }
    setCurrentRow(row);
    return true;
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
    // Key_Enter is the key of the number pad. Neither key is passed on, so the base class does not
    // handle it as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit entered();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace sorvane::ui
