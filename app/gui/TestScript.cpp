// SPDX-License-Identifier: MIT
#include "TestScript.h"

#include "ui/grids/DataGrid.h"
#include "ui/grids/DataGridModel.h"
#include "ui/mainwindow/MainWindow.h"

#include "datafolder/Log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace sorvane::ui {

namespace {

// Makes the same replacements as the table command's Cell, which keeps the two outputs comparable.
QString cell(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

class Script : public QObject {
  public:
    Script(TfmMain& window, DataGrid& grid, const QString& path)
        : QObject(&window), window_(&window), grid_(&grid), trace_(path + ".trace") {
        QFile file(path);
        // Without a script the timer is never started: the error is noted and the window stays
        // open.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            steps_.clear();
            note(QStringLiteral("error open %1: %2").arg(path, file.errorString()));
            return;
        }
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString step = line.trimmed();
            if (!step.isEmpty() && !step.startsWith(QLatin1Char('#'))) {
                steps_ << step;
            }
        }
        // note appends, so a trace left by an earlier run has to go first.
        QFile::remove(trace_);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(200);
    }

  private:
    // Opens and closes the trace for each line, so a test can read the results while the script is
    // still running. The program log and stderr get the same line.
    void note(const QString& line) {
        QFile out(trace_);
        if (out.open(QIODevice::Append | QIODevice::Text)) {
            out.write((line + QLatin1Char('\n')).toUtf8());
        }
        ProgramLog().Write("Test script: " + line.toStdString());
        std::fprintf(stderr, "sorvane: test script: %s\n", qPrintable(line));
    }

    // window_ turns null when the window is destroyed, so it is tested before it is used.
    bool idle() const {
        return window_ && window_->StartupDone() && !QApplication::activeModalWidget() &&
               !QApplication::activePopupWidget();
    }

    void tick() {
        // The timer keeps firing inside that nested loop; without this test the next step would
        // start before the current one had returned.
        if (running_) { // a step that opened a modal window runs its own event loop
            return;
        }
        // One busy tick starts the count again. Three quiet ticks of 200 ms make up the 600 ms a
        // step waits for.
        quietTicks_ = idle() ? quietTicks_ + 1 : 0;
        if (quietTicks_ < 3 || steps_.isEmpty()) {
            return;
        }
        // Reset for every attempt, so each step gets its own quiet period and wait-for looks for
        // its file only on every third quiet tick.
        quietTicks_ = 0;
        if (steps_.first().startsWith(QLatin1String("wait-for "))) {
            const QString file = steps_.first().section(QLatin1Char(' '), 1).trimmed();
            if (!QFile::exists(file)) {
                // The step stays at the head of the queue and is tried again later; there is no
                // time limit.
                return;
            }
        }
        const QString step = steps_.takeFirst();
        running_ = true;
        QString error;
        const bool ok = run(step, &error);
        running_ = false;
        note(ok ? QStringLiteral("ok ") + step : QStringLiteral("error %1: %2").arg(step, error));
        if (!ok) {
            // Replaces everything left with a single close. That step reports success, so an error
            // can't lead to another round.
            steps_ = QStringList{QStringLiteral("close")};
        }
        if (steps_.isEmpty()) {
            timer_.stop();
        }
    }

    static bool dump(const QString& path, const QString& text, QString* error) {
        QFile out(path);
        if (path.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = path.isEmpty() ? QStringLiteral("no file") : out.errorString();
            return false;
        }
        out.write(text.toUtf8());
        return true;
    }

    bool run(const QString& step, QString* error) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString rest = step.section(QLatin1Char(' '), 1).trimmed();
        if (verb == QLatin1String("dump-grid")) {
            return dump(rest, DataGridTexts(*grid_), error);
        }
        if (verb == QLatin1String("dump-boxes")) {
            return dump(rest, BoxTexts(*window_), error);
        }
        if (verb == QLatin1String("select-rows")) {
            bool okFirst = false, okLast = false;
            const int first = rest.section(QLatin1Char(' '), 0, 0).toInt(&okFirst);
            const int last = rest.section(QLatin1Char(' '), 1, 1).toInt(&okLast);
            const int rows = grid_->gridModel()->rowCount() - 2;
            if (!okFirst || !okLast || first < 1 || last < first || last > rows) {
                *error = QStringLiteral("rows must be 1 <= FIRST <= LAST <= %1").arg(rows);
                return false;
            }
            grid_->setFocus();
            grid_->setSelectionRect({1, first + 1, 1, last + 1});
            return true;
        }
        if (verb == QLatin1String("click")) {
            auto* button = window_->findChild<QAbstractButton*>(rest);
            if (button == nullptr || !button->isEnabled() || !button->isVisible()) {
                *error = button ? QStringLiteral("the button is disabled or hidden")
                                : QStringLiteral("no such button");
                return false;
            }
            button->click();
            return true;
        }
        if (verb == QLatin1String("wait-for")) {
            return true; // the file is there (tick waits for it)
        }
        if (verb == QLatin1String("close")) {
            window_->close();
            return true;
        }
        *error = QStringLiteral("unknown step");
        return false;
    }

    // Becomes null by itself when the window is destroyed; grid_ is a plain pointer without that
    // protection.
    QPointer<TfmMain> window_;
    DataGrid* grid_;
    QString trace_;
    QStringList steps_;
    QTimer timer_;
    int quietTicks_ = 0;
    bool running_ = false;
};

} // namespace

// Row 0 and row 1 are the two heading rows, so they come out first. Column 0 is left out, and
// every line ends with a line break, including the last.
QString DataGridTexts(const DataGrid& grid) {
    const DataGridModel& model = *grid.gridModel();
    QString text;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 1; column < model.columnCount(); ++column) {
            if (column > 1) {
                text += QLatin1Char('\t');
            }
            text += cell(QString::fromStdString(model.cellText(column, row)));
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString BoxTexts(const QWidget& window) {
    QString text;
    for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
        if (!box->objectName().isEmpty() && box->isVisible()) {
            const QRect r(box->mapToGlobal(QPoint(0, 0)), box->size());
            text += QStringLiteral("%1\t%2\t%3,%4,%5,%6\n")
                        .arg(box->objectName(), cell(box->text()))
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height());
        }
    }
    return text;
}

void StartTestScript(TfmMain& window, DataGrid& grid) {
    const QString path = qEnvironmentVariable("SORVANE_TEST_SCRIPT");
    if (!path.isEmpty()) {
        // Not deleted here: the constructor makes the window its parent, which ends its life with
        // the window's.
        new Script(window, grid, path);
    }
}

} // namespace sorvane::ui
