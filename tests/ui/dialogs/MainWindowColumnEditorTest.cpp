// SPDX-License-Identifier: MIT
// "Editor ..." of the main window's configuration box: the editor opens on the box's path, and
// the window takes the editor's path, reloads its column set and keeps the editor's geometry.
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "columns/Columns.h"
#include "support/FakeFileDialogs.h"
#include "support/MainWindowFixture.h"
#include "ui/dialogs/ColumnEditorDialog.h"
#include "ui/dialogs/ColumnEditorModel.h"
#include "ui/dialogs/MainWindowDialogs.h"
#include "ui/widgets/ConfigurationBox.h"

using namespace sorvane;
using namespace sorvane::ui;

// Runs one complete editing session from the box's "Editor ..." menu item and checks what the
// window holds afterwards. The single test sets a configuration path, finds the item by its text
// and queues a lambda that plays the user inside the modal editor. The lambda passes the opening
// path and the new first row out through captured locals, which are compared once the editor has
// closed. Fake file dialogs answer the save question, so they are attached before the item is
// triggered.
class MainWindowColumnEditorTest : public QObject {
    Q_OBJECT

  private slots:
    void editorItemOpensTheEditorAndTheWindowTakesItsFile() {
        sorvane::test::DemoScratch demo;
        sorvane::test::WindowUnderTest w(demo.settingsFile(), {demo.data(), demo.method()});
        sorvane::ui::test::FakeFileDialogs dialogs;
        AttachColumnEditor(*w.window, dialogs);
        ConfigurationBox* box = w.window->ColumnConfiguration;
        box->setPath(demo.path("settings/Default.col"));

        QAction* editorItem = nullptr;
        for (QAction* action : box->menu()->actions()) {
            if (action->text() == "Editor ...") {
                editorItem = action;
            }
        }
        QVERIFY(editorItem != nullptr && editorItem->isEnabled());

        const QString saved = demo.path("mine.col");
        QString openedOn;
        QString firstRow;
        // The user moves the last row to the top, saves as mine.col and closes.
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<ColumnEditorDialog*>(QApplication::activeModalWidget());
            QVERIFY(editor != nullptr);
            // The rows may arrive after the dialog is up, so wait for them before rowCount() - 1
            // is used as a row.
            QTRY_VERIFY(editor->model()->rowCount() > 0);
            openedOn = editor->box()->path();
            ColumnEditorModel& m = *editor->model();
            QVERIFY(m.moveRows({}, m.rowCount() - 1, 1, {}, 0));
            firstRow = m.index(0, 0).data().toString();
            // saveAs() takes its path from this queue, so the answer has to be there first.
            dialogs.fileAnswers << saved;
            editor->saveAs();
            editor->resize(700, 444);
            editor->reject();
        });
        // The checks below need the queued lambda to have run, so trigger() must stay in the
        // editor's modal loop until reject().
        editorItem->trigger();

        QCOMPARE(openedOn, demo.path("settings/Default.col"));
        QCOMPARE(box->path(), saved);
        QVERIFY(!box->isWarning());
        QCOMPARE(QString::fromStdString(w.window->Columns.AllColumns[0]->Name()), firstRow);
        QCOMPARE(w.window->Settings().intValue("fmColumnEditor.PropSaver", "Height", 0), 444);
    }
};

QTEST_MAIN(MainWindowColumnEditorTest)
#include "MainWindowColumnEditorTest.moc"
