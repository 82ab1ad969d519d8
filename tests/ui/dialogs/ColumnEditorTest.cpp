// SPDX-License-Identifier: MIT
// The column set editor: its grid, the editor load and save, the refused formats and the
// surplus sections of a file written by a larger catalogue.
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "columns/ColumnCatalogue.h"
#include "columns/Columns.h"
#include "datafolder/IniFile.h"
#include "export/TextExporter.h"
#include "model/DataFileList.h"
#include "support/DialogFixtures.h"
#include "support/FakeFileDialogs.h"
#include "ui/dialogs/ColumnEditorDialog.h"
#include "ui/dialogs/ColumnEditorModel.h"
#include "ui/settings/SettingsStore.h"
#include "ui/widgets/ConfigurationBox.h"

using namespace sorvane;
using namespace sorvane::ui;
using namespace sorvane::ui::test;

namespace {

// Drives the column set editor through its public calls and judges it by the grid model, the saved
// file and what the fake file dialogs recorded. A typical test loads the defaults with an empty
// path, changes cells or row order through the model, saves to a .col file in a temporary folder
// and reads that back into a fresh TColumns, so the check doesn't lean on the editor's own state.
// RowOf() looks a row up by name at the moment of asking, because drags renumber rows, and gives
// -1 for an unknown name. Describe() flattens a configuration to text for comparing two at once.
int RowOf(const ColumnEditorModel& model, const QString& name) {
    for (int r = 0; r < model.rowCount(); ++r) {
        if (model.index(r, ColumnEditorModel::ColName).data().toString() == name) {
            return r;
        }
    }
    return -1;
}

// Keeps the order of the list, so two selections holding the same columns in a different order
// compare as different.
QStringList Names(const TColumnList& list) {
    QStringList names;
    for (const TColumn* column : list) {
        names << QString::fromStdString(column->Name());
    }
    return names;
}

// Everything a configuration decides, as text: catalogue order with captions and formats, then
// the five selections.
QStringList Describe(const TColumns& set) {
    QStringList lines;
    for (const TColumn* column : set.AllColumns) {
        lines << QString::fromStdString(column->Name() + "|" + column->Caption + "|" +
                                        column->Format);
    }
    // An empty selection still adds a line, an empty one, so the last five lines keep their
    // meaning and a mismatch index points at the right selection.
    for (const TColumnList* list :
         {&set.DataFixedColumns, &set.ChromFixedColumns, &set.DataSampleColumns,
          &set.CompoundColumns, &set.OutputColumns}) {
        lines << Names(*list).join(",");
    }
    return lines;
}

// Drags row `from` of the grid and drops it before row `to`, as the view does.
void DragRow(ColumnEditorModel& model, int from, int to) {
    // Two cells of the same row go in, as from a selection across columns, and the row must still
    // move once. The caller owns the mime data and the drop only reads it, hence the unique_ptr.
    std::unique_ptr<QMimeData> mime(model.mimeData({model.index(from, 0), model.index(from, 3)}));
    // A failed QVERIFY returns from this helper only; the test is marked as failed but its
    // remaining lines still run.
    QVERIFY(model.dropMimeData(mime.get(), Qt::CopyAction, to, 0, {}));
}

} // namespace

