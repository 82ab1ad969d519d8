// SPDX-License-Identifier: MIT
// What the main window tells of a ChemStation command once it has run: the log lines and the
// message box of a command not sent, aborted or not acknowledged, and the refresh afterwards.
#include "chemstation/RunReport.h"
#include "datafolder/Log.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainWindow.h"

namespace sorvane::ui {

bool TMainCommands::ReportRun() {
    const TRunReport report = runner_->LastRun();
    if (report.Outcome == TRunOutcome::None) {
        return true;
    }
    runner_->ClearLastRun();
    anySent_ = anySent_ || report.Sent();
    TLog& log = main_.Log();
    if (!report.AbortError.empty()) {
        log.Write(report.Status + ": the abort flag could not be written: " + report.AbortError);
    }
    const std::string line = RunOutcomeLine(report);
    if (line.empty()) {
        return true;
    }
    log.Write(line);
    QString text = QString::fromStdString(line);
    if (report.Sent()) {
        TLogIndent indent(log);
        text += QStringLiteral("\n");
        for (const std::string& changed : ChangedFileLines(report)) {
            log.Write(changed);
            text += QStringLiteral("\n") + QString::fromStdString(changed);
        }
    }
    // The runner's window told why a command was not sent until Abort was pressed, and an
    // Abort is the analyst's own; a failure they have not seen gets a message box.
    const bool seen = report.Outcome == TRunOutcome::Aborted ||
                      (report.Outcome == TRunOutcome::NotSent && report.Shown);
    if (!seen && ShowMessage) {
        ShowMessage(text);
    }
    return report.Outcome != TRunOutcome::NotSent;
}

void TMainCommands::RefreshAfterRun() {
    // Only a command that reached Data Analysis may have changed files on disk.
    if (anySent_) {
        main_.Refresh();
    }
}

} // namespace sorvane::ui
