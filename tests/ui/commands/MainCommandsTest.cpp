// SPDX-License-Identifier: MIT
// The main window's commands on the demo set: the actions as designed, the context menus, the
// buttons, printing by page, the batch commands, and ChemStation commands end to end against the
// stand-in Data Analysis.
#include "ui/mainwindow/MainCommands.h"
#include "commands/StandinHarness.h"
#include "datafolder/Log.h"
#include "datafolder/XFQuant.h"
#include "demo/DemoGenerator.h"
#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "ui/dialogs/RunnerWindow.h"
#include "ui/grids/ChromGrid.h"
#include "ui/grids/ChromGridModel.h"
#include "ui/grids/DataGrid.h"
#include "ui/grids/DataGridPage.h"
#include "ui/mainwindow/MainCommandsGrid.h"
#include "ui/mainwindow/MainWindow.h"

#include "columns/Columns.h"
#include "columns/DataGridText.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace sorvane;
using namespace sorvane::ui;
using sorvane::test::StandinHarness;
using sorvane::test::WaitUntil;

namespace {

// The demo set in a scratch folder, a stand-in serving it, the main window on it.
struct Rig {
    explicit Rig(bool startStandin = true, int delayMs = 0) {
        paths = demo::GenerateDemoSet(dir.filePath("set").toStdString(), demo::DemoOptions{});
        if (startStandin) {
            started = standin.Start(delayMs);
        }
        main = std::make_unique<TfmMain>(cache, log, StartOptions{},
                                         dir.filePath("settings/Sorvane.XML"));
        main->SetMethPath(QString::fromStdString(paths.method));
        dde = std::make_unique<TDdeMgr>("sorvane");
        commands = std::make_unique<TMainCommands>(*main, *dde, standin.Service());
        commands->Runner().ExecTimeOut = 60000;
        commands->ShowMessage = [this](const QString& text) { messages << text; };
        main->resize(1000, 700);
        main->show();
    }
    ~Rig() {
        commands.reset();
        main.reset();
    }
    void OpenAllData() {
        main->SetDataPath(QString::fromStdString(paths.data) + QDir::separator() + " all data ");
    }
    TData& Data() const { return *main->Data(); }
    // The grid row of a data file (two header rows).
    int RowOf(const TDataFile* f) const { return Data().FindDataFile(f) + 2; }
    // The first grid column of compound index `c`'s band.
    int BandColumn(int c) const {
        const TGridGeometry l = commands->Layout();
        return l.FirstBandColumn() + c * l.CC;
    }

    StandinHarness standin; // first: it sets TMP before the runner forms its file names
    QTemporaryDir dir;
    demo::DemoSetPaths paths;
    bool started = false;
    TLog log;
    TDataCache cache{log};
    std::unique_ptr<TfmMain> main;
    std::unique_ptr<TDdeMgr> dde;
    std::unique_ptr<TMainCommands> commands;
    QStringList messages;
};

QString MenuText(const QMenu& menu) {
    QStringList items;
    for (const QAction* a : menu.actions()) {
        items << (a->isSeparator() ? QString("-") : a->text());
    }
    return items.join('|');
}

bool Deleted(const std::string& resFile, int index) {
    TQuant_RsltFile_MemMap image(resFile);
    image.Load();
    return image.mainResults.at(static_cast<std::size_t>(index))->rslt.primaryHit.qdel == 1;
}

} // namespace

class MainCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void actionsAsDesigned_data();
    void actionsAsDesigned();
    void menusHoldTheirItemsInOrder();
    void availabilityFollowsPageAndBatch();
    void buttonsRunTheirActions();
    void printsTheActivePageOnly();
    void deleteBatchAsksFirst();
    void qdelOfOneCompoundInTwoRuns();
    void qdelOfCtrlClickMarks();
    void qdelFromTheDataGridTurnsItsCellsLime();
    void intAndQuantClearsTheCalibrationWarning();
    void ctrlArrowsRunQEditOrNothing();
    void refusedDataFolderNameSendsNothing();
    void printsTheChromatogramPageWithItsPictures();
    void abortDuringALongRunHidesTheGridsUntilTheEnd();
    void cleanupTestCase() { shared_.reset(); }

  private:
    std::unique_ptr<Rig> shared_; // a window without stand-in, for the checks that only look
};

