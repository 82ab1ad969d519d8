// SPDX-License-Identifier: MIT
// The window as the program assembles it: the commands reach the dialogs and the chromatogram
// grid.
#include "ui/mainwindow/MainWiring.h"
#include "commands/CommandsRig.h"
#include "support/FakeFileDialogs.h"
#include "ui/dialogs/AddToBatchDialog.h"
#include "ui/grids/ChromGridPage.h"

#include "model/PathRules.h"
#include "platform/FileSystem.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTimer>

namespace {

class MainWiringTest : public QObject {
    Q_OBJECT

    struct Window : Rig {
        Window() : Rig(false) {
            grid = InstallDataGrid(*main);
            chrom = InstallChromGrid(*main, *grid);
            InstallCommandGrid(*commands, *grid);
            InstallChromCommands(*commands, *main, *chrom);
            InstallDialogCommands(*commands, *main, dialogs);
            OpenAllData();
        }
        DataGrid* grid = nullptr;
        TChromGrid* chrom = nullptr;
        ui::test::FakeFileDialogs dialogs;
    };

  private slots:
    void dialogCommandsAreOffered() {
        Window w;
        w.commands->UpdateAvailability();
        QVERIFY(w.commands->ActionExportToText->isEnabled());
        QVERIFY(w.commands->ActionExportToExcel->isEnabled());
        QVERIFY(w.commands->ActionBatchEditor->isEnabled());
        QVERIFY(w.commands->ActionAddToBatch->isEnabled());
    }

    // "Add to batch ..." with two rows selected writes a batch of those two data folders and
    // opens it as the data set.
    void addToBatchWritesTheSelectedRowsAndOpensTheBatch() {
        Window w;
        TDataFile* first = w.Data()[2];
        TDataFile* second = w.Data()[3];
        const std::string names[] = {std::string(ExtractFileName(first->FileName)),
                                     std::string(ExtractFileName(second->FileName))};
        w.grid->setSelectionRect(TGridRange{1, w.RowOf(first), 1, w.RowOf(second)});
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<AddToBatchDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            dialog->nameBox()->setEditText(QStringLiteral("Pair"));
            dialog->okButton()->click();
        });
        w.commands->ActionAddToBatch->trigger();
        const std::string batch = JoinPath(w.paths.data, "Pair.svb");
        QVERIFY(platform::FileExists(batch));
        const QStringList lines = QString::fromStdString(platform::ReadWholeFileAsString(batch))
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines,
                 (QStringList{QString::fromStdString(names[0]), QString::fromStdString(names[1])}));
        QVERIFY(w.main->Data() != nullptr);
        QCOMPARE(w.main->Data()->size(), std::size_t{2});
    }

    // "Set anchor" anchors the data file of the data grid's current row; "Clear anchor" clears it.
    void setAnchorTakesTheDataGridsCurrentRow() {
        Window w;
        TDataFile* file = w.Data()[4];
        w.grid->setSelectionRect(TGridRange{1, w.RowOf(file), 1, w.RowOf(file)});
        w.commands->ActionSetAnchor->trigger();
        QVERIFY(file->Anchor);
        QCOMPARE(std::count_if(w.Data().begin(), w.Data().end(),
                               [](const TDataFile* f) { return f->Anchor; }),
                 1);
        w.commands->ActionClearAnchor->trigger();
        QVERIFY(!file->Anchor);
    }

    // "Print" on the chromatogram page prints the pictures at the picture size: pictures the
    // user widened and heightened on screen print as many pages as before.
    void chromatogramsPrintAtThePictureSize() {
        Window w;
        w.main->pcMain->setCurrentIndex(1);
        w.chrom->SetPictureSize(ChromPictureSize(2));
        QTemporaryDir out;
        const auto print = [&](const QString& name) {
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out.filePath(name));
            return w.commands->PrintTo(printer);
        };
        const int atPictureSize = print("before.pdf");
        QVERIFY(atPictureSize > 0);
        const int first = w.chrom->GridModel().Layout().CF + 1;
        w.chrom->horizontalHeader()->resizeSection(first, 160);
        w.chrom->verticalHeader()->resizeSection(0, 160);
        QCOMPARE(w.chrom->columnWidth(first + 1), 160);
        QCOMPARE(print("after.pdf"), atPictureSize);
        QCOMPARE(w.chrom->columnWidth(first + 1), 160); // the screen keeps the user's size
    }
};

} // namespace

QTEST_MAIN(MainWiringTest)
#include "MainWiringTest.moc"
