// SPDX-License-Identifier: MIT
// The main window's ChemStation commands end to end against the stand-in Data Analysis: QDel
// from a range or from Ctrl-click marks, Int and quant, the Ctrl+arrows, a refused folder name,
// and Abort during a long run.
#include "commands/CommandsRig.h"
#include "support/MainWindowFixture.h"

#include "model/PathRules.h"

class MainCommandsStandinTest : public QObject {
    Q_OBJECT

  private slots:
    void qdelOfOneCompoundInTwoRuns();
    void qdelFromTheDataGridTurnsItsCellsLime();
    void qdelOfCtrlClickMarks();
    void intAndQuantClearsTheCalibrationWarning();
    void integratingACompoundChecksTheQcFlagsAgain();
    void ctrlArrowsRunQEditOrNothing();
    void refusedDataFolderNameSendsNothing();
    void abortDuringALongRunHidesTheGridsUntilTheEnd();
};

void MainCommandsStandinTest::qdelOfOneCompoundInTwoRuns() {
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
    // Qt matches shortcuts only in the active window, so without this wait the key press could go
    // nowhere and the checks below would fail at random.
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
    // The run just below the range and the compound just after it stay as they were, so the
    // command takes exactly the selected rectangle.
    QVERIFY(!Deleted(data[5]->QuantRes->FileName(), kCompound));
    QVERIFY(!Deleted(first->QuantRes->FileName(), kCompound + 1));
}

void MainCommandsStandinTest::qdelFromTheDataGridTurnsItsCellsLime() {
    Rig rig;
    QVERIFY(rig.started);
    // The data grid is installed and handed to the commands before the data is opened, so the
    // selection set on it further down is the one the commands read.
    DataGrid* grid = InstallDataGrid(*rig.main);
    InstallCommandGrid(*rig.commands, *grid);
    rig.OpenAllData();
    TData& data = rig.Data();
    QVERIFY(grid->gridModel()->rowCount() >= 6);
    // The commands' items are in the grid's menus, the grid keeps its own Copy.
    QVERIFY(grid->compoundMenu()->actions().contains(rig.commands->ActionDeleteCompounds));
    QVERIFY(grid->sampleMenu()->actions().contains(rig.commands->ActionLoadDataFile));
    QCOMPARE(grid->compoundMenu()->defaultAction(), rig.commands->ActionQEdit);
    // With the data grid installed the command holds no keys, while a window without that grid
    // gives it Ctrl+C and Ctrl+Ins.
    QVERIFY(rig.commands->ActionCopyToClipboard->shortcuts().isEmpty());

    constexpr int kCompound = 4; // compound 5
    // Position of the D column within a compound's band, -1 when the configuration has none. Added
    // to the band's first column it gives the grid column: a band at 30 and an offset of 2 mean
    // column 32.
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
    // The key goes to the grid itself, so the shortcut has to work while the grid has the focus.
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(Deleted(data[3]->QuantRes->FileName(), kCompound));
    QVERIFY(Deleted(data[4]->QuantRes->FileName(), kCompound));
    QVERIFY(!Deleted(data[5]->QuantRes->FileName(), kCompound));
    // The result files are checked by now; only the colour check depends on a D column.
    if (dOffset < 0) {
        QSKIP("the column configuration has no D column");
    }
    // Away from the selection, the D cells show lime mixed with white (a·50 div 100 + b·50 div
    // 100).
    grid->setSelectionRect({1, 2, 1, 2});
    for (int row : rows) {
        const QModelIndex cell = grid->gridModel()->index(row, band + dOffset);
        // Each half is rounded down on its own: 255 * 50 div 100 is 127, so green is 127 + 127 =
        // 254 and not 255, while red and blue get 127 from white alone.
        QCOMPARE(grid->gridModel()->data(cell, Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(127, 254, 127)); // lime and white, half and half
    }
}

void MainCommandsStandinTest::qdelOfCtrlClickMarks() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TData& data = rig.Data();
    // Compound 3 marked in one run, compound 7 in another; the range selection elsewhere.
    data[2]->SelectedCompounds[2] = true;
    data[6]->SelectedCompounds[6] = true;
    // From here the marks count and not the range, which is set on another row to show that it is
    // ignored.
    rig.commands->Grid().SetCompoundSelection(true);
    rig.commands->Grid().SetSelection({1, 10, 1, 10});
    rig.commands->ActionDeleteCompounds->trigger();
    QCOMPARE(rig.commands->Runner().DataFileList.size(), std::size_t{2});
    // The marks differ from run to run, so no common compound list can describe them. One list for
    // both runs would delete compounds 3 and 7 in each, which the crossed checks below rule out.
    QVERIFY(rig.commands->Runner().CompoundList.empty());
    QVERIFY(Deleted(data[2]->QuantRes->FileName(), 2));
    QVERIFY(!Deleted(data[2]->QuantRes->FileName(), 6));
    QVERIFY(Deleted(data[6]->QuantRes->FileName(), 6));
    QVERIFY(!Deleted(data[6]->QuantRes->FileName(), 2));
    // The range selection sits on row 10, and as the first run is on row 2 that is data[8].
    QVERIFY(!Deleted(data[8]->QuantRes->FileName(), 0));
}

