// SPDX-License-Identifier: MIT
#pragma once
// The DDE transport: the few operations of the DDE Management Library that Sorvane's DDE
// conversation needs (connect to a service and topic, one synchronous execute with a time-out,
// disconnect), and the serving side that the stand-in Data Analysis needs.
//
// On Windows this is DDEML itself (ANSI string handles in CP_WINANSI, CF_TEXT data, the
// command's terminating zero byte).  On Linux it is a stand-in with the same behaviour: every
// service is a Unix-domain socket "<SERVICE>.dde" in the user's runtime folder (DdeRuntimeFolder),
// so service names are per user and compared without regard to case, as DDEML compares them.
//
// Nothing here throws except CreateDdeInstance (initialisation) and DdeServer::Register.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// DDEML error codes (the values of the Windows headers; the Linux stand-in reports the same).
inline constexpr std::uint32_t kDmlErrNoError = 0;
inline constexpr std::uint32_t kDmlErrBusy = 0x4001;
inline constexpr std::uint32_t kDmlErrDllNotInitialized = 0x4003;
inline constexpr std::uint32_t kDmlErrExecAckTimeout = 0x4005;
inline constexpr std::uint32_t kDmlErrInvalidParameter = 0x4006;
inline constexpr std::uint32_t kDmlErrLowMemory = 0x4007;
inline constexpr std::uint32_t kDmlErrMemoryError = 0x4008;
inline constexpr std::uint32_t kDmlErrNotProcessed = 0x4009;
inline constexpr std::uint32_t kDmlErrNoConvEstablished = 0x400A;
inline constexpr std::uint32_t kDmlErrReentrancy = 0x400D;
inline constexpr std::uint32_t kDmlErrServerDied = 0x400E;
inline constexpr std::uint32_t kDmlErrSysError = 0x400F;

// The clipboard format of ANSI text.
inline constexpr std::uint16_t kCfText = 1;

// Called over and over while a synchronous execute waits (at least every 20 ms on Linux; on
// Windows from a thread timer that DDEML's modal loop dispatches).  The GUI passes its event
// processing here, so that timer ticks and an Abort click still arrive during the wait.
using MessagePump = std::function<void()>;

// Initialisation of the DDE instance failed; code() is the DDEML error code.
class DdeError : public std::runtime_error {
  public:
    DdeError(std::uint32_t code, const std::string& message)
        : std::runtime_error(message), code_(code) {}
    std::uint32_t code() const { return code_; }

  private:
    std::uint32_t code_;
};

// One client conversation.  Destroying it disconnects.
class DdeConversation {
  public:
    virtual ~DdeConversation() = default;
    // The data format reported for the conversation (0 when the partner reported none).
    virtual std::uint16_t Format() const = 0;
    // Sends an XTYP_EXECUTE transaction holding `ansiCommand` followed by one zero byte, in
    // `format`, and waits until the partner acknowledges or `timeoutMs` milliseconds have passed,
    // calling `pump` while it waits (a null pump is allowed).  Returns kDmlErrNoError when the
    // partner acknowledged, else the DDEML code (kDmlErrExecAckTimeout after the time-out,
    // kDmlErrNotProcessed when the partner refused, kDmlErrServerDied when it went away,
    // kDmlErrReentrancy when called again from inside `pump`).
    virtual std::uint32_t Execute(std::string_view ansiCommand, std::uint16_t format,
                                  std::uint32_t timeoutMs, const MessagePump& pump) = 0;
    // True once the partner has ended the conversation.
    virtual bool Disconnected() const = 0;
};

// The process's DDE instance (DdeInitializeA ... DdeUninitialize on Windows).
class DdeInstance {
  public:
    virtual ~DdeInstance() = default;
    // Connects to `service` and `topic` (UTF-8; converted to ANSI at the boundary).  Returns null
    // when no server answered; *error then holds the DDEML code (kDmlErrNoConvEstablished).
    virtual std::unique_ptr<DdeConversation>
    Connect(std::string_view service, std::string_view topic, std::uint32_t* error = nullptr) = 0;
};

// Creates the process's DDE instance; throws DdeError when DDEML cannot be initialised.
std::unique_ptr<DdeInstance> CreateDdeInstance();

// Starts `commandLine` (program name and arguments separated by blanks, no shell involved)
// minimised and without activating it, as WinExec with SW_SHOWMINNOACTIVE does.  True when the
// program was started.
bool StartServiceProgram(std::string_view commandLine);

// Linux: the folder of the service sockets and window announcements: $XDG_RUNTIME_DIR/sorvane-dde,
// or TempFolder()/sorvane-dde-<uid> when XDG_RUNTIME_DIR is unset.  Created with mode 0700 when
// missing; throws DdeError when it exists but is not a folder owned by this user.
// Windows: empty.
std::string DdeRuntimeFolder();

// One execute request received by a server.
struct DdeExecuteRequest {
    std::uint64_t conversation = 0; // identifies the conversation for Acknowledge
    std::string topic;              // the topic the client connected to
    std::string data;               // the command bytes, without the terminating zero
    std::uint16_t format = 0;
    bool zeroTerminated = false; // whether the data ended with exactly the one zero byte
};

// The serving side (the stand-in Data Analysis).  Single-threaded: the owner calls
// WaitExecute in its loop and Acknowledge when a command has been run.
class DdeServer {
  public:
    virtual ~DdeServer() = default;
    // Serves connects and disconnects for up to `timeoutMs` milliseconds and returns the first
    // execute request that arrives, or nullopt when none arrived in time.
    virtual std::optional<DdeExecuteRequest> WaitExecute(int timeoutMs) = 0;
    // Acknowledges (processed) or refuses (not processed) an execute request.  Does nothing when
    // the client has gone meanwhile.
    virtual void Acknowledge(const DdeExecuteRequest& request, bool processed) = 0;

    // Registers `service` with the topics it accepts (compared without regard to case).  Throws
    // DdeError when the service is already served by a running program or cannot be registered.
    static std::unique_ptr<DdeServer> Register(std::string_view service,
                                               std::vector<std::string> topics);
};

} // namespace sorvane::platform
