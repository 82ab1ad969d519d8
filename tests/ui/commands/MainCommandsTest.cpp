// SPDX-License-Identifier: MIT
// The main window's commands on the demo set: the actions as designed, the context menus, the
// buttons, printing by page and the batch commands (nothing here reaches Data Analysis).
#include "commands/CommandsRig.h"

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
    void printsTheChromatogramPageWithItsPictures();
    // Qt Test calls this once after the last test, so the shared window survives from one table
    // row to the next.
    void cleanupTestCase() { shared_.reset(); }

  private:
    // Empty until the first table row needs it.
    std::unique_ptr<Rig> shared_; // a window without stand-in, for the checks that only look
};

// Qt Test calls this before actionsAsDesigned and then runs that test once for each row. The
// values are streamed in the order of the columns, and the column names must match those fetched
// there.
void MainCommandsTest::actionsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("hint");
    // The action's object name doubles as the row's tag, so a failure names the action.
    auto row = [](const char* n, const char* c, const char* s, const char* h) {
        QTest::newRow(n) << QString(n) << QString(c) << QString(s) << QString(h);
    };
    row("ActionLoadDataFile", "Load data file", "", "");
    row("ActionExplorer", "Windows explorer", "Ctrl+E", "");
    row("ActionQEdit", "QEdit selected compound", "", "");
    // The four arrow actions have no caption; what they do is told by the hint alone.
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
    // Two shortcuts are written in one string, in the order the action holds them, joined by "; ".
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
    // Found by object name among the children of the commands object, so a renamed or differently
    // owned action fails here.
    auto* a = rig.commands->findChild<QAction*>(name);
    QVERIFY(a != nullptr);
    QCOMPARE(a->text(), caption);
    QStringList keys;
    for (const QKeySequence& k : a->shortcuts()) {
        // toString gives the portable form by default, so the text reads "Ctrl+E" on any platform.
        keys << k.toString();
    }
    QCOMPARE(keys.join("; "), shortcut);
    // Without a tooltip of its own a QAction returns one made from its caption. A row with an
    // empty hint therefore compares two empty strings and leaves the tooltip unchecked.
    QCOMPARE(hint.isEmpty() ? QString() : a->toolTip(), hint);
    // A shortcut reaches it wherever the focus is in the main window.
    QCOMPARE(rig.main->actions().contains(a), !shortcut.isEmpty());
}

void MainCommandsTest::menusHoldTheirItemsInOrder() {
    Rig rig(false);
    TMainCommands& c = *rig.commands;
    // Items are joined by "|" and a separator shows as "-". The sample menu ends with a separator,
    // which counts as part of the expected order.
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
    // A handler that does nothing is enough to make "Add to batch" available; the batch editor
    // gets none and has to stay disabled below.
    c.ShowAddToBatch = [] {};
    rig.OpenAllData();
    QVERIFY(rig.main->Data() != nullptr);
    rig.main->pcMain->setCurrentIndex(0);
    // Qt sends this signal just before a menu opens. Emitting it by hand brings the items up to
    // date without a menu on the screen.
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
    // With a batch file as the data path, deleting the batch and removing from it become possible;
    // the all-data entry above did not allow the deletion.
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
    // Button and action are paired by hand, so a button wired to its neighbour's action fails in
    // the loop.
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
        // Cuts the links from the action to the commands object but not the one from the button to
        // the action. It has to come before the click, or the command would really run.
        action->disconnect(&c);
        QSignalSpy spy(action, &QAction::triggered);
        // click() does nothing on a disabled button, so this tells a disabled button from one that
        // is not connected.
        QVERIFY2(button->isEnabled(), qPrintable(action->objectName()));
        button->click();
        // Exactly one: a button connected twice would count 2.
        QCOMPARE(spy.count(), 1);
    }
    // The arrow button shows its shortcut as tooltip, not the action's hint "QEdit next data
    // file"; the quantitate button does show its action's hint.
    QCOMPARE(m.btDown->toolTip(), QString("Ctrl+Down"));
    QCOMPARE(m.btIntQuant->toolTip(), QString("Integrate and quantitate all selected data files"));
    // Export buttons stay off while their dialogs are missing.
    QVERIFY(!m.btExportText->isEnabled());
    // The pad's arrows are off while the runner is up.
    emit c.RunnerWindow().navigationEnabledChanged(false);
    // The signal is emitted directly, so no run is needed; Up and Right stand for the four arrows.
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
    // Gives the commands a grid whose only special part is the view to print; the rest comes from
    // the base class.
    struct Grid : TPlainCommandGrid {
        QTableView* view = nullptr;
        QTableView* View() const override { return view; }
    } grid;
    grid.view = &data;
    rig.commands->SetDataGrid(&grid);
    int dialogs = 0;
    // Replaces the modal print dialog, which would wait for a user, by one that counts its calls
    // and always cancels.
    rig.commands->PrintDialog = [&](QPrinter&) {
        ++dialogs;
        return false; // cancelled
    };
    rig.main->pcMain->setCurrentIndex(2); // "Log"
    QCOMPARE(rig.commands->Print(), 0);
    // A page with nothing to print must return before it asks, so the count is still 0 here and
    // becomes 1 only on the data page.
    QCOMPARE(dialogs, 0);
    QTemporaryDir out;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("log.pdf"));
    // PrintTo takes a ready printer and shows no dialog; here too the result is the number of
    // pages, 0 for a page without a grid.
    QCOMPARE(rig.commands->PrintTo(printer), 0);
    rig.main->pcMain->setCurrentIndex(1); // no chromatogram grid attached
    QCOMPARE(rig.commands->PrintTo(printer), 0);
    rig.main->pcMain->setCurrentIndex(0);
    QCOMPARE(rig.commands->Print(), 0); // cancelled in the dialog
    QCOMPARE(dialogs, 1);
    printer.setOutputFileName(out.filePath("data.pdf"));
    // The 3 by 3 model fits on a single page.
    QCOMPARE(rig.commands->PrintTo(printer), 1);
    QVERIFY(QFileInfo(out.filePath("data.pdf")).size() > 0);
    // The hourglass and the button are back.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    // Checked after both a cancelled and a finished print, so neither may leave the button
    // disabled.
    QVERIFY(rig.main->btPrint->isEnabled());
}