void MainCommandsTest::actionsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("hint");
    auto row = [](const char* n, const char* c, const char* s, const char* h) {
        QTest::newRow(n) << QString(n) << QString(c) << QString(s) << QString(h);
    };
    row("ActionLoadDataFile", "Load data file", "", "");
    row("ActionExplorer", "Windows explorer", "Ctrl+E", "");
    row("ActionQEdit", "QEdit selected compound", "", "");
    row("ActionUp", "", "Ctrl+Up", "QEdit previous data file");
    row("ActionLeft", "", "Ctrl+Left", "QEdit previous compound");
    row("ActionRight", "", "Ctrl+Right", "QEdit next compound");
    row("ActionDown", "", "Ctrl+Down", "QEdit next data file");
    row("ActionIntegrateCompounds", "Integrate and quantitate selected compounds", "Ctrl+I",
        "Integrate all selected compounds");
    row("ActionDeleteCompounds", "QDel selected compounds", "Ctrl+D",
        "Delete (QDel) all selected compounds");
    row("ActionIntegrateAndQuantitateSelectedDataFiles",
        "Integrate and quantitate selected datafiles", "",
        "Integrate and quantitate all selected data files");
    row("ActionQuantitateSelectedDataFiles", "Quantitate selected datafiles", "",
        "Quantitate (without affecting manual integrations) all selected data files");
    row("ActionBatchEditor", "Batch editor ...", "", "");
    row("ActionRemoveFromBatch", "Remove from batch", "", "");
    row("ActionDeleteBatch", "Delete batch ...", "", "");
    row("ActionAddToBatch", "Add to batch ...", "", "");
    row("ActionSort", "Sort", "", "");
    row("ActionColumnConfigurationEditor", "Editor ...", "", "");
    row("ActionColumnConfigurationSelect", "Open ...", "", "");
    row("ActionCopyToClipboard", "Copy", "Ctrl+C; Ctrl+Ins", "");
    row("ActionFocusMsda", "Focus (F6)", "F6", "");
    row("ActionCalReplace", "Replace", "", "Replace all responses of the current method");
    row("ActionCalAverage", "Average", "", "Average all responses of the current method");
    row("ActionCalZero", "Zero", "", "Set all responses to zero of the current method");
    row("ActionQEditQuit", "Quit", "Ctrl+Q", "Quit QEdit");
    row("ActionQEditSave", "Save", "Ctrl+S", "Save QEdit");
    row("ActionPrint", "Print", "", "Print the active grid");
    row("ActionQEditDelete", "Delete", "", "");
    row("ActionQEditIntegrate", "Integ", "", "");
    row("ActionExportToExcel", "Export to Excel", "", "Export data to Excel files");
    row("ActionExportToText", "Export to Text", "", "Export data to tab seperated files");
    row("ActionSetAnchor", "Set anchor", "", "");
    row("ActionClearAnchor", "Clear anchor", "", "");
    row("ActionClearReview", "Clear review", "", "");
}

void MainCommandsTest::actionsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(QString, hint);
    if (!shared_) {
        shared_ = std::make_unique<Rig>(false);
    }
    Rig& rig = *shared_;
    auto* a = rig.commands->findChild<QAction*>(name);
    QVERIFY(a != nullptr);
    QCOMPARE(a->text(), caption);
    QStringList keys;
    for (const QKeySequence& k : a->shortcuts()) {
        keys << k.toString();
    }
    QCOMPARE(keys.join("; "), shortcut);
    QCOMPARE(hint.isEmpty() ? QString() : a->toolTip(), hint);
    // A shortcut reaches it wherever the focus is in the main window.
    QCOMPARE(rig.main->actions().contains(a), !shortcut.isEmpty());
}

void MainCommandsTest::menusHoldTheirItemsInOrder() {
    Rig rig(false);
    TMainCommands& c = *rig.commands;
    QCOMPARE(MenuText(*c.SampleMenu()),
             QString("Load data file|-|Copy|-|Windows explorer|-|Integrate and quantitate selected "
                     "datafiles|Quantitate selected datafiles|-|Batch editor ...|Add to batch "
                     "...|Remove from batch|Delete batch ...|-"));
    QCOMPARE(MenuText(*c.CompoundMenu()),
             QString("QEdit selected compound|-|Copy|-|Integrate and quantitate selected "
                     "compounds|QDel selected compounds|-|Integrate and quantitate selected "
                     "datafiles|Quantitate selected datafiles|-|Batch editor ...|Delete batch "
                     "...|-|Set anchor|Clear anchor|-|Clear review"));
    QCOMPARE(MenuText(*c.HeaderMenu()), QString("Sort"));
    QCOMPARE(c.SampleMenu()->defaultAction(), c.ActionLoadDataFile);
    QCOMPARE(c.CompoundMenu()->defaultAction(), c.ActionQEdit);
}