void MainCommandsStandinTest::intAndQuantClearsTheCalibrationWarning() {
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
    // The run is looked up again by name after the command, so the check does not rest on the old
    // pointer or position.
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

// "Integrate and quantitate selected compounds" reads the run's results again without a refresh
// of the set: the window's QC flags are those of the results as they now are.
void MainCommandsStandinTest::integratingACompoundChecksTheQcFlagsAgain() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TData& data = rig.Data();
    const QStringList before = test::QcFlagLines(rig.main->QcFlags);
    QCOMPARE(before, test::QcFlagLinesCheckedNow(*rig.main));
    // MW-10's internal standard is flagged for its response; integrated again from DATA.MS its
    // response, and so the flag's value, changes.
    TDataFile* run = nullptr;
    for (TDataFile* f : data) {
        if (ExtractFileBaseName(f->FileName) == "017_MW-10") {
            run = f;
        }
    }
    QVERIFY(run != nullptr);
    const auto& names = data.Compound;
    const auto istd = std::find(names.begin(), names.end(), "1,4-Dichlorobenzene-d4");
    QVERIFY(istd != names.end());
    const int column = rig.BandColumn(static_cast<int>(istd - names.begin()));
    rig.commands->Grid().SetSelection({column, rig.RowOf(run), column, rig.RowOf(run)});
    rig.commands->ActionIntegrateCompounds->trigger();
    QVERIFY2(rig.standin.Log().contains("INTQUANT"), qPrintable(rig.standin.Log()));
    const QStringList after = test::QcFlagLinesCheckedNow(*rig.main);
    QVERIFY(after != before);
    QCOMPARE(test::QcFlagLines(rig.main->QcFlags), after);
}

void MainCommandsStandinTest::ctrlArrowsRunQEditOrNothing() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TCommandGrid& grid = rig.commands->Grid();
    const int last = rig.commands->Layout().RowCount() - 1;
    // Nothing on the last row going down, nothing on the first compound going left.
    grid.MoveCurrentCell(last, 1);
    rig.commands->ActionDown->trigger();
    QCOMPARE(grid.CurrentRow(), last);
    // This is the second column of the first band: Ctrl+Left steps by compound, so it must not
    // settle for the cell to the left.
    grid.MoveCurrentCell(3, rig.BandColumn(0) + 1);
    rig.commands->ActionLeft->trigger();
    // The log keeps growing, so this one check covers both the Down and the Left above and has to
    // come before the Right that does send something.
    QVERIFY2(!rig.standin.Log().contains("COMMAND"), qPrintable(rig.standin.Log()));
    // From a sample column Ctrl+Right opens the first compound in QEdit.
    grid.MoveCurrentCell(3, 1);
    rig.commands->ActionRight->trigger();
    QCOMPARE(grid.CurrentColumn(), rig.BandColumn(0));
    QVERIFY2(rig.standin.Log().contains("QEDIT"), qPrintable(rig.standin.Log()));
    QCOMPARE(rig.commands->Runner().CompoundList, std::vector<int>{1});
    // Row 3 is the second run, since runs start on row 2: 3 - 2 = 1.
    QCOMPARE(rig.commands->Runner().DataFileList[0], rig.Data()[1]);
}

