// SPDX-License-Identifier: MIT
#include "chemstation/ProcessRunner.h"

#include "chemstation/ProgressFile.h"
#include "datafolder/XFQuant.h"
#include "model/Data.h"
#include "model/DataFile.h"
#include "platform/DirectoryList.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "platform/WindowLookup.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace sorvane {

namespace {

// Runs a macro in Data Analysis and reports how the run ended. ShowModal resets the per-run state
// and blocks in the host's modal loop; the first timer tick enters SendCommand, which writes the
// macro file and executes the command over DDE. While that call waits, pumped events re-enter the
// class: further ticks show progress, and an abort click leaves a flag in the progress file.
// FinishReport then builds the report from the flags collected on the way, not from the modal
// result.
constexpr int kFirstTickMs = 200;
constexpr int kProgressTickMs = 1000;
constexpr const char* kDataAnalysisTitle = "Data Analysis";
constexpr const char* kTopic = "CPWAIT";

// An empty temp folder gives the bare name, which resolves against the working directory. A
// trailing forward slash counts as a separator too, so C:/TMP/ gets no second one.
std::string InTempFolder(const char* name) {
    std::string folder = platform::TempFolder();
    if (folder.empty()) {
        return name;
    }
    if (folder.back() != platform::PathSeparator() && folder.back() != '/') {
        folder += platform::PathSeparator();
    }
    return folder + name;
}

bool BreaksQuotedString(std::string_view s) {
    return s.find_first_of("\"\r\n") != std::string_view::npos;
}

} // namespace

TProcessRunner::TProcessRunner(TDdeMgr& mgr, TProcessHost& host, const std::string& ddeApp)
    : DdeApp(ddeApp.empty() ? std::string("MSDA") : ddeApp),
      MacroFileName(InTempFolder(kMacroFileName)),
      ProgressFileName(InTempFolder(kProgressFileName)),
      QEditIniFileName(InTempFolder(kQEditIniFileName)),
      RefreshDataFile([](TDataFile& dataFile) { dataFile.Refresh(); }), mgr_(mgr), host_(host) {}

TProcessRunner::~TProcessRunner() {
    try {
        WriteUseQQE(QEditIniFileName, 1);
    } catch (const std::exception&) {
        // the program is ending; nothing can be reported any more
    }
}

void TProcessRunner::Clear() {
    DataFileList.Clear();
    CompoundList.clear();
}

std::string TProcessRunner::MacroCommand() const {
    const std::optional<std::string> name = platform::Utf8ToAnsiExact(MacroFileName);
    if (!name || BreaksQuotedString(*name)) {
        throw MacroInputError("The TMP folder name holds a double quote, a line break or "
                              "characters that the ANSI code page cannot represent: " +
                              platform::ValidUtf8(MacroFileName));
    }
    return "MACRO \"" + *name + "\",GO";
}

std::string TProcessRunner::MacroFileText() const {
    std::string text;
    for (const std::string& line : Macro) {
        const std::optional<std::string> ansi = platform::Utf8ToAnsiExact(line);
        if (!ansi) {
            throw MacroInputError("The macro line holds characters that the ANSI code page "
                                  "cannot represent: " +
                                  platform::ValidUtf8(line));
        }
        text += *ansi;
        text += "\r\n";
    }
    return text;
}

void TProcessRunner::SetMessage(const std::string& text) {
    message_ = text;
    host_.SetMessage(text);
}

int TProcessRunner::ShowModal(const std::string& text) {
    modalResult_ = kModalNone;
    commandSent_ = false;
    lastExecuteError_ = 0;
    executeOk_ = false;
    abortPressed_ = false;
    notSentReason_.clear();
    report_ = TRunReport{};
    report_.Status = text;
    timesBefore_.clear();
    // Every run starts without an abort flag: a progress file that cannot be deleted would
    // abort this run at its first data file (or never let it be aborted), so it does not start.
    std::string why;
    if (!platform::DeleteFileIfPresent(ProgressFileName, &why)) {
        SetMessage("The progress file cannot be deleted, the command is not run: " +
                   ProgressFileName + " (" + why + ")");
        NotSentBecause(message_);
        FinishReport();
        return kModalCancel;
    }
    if (DataSet != nullptr) {
        // The baseline has to be taken before the modal loop can send anything, because
        // FinishReport finds changed files by comparing against it.
        timesBefore_ = DataSetFileTimes(*DataSet);
    }
    host_.SetNavigationEnabled(false);
    SetMessage(text);
    host_.SetTimer(true, kFirstTickMs);
    report_.Shown = true;
    const int result = host_.RunModal();
    FinishReport();
    if (commandSent_) {
        // A command that was not sent changed nothing: the QEdit data file waits for the next.
        RefreshQEditDataFile();
    }
    host_.SetNavigationEnabled(true);
    return result;
}

// Once the command is out, later errors no longer count as a reason for not sending.
void TProcessRunner::NotSentBecause(const std::string& reason) {
    if (!commandSent_) {
        notSentReason_ = reason;
    }
}