void MainCommandsTest::availabilityFollowsPageAndBatch() {
    Rig rig(false);
    TMainCommands& c = *rig.commands;
    c.ShowAddToBatch = [] {};
    rig.OpenAllData();
    QVERIFY(rig.main->Data() != nullptr);
    rig.main->pcMain->setCurrentIndex(0);
    emit c.CompoundMenu()->aboutToShow();
    QVERIFY(!c.ActionSetAnchor->isVisible());
    QVERIFY(!c.ActionClearAnchor->isVisible());
    QVERIFY(!c.ActionDeleteBatch->isEnabled()); // the all-data entry is no batch file
    QVERIFY(c.ActionAddToBatch->isEnabled());
    QVERIFY(!c.ActionBatchEditor->isEnabled()); // its dialog is not there
    rig.main->pcMain->setCurrentIndex(1);
    emit c.CompoundMenu()->aboutToShow();
    QVERIFY(c.ActionSetAnchor->isVisible());
    QVERIFY(c.ActionClearAnchor->isVisible());
    rig.main->SetDataPath(QString::fromStdString(rig.paths.batch));
    emit c.SampleMenu()->aboutToShow();
    QVERIFY(c.ActionDeleteBatch->isEnabled());
    QVERIFY(c.ActionRemoveFromBatch->isEnabled());
}

void MainCommandsTest::buttonsRunTheirActions() {
    Rig rig(false);
    TfmMain& m = *rig.main;
    TMainCommands& c = *rig.commands;
    rig.OpenAllData();
    const std::vector<std::pair<QAbstractButton*, QAction*>> pairs{
        {m.btIntQuant, c.ActionIntegrateAndQuantitateSelectedDataFiles},
        {m.btQuantOnly, c.ActionQuantitateSelectedDataFiles},
        {m.btZero, c.ActionCalZero},
        {m.btReplace, c.ActionCalReplace},
        {m.btAverage, c.ActionCalAverage},
        {m.btPrint, c.ActionPrint},
        {m.btFocus, c.ActionFocusMsda},
        {m.btUp, c.ActionUp},
        {m.btDown, c.ActionDown},
        {m.btLeft, c.ActionLeft},
        {m.btRight, c.ActionRight},
        {m.btQuit, c.ActionQEditQuit},
        {m.btSave, c.ActionQEditSave},
        {m.btDelete, c.ActionQEditDelete},
        {m.btInteg, c.ActionQEditIntegrate}};
    // Nothing may reach Data Analysis here: the actions are only counted.
    for (const auto& [button, action] : pairs) {
        QVERIFY(button != nullptr);
        action->disconnect(&c);
        QSignalSpy spy(action, &QAction::triggered);
        QVERIFY2(button->isEnabled(), qPrintable(action->objectName()));
        button->click();
        QCOMPARE(spy.count(), 1);
    }
    QCOMPARE(m.btDown->toolTip(), QString("Ctrl+Down"));
    QCOMPARE(m.btIntQuant->toolTip(), QString("Integrate and quantitate all selected data files"));
    // Export buttons stay off while their dialogs are missing.
    QVERIFY(!m.btExportText->isEnabled());
    // The pad's arrows are off while the runner is up.
    emit c.RunnerWindow().navigationEnabledChanged(false);
    QVERIFY(!m.btUp->isEnabled() && !m.btRight->isEnabled());
    emit c.RunnerWindow().navigationEnabledChanged(true);
    QVERIFY(m.btUp->isEnabled() && m.btRight->isEnabled());
}

