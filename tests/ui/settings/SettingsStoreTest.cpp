// SPDX-License-Identifier: MIT
#include "ui/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using sorvane::ui::SettingsStore;

namespace {
// Runs SettingsStore against real files that are missing, valid, damaged or in a folder not yet
// made. load comes first and fixes the path, since save takes none. A failed load leaves the store
// usable with defaults, and the file keeps its bytes until save is called. readAll and writeAll
// work on raw bytes, so an unwanted rewrite shows; readAll gives an empty array for a file it
// cannot open.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// A failed QVERIFY marks the test as failed but returns from this helper alone, so the calling
// test runs on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class SettingsStoreTest : public QObject {
    Q_OBJECT
  private slots:
    void missingFileIsFirstStart();
    void valuesRoundTripAndUnknownSectionsAreKept();
    void damagedFileGivesDefaultsAndStaysUntouched_data();
    void damagedFileGivesDefaultsAndStaysUntouched();
    void typedValuesFallBackOnJunk();
    void saveCreatesTheFolder();
};

void SettingsStoreTest::missingFileIsFirstStart() {
    QTemporaryDir dir;
    SettingsStore store;
    QString error;
    // A missing file counts as success without an error text, and loading must not create it.
    QVERIFY(store.load(dir.filePath("Sorvane.XML"), &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(store.value("fmMain.PropSaver", "MethPath", "none"), QString("none"));
    QVERIFY(!QFile::exists(dir.filePath("Sorvane.XML")));
}

void SettingsStoreTest::valuesRoundTripAndUnknownSectionsAreKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Sorvane.XML");
    // Written by a dialog this window does not know, with an element of a later version.
    writeAll(path, "<?xml version=\"1.0\"?>\n<Sorvane>\n"
                   " <Section name=\"fmExportToText.PropSaver\">\n"
                   "  <Property name=\"Folder\">/out</Property>\n"
                   "  <Later>ignored</Later>\n"
                   " </Section>\n"
                   "</Sorvane>\n");
    SettingsStore store;
    QVERIFY(store.load(path));
    // Leading/trailing blanks, markup characters and non-ASCII text survive.
    const QString tricky = QString::fromUtf8("/data/ all data <&> \"ü\" ");
    // The blank at the end of the text is what a trimming reader or writer would lose.
    store.setValue("fmMain.PropSaver", "Datapath", tricky);
    store.setBool("fmMain.PropSaver", "cbQ1.Checked", true);
    store.setInt("fmMain.PropSaver", "pnLeft.Width", 212);
    store.setValue("fmMain.PropSaver", "Datapath", tricky); // setting twice keeps one entry
    QVERIFY(store.save());

    // A second store reads from disk, so the values cannot come from the first one's memory.
    SettingsStore again;
    QVERIFY(again.load(path));
    QCOMPARE(again.value("fmMain.PropSaver", "Datapath"), tricky);
    QCOMPARE(again.boolValue("fmMain.PropSaver", "cbQ1.Checked", false), true);
    // The fallback 145 differs from the stored 212, so a lost value would show.
    QCOMPARE(again.intValue("fmMain.PropSaver", "pnLeft.Width", 145), 212);
    // Datapath, cbQ1.Checked and pnLeft.Width make three; a duplicate Datapath would make four.
    QCOMPARE(again.keys("fmMain.PropSaver").size(), 3);
    QCOMPARE(again.value("fmExportToText.PropSaver", "Folder"), QString("/out"));
    QCOMPARE(again.sections(), QList<QString>({"fmExportToText.PropSaver", "fmMain.PropSaver"}));
}

void SettingsStoreTest::damagedFileGivesDefaultsAndStaysUntouched_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A word the error text must contain: "empty" for no content, "root" for a wrong root element,
    // "line" for a parse error.
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("blanks only") << QByteArray(" \r\n") << "empty";
    QTest::newRow("not xml") << QByteArray("Datapath=C:\\x\n") << "line";
    // Cut off inside a closing tag, after the text of MethPath has gone by.
    QTest::newRow("truncated") << QByteArray("<Sorvane><Section name=\"fmMain.PropSaver\">"
                                             "<Property name=\"MethPath\">/m/A.M</Prop")
                               << "line";
    QTest::newRow("other root") << QByteArray("<Settings/>") << "root";
    // The length is given because the data starts with a zero byte, where a plain string would
    // end: 3 bytes and the 9 of "<Sorvane>" make 12.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<Sorvane>", 12) << "line";
    QTest::newRow("junk after root")
        << QByteArray("<Sorvane></Sorvane><Sorvane></Sorvane>") << "line";
}

void SettingsStoreTest::damagedFileGivesDefaultsAndStaysUntouched() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("Sorvane.XML");
    writeAll(path, bytes);
    SettingsStore store;
    QString error;
    QVERIFY(!store.load(path, &error));
    // The message starts with the path, so a reader knows which file it is about.
    QVERIFY2(error.startsWith(path), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Nothing read before the error may stay behind. In the truncated row MethPath must still give
    // the default, not /m/A.M.
    QVERIFY(store.sections().isEmpty());
    QCOMPARE(store.value("fmMain.PropSaver", "MethPath", "default"), QString("default"));
    QCOMPARE(readAll(path), bytes);
    // A dialog's save leaves the damaged file; the main window's save replaces it, and from
    // then on the dialogs write again.
    QVERIFY(store.damaged());
    store.setValue("fmExportToText.PropSaver", "Folder", "/out");
    // Skipping the write is reported as success, so a true result here does not mean the file was
    // written.
    QVERIFY(store.saveUnlessDamaged());
    QCOMPARE(readAll(path), bytes);
    // Besides writing, save clears the damaged state. The value set while the file was damaged was
    // kept in memory and is written now.
    QVERIFY(store.save());
    QVERIFY(!store.damaged());
    QVERIFY(readAll(path).contains("/out"));
    store.setValue("fmExportToText.PropSaver", "Folder", "/again");
    QVERIFY(store.saveUnlessDamaged());
    QVERIFY(readAll(path).contains("/again"));
}

// No load is needed for values held in memory. The fallbacks are chosen to differ from a likely
// misreading: "maybe" must give true rather than false, and "12px" must give 7 rather than 12. "
// TRUE " is accepted despite its blanks and capitals.
void SettingsStoreTest::typedValuesFallBackOnJunk() {
    SettingsStore store;
    store.setValue("s", "b", "maybe");
    store.setValue("s", "i", "12px");
    store.setValue("s", "t", " TRUE ");
    QCOMPARE(store.boolValue("s", "b", true), true);
    QCOMPARE(store.boolValue("s", "t", false), true);
    QCOMPARE(store.intValue("s", "i", 7), 7);
    QCOMPARE(store.intValue("s", "missing", 7), 7);
}

void SettingsStoreTest::saveCreatesTheFolder() {
    QTemporaryDir dir;
    SettingsStore store;
    const QString path = dir.filePath("new/folder/Sorvane.XML");
    // Neither new nor new/folder exists yet; load still succeeds and keeps the path for save.
    QVERIFY(store.load(path));
    store.setValue("fmMain.PropSaver", "MethPath", "/m/A.M");
    QString error;
    QVERIFY2(store.save(&error), qPrintable(error));
    QVERIFY(QFile::exists(path));
    // Nothing is left beside it by the atomic replace.
    QCOMPARE(QDir(dir.filePath("new/folder")).entryList(QDir::Files).size(), 1);
}

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "SettingsStoreTest.moc"
