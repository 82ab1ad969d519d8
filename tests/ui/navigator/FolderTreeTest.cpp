// SPDX-License-Identifier: MIT
// What the folder tree draws: the selection colour, bold folders holding data folders, the
// entries' pictures and texts, and that double click and Enter only report.
#include "ui/navigator/FolderTree.h"
#include "ui/navigator/DriveBox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using sorvane::ui::FolderTree;

// Runs a FolderTree on small real folders and checks it through pixels, signals and the current
// folder. The first two tests fill a temporary folder with makeFolder and show the tree before
// they grab an image or send input. The third attaches a DriveBox and moves the tree to the file
// system root. Selecting a row leaves the folder as it is; openCurrent changes it.
class FolderTreeTest : public QObject {
    Q_OBJECT
  private slots:
    void drawsSelectionAndBoldFolder();
    void enterAndDoubleClickOnlyReport();
    void driveBoxFollowsTheTree();
};

namespace {
void makeFolder(const QTemporaryDir& dir) {
    // "beta" is made before "Alpha", so the order checked later cannot be the order of creation.
    // S1.D is the data folder that makes the parent bold; the list shows "All" and no row of its
    // own for it.
    for (const char* d : {"beta", "Alpha", "ABC.M", "S1.D"}) {
        QDir(dir.path()).mkpath(d);
    }
    // Opening for writing is enough to create the empty file; the temporary QFile closes it at the
    // end of the statement.
    QFile(dir.filePath("X.svb")).open(QIODevice::WriteOnly);
}
} // namespace

void FolderTreeTest::drawsSelectionAndBoldFolder() {
    QTemporaryDir dir;
    makeFolder(dir);
    FolderTree tree;
    tree.resize(240, 400);
    QVERIFY(tree.setDirectory(dir.path()));
    // The listing's index must equal the widget's row, because the checks below use this one
    // number for both.
    const int current = tree.listing().CurrentIndex();
    QCOMPARE(tree.currentRow(), current);
    QStringList shown;
    // Starts below the current folder, so the rows before it, which depend on where the temporary
    // folder lies, stay out of the comparison.
    for (int i = current + 1; i < tree.count(); ++i) {
        shown << tree.item(i)->text();
    }
    QCOMPARE(shown, QStringList({"Alpha", "beta", "ABC", "All", "X"}));
    QVERIFY(tree.listing().Items()[std::size_t(current)].Bold);

    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // The viewport is grabbed rather than the whole widget because visualItemRect gives viewport
    // coordinates.
    const QImage image = tree.viewport()->grab().toImage();
    const QRect selected = tree.visualItemRect(tree.item(current));
    // One pixel in from the left edge lies before the picture, so the bare background is measured.
    QCOMPARE(QColor(image.pixel(selected.left() + 1, selected.center().y())),
             QColor(210, 228, 247));
    const QRect other = tree.visualItemRect(tree.item(current + 1));
    QCOMPARE(QColor(image.pixel(other.left() + 1, other.center().y())), QColor(Qt::white));
    // Entries sit one step right of the current item: their picture starts further right.
    const auto firstInk = [&](const QRect& r) {
        for (int x = r.left(); x < r.right(); ++x) {
            const QColor c = image.pixel(x, r.center().y());
            if (c != QColor(Qt::white) && c != QColor(210, 228, 247)) {
                return x - r.left();
            }
        }
        return -1;
    };
    QVERIFY(firstInk(other) > firstInk(selected));
}

void FolderTreeTest::enterAndDoubleClickOnlyReport() {
    QTemporaryDir dir;
    makeFolder(dir);
    FolderTree tree;
    QVERIFY(tree.setDirectory(dir.path()));
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    const QString before = tree.directory();
    tree.setCurrentRow(tree.listing().FindText("Alpha"));
    QSignalSpy entered(&tree, &FolderTree::entered);
    QTest::keyClick(tree.viewport(), Qt::Key_Return);
    QCOMPARE(entered.size(), 1);
    const QRect r = tree.visualItemRect(tree.currentItem());
    QSignalSpy doubleClicked(&tree, &QListWidget::itemDoubleClicked);
    // The plain click before the double click must not count, hence exactly one signal.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(doubleClicked.size(), 1);
    QCOMPARE(tree.directory(), before);
    // Opening the selected item is the owner's decision.
    QVERIFY(tree.openCurrent());
    QCOMPARE(tree.directory(), QDir::toNativeSeparators(dir.filePath("Alpha")));
    QCOMPARE(QDir::currentPath(), dir.filePath("Alpha")); // the process follows the navigator
}

void FolderTreeTest::driveBoxFollowsTheTree() {
    FolderTree tree;
    sorvane::ui::DriveBox drives;
    // Linked before the tree moves, so the box has to follow the change itself.
    drives.setDirList(&tree);
    QVERIFY(drives.count() > 0);
    // A false return is accepted if the tree stands at the root anyway. The call comes first in
    // the condition, so directory() is read after the attempt.
    QVERIFY(tree.setDirectory(QDir::rootPath()) || tree.directory() == QDir::rootPath());
    QCOMPARE(drives.drive(), QDir::toNativeSeparators(QDir::rootPath()));
}

// Widgets are shown here, so a full QApplication is needed.
QTEST_MAIN(FolderTreeTest)
#include "FolderTreeTest.moc"