void MainCommandsTest::printsTheActivePageOnly() {
    Rig rig(false);
    rig.OpenAllData();
    QStandardItemModel model(3, 3);
    model.setItem(0, 0, new QStandardItem("cell"));
    QTableView data;
    data.setModel(&model);
    struct Grid : TPlainCommandGrid {
        QTableView* view = nullptr;
        QTableView* View() const override { return view; }
    } grid;
    grid.view = &data;
    rig.commands->SetDataGrid(&grid);
    int dialogs = 0;
    rig.commands->PrintDialog = [&](QPrinter&) {
        ++dialogs;
        return false; // cancelled
    };
    rig.main->pcMain->setCurrentIndex(2); // "Log"
    QCOMPARE(rig.commands->Print(), 0);
    QCOMPARE(dialogs, 0);
    QTemporaryDir out;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("log.pdf"));
    QCOMPARE(rig.commands->PrintTo(printer), 0);
    rig.main->pcMain->setCurrentIndex(1); // no chromatogram grid attached
    QCOMPARE(rig.commands->PrintTo(printer), 0);
    rig.main->pcMain->setCurrentIndex(0);
    QCOMPARE(rig.commands->Print(), 0); // cancelled in the dialog
    QCOMPARE(dialogs, 1);
    printer.setOutputFileName(out.filePath("data.pdf"));
    QCOMPARE(rig.commands->PrintTo(printer), 1);
    QVERIFY(QFileInfo(out.filePath("data.pdf")).size() > 0);
    // The hourglass and the button are back.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(rig.main->btPrint->isEnabled());
}

void MainCommandsTest::deleteBatchAsksFirst() {
    Rig rig(false);
    const QString batch = QString::fromStdString(rig.paths.batch);
    rig.main->SetDataPath(batch);
    const TData* before = rig.main->Data();
    QVERIFY(before != nullptr);
    QString asked;
    rig.commands->Confirm = [&](const QString& text) {
        asked = text;
        return false;
    };
    rig.commands->ActionDeleteBatch->trigger();
    QCOMPARE(asked, "Delete batch\n" + batch);
    QVERIFY(QFile::exists(batch));
    QCOMPARE(rig.main->Data(), before);
    rig.commands->Confirm = [](const QString&) { return true; };
    rig.commands->ActionDeleteBatch->trigger();
    QVERIFY(!QFile::exists(batch));
    QVERIFY(rig.main->Data() == nullptr);
}

void MainCommandsTest::qdelOfOneCompoundInTwoRuns() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TData& data = rig.Data();
    TDataFile* first = data[3];
    TDataFile* second = data[4];
    constexpr int kCompound = 4; // compound 5
    QVERIFY(!Deleted(first->QuantRes->FileName(), kCompound));
    const int column = rig.BandColumn(kCompound);
    rig.commands->Grid().SetSelection({column, rig.RowOf(first), column + 2, rig.RowOf(second)});
    // From the keyboard, as the analyst does it.
    rig.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.main.get()));
    QTest::keyClick(rig.main.get(), Qt::Key_D, Qt::ControlModifier);
    for (TDataFile* f : {first, second}) {
        QVERIFY(Deleted(f->QuantRes->FileName(), kCompound));
        // What the grid paints: the D cell of that compound turns lime, read from memory.
        TColumn* d = rig.main->Columns.Find(TGridColumnType::gcDeleted);
        QVERIFY(d != nullptr);
        const auto colour = ValueMarkColor(*d, TDataCompound{f, kCompound}, nullptr, std::nullopt);
        QVERIFY(colour.has_value());
        QVERIFY(*colour == RGB(0, 255, 0));
    }
    QVERIFY(!Deleted(data[5]->QuantRes->FileName(), kCompound));
    QVERIFY(!Deleted(first->QuantRes->FileName(), kCompound + 1));
}

void MainCommandsTest::qdelFromTheDataGridTurnsItsCellsLime() {
    Rig rig;
    QVERIFY(rig.started);
    DataGrid* grid = InstallDataGrid(*rig.main);
    InstallCommandGrid(*rig.commands, *grid);
    rig.OpenAllData();
    TData& data = rig.Data();
    QVERIFY(grid->gridModel()->rowCount() >= 6);
    // The commands' items are in the grid's menus, the grid keeps its own Copy.
    QVERIFY(grid->compoundMenu()->actions().contains(rig.commands->ActionDeleteCompounds));
    QVERIFY(grid->sampleMenu()->actions().contains(rig.commands->ActionLoadDataFile));
    QCOMPARE(grid->compoundMenu()->defaultAction(), rig.commands->ActionQEdit);
    QVERIFY(rig.commands->ActionCopyToClipboard->shortcuts().isEmpty());

    constexpr int kCompound = 4; // compound 5
    int dOffset = -1;
    for (int i = 0; i < rig.main->Columns.CompoundColumns.Count(); ++i) {
        if (rig.main->Columns.CompoundColumns[i]->GridColumnType == TGridColumnType::gcDeleted) {
            dOffset = i;
        }
    }
    const int band = rig.BandColumn(kCompound);
    const int rows[] = {rig.RowOf(data[3]), rig.RowOf(data[4])};
    grid->setSelectionRect({band, rows[0], band + 2, rows[1]});
    rig.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.main.get()));
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(Deleted(data[3]->QuantRes->FileName(), kCompound));
    QVERIFY(Deleted(data[4]->QuantRes->FileName(), kCompound));
    QVERIFY(!Deleted(data[5]->QuantRes->FileName(), kCompound));
    if (dOffset < 0) {
        QSKIP("the column configuration has no D column");
    }
    // Away from the selection, the D cells show lime mixed with white (a·50 div 100 + b·50 div
    // 100).
    grid->setSelectionRect({1, 2, 1, 2});
    for (int row : rows) {
        const QModelIndex cell = grid->gridModel()->index(row, band + dOffset);
        QCOMPARE(grid->gridModel()->data(cell, Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(127, 254, 127)); // lime and white, half and half
    }
}

