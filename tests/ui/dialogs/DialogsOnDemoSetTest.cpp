// SPDX-License-Identifier: MIT
// Every dialog against the demo data set: the batch editor on the set's batch, the column set
// editor on its Default.col, both exports of the whole set.  With SORVANE_SCREENSHOT_DIR set, a
// picture of each dialog is saved there (docs/ holds the ones of the manual).
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "columns/ColumnCatalogue.h"
#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "demo/DemoGenerator.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "support/DialogFixtures.h"
#include "support/FakeFileDialogs.h"
#include "ui/dialogs/AddToBatchDialog.h"
#include "ui/dialogs/BatchEditorDialog.h"
#include "ui/dialogs/ColumnEditorDialog.h"
#include "ui/dialogs/ColumnEditorModel.h"
#include "ui/dialogs/ExportExcelDialog.h"
#include "ui/dialogs/ExportTextDialog.h"

#include "columns/QcDataSet.h"

#include "ui/widgets/ConfigurationBox.h"
#include <QCheckBox>

using namespace sorvane;
using namespace sorvane::ui;
using namespace sorvane::ui::test;

namespace {

// Opens each dialog on a generated demo data set and checks what it shows or exports against the
// set itself: folder counts, the lines of the batch file and the number of compounds.
// initTestCase() builds the demo folders, the main columns, the cache and the data set once, and
// the tests share them, so a test that changes main_ has to put it back. Picture() does nothing
// when its environment variable is unset or empty; otherwise it shows the window, waits for it to
// be painted, saves a picture into the folder, which must exist, and hides the window again.
void Picture(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("SORVANE_SCREENSHOT_DIR");
    if (folder.isEmpty()) {
        return;
    }
    window.show();
    QTest::qWait(50);
    QVERIFY(window.grab().save(QDir(folder).filePath(name)));
    window.hide();
}

} // namespace

