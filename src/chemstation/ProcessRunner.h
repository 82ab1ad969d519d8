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
#include "chemstation/MacroScripts.h"
#include "chemstation/RunReport.h"
#include "model/DataFileList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sorvane {

class TData;
class TDataFile;
class TLog;
struct TQuant_RsltFile_Rec;

inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

inline constexpr const char* kUnableToConnect = "Unable to connect to DataAnalysis";
inline constexpr const char* kWaitingForDataAnalysis = "Waiting for Data Analysis";
// The level check of the calibration commands.
inline constexpr const char* kInvalidLevels =
    "Invalid Levels\nPlease set a valid value in the Sample-Level column";
inline constexpr const char* kInvalidLevelsContinue =
    "Invalid Levels\nPlease set a valid value in the Sample-Level column\n\nContinue?";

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
    // The data file's own Refresh unless replaced; an empty function refreshes nothing.
    std::function<void(TDataFile&)> RefreshDataFile;
    // Time-out of the execute in milliseconds (tests shorten it).
    std::uint32_t ExecTimeOut = 300000;
    // The main window's method folder (no trailing separator), which the commands load and
    // whose base name names the results files.
    std::string MethPath;
    // The calibration commands' level check: Confirm shows its text with OK and Cancel and
    // returns true for OK; ShowError shows its text with OK.  An empty Confirm answers Cancel.
    std::function<bool(const std::string&)> Confirm;
    std::function<void(const std::string&)> ShowError;
    // Builds each command's macro into Macro but writes no file, runs nothing and does no
    // follow-up (QEDIT1.INI is not written either).
    bool DryRun = false;

    // Runs the macro in `Macro` with `text` as the message; returns the modal result.  When the
    // progress file cannot be deleted, the message says so and nothing runs (kModalCancel).
    // LastRun() then tells what the run came to; QEditDataFile is refreshed (and forgotten) only
    // when the command was sent.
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

    // The ChemStation commands (ProcessCommands.cpp).  Each fills Macro and runs it with its
    // status text when its precondition holds, then, when the command was sent, makes the data
    // files read back what Data Analysis wrote (a command not sent reads nothing); it returns false
    // when the precondition failed (nothing written, nothing run).  Every command that loads the
    // method in Data Analysis (all but QEditCancel and QDel) also needs the method folder to hold a
    // quantitation database that reads: else it returns false, logged, and nothing is written or
    // run. A data file path, the method path or a level identifier that holds a double quote, CR or
    // LF throws MacroInputError before anything is written or sent. LoadDataFile: the first data
    // file of DataFileList.
    bool LoadDataFile();
    // LoadMethod: MethPath, which must name an existing folder.
    bool LoadMethod();
    // QEdit: the first data file and the first compound number; QEditDataFile becomes that file.
    bool QEdit();
    bool QEditCancel();
    // QDel, QTData, QTIntData: every data file; afterwards their results files are read again.
    bool QDel();
    bool QTData();
    bool QTIntData();
    // QTInt: as QTIntData, then every compound that was not chosen (CompoundList, else the data
    // file's SelectedCompounds) and is not quantitated against a chosen internal standard gets
    // its previous result back, and the results file is saved.  A results file that does not
    // load after the run is left as Data Analysis wrote it (logged).  The previous results are
    // those on disk just before the run (each data file is refreshed first); when nothing was
    // sent to Data Analysis nothing is read again and nothing is written.
    bool QTInt();
    bool CalibrateZero();
    // CalibrateLevels with response action 1 (average) or 2 (replace).  Files whose level
    // identifier the data set's Level list lacks (ignoring case) are skipped after the level
    // check; with no valid file ShowError is called and nothing runs.
    bool CalibrateAverage() { return CalibrateLevels(1); }
    bool CalibrateReplace() { return CalibrateLevels(2); }
    bool CalibrateLevels(int responseAction);

    // The inputs of the macro builders: one entry per data file of DataFileList with its path,
    // its compound numbers (CompoundList, else its SelectedCompounds bits + 1), its level
    // identifier ("LevelId" of PRE_POST.INI) and whether the data set knows that level.
    std::vector<TMacroDataFile> MacroDataFiles() const;

    // The command text: MACRO "<MacroFileName in ANSI>",GO.
    std::string MacroCommand() const;
    // The macro file's content: every line in ANSI followed by CR LF.
    std::string MacroFileText() const;

    // What the last run did (for the command line and tests).
    bool CommandSent() const { return commandSent_; }
    std::uint32_t LastExecuteError() const { return lastExecuteError_; }
    const std::string& Message() const { return message_; }
    // What the last ShowModal came to: not sent (and why), done, aborted (how far) or not
    // acknowledged, with the files of DataSet that changed during the run.
    const TRunReport& LastRun() const { return report_; }
    // Forgets the last run's report (Outcome None until the next run).
    void ClearLastRun() { report_ = TRunReport{}; }

  private:
    void SetMessage(const std::string& text);
    void SendCommand();
    // ShowModal unless DryRun (then only the macro file is written); true when the command was
    // sent.
    bool Run(const std::string& text);
    // Forgets the results file's time and refreshes, for every data file of DataFileList.
    void RereadResults();
    void PutBackResults(TDataFile& dataFile,
                        const std::vector<std::unique_ptr<TQuant_RsltFile_Rec>>& old);
    TLog& Log() const;
    // The method folder MethPath exists and its qdb.mth reads (the loaded data set's database
    // when it is the same method and loaded, else the file).
    bool MethodDatabaseReadable() const;
    // Fills report_ once the modal run has ended.
    void FinishReport();
    void NotSentBecause(const std::string& reason);

    TDdeMgr& mgr_;
    TProcessHost& host_;
    std::string message_;
    int modalResult_ = kModalNone;
    bool commandSent_ = false;
    std::uint32_t lastExecuteError_ = 0;
    bool executeOk_ = false;
    bool abortPressed_ = false;
    std::string notSentReason_;
    TFileTimes timesBefore_;
    TRunReport report_;
};

} // namespace sorvane
