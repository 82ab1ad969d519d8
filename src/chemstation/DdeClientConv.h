// SPDX-License-Identifier: MIT
#pragma once
// The DDE conversation with Data Analysis: the process's DDE manager (`TDdeMgr`, owning the DDE
// instance) and the client conversation (`TDdeClientConv`) that connects to a service and topic
// and sends one synchronous execute.  Runs over platform::DdeInstance: DDEML on Windows, the
// socket stand-in on Linux.  Single-threaded: everything runs on the user-interface thread.
#include "platform/DdeTransport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorvane {

// DDE initialisation failed.  what() is the message chosen by the DDEML error code.
class EDdeError : public std::runtime_error {
  public:
    EDdeError(std::uint32_t code, const std::string& message)
        : std::runtime_error(message), code_(code) {}
    std::uint32_t code() const { return code_; }

  private:
    std::uint32_t code_;
};

// "Error occurred when DDE ran out of memory ($0%x)" and its siblings, by DDEML error code.
std::string DdeErrorText(std::uint32_t code);

// The process's one DDE manager: created at start-up, destroyed at exit.
class TDdeMgr {
  public:
    // Initialises DDE; throws EDdeError (message by DdeErrorText) when that fails.
    // `appName` is the program's own service name (the executable's name without folder and
    // extension); the program registers no server conversations, so it is only kept.
    explicit TDdeMgr(std::string appName);
    // For tests: runs over a given instance.
    TDdeMgr(std::string appName, std::unique_ptr<platform::DdeInstance> instance);
    ~TDdeMgr();
    TDdeMgr(const TDdeMgr&) = delete;
    TDdeMgr& operator=(const TDdeMgr&) = delete;

    const std::string& AppName() const { return appName_; }
    platform::DdeInstance& Instance() { return *instance_; }

  private:
    std::string appName_;
    std::unique_ptr<platform::DdeInstance> instance_;
};

enum class TDataMode { ddeAutomatic, ddeManual };

// One client conversation.  Idle (not connected), Connected, or Busy (`WaitStat` set while and,
// after a successful waited execute, also after the execute).  Destruction closes the link.
class TDdeClientConv {
  public:
    explicit TDdeClientConv(TDdeMgr& mgr);
    ~TDdeClientConv();
    TDdeClientConv(const TDdeClientConv&) = delete;
    TDdeClientConv& operator=(const TDdeClientConv&) = delete;

    // Closes any open link and stores service and topic.  ddeManual: returns true.
    // ddeAutomatic: also calls OpenLink and, when that fails, clears both again and returns false.
    bool SetLink(const std::string& service, const std::string& topic);
    // Connects.  False when already connected (no other effect), when service and topic are
    // both empty, or when no server answered even after starting the service program once.
    bool OpenLink();
    // Disconnects (raising OnClose) and empties DdeService and DdeTopic.
    void CloseLink();
    // Sends `cmd` (ANSI text; the terminating zero byte is added) as a synchronous execute and
    // waits up to ExecTimeOut milliseconds, running MessagePump meanwhile.  False when not
    // connected or busy (LastError stays 0), or when the execute failed or timed out (LastError
    // holds the DDEML code, e.g. kDmlErrExecAckTimeout).  `waitFlg` sets WaitStat for the
    // transaction; it stays set after a successful execute.
    bool MyExecuteMacro(std::string_view cmd, bool waitFlg);

    bool Connected() const { return conv_ != nullptr; }

    std::string DdeService;
    std::string DdeTopic;
    std::string ServiceApplication; // command line started when the connect fails; empty here
    TDataMode ConnectMode = TDataMode::ddeAutomatic;
    std::function<void()> OnOpen;
    std::function<void()> OnClose;
    std::uint16_t DdeFmt = platform::kCfText;
    bool WaitStat = false;
    std::uint32_t LastError = 0;
    std::uint32_t ExecTimeOut = 300000; // milliseconds
    // Runs while a synchronous execute waits (the GUI's event processing).
    platform::MessagePump MessagePump;
    // Starts the service program in the connect fallback (a WinExec stand-in; replaceable in
    // tests).  Returns whether the program was started.
    std::function<bool(std::string_view commandLine)> StartProgram = platform::StartServiceProgram;

  private:
    std::unique_ptr<platform::DdeConversation> Connect();
    void Disconnect();
    void NoticePartnerGone();

    TDdeMgr& mgr_;
    std::unique_ptr<platform::DdeConversation> conv_;
};

} // namespace sorvane
