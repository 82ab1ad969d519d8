// SPDX-License-Identifier: MIT
#pragma once
// The command runner: hands a macro to Data Analysis and follows its progress.  This is the
// logic of the runner window TfmProcess without the window: a TProcessHost (the GUI's modal
// window, or TConsoleProcessHost for the command line and tests) shows the message, runs the
// timer, delivers Abort clicks and processes events while the DDE execute waits.
//
// A run: ShowModal deletes the progress file "~SVP.INI" and arms the timer (200 ms).  The first
// tick writes the macro file "~SV2.MAC" (ANSI, CR LF), looks for a window titled
// "Data Analysis" (restoring it when minimised), connects to service DdeApp, topic "CPWAIT", and
// executes MACRO "<macro file>",GO, waiting up to ExecTimeOut.  Ticks that arrive during that wait
// only show the progress file's "Text".  The acknowledgement (or the time-out) ends the run with
// kModalOk.  Without a window or connection the message becomes
// "Unable to connect to DataAnalysis" and the run waits for Abort (kModalCancel).
//
// Everything runs on one thread.  The command builders (ProcessCommands.cpp) are members too.
#include "chemstation/DdeClientConv.h"
#include "model/DataFileList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sorvane {

class TData;
class TDataFile;

inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

inline constexpr const char* kUnableToConnect = "Unable to connect to DataAnalysis";
inline constexpr const char* kWaitingForDataAnalysis = "Waiting for Data Analysis";

class TProcessRunner;

// The window side of a run.
class TProcessHost {
  public:
    virtual ~TProcessHost() = default;
    // The label lbMessage.
    virtual void SetMessage(const std::string& text) = 0;
    // TimerProcess: ticks call TProcessRunner::TimerProcessTimer every `intervalMs` while enabled
    // (the first tick `intervalMs` after enabling).
    virtual void SetTimer(bool enabled, int intervalMs) = 0;
    // Shows the window modally; returns once EndModal set a non-zero result, and returns it.
    // Abort clicks call TProcessRunner::ButtonAbortClick.
    virtual int RunModal() = 0;
    virtual void EndModal(int modalResult) = 0;
    // Delivers pending events (timer ticks, Abort) while the DDE execute waits.
    virtual void ProcessMessages() = 0;
    // The main window's four QEdit navigation buttons; repainting its grids.
    virtual void SetNavigationEnabled(bool /*enabled*/) {}
    virtual void RepaintGrids() {}
};

class TProcessRunner {
  public:
    // `ddeApp`: the service of Data Analysis (an empty text means "MSDA").  The file names are
    // formed in platform::TempFolder().  Neither `mgr` nor `host` is owned; both outlive it.
    TProcessRunner(TDdeMgr& mgr, TProcessHost& host, const std::string& ddeApp = "MSDA");
    // Writes "UseQQE" = 1 to QEDIT1.INI (a failure to write is ignored: the program is ending).
    ~TProcessRunner();
    TProcessRunner(const TProcessRunner&) = delete;
    TProcessRunner& operator=(const TProcessRunner&) = delete;

    std::string DdeApp;
    // The data file the last QEdit command opened; refreshed at the end of the next run.
    TDataFile* QEditDataFile = nullptr;
    bool InTimerProcess = false;
    std::string MacroFileName;
    std::string ProgressFileName;
    std::string QEditIniFileName;
    // The macro lines (UTF-8; written in the ANSI code page).
    std::vector<std::string> Macro;
    // The data files the next command works on (not owned).
    TDataFileList DataFileList;
    // 1-based compound numbers; empty: each data file's own SelectedCompounds.
    std::vector<int> CompoundList;
    // The loaded data set (the main window's), or null; not owned.
    TData* DataSet = nullptr;
    // The main window's "Use QEdit Window" check box, read by QEdit.
    bool UseQEditWindow = true;
    // Refreshes a data file after a run (RefreshQEditDataFile and the commands' follow-ups).
    // The owner installs the data file's own Refresh; an empty function refreshes nothing.
    std::function<void(TDataFile&)> RefreshDataFile;
    // Time-out of the execute in milliseconds (tests shorten it).
    std::uint32_t ExecTimeOut = 300000;

    // Runs the macro in `Macro` with `text` as the message; returns the modal result.
    int ShowModal(const std::string& text);
    // Empties DataFileList and CompoundList.
    void Clear();
    // The timer tick and the Abort click, called by the host.
    void TimerProcessTimer();
    void ButtonAbortClick();
    // Refreshes QEditDataFile when the data set holds it, repaints, and forgets it.
    void RefreshQEditDataFile();
    // Brings every window titled "... Data Analysis ..." to the front.
    void BringMSDAToFront();

    // The command text: MACRO "<MacroFileName in ANSI>",GO.
    std::string MacroCommand() const;
    // The macro file's content: every line in ANSI followed by CR LF.
    std::string MacroFileText() const;

    // What the last run did (for the command line and tests).
    bool CommandSent() const { return commandSent_; }
    std::uint32_t LastExecuteError() const { return lastExecuteError_; }
    const std::string& Message() const { return message_; }

  private:
    void SetMessage(const std::string& text);
    void SendCommand();

    TDdeMgr& mgr_;
    TProcessHost& host_;
    std::string message_;
    int modalResult_ = kModalNone;
    bool commandSent_ = false;
    std::uint32_t lastExecuteError_ = 0;
};

} // namespace sorvane