void TProcessRunner::FinishReport() {
    TRunReport& r = report_;
    if (!commandSent_) {
        r.Outcome = TRunOutcome::NotSent;
        // A recorded reason outranks the abort: after a failed connection the user presses Abort
        // to leave, and the report still names the connection.
        r.Reason = !notSentReason_.empty() ? notSentReason_
                   : abortPressed_         ? std::string(kAbortedBeforeSending)
                                           : message_;
        return;
    }
    // Compared before the outcome is decided, so a run that was not acknowledged still lists the
    // files that changed.
    if (DataSet != nullptr) {
        r.ChangedFiles = ChangedFiles(timesBefore_, DataSetFileTimes(*DataSet));
    }
    if (!executeOk_) {
        r.Outcome = TRunOutcome::NotAcknowledged;
        r.Reason = lastExecuteError_ != 0 ? DdeErrorText(lastExecuteError_)
                                          : std::string("the conversation was busy or closed");
        return;
    }
    if (!abortPressed_) {
        r.Outcome = TRunOutcome::Done;
        return;
    }
    r.Outcome = TRunOutcome::Aborted;
    int position = 0;
    int count = 0;
    // At position 3 of 5, two files are done; if the third file's results changed since the
    // baseline, Done becomes 3. Without a readable position, Done and Count keep the values from
    // the report's reset.
    if (ParseProgressPosition(ReadProgressText(ProgressFileName, ""), &position, &count)) {
        // The macro stops at the progress step of data file `position`, before working on it;
        // when its results changed, the run had got past that step before the flag was seen.
        r.Done = position - 1;
        r.Count = count;
        if (static_cast<std::size_t>(position) <= DataFileList.size()) {
            const TDataFile* df = DataFileList[static_cast<std::size_t>(position) - 1];
            const std::string& res = df->QuantRes->FileName();
            if (std::find(r.ChangedFiles.begin(), r.ChangedFiles.end(), res) !=
                r.ChangedFiles.end()) {
                r.Done = position;
            }
        }
    }
}

void TProcessRunner::TimerProcessTimer() {
    if (InTimerProcess) {
        // The current message is the fallback, so the label stays as it is while the progress file
        // has no Text value.
        SetMessage(ReadProgressText(ProgressFileName, message_));
        return;
    }
    if (modalResult_ != kModalNone) {
        // Aborted before the first tick: the command is not sent at all.
        host_.SetTimer(false, kFirstTickMs);
        return;
    }
    // Must be set before sending: the DDE wait pumps events, and a tick arriving then would
    // otherwise send the command a second time.
    InTimerProcess = true;
    try {
        SendCommand();
    } catch (const std::exception& e) {
        SetMessage(e.what());
        NotSentBecause(e.what());
    }
    host_.SetTimer(true, kFirstTickMs);
    host_.SetTimer(false, kFirstTickMs);
    InTimerProcess = false;
}

void TProcessRunner::SendCommand() {
    // The command quotes the macro file name; a name that would end that string is not sent.
    std::string command;
    try {
        command = MacroCommand();
    } catch (const MacroInputError& e) {
        SetMessage(e.what());
        NotSentBecause(e.what());
        return;
    }
    // The text is built before the file is touched, so a line that does not convert throws with
    // the previous macro file intact; TimerProcessTimer catches it and records the reason.
    platform::WriteFileAtomically(MacroFileName, MacroFileText());
    bool found = false;
    for (const platform::TopLevelWindow& w : platform::FindWindowsByTitle(kDataAnalysisTitle)) {
        found = true;
        if (w.minimised) {
            platform::ActivateWindow(w);
        }
    }
    if (!found) {
        SetMessage(kUnableToConnect);
        NotSentBecause(kUnableToConnect);
        return;
    }
    TDdeClientConv conv(mgr_);
    conv.ExecTimeOut = ExecTimeOut;
    conv.ConnectMode = TDataMode::ddeManual;
    conv.SetLink(DdeApp, kTopic);
    conv.MessagePump = [this] { host_.ProcessMessages(); };
    if (conv.OpenLink()) {
        host_.SetTimer(true, kProgressTickMs);
        // Set before the execute, because an abort click handled during the wait reads it to
        // decide whether a failed flag write belongs in the report.
        commandSent_ = true;
        executeOk_ = conv.MyExecuteMacro(command, true);
        lastExecuteError_ = conv.LastError;
        // Ok here means only that the execute returned; a refusal or time-out reaches the report
        // through executeOk_ and lastExecuteError_.
        modalResult_ = kModalOk;
        host_.EndModal(kModalOk);
    } else {
        SetMessage(kUnableToConnect);
        NotSentBecause(kUnableToConnect);
    }
}

void TProcessRunner::ButtonAbortClick() {
    abortPressed_ = true;
    try {
        // The flag is a request that the macro acts on at a progress step; the DDE call itself is
        // not cancelled here.
        WriteProgressAbort(ProgressFileName);
    } catch (const std::exception& e) {
        SetMessage(e.what());
        if (commandSent_) {
            report_.AbortError = e.what();
        }
    }
    if (!InTimerProcess) {
        // Nothing has been sent yet: disarm the timer so that nothing will be.
        host_.SetTimer(false, kFirstTickMs);
    }
    modalResult_ = kModalCancel;
    host_.EndModal(kModalCancel);
}

void TProcessRunner::RefreshQEditDataFile() {
    // Membership is checked before the pointer is dereferenced, since the data set may no longer
    // hold the file that was opened earlier.
    if (DataSet != nullptr && QEditDataFile != nullptr && DataSet->IndexOf(QEditDataFile) >= 0) {
        if (RefreshDataFile) {
            RefreshDataFile(*QEditDataFile);
        }
        host_.RepaintGrids();
    }
    QEditDataFile = nullptr;
}

void TProcessRunner::BringMSDAToFront() {
    for (const platform::TopLevelWindow& w : platform::FindWindowsByTitle(kDataAnalysisTitle)) {
        platform::ActivateWindow(w);
    }
}

} // namespace sorvane