// The tests share one temporary folder, so each file name belongs to one test, and "gone.col" must
// not be created by any of them. Data rows of the same test save over the file of the row before.
class ColumnEditorTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    FakeFileDialogs dialogs_;

    QString path(const QString& name) const { return dir_.filePath(name); }

  private slots:
    // Qt Test runs this before each test function and each data row. It drops recorded messages
    // and queued answers, which the comparisons of whole message lists rely on.
    void init() { dialogs_ = FakeFileDialogs(); }

    void loadsOneHundredMillisecondsAfterShowing() {
        ColumnEditorDialog editor(dialogs_, nullptr);
        QCOMPARE(editor.windowTitle(), QString("Column set editor"));
        QCOMPARE(editor.minimumWidth(), 700);
        QCOMPARE(editor.maximumWidth(), 700);
        editor.loadFromFile({}); // the defaults
        editor.saveToFile(path("a.col"));
        ColumnEditorDialog second(dialogs_, nullptr);
        // prepare() fills the path box at once but leaves the grid empty. The rows arrive only
        // when the event loop runs, so nothing that processes events may come between this call
        // and the check for 0 rows; QTRY_COMPARE then runs the loop while it polls.
        second.prepare(path("a.col"));
        QCOMPARE(second.box()->path(), path("a.col"));
        QCOMPARE(second.model()->rowCount(), 0);
        QTRY_COMPARE(second.model()->rowCount(), kCatalogueSize);
        QVERIFY(!second.box()->isWarning());
    }

    void gridShowsCheckBoxesOnlyWhereAllowed() {
        ColumnEditorDialog editor(dialogs_, nullptr);
        editor.loadFromFile({});
        const ColumnEditorModel& m = *editor.model();
        const QStringList headers = {"Column",        "Title",        "Format",
                                     "Fixed columns", "Data columns", "Chrom columns",
                                     "Export columns"};
        for (int c = 0; c < headers.size(); ++c) {
            QCOMPARE(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
        }
        const int sample = RowOf(m, "DataFile");
        const int compound = RowOf(m, "CompoundName");
        // Counts through the enum values, so the four check columns must stay adjacent, with
        // ColFixed first and ColExport last.
        for (int c = ColumnEditorModel::ColFixed; c <= ColumnEditorModel::ColExport; ++c) {
            QVERIFY(m.isCheckCell(m.index(sample, c)));
        }
        QVERIFY(!m.isCheckCell(m.index(compound, ColumnEditorModel::ColFixed)));
        QVERIFY(!m.isCheckCell(m.index(compound, ColumnEditorModel::ColChrom)));
        QVERIFY(m.isCheckCell(m.index(compound, ColumnEditorModel::ColData)));
        // An invalid value makes the view draw no box at all, whereas Qt::Unchecked would draw an
        // empty box that looks clickable.
        QVERIFY(!m.index(compound, ColumnEditorModel::ColFixed).data(Qt::CheckStateRole).isValid());
        QCOMPARE(m.index(sample, ColumnEditorModel::ColFixed).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked)); // DataFile is a default fixed column
        QVERIFY(m.flags(m.index(sample, ColumnEditorModel::ColTitle)) & Qt::ItemIsEditable);
        QVERIFY(m.flags(m.index(sample, ColumnEditorModel::ColFormat)) & Qt::ItemIsEditable);
        QVERIFY(!(m.flags(m.index(sample, ColumnEditorModel::ColName)) & Qt::ItemIsEditable));
        // Light green for sample columns, pink for compound columns, each mixed with button face.
        QCOMPARE(m.index(sample, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(192, 239, 192));
        QCOMPARE(m.index(compound, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(247, 216, 221));
        // The tint belongs to the name cell; the title cell beside it stays white.
        QCOMPARE(m.index(compound, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    }

    void draggingARowToTheTopMakesItFirstEverywhere_data() {
        QTest::addColumn<QString>("name");
        // The strings must equal the keys of the lists table in the test below, since they are
        // matched by text.
        QTest::addColumn<QStringList>("selections"); // the selections it heads afterwards
        QTest::newRow("sample column")
            << "SampleName" << QStringList{"DataSampleColumns", "OutputColumns"};
        QTest::newRow("compound column")
            << "ReviewElseFinalConcentration" << QStringList{"CompoundColumns", "OutputColumns"};
    }
    void draggingARowToTheTopMakesItFirstEverywhere() {
        QFETCH(QString, name);
        QFETCH(QStringList, selections);
        ColumnEditorDialog editor(dialogs_, nullptr);
        editor.loadFromFile({});
        const int row = RowOf(*editor.model(), name);
        // Rules out both -1, an unknown name, and 0, a column that already leads, where the drag
        // would prove nothing.
        QVERIFY(row > 0);
        DragRow(*editor.model(), row, 0);
        QCOMPARE(RowOf(*editor.model(), name), 0);
        QVERIFY(editor.saveToFile(path("drag.col")));
        TColumns set;
        QVERIFY(set.LoadFromFile(path("drag.col").toStdString()));
        QCOMPARE(QString::fromStdString(set.AllColumns[0]->Name()), name);
        const std::pair<const char*, const TColumnList*> lists[] = {
            {"DataFixedColumns", &set.DataFixedColumns},
            {"ChromFixedColumns", &set.ChromFixedColumns},
            {"DataSampleColumns", &set.DataSampleColumns},
            {"CompoundColumns", &set.CompoundColumns},
            {"OutputColumns", &set.OutputColumns}};
        // Compares in both directions: the column must head each selection named in the data row
        // and must not head the others. An empty selection counts as not headed. SampleName, for
        // instance, has to lead DataSampleColumns and OutputColumns but neither of the fixed lists
        // nor CompoundColumns.
        for (const auto& [key, list] : lists) {
            const bool heads =
                list->Count() > 0 && QString::fromStdString((*list)[0]->Name()) == name;
            QCOMPARE(heads, selections.contains(key));
        }
    }

    void draggingSeveralRowsKeepsTheirOrder() {
        ColumnEditorDialog editor(dialogs_, nullptr);
        editor.loadFromFile({});
        ColumnEditorModel& m = *editor.model();
        const QString a = m.index(5, 0).data().toString();
        const QString b = m.index(9, 0).data().toString();
        // The cells are passed with row 9 before row 5, as a selection made from the bottom up
        // would give them. The rows must land in grid order all the same: old row 5 at 1, old row
        // 9 at 2.
        std::unique_ptr<QMimeData> mime(m.mimeData({m.index(9, 0), m.index(5, 0)}));
        QVERIFY(m.dropMimeData(mime.get(), Qt::CopyAction, 1, 0, {}));
        QCOMPARE(m.index(1, 0).data().toString(), a);
        QCOMPARE(m.index(2, 0).data().toString(), b);
        QCOMPARE(m.rowCount(), kCatalogueSize);
        std::unique_ptr<QMimeData> down(m.mimeData({m.index(1, 0), m.index(2, 0)}));
        // The target counts rows before the move. Taking rows 1 and 2 out from above row 20 shifts
        // the gap up by two, so the pair lands at 18 and 19 and the old row 20 stays at 20.
        QVERIFY(m.dropMimeData(down.get(), Qt::CopyAction, 20, 0, {}));
        QCOMPARE(m.index(18, 0).data().toString(), a);
        QCOMPARE(m.index(19, 0).data().toString(), b);
    }

    void uncheckingEveryExportBoxGivesExportsWithoutColumns() {
        ColumnEditorDialog editor(dialogs_, nullptr);
        editor.loadFromFile({});
        ColumnEditorModel& m = *editor.model();
        // The "Off" item of the grid's popup on a selection of the whole column.
        QModelIndexList cells;
        for (int r = 0; r < m.rowCount(); ++r) {
            // The name cells have no check box. They are in the list because a selection may
            // include them, and setChecked() has to pass over them.
            cells << m.index(r, ColumnEditorModel::ColExport) << m.index(r, 0);
        }
        m.setChecked(cells, false);
        QVERIFY(editor.saveToFile(path("noexport.col")));
        TColumns set;
        set.LoadFromFile(path("noexport.col").toStdString());
        QCOMPARE(set.OutputColumns.Count(), 0);
        QVERIFY(set.DataSampleColumns.Count() > 0); // the other boxes are untouched
        // With no output columns and no data files only the line end of the header line is left.
        QCOMPARE(BuildTextExport(TDataFileList(), set, {}), std::string("\r\n"));
    }

    void saveAndReloadReproduceTheConfiguration() {
        ColumnEditorDialog editor(dialogs_, nullptr);
        editor.loadFromFile({});
        ColumnEditorModel& m = *editor.model();
        // The first drag puts row 40 at 2 and pushes the old row 2 down to 3. The second picks up
        // that row and drops it before 70, where it ends at 69, as its own removal shifts the
        // target by one. One move goes up and one down.
        DragRow(m, 40, 2);
        DragRow(m, 3, 70);
        // The umlaut shows whether a caption outside ASCII survives the file's encoding.
        m.setData(m.index(4, ColumnEditorModel::ColTitle), "Run ä", Qt::EditRole);
        m.setData(m.index(4, ColumnEditorModel::ColFormat), "%-12s", Qt::EditRole);
        // Rows 4 to 8 hold whatever columns the drags left there. The test compares the results
        // with each other and not with fixed names, so it doesn't matter which columns these are.
        m.setChecked(
            {m.index(6, ColumnEditorModel::ColData), m.index(7, ColumnEditorModel::ColExport)},
            true);
        m.setChecked(
            {m.index(8, ColumnEditorModel::ColChrom), m.index(0, ColumnEditorModel::ColFixed)},
            false);
        QVERIFY(editor.saveToFile(path("round.col")));
        const QStringList saved = Describe(editor.columns());
        TColumns set;
        set.LoadFromFile(path("round.col").toStdString());
        QCOMPARE(Describe(set), saved);
        ColumnEditorDialog again(dialogs_, nullptr);
        QVERIFY(again.loadFromFile(path("round.col")));
        QCOMPARE(Describe(again.columns()), saved);
        QVERIFY(again.saveToFile(path("round2.col")));
        // Saving a configuration that was just loaded must give the same bytes, so repeated
        // loading and saving doesn't slowly change a file.
        QCOMPARE(ReadAll(path("round2.col")), ReadAll(path("round.col")));
    }

    void savingOverALargerCatalogueKeepsItsSurplusSections() {
        QByteArray text;
        // Writes two sections more than the catalogue has columns. Saving rewrites sections 0 to
        // kCatalogueSize - 1, while the two numbered kCatalogueSize and kCatalogueSize + 1 and the
        // foreign [Notes] section must come through untouched.
        for (int p = 0; p < kCatalogueSize + 2; ++p) {
            text += "[" + QByteArray::number(p) + "]\r\nName=Future" + QByteArray::number(p) +
                    "\r\nCaption=F\r\nOutputColumns=1\r\n";
        }
        text += "[Notes]\r\nWho=lab\r\n";
        WriteAll(path("big.col"), text);
        ColumnEditorDialog editor(dialogs_, nullptr);
        QVERIFY(editor.loadFromFile(path("big.col"))); // no name matches: the defaults
        QVERIFY(editor.saveToFile(path("big.col")));
        TMemIniFile ini(path("big.col").toStdString());
        for (int p : {kCatalogueSize, kCatalogueSize + 1}) {
            const std::string section = std::to_string(p);
            QCOMPARE(ini.ReadString(section, "Name", ""), "Future" + section);
            QCOMPARE(ini.ReadString(section, "OutputColumns", ""), std::string("1"));
        }
        QCOMPARE(ini.ReadString("Notes", "Who", ""), std::string("lab"));
        // Section 0 read "Future0" before; now it names the editor's first column, which proves
        // that the save did rewrite the low sections.
        QCOMPARE(ini.ReadString("0", "Name", ""), editor.columns().AllColumns[0]->Name());
    }

    void refusedFormatsAreShownAndSavedAsTyped_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("format");
        // Whether the format suits the value type of its column. In printf terms %d reads an
        // integer where a real is passed, %n writes through a pointer, a second %f has no argument
        // and %ls expects wide text; a date-time takes a pattern instead of a placeholder.
        QTest::addColumn<bool>("accepted");
        QTest::newRow("real %.2f") << "FinalConcentration"
                                   << "%.2f" << true;
        QTest::newRow("real %d") << "FinalConcentration"
                                 << "%d" << false;
        QTest::newRow("real %n") << "FinalConcentration"
                                 << "%n" << false;
        QTest::newRow("real two placeholders") << "FinalConcentration"
                                               << "%f %f" << false;
        QTest::newRow("text %s") << "SampleName"
                                 << "[%s]" << true;
        QTest::newRow("text %ls") << "SampleName"
                                  << "%ls" << false;
        QTest::newRow("date-time") << "AcqTime"
                                   << "dd.mm.yyyy hh:nn" << true;
        QTest::newRow("date-time %s") << "AcqTime"
                                      << "%s" << false;
    }
    void refusedFormatsAreShownAndSavedAsTyped() {
        QFETCH(QString, column);
        QFETCH(QString, format);
        QFETCH(bool, accepted);
        ColumnEditorDialog editor(dialogs_, nullptr);
        editor.loadFromFile({});
        ColumnEditorModel& m = *editor.model();
        const int row = RowOf(m, column);
        const QModelIndex cell = m.index(row, ColumnEditorModel::ColFormat);
        // The edit succeeds even for a refused format. Refusal shows in formatAccepted(), the tool
        // tip and the text colour, but the typed text stays in the cell and goes to the file.
        QVERIFY(m.setData(cell, format, Qt::EditRole));
        QCOMPARE(m.formatAccepted(row), accepted);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), accepted ? QString() : "Format error");
        // An accepted cell returns no colour, which leaves the view to use its normal one.
        QCOMPARE(cell.data(Qt::ForegroundRole).isValid(), !accepted);
        QCOMPARE(cell.data().toString(), format);
        QVERIFY(editor.saveToFile(path("fmt.col")));
        TColumns set;
        set.LoadFromFile(path("fmt.col").toStdString());
        QCOMPARE(QString::fromStdString(set.FindByName(column.toStdString())->Format), format);
    }

    void aMissingFileIsReportedAndTinted() {
        ColumnEditorDialog editor(dialogs_, nullptr);
        QVERIFY(!editor.loadFromFile(path("gone.col")));
        QCOMPARE(dialogs_.messages,
                 QStringList{"Can not find column configuration file\n\n" + path("gone.col")});
        QVERIFY(editor.box()->isWarning());
        // The load returns false yet still fills the grid, so the editor can be used after the
        // message.
        QCOMPARE(editor.model()->rowCount(), kCatalogueSize); // the defaults
    }

    void openAndSaveAsGoThroughTheFileDialogs() {
        ColumnEditorDialog editor(dialogs_, nullptr);
        editor.loadFromFile({});
        // Makes the saved file differ from the defaults. Without this the last part could not tell
        // a file that was opened from the defaults already in the grid.
        DragRow(*editor.model(), 10, 0);
        const QString first = editor.model()->index(0, 0).data().toString();
        // Answers are queued before the call that asks for them, because saveAs() and openFile()
        // ask and go on within the same call.
        dialogs_.fileAnswers << path("saved.col");
        editor.saveAs();
        QCOMPARE(editor.box()->path(), path("saved.col"));
        QVERIFY(!editor.box()->isWarning());
        dialogs_.fileAnswers << QString(); // cancelled: nothing changes
        editor.saveAs();
        QCOMPARE(editor.box()->path(), path("saved.col"));

        ColumnEditorDialog other(dialogs_, nullptr);
        other.loadFromFile({});
        dialogs_.fileAnswers << path("saved.col");
        other.openFile();
        QCOMPARE(other.box()->path(), path("saved.col"));
        QCOMPARE(other.model()->index(0, 0).data().toString(), first);
        QCOMPARE(dialogs_.fileStarts.last(), QString()); // started at the empty box
    }

    void geometryIsKeptInTheSettings() {
        SettingsStore store;
        // The file doesn't exist yet, so the result isn't checked; the call tells the store where
        // to write.
        store.load(path("Sorvane.XML"));
        {
            ColumnEditorDialog editor(dialogs_, &store);
            editor.resize(700, 333);
            editor.reject();
        }
        QCOMPARE(store.intValue("fmColumnEditor.PropSaver", "Height", 0), 333);
        // A second store can know the height only from the file, so this proves that closing the
        // editor wrote it to disk and not just to memory.
        SettingsStore reread;
        QVERIFY(reread.load(path("Sorvane.XML")));
        ColumnEditorDialog again(dialogs_, &reread);
        QCOMPARE(again.height(), 333);
        QCOMPARE(again.width(), 700);
    }
};

QTEST_MAIN(ColumnEditorTest)
#include "ColumnEditorTest.moc"