void MainCommandsTest::qdelOfCtrlClickMarks() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TData& data = rig.Data();
    // Compound 3 marked in one run, compound 7 in another; the range selection elsewhere.
    data[2]->SelectedCompounds[2] = true;
    data[6]->SelectedCompounds[6] = true;
    rig.commands->Grid().SetCompoundSelection(true);
    rig.commands->Grid().SetSelection({1, 10, 1, 10});
    rig.commands->ActionDeleteCompounds->trigger();
    QCOMPARE(rig.commands->Runner().DataFileList.size(), std::size_t{2});
    QVERIFY(rig.commands->Runner().CompoundList.empty());
    QVERIFY(Deleted(data[2]->QuantRes->FileName(), 2));
    QVERIFY(!Deleted(data[2]->QuantRes->FileName(), 6));
    QVERIFY(Deleted(data[6]->QuantRes->FileName(), 6));
    QVERIFY(!Deleted(data[6]->QuantRes->FileName(), 2));
    QVERIFY(!Deleted(data[8]->QuantRes->FileName(), 0));
}

void MainCommandsTest::intAndQuantClearsTheCalibrationWarning() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TData& data = rig.Data();
    TDataFile* stale = nullptr;
    for (TDataFile* f : data) {
        if (data.NeedsRequant(*f)) {
            stale = f;
            break;
        }
    }
    QVERIFY2(stale != nullptr, "the demo set has a run quantitated against an older calibration");
    const std::string name = stale->FileName;
    const int row = rig.RowOf(stale);
    rig.commands->Grid().SetSelection({1, row, 1, row});
    rig.main->btIntQuant->click();
    TData& after = rig.Data(); // the refresh keeps the set
    int index = -1;
    QVERIFY(after.Find(name, index));
    QVERIFY(!after.NeedsRequant(*after[static_cast<std::size_t>(index)]));
    QVERIFY2(rig.standin.Log().contains("INTQUANT"), qPrintable(rig.standin.Log()));
}

void MainCommandsTest::ctrlArrowsRunQEditOrNothing() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TCommandGrid& grid = rig.commands->Grid();
    const int last = rig.commands->Layout().RowCount() - 1;
    // Nothing on the last row going down, nothing on the first compound going left.
    grid.MoveCurrentCell(last, 1);
    rig.commands->ActionDown->trigger();
    QCOMPARE(grid.CurrentRow(), last);
    grid.MoveCurrentCell(3, rig.BandColumn(0) + 1);
    rig.commands->ActionLeft->trigger();
    QVERIFY2(!rig.standin.Log().contains("COMMAND"), qPrintable(rig.standin.Log()));
    // From a sample column Ctrl+Right opens the first compound in QEdit.
    grid.MoveCurrentCell(3, 1);
    rig.commands->ActionRight->trigger();
    QCOMPARE(grid.CurrentColumn(), rig.BandColumn(0));
    QVERIFY2(rig.standin.Log().contains("QEDIT"), qPrintable(rig.standin.Log()));
    QCOMPARE(rig.commands->Runner().CompoundList, std::vector<int>{1});
    QCOMPARE(rig.commands->Runner().DataFileList[0], rig.Data()[1]);
}

