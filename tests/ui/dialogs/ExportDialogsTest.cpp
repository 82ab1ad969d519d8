// SPDX-License-Identifier: MIT
// Both export dialogs on a small data set: the file name and its time stamp, the missing
// configuration, the copy, cancelling, a failed write and the persisted settings.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "export/ExportFiles.h"
#include "fixtures/DataFolderWriter.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "support/DialogFixtures.h"
#include "support/FakeFileDialogs.h"
#include "ui/dialogs/ExportExcelDialog.h"
#include "ui/dialogs/ExportTextDialog.h"
#include "ui/settings/SettingsStore.h"
#include "ui/widgets/ConfigurationBox.h"

using namespace sorvane;
using namespace sorvane::ui;
using namespace sorvane::ui::test;

namespace {

// Runs the text and the Excel export dialog through the same tests on three small data folders. A
// test gets a dialog from make() with its clock fixed, hands it the data set with prepare(),
// points it at a column configuration and calls exportNow(); it then looks at the dialog's result,
// the files in the data folder and what the fake file dialogs recorded. The data set is built once
// and shared, while init() clears the recordings and the exported files before each run. The
// settings tests use a store on disk in place of the null one.
const TDateTime kShown = 45000.0 + (14 * 3600 + 30 * 60 + 12) / 86400.0; // 2023-03-15 14:30:12
// 65 seconds later, 14:31:17. A name stamped at the press of the button would end in 143117 and
// not in 143012, so the two moments can't be confused.
const TDateTime kPressed = kShown + 65 / 86400.0;

QStringList ExportFiles(const QString& folder) {
    // The *.tmp* pattern makes a half-written file left behind by a cancelled or failed export
    // show up as well.
    return QDir(folder).entryList({"*.txt", "*.xlsx", "*.tmp*"}, QDir::Files);
}

} // namespace

class ExportDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString data_;
    QString config_;
    TLog log_;
    std::unique_ptr<TDataCache> cache_;
    TColumns main_;
    std::unique_ptr<TData> set_;
    FakeFileDialogs dialogs_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Any kind other than "text" gives the Excel dialog. The clock is set here, before a test
    // calls prepare(), since prepare() is what reads it for the file name.
    std::unique_ptr<ExportDialog> make(const QString& kind, SettingsStore* settings = nullptr) {
        std::unique_ptr<ExportDialog> dialog;
        if (kind == "text") {
            dialog = std::make_unique<ExportTextDialog>(main_, dialogs_, settings);
        } else {
            dialog = std::make_unique<ExportExcelDialog>(main_, dialogs_, settings);
        }
        dialog->setClock([] { return kShown; });
        return dialog;
    }
    QString extension(const QString& kind) const { return kind == "text" ? ".txt" : ".xlsx"; }

  private slots:
    void initTestCase() {
        // The method and the folders must be on disk before the set is built, as Refresh() reads
        // them; the three folders then give a set of size 3.
        const std::string method = fixtures::WriteMethod(dir_.path().toStdString(), "VOC.M", {});
        data_ = path("runs");
        for (const char* name : {"S1.D", "S2.D", "S3.D"}) {
            fixtures::WriteDataFolder(data_.toStdString(), name);
        }
        main_.Init();
        cache_ = std::make_unique<TDataCache>(log_);
        TColumnModelLink link;
        link.CompoundNames = &main_.CompoundNames;
        link.FindColumn = [this](TGridColumnType type) -> TSortColumn* { return main_.Find(type); };
        set_ = std::make_unique<TData>(AllDataPath(data_.toStdString()), method, *cache_, link);
        set_->Refresh();
        QCOMPARE(set_->size(), std::size_t(3));
        config_ = path("export.col");
        // A configuration of plain defaults, saved for tests that need one that exists. It also
        // serves as the file that stands where a folder is expected.
        TColumns defaults;
        defaults.Init();
        defaults.SaveToFile(config_.toStdString());
    }
    void init() {
        dialogs_ = FakeFileDialogs();
        // The fixed clock gives the tests the same export name, so a file left by one would upset
        // the checks of the next for no file or exactly one. The .D data folders are directories
        // and stay.
        for (const QString& file : ExportFiles(data_)) {
            QFile::remove(QDir(data_).filePath(file));
        }
    }

    static void addKinds() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text";
        QTest::newRow("excel") << "excel";
    }

    void theTimeStampIsTakenWhenShown_data() { addKinds(); }
    void theTimeStampIsTakenWhenShown() {
        QFETCH(QString, kind);
        auto dialog = make(kind);
        dialog->prepare(set_.get());
        const QString base = QDir(data_).filePath("runs_all_20230315_143012");
        // Both sides are cleaned, so a difference in separators alone doesn't fail the check. The
        // name has no extension yet; the export adds it.
        QCOMPARE(QDir::cleanPath(dialog->fileNameBox()->text()), QDir::cleanPath(base));
        QCOMPARE(dialog->configurationBox()->path(),
                 QString::fromStdString(TColumns::DefaultFileName()));
        dialog->configurationBox()->setPath(config_);
        // The clock moves on between showing and pressing, and the exported file must still carry
        // the first time.
        dialog->setClock([] { return kPressed; });
        dialog->exportNow();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(QDir::cleanPath(dialog->lastExport()), QDir::cleanPath(base + extension(kind)));
        // Compares the whole listing: one file, and no temporary one beside it.
        QCOMPARE(ExportFiles(data_), QStringList{"runs_all_20230315_143012" + extension(kind)});
        const QString question = kind == "text" ? "Export saved. Open in Notepad?\n\n"
                                                : "Export saved. Open in Excel?\n\n";
        QCOMPARE(dialogs_.questions, QStringList{question + dialog->lastExport()});
        QVERIFY(dialogs_.opened.isEmpty()); // answered No
    }

    void aMissingConfigurationKeepsTheDialogOpenAndWritesNothing_data() { addKinds(); }
    void aMissingConfigurationKeepsTheDialogOpenAndWritesNothing() {
        QFETCH(QString, kind);
        auto dialog = make(kind);
        dialog->prepare(set_.get());
        dialog->configurationBox()->setPath(path("gone.col"));
        // Sets a known result, so that the check below shows whether exportNow() accepted the
        // dialog.
        dialog->setResult(QDialog::Rejected);
        dialog->exportNow();
        QCOMPARE(dialogs_.messages,
                 QStringList{"Can not find column configuration file\n\n" + path("gone.col")});
        QVERIFY(dialog->configurationBox()->isWarning());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(dialogs_.questions.isEmpty());
        QVERIFY(ExportFiles(data_).isEmpty());
    }

    void aCopyGoesToTheFolderByteForByte_data() { addKinds(); }
    void aCopyGoesToTheFolderByteForByte() {
        QFETCH(QString, kind);
        const QString copies = path("copies-" + kind);
        // The folder has to exist beforehand: a copy to an unknown folder is reported as failed,
        // as the next test shows.
        QDir().mkpath(copies);
        auto dialog = make(kind);
        dialog->prepare(set_.get());
        dialog->configurationBox()->setPath(config_);
        dialog->saveCopyBox()->setChecked(true);
        // Queued before the click, because click() runs its handler, and with it the folder
        // question, before it returns.
        dialogs_.folderAnswers << copies;
        dialog->folderButton()->click();
        QCOMPARE(dialog->folderCopyBox()->text(), copies);
        QCOMPARE(dialogs_.folderStarts, QStringList{QString()});
        dialogs_.yesNoAnswers << true;
        dialog->exportNow();
        const QString file = dialog->lastExport();
        // Answering yes opens the export itself and not the copy.
        QCOMPARE(dialogs_.opened, QStringList{file});
        const QString copy = QDir(copies).filePath(QFileInfo(file).fileName());
        QVERIFY(QFile::exists(copy));
        QCOMPARE(ReadAll(copy), ReadAll(file));
    }

    // A copy that cannot be written is told (folder and reason) and logged; the export stays
    // and the dialog closes as after an export.
    void aCopyThatCannotBeWrittenIsToldAndLogged_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("folder");
        // Left empty where the wording comes from the system and varies; the test then asks only
        // that some reason is given. The text for a missing folder name is the program's own and
        // is compared exactly.
        QTest::addColumn<QString>("reason");
        for (const char* kind : {"text", "excel"}) {
            QTest::addRow("%s, no such folder", kind) << kind << path("no/such/folder") << "";
            QTest::addRow("%s, a file in place of the folder", kind)
                << kind << path("export.col") << "";
            QTest::addRow("%s, no folder given", kind) << kind << ""
                                                       << "no folder is given";
        }
    }
    void aCopyThatCannotBeWrittenIsToldAndLogged() {
        QFETCH(QString, kind);
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        auto dialog = make(kind);
        dialog->prepare(set_.get());
        dialog->configurationBox()->setPath(config_);
        dialog->saveCopyBox()->setChecked(true);
        dialog->folderCopyBox()->setText(folder);
        // The program log is shared by the whole process, so it is emptied to let the count below
        // cover this export alone.
        ProgramLog().ClearLines();
        dialog->exportNow();
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(QFile::exists(dialog->lastExport()));
        QCOMPARE(dialogs_.messages.size(), 1);
        const QString message = dialogs_.messages[0];
        QVERIFY2(message.startsWith("The export was saved, but its copy could not be saved to "
                                    "folder " +
                                    QDir::toNativeSeparators(folder) + ":\n"),
                 qPrintable(message));
        // Everything after the first line end, which is the reason. With no folder given the first
        // line ends in "folder :", and the reason is "no folder is given".
        const QString why = message.section('\n', 1);
        QVERIFY2(!why.trimmed().isEmpty(), qPrintable(message));
        if (!reason.isEmpty()) {
            QCOMPARE(why, reason);
        }
        const std::vector<std::string> lines = ProgramLog().Lines();
        QCOMPARE(std::count_if(lines.begin(), lines.end(),
                               [&](const std::string& line) {
                                   // The log keeps the folder as it was typed, while the message
                                   // shows it with native separators, so the two texts can differ
                                   // on Windows.
                                   return line.find("Export copy not saved to folder " +
                                                    folder.toStdString() + ": " +
                                                    why.toStdString()) != std::string::npos;
                               }),
                 std::ptrdiff_t(1));
    }

    void cancellingLeavesNoFile_data() { addKinds(); }
    void cancellingLeavesNoFile() {
        QFETCH(QString, kind);
        auto dialog = make(kind);
        // Brings up the progress window even for three data files, which would otherwise be done
        // too soon to cancel.
        dialog->setProgressThreshold(0);
        dialog->prepare(set_.get());
        dialog->configurationBox()->setPath(config_);
        dialog->setResult(QDialog::Rejected);
        // "Cancel" of the progress window, pressed after the first data file.
        ExportDialog* d = dialog.get();
        bool cancelled = false;
        dialog->setProgressProbe([d, &cancelled](std::size_t done, std::size_t) {
            if (done == 1) {
                if (auto* progress = d->findChild<QProgressDialog*>()) {
                    progress->cancel();
                    cancelled = true;
                }
            }
            // Returned whether or not the window was cancelled, so the stop has to come from the
            // progress window and not from the probe's answer.
            return true;
        });
        dialog->exportNow();
        // Shows that the probe did find the progress window; without this an export that ended
        // early for another reason could pass the checks below.
        QVERIFY(cancelled);
        QVERIFY(dialog->findChild<QProgressDialog*>() == nullptr); // gone with the export
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(dialogs_.questions.isEmpty());
        QVERIFY(dialogs_.messages.isEmpty());
        QVERIFY(ExportFiles(data_).isEmpty());
    }

    void aFailedWriteStopsBeforeTheQuestionAndTheCopy_data() { addKinds(); }
    void aFailedWriteStopsBeforeTheQuestionAndTheCopy() {
        QFETCH(QString, kind);
        auto dialog = make(kind);
        dialog->prepare(set_.get());
        dialog->configurationBox()->setPath(config_);
        // The folders in this path are never created, which makes the write fail for both kinds.
        dialog->fileNameBox()->setText(path("missing/folder/out"));
        dialog->saveCopyBox()->setChecked(true);
        dialog->folderCopyBox()->setText(path("copies-fail"));
        // The copy folder does exist, so the check that it stays empty speaks of the copy that
        // wasn't made and not of a folder that isn't there.
        QDir().mkpath(path("copies-fail"));
        dialog->setResult(QDialog::Rejected);
        dialog->exportNow();
        QCOMPARE(dialogs_.messages.size(), 1);
        QVERIFY(dialogs_.messages[0].contains("out" + extension(kind)));
        QVERIFY(dialogs_.questions.isEmpty());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(QDir(path("copies-fail")).isEmpty());
    }

    void withoutADataSetNothingHappens() {
        auto dialog = make("text");
        dialog->prepare(nullptr);
        dialog->configurationBox()->setPath(config_);
        dialog->setResult(QDialog::Rejected);
        // Without a data set the call returns with no message, no question and no accepted result.
        dialog->exportNow();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(dialogs_.questions.isEmpty() && dialogs_.messages.isEmpty());
    }

    void settingsSurviveClosingAndReopening() {
        const QString file = path("Sorvane.XML");
        {
            SettingsStore store;
            store.load(file);
            ExportTextDialog text(main_, dialogs_, &store);
            text.setClock([] { return kShown; });
            text.prepare(set_.get());
            text.configurationBox()->setPath(config_);
            text.saveCopyBox()->setChecked(true);
            text.folderCopyBox()->setText(path("copies"));
            text.excludeUnqualified()->setChecked(true);
            text.excludeRejectedSamples()->setChecked(true);
            // Closing with reject() stores the settings too, so cancelling the dialog keeps what
            // was typed.
            text.reject();
            ExportExcelDialog excel(main_, dialogs_, &store);
            excel.prepare(nullptr); // without a data set the file name keeps its stored value
            excel.reject();
        }
        SettingsStore reread;
        QVERIFY(reread.load(file));
        const QString section = "fmExportToText.PropSaver";
        for (const char* key :
             {"cbSaveCopy.Checked", "cbExcludeUnqualified.Checked",
              "cbExcludeRejectedSamples.Checked", "cbExcludeZeroConc.Checked", "edFolderCopy.Text",
              "edFileName.Text", "edColumnConfiguration.Text"}) {
            // excludeZeroConc was never touched above, yet its key must be in the file.
            QVERIFY2(reread.contains(section, key), key); // defaults are stored too
        }
        QVERIFY(reread.contains("fmExportToExcel.PropSaver", "edColumnConfiguration.Text"));
        ExportTextDialog text(main_, dialogs_, &reread);
        // With a later clock but no data set, the box must show the stored name ending in 143012.
        // A stamp taken afresh would read 143117.
        text.setClock([] { return kPressed; });
        text.prepare(nullptr);
        QCOMPARE(text.configurationBox()->path(), config_);
        QVERIFY(text.saveCopyBox()->isChecked());
        QCOMPARE(text.folderCopyBox()->text(), path("copies"));
        QVERIFY(text.excludeUnqualified()->isChecked());
        QVERIFY(text.excludeRejectedSamples()->isChecked());
        QVERIFY(!text.excludeZeroConc()->isChecked());
        QVERIFY(text.fileNameBox()->text().endsWith("runs_all_20230315_143012"));
    }
};

QTEST_MAIN(ExportDialogsTest)
#include "ExportDialogsTest.moc"
