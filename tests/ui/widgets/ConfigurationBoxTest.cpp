// SPDX-License-Identifier: MIT
#include "ui/widgets/ConfigurationBox.h"
#include "ui/widgets/WarningColour.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using sorvane::ui::ConfigurationBox;

namespace {
// Feeds the box real column files from temporary folders and checks its menu, signals and warning
// colour. setPath tells the box which folder to list, and rebuildMenu fills the menu. The order is
// fixed: "Editor ..." at 0, "Open ..." at 1, a separator at 2 and the files from 3 on, which the
// tests rely on when they pick actions by index.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
// Leaves out the fixed entries by their captions, so these must be changed here too if the box
// renames them.
QStringList fileItems(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        if (!a->isSeparator() && a->text() != "Editor ..." && a->text() != "Open ...") {
            texts << a->text();
        }
    }
    return texts;
}
} // namespace

class ConfigurationBoxTest : public QObject {
    Q_OBJECT
  private slots:
    void menuListsTheFolderColumnFiles();
    void menuIsRebuiltEachTimeItOpens();
    void choicesAreReported();
    void warningTint();
};

void ConfigurationBoxTest::menuListsTheFolderColumnFiles() {
    QTemporaryDir dir;
    // A.COL checks that the ending is matched in either case. The others must stay out: a
    // different ending, a hidden file, and .col in the middle of a name.
    for (const char* name : {"b.col", "A.COL", "notes.txt", ".hidden.col", "c.col.bak"}) {
        touch(dir.filePath(name));
    }
    QDir(dir.path()).mkdir("folder.col"); // a folder is no configuration
    ConfigurationBox box;
    box.setPath(QDir::toNativeSeparators(dir.filePath("b.col")));
    // The menu is not opened in this test, so it is filled by hand.
    box.rebuildMenu();
    const QStringList expected = {QDir::toNativeSeparators(dir.filePath("A.COL")),
                                  QDir::toNativeSeparators(dir.filePath("b.col"))};
    QCOMPARE(fileItems(box.menu()), expected);
    QCOMPARE(box.menu()->actions().at(0)->text(), QString("Editor ..."));
    // The editor entry stays disabled until setEditorEnabled(true) is called.
    QVERIFY(!box.menu()->actions().at(0)->isEnabled());
    QCOMPARE(box.menu()->actions().at(1)->text(), QString("Open ..."));
    QVERIFY(box.menu()->actions().at(2)->isSeparator());
    QVERIFY(box.edit()->isReadOnly());
}

void ConfigurationBoxTest::menuIsRebuiltEachTimeItOpens() {
    QTemporaryDir dir;
    touch(dir.filePath("a.col"));
    ConfigurationBox box;
    box.setPath(dir.filePath("a.col"));
    box.rebuildMenu();
    QCOMPARE(fileItems(box.menu()).size(), 1);
    touch(dir.filePath("z.col"));
    // Sends the signal a menu emits when it opens, so the rebuild can be tested without a popup on
    // screen.
    emit box.menu()->aboutToShow();
    QCOMPARE(fileItems(box.menu()).size(), 2);
    // Two fixed entries, one separator, a.col and z.col make 5.
    QCOMPARE(box.menu()->actions().size(), 5); // no second separator or stale items
    box.setPath({});
    box.rebuildMenu();
    // Without a path there are no files to list, and the separator goes as well.
    QCOMPARE(box.menu()->actions().size(), 2);
}

void ConfigurationBoxTest::choicesAreReported() {
    QTemporaryDir dir;
    touch(dir.filePath("a.col"));
    ConfigurationBox box;
    // Triggering a disabled action emits nothing, so without this the editor signal would not
    // arrive.
    box.setEditorEnabled(true);
    box.setPath(dir.filePath("a.col"));
    box.rebuildMenu();
    QSignalSpy editor(&box, &ConfigurationBox::editorRequested);
    QSignalSpy open(&box, &ConfigurationBox::openRequested);
    QSignalSpy chosen(&box, &ConfigurationBox::fileChosen);
    box.menu()->actions().at(0)->trigger();
    box.menu()->actions().at(1)->trigger();
    box.menu()->actions().at(3)->trigger();
    QCOMPARE(editor.size(), 1);
    QCOMPARE(open.size(), 1);
    QCOMPARE(chosen.size(), 1);
    // The signal carries the full path with native separators, although setPath was given forward
    // slashes.
    QCOMPARE(chosen.at(0).at(0).toString(), QDir::toNativeSeparators(dir.filePath("a.col")));
}

void ConfigurationBoxTest::warningTint() {
    ConfigurationBox box;
    box.setWarning(true);
    QCOMPARE(box.edit()->palette().color(QPalette::Base), QColor(254, 127, 127));
    QVERIFY(sorvane::ui::ShowsWarning(box.edit()));
    box.setWarning(false);
    // The normal background depends on the style, so the test asks for any colour but the tint.
    QVERIFY(box.edit()->palette().color(QPalette::Base) != QColor(254, 127, 127));
    QVERIFY(!box.isWarning());
}

QTEST_MAIN(ConfigurationBoxTest)
#include "ConfigurationBoxTest.moc"