void MainCommandsStandinTest::refusedDataFolderNameSendsNothing() {
    Rig rig;
    QVERIFY(rig.started);
    rig.OpenAllData();
    TDataFile* f = rig.Data()[0];
    const std::string saved = f->FileName;
    // The quote and semicolon would end a quoted name in a command line and let the rest read as a
    // command of its own. Only the name in memory changes.
    f->FileName = saved + "\"; abort";
    rig.commands->Grid().SetSelection({rig.BandColumn(0), 2, rig.BandColumn(0), 2});
    rig.commands->ActionDeleteCompounds->trigger();
    // Restored before the checks, because a failing check returns from the test at once.
    f->FileName = saved;
    QCOMPARE(rig.messages.size(), 1);
    QVERIFY2(rig.messages[0].contains("abort"), qPrintable(rig.messages[0]));
    QVERIFY(!rig.standin.Log().contains("COMMAND"));
}

void MainCommandsStandinTest::abortDuringALongRunHidesTheGridsUntilTheEnd() {
    Rig rig(true, 700);
    QVERIFY(rig.started);
    rig.OpenAllData();
    TChromGrid chrom;
    chrom.Rebuild(rig.main->Data(), &rig.main->Columns, TChromSwitches{});
    rig.main->SetChromPageWidget(&chrom);
    rig.commands->SetChromView(&chrom, 0, chrom.GridModel().Layout().CF + 1);
    rig.main->pcMain->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(rig.main.get()));
    // The grid has to be visible before the run, otherwise finding it hidden during the run would
    // prove nothing.
    QVERIFY(chrom.isVisible());
    // Rows 2 to 9 are eight runs, which is why the progress text below ends in " of 8".
    rig.commands->Grid().SetSelection({1, 2, 1, 9});
    bool hiddenDuringRun = false;
    QString progress;
    QTimer poll;
    // The click on the quantitate button returns only when the run is over, so this handler does
    // its work from the events handled meanwhile and the timer must start before the click.
    connect(&poll, &QTimer::timeout, [&] {
        TfmProcess& w = rig.commands->RunnerWindow();
        const QString text = w.MessageLabel()->text();
        // Acts once, on the first progress text seen in the visible runner window; a filled
        // `progress` makes later ticks return, so Abort is clicked a single time.
        if (!progress.isEmpty() || !w.isVisible() || !text.endsWith(" of 8")) {
            return;
        }
        progress = text;
        hiddenDuringRun = !chrom.isVisible();
        const QString dir = qEnvironmentVariable("SORVANE_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QPixmap shot = rig.main->grab();
            QPainter painter(&shot);
            // Grabbing the main window may not include the runner window, so its picture is
            // painted on top at its place.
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
    // Fails when the handler never saw the run, which would otherwise look like a grid that was
    // not hidden.
    QVERIFY2(progress.endsWith(" of 8"), qPrintable(progress));
    QVERIFY(hiddenDuringRun);
    // isHidden tells whether the grid itself is still hidden; isVisible would also be false merely
    // because another page is in front.
    QVERIFY(!chrom.isHidden()); // shown again (the refresh afterwards returns to the data page)
    const QString log = rig.standin.Log();
    QVERIFY2(log.contains("ABORT"), qPrintable(log));
    // The run must stop before its last file, so an Abort that is logged but has no effect fails
    // here.
    QVERIFY2(!log.contains("PROGRESS 8 of 8"), qPrintable(log));
    QVERIFY(!rig.commands->RunnerWindow().isVisible());
}

QTEST_MAIN(MainCommandsStandinTest)
#include "MainCommandsStandinTest.moc"