// set_ is declared after log_, cache_ and main_, which it depends on, and is therefore destroyed
// before them. dir_ comes first, so the demo files outlast everything that was built on them.
class DialogsOnDemoSetTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    demo::DemoSetPaths demo_;
    TLog log_;
    std::unique_ptr<TDataCache> cache_;
    TColumns main_;
    std::unique_ptr<TData> set_;
    FakeFileDialogs dialogs_;

  private slots:
    void initTestCase() {
        demo_ = demo::GenerateDemoSet(dir_.path().toStdString(), demo::DemoOptions{});
        main_.Init();
        cache_ = std::make_unique<TDataCache>(log_);
        TColumnModelLink link;
        // The set gets a pointer to the compound names and a callback into main_, not copies made
        // here, so main_ must be initialised first and stay in place as long as the set lives.
        link.CompoundNames = &main_.CompoundNames;
        link.FindColumn = [this](TGridColumnType type) -> TSortColumn* { return main_.Find(type); };
        set_ = std::make_unique<TData>(AllDataPath(demo_.data), demo_.method, *cache_, link);
        set_->Refresh();
        QCOMPARE(set_->size(), demo_.folders.size());
    }

    void batchEditorOnTheSamplesBatch() {
        // The batch file has one member per line, so its line ends give the number of selected
        // folders to expect.
        const std::size_t members = ReadAll(QString::fromStdString(demo_.batch)).count('\n');
        BatchEditorDialog editor(*cache_, dialogs_, nullptr);
        editor.prepare(QString::fromStdString(demo_.batch));
        QCOMPARE(editor.nameBox()->currentText(), QString("Samples"));
        QCOMPARE(editor.lists().Selected.size(), members);
        // Selected and available folders together must make up the whole set; a folder lost, or
        // listed on both sides, would change the sum.
        QCOMPARE(editor.lists().Selected.size() + editor.lists().Available.size(),
                 demo_.folders.size());
        for (int c = 0; c < 4; ++c) {
            QVERIFY(!editor.gridSelected()->model()->index(0, c).data().toString().isEmpty());
        }
        Picture(editor, "dialog-batch-editor.png");
    }

    void addToBatch() {
        AddToBatchDialog dialog(QString::fromStdString(demo_.data), dialogs_);
        QCOMPARE(dialog.nameBox()->count(), 1);
        Picture(dialog, "dialog-add-to-batch.png");
    }

    void columnEditorOnDefaultCol() {
        const QString file = QDir(QString::fromStdString(demo_.settings)).filePath("Default.col");
        ColumnEditorDialog editor(dialogs_, nullptr);
        editor.prepare(file);
        QTRY_COMPARE(editor.model()->rowCount(), kCatalogueSize);
        QVERIFY(!editor.box()->isWarning());
        editor.grid()->selectRow(2);
        Picture(editor, "dialog-column-editor.png");
        // Scrolled to the right, the "Column" cells stay in place.
        editor.show();
        QTest::qWait(20);
        QScrollBar* bar = editor.grid()->horizontalScrollBar();
        bar->setValue(bar->maximum());
        const QModelIndex name = editor.model()->index(2, ColumnEditorModel::ColName);
        // The fixed name column is a second table view, found by its object name, lying over the
        // grid. It must be exactly as wide as column 0, or it would cover part of the next column
        // or leave a strip of scrolled cells in view.
        const QWidget* fixed = editor.grid()->findChild<QTableView*>("GridFixed");
        QVERIFY(fixed != nullptr && fixed->isVisible());
        QCOMPARE(fixed->geometry().width(), editor.grid()->columnWidth(0));
        QVERIFY(name.isValid());
        Picture(editor, "dialog-column-editor-scrolled.png");
    }

    void exportsOfTheWholeSet() {
        const QString file = QDir(QString::fromStdString(demo_.settings)).filePath("Default.col");
        ExportTextDialog text(main_, dialogs_, nullptr);
        text.prepare(set_.get());
        text.configurationBox()->setPath(file);
        Picture(text, "dialog-export-text.png");
        text.exportNow();
        QCOMPARE(text.result(), int(QDialog::Accepted));
        const QByteArray bytes = ReadAll(text.lastExport());
        // One header line plus one line for each pair of data file and compound: 3 files with 4
        // compounds would give 1 + 3 * 4 = 13 line ends.
        QCOMPARE(std::size_t(bytes.count("\r\n")), 1 + set_->size() * main_.CompoundNames.size());

        ExportExcelDialog excel(main_, dialogs_, nullptr);
        excel.prepare(set_.get());
        excel.configurationBox()->setPath(file);
        Picture(excel, "dialog-export-excel.png");
        excel.exportNow();
        QCOMPARE(excel.result(), int(QDialog::Accepted));
        // An .xlsx file is a ZIP archive, and those begin with the letters PK.
        QVERIFY(ReadAll(excel.lastExport()).startsWith("PK"));
    }

    // "Include QC flags": the flags of the main set reach the text export, each on the line of
    // its data file and compound.
    void textExportWithQcFlags() {
        const TQcFlagList flags = CheckDataSetQc(*set_, TQcRules{});
        QVERIFY(!flags.empty());
        main_.QcFlags = &flags;
        const QString file = QDir(QString::fromStdString(demo_.settings)).filePath("Default.col");
        ExportTextDialog text(main_, dialogs_, nullptr);
        text.prepare(set_.get());
        text.configurationBox()->setPath(file);
        text.includeQcFlags()->setChecked(true);
        text.exportNow();
        // main_ points at a local list and is used by the other tests. The pointer is cleared
        // before the next check, because a failed QCOMPARE returns at once and would leave main_
        // with a pointer to a list that is gone.
        main_.QcFlags = nullptr;
        QCOMPARE(text.result(), int(QDialog::Accepted));
        const QList<QByteArray> lines = ReadAll(text.lastExport()).split('\n');
        // Splitting at the line feed leaves the carriage return on each line, and the header
        // closes its last column with a tab as well.
        QVERIFY(lines.front().endsWith("QC flags\t\r"));
        qsizetype flagged = 0;
        for (const QByteArray& line : lines) {
            flagged += line.contains("Qualifier out of range: Q 1") ? 1 : 0;
        }
        QCOMPARE(flagged, qsizetype(1)); // MW-04's Benzene
    }
};

QTEST_MAIN(DialogsOnDemoSetTest)
#include "DialogsOnDemoSetTest.moc"