void MainCommandsTest::deleteBatchAsksFirst() {
    Rig rig(false);
    const QString batch = QString::fromStdString(rig.paths.batch);
    rig.main->SetDataPath(batch);
    // Kept to compare the pointer after the refusal: the same address shows that the data set was
    // not replaced.
    const TData* before = rig.main->Data();
    QVERIFY(before != nullptr);
    QString asked;
    // Keeps the question and answers no, so the first trigger must leave the file and the data
    // untouched.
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
    // Once the batch file is gone, the window holds no data set instead of keeping the deleted
    // one.
    QVERIFY(rig.main->Data() == nullptr);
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
    // PrintTo prints the page in front, so the page is chosen first. The grid was handed to the
    // commands above and need not be shown.
    rig.main->pcMain->setCurrentIndex(1);
    QTemporaryDir out;
    const QString pdf = out.filePath("chrom.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const int pages = rig.commands->PrintTo(printer);
    // More than one page is needed for the checks on repeated captions and names to mean anything.
    QVERIFY(pages > 1);
    if (qEnvironmentVariableIsSet("SORVANE_KEEP_PRINT")) {
        // QFile::copy does not overwrite, so an earlier copy is removed first. The copy is needed
        // because the temporary folder is deleted at the end of the test.
        QFile::remove(qEnvironmentVariable("SORVANE_KEEP_PRINT"));
        QFile::copy(pdf, qEnvironmentVariable("SORVANE_KEEP_PRINT"));
    }
    QProcess p;
    p.start("pdftotext", {pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    // NFKC: pdftotext writes ligatures ("fi" as U+FB01) that would hide a path holding them.
    const QString text =
        QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    QCOMPARE(text.count('\f'), pages);
    QCOMPARE(text.count(rig.main->MethPath()), pages);
    // The fixed columns repeat on every page: their caption on each, a sample name on each page
    // across (the grid is wider than a page).
    QCOMPARE(text.count("File"), pages);
    // Drops the folder and the last extension only: "a/b.c.d" becomes "b.c".
    const QString first =
        QFileInfo(QString::fromStdString(rig.Data()[0]->FileName)).completeBaseName();
    QVERIFY2(text.count(first) > 1, qPrintable(first));
    // arg replaces both places of %1, so with 6 pages this looks for "6/6", the number on the last
    // page.
    QVERIFY(text.contains(QString("Page (y-x)%1/%1").arg(pages)));
}

QTEST_MAIN(MainCommandsTest)
#include "MainCommandsTest.moc"