void MainCommandsTest::refusedDataFolderNameSendsNothing() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TDataFile* f = rig.Data()[0];
    const std::string saved = f->FileName;
    f->FileName = saved + "\"; abort";
    rig.commands->Grid().SetSelection({rig.BandColumn(0), 2, rig.BandColumn(0), 2});
    rig.commands->ActionDeleteCompounds->trigger();
    f->FileName = saved;
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY2(rig.messages[0].contains("abort"), qPrintable(rig.messages[0]));
    QVERIFY(!rig.standin.Log().contains("COMMAND"));
}

void MainCommandsTest::printsTheChromatogramPageWithItsPictures() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QSKIP("poppler-utils is not installed (scripts/install-deps.sh installs it)");
    }
    Rig rig(false);
    rig.OpenAllData();
    TChromGrid chrom;
    chrom.Rebuild(rig.main->Data(), &rig.main->Columns, TChromSwitches{});
    chrom.SetPictureSize(80);
    chrom.resize(900, 600);
    rig.commands->SetChromView(&chrom, 0, chrom.GridModel().Layout().CF + 1);
    rig.main->pcMain->setCurrentIndex(1);
    QTemporaryDir out;
    const QString pdf = out.filePath("chrom.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const int pages = rig.commands->PrintTo(printer);
    QVERIFY(pages > 1);
    if (qEnvironmentVariableIsSet("SORVANE_KEEP_PRINT")) {
        QFile::remove(qEnvironmentVariable("SORVANE_KEEP_PRINT"));
        QFile::copy(pdf, qEnvironmentVariable("SORVANE_KEEP_PRINT"));
    }
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    // NFKC: pdftotext writes ligatures ("fi" as U+FB01) that would hide a path holding them.
    const QString text =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    QCOMPARE(text.count('\f'), pages);
    QCOMPARE(text.count(rig.main->MethPath()), pages);
    // The fixed columns repeat on every page: their caption on each, a sample name on each page
    // across (the grid is wider than a page).
    QCOMPARE(text.count("File"), pages);
    const QString first =
        QFileInfo(QString::fromStdString(rig.Data()[0]->FileName)).completeBaseName();
    QVERIFY2(text.count(first) > 1, qPrintable(first));
    QVERIFY(text.contains(QString("Page (y-x)%1/%1").arg(pages)));
}

void MainCommandsTest::abortDuringALongRunHidesTheGridsUntilTheEnd() {
    Rig rig(true, 700);
    QVERIFY(rig.started);
    rig.OpenAllData();
    TChromGrid chrom;
    chrom.Rebuild(rig.main->Data(), &rig.main->Columns, TChromSwitches{});
    rig.main->SetChromPageWidget(&chrom);
    rig.commands->SetChromView(&chrom, 0, chrom.GridModel().Layout().CF + 1);
    rig.main->pcMain->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(rig.main.get()));
    QVERIFY(chrom.isVisible());
    rig.commands->Grid().SetSelection({1, 2, 1, 9});
    bool hiddenDuringRun = false;
    QString progress;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        TfmProcess& w = rig.commands->RunnerWindow();
        const QString text = w.MessageLabel()->text();
        if (!progress.isEmpty() || !w.isVisible() || !text.endsWith(" of 8")) {
            return;
        }
        progress = text;
        hiddenDuringRun = !chrom.isVisible();
        const QString dir = qEnvironmentVariable("SORVANE_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QPixmap shot = rig.main->grab();
            QPainter painter(&shot);
            painter.drawPixmap(w.mapTo(rig.main.get(), QPoint(0, 0)) -
                                   rig.main->mapTo(rig.main.get(), QPoint(0, 0)),
                               w.grab());
            painter.end();
            shot.save(dir + "/runner-window.png");
        }
        QTest::mouseClick(w.AbortButton(), Qt::LeftButton);
    });
    poll.start(30);
    rig.main->btQuantOnly->click();
    poll.stop();
    QVERIFY2(progress.endsWith(" of 8"), qPrintable(progress));
    QVERIFY(hiddenDuringRun);
    QVERIFY(!chrom.isHidden()); // shown again (the refresh afterwards returns to the data page)
    const QString log = rig.standin.Log();
    QVERIFY2(log.contains("ABORT"), qPrintable(log));
    QVERIFY2(!log.contains("PROGRESS 8 of 8"), qPrintable(log));
    QVERIFY(!rig.commands->RunnerWindow().isVisible());
}

QTEST_MAIN(MainCommandsTest)
#include "MainCommandsTest.moc"
