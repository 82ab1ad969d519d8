// SPDX-License-Identifier: MIT
// The DDE transport over the DDE Management Library: ANSI string handles in CP_WINANSI, the
// command as CF_TEXT data with its terminating zero byte, a synchronous XTYP_EXECUTE.
#include "platform/DdeTransport.h"
#include "platform/Text.h"

#include <windows.h>

#include <ddeml.h>

namespace sorvane::platform {

namespace {

// Runs DDE execute commands as a client while keeping the caller's message pump going. A
// WinInstance registers DdeCallback with DDEML, and its Connect hands the string handles and the
// new conversation to a WinConversation, which stores its own address as the conversation's user
// handle. On a disconnect the callback reads that address back and marks the object. During
// Execute the thread-local tPump tells the timer procedure what to call. A conversation uses the
// instance identifier in its destructor, so it must be destroyed before its instance.
class WinConversation;

// The pump of the execute that is waiting on this thread; a thread timer calls it from DDEML's
// modal loop, which dispatches the thread's messages while the transaction waits.
thread_local const MessagePump* tPump = nullptr;
// True while the pump runs: a timer message that the pump itself dispatches must not call it
// again.
thread_local bool tInPump = false;

void CALLBACK PumpTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    if (tPump != nullptr && *tPump && !tInPump) {
        tInPump = true;
        (*tPump)();
        tInPump = false;
    }
}

HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV conv, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                              ULONG_PTR);

class WinConversation final : public DdeConversation {
  public:
    WinConversation(DWORD inst, HSZ service, HSZ topic, HCONV conv)
        : inst_(inst), service_(service), topic_(topic), conv_(conv) {
        CONVINFO info{};
        info.cb = sizeof info;
        // If the query fails, format_ stays 0.
        if (DdeQueryConvInfo(conv_, QID_SYNC, &info) != 0) {
            format_ = static_cast<std::uint16_t>(info.wFmt);
        }
        // The callback gets back to this object through the stored address, so the object must
        // stay where it was built.
        DdeSetUserHandle(conv_, QID_SYNC, reinterpret_cast<DWORD_PTR>(this));
    }
    ~WinConversation() override {
        if (conv_ != nullptr) {
            // Cleared before the disconnect, so that the callback cannot reach an object that is
            // being destroyed.
            DdeSetUserHandle(conv_, QID_SYNC, 0);
            DdeDisconnect(conv_);
        }
        DdeFreeStringHandle(inst_, service_);
        DdeFreeStringHandle(inst_, topic_);
    }
    std::uint16_t Format() const override { return format_; }
    bool Disconnected() const override { return disconnected_; }
    void MarkDisconnected() { disconnected_ = true; }

    // Wraps the command in a data handle, starts a timer that keeps the pump running, and blocks
    // in DdeClientTransaction until an answer or the timeout. The length of -1 tells DDEML that
    // the first argument is a data handle and not a plain buffer.
    std::uint32_t Execute(std::string_view ansiCommand, std::uint16_t format,
                          std::uint32_t timeoutMs, const MessagePump& pump) override {
        // The pump may run code that calls Execute again. The test is per thread, so a second
        // conversation on this thread is refused as well.
        if (tPump != nullptr) {
            return kDmlErrReentrancy;
        }
        std::string bytes(ansiCommand);
        // The extra byte is the zero that std::string keeps after its characters: a command of 5
        // characters is sent as 6 bytes.
        HDDEDATA data =
            DdeCreateDataHandle(inst_, reinterpret_cast<LPBYTE>(bytes.data()),
                                static_cast<DWORD>(bytes.size() + 1), 0, nullptr, format, 0);
        if (data == nullptr) {
            return DdeGetLastError(inst_);
        }
        tPump = &pump;
        // Without a window the timer belongs to this thread and fires only while its messages are
        // dispatched. If no timer can be had, the transaction still runs, but without the pump.
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, PumpTimerProc);
        // The data handle passes to DDEML.
        HDDEDATA result =
            DdeClientTransaction(reinterpret_cast<LPBYTE>(data), static_cast<DWORD>(-1), conv_,
                                 nullptr, format, XTYP_EXECUTE, timeoutMs, nullptr);
        if (timer != 0) {
            KillTimer(nullptr, timer);
        }
        // Cleared before either return below; a pointer left here would make the next Execute on
        // this thread fail as a reentrant call.
        tPump = nullptr;
        if (result == nullptr) {
            return DdeGetLastError(inst_);
        }
        // A synchronous execute answers TRUE rather than a data handle.
        if (result != reinterpret_cast<HDDEDATA>(TRUE)) {
            DdeFreeDataHandle(result);
        }
        DdeGetLastError(inst_); // resets the instance's error code
        return kDmlErrNoError;
    }

  private:
    // Borrowed from the WinInstance, which uninitialises it.
    DWORD inst_;
    // Both string handles are created in Connect and owned here from then on.
    HSZ service_;
    HSZ topic_;
    HCONV conv_;
    std::uint16_t format_ = 0;
    bool disconnected_ = false;
};

HDDEDATA CALLBACK DdeCallback(UINT type, UINT, HCONV conv, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                              ULONG_PTR) {
    if (type == XTYP_DISCONNECT && conv != nullptr) {
        CONVINFO info{};
        info.cb = sizeof info;
        if (DdeQueryConvInfo(conv, QID_SYNC, &info) != 0 && info.hUser != 0) {
            reinterpret_cast<WinConversation*>(info.hUser)->MarkDisconnected();
        }
    }
    return nullptr;
}

class WinInstance final : public DdeInstance {
  public:
    WinInstance() {
        const UINT r = DdeInitializeA(&inst_, DdeCallback, APPCLASS_STANDARD, 0);
        if (r != DMLERR_NO_ERROR) {
            throw DdeError(r, "DdeInitialize failed");
        }
    }
    ~WinInstance() override { DdeUninitialize(inst_); }

    std::unique_ptr<DdeConversation> Connect(std::string_view service, std::string_view topic,
                                             std::uint32_t* error) override {
        const std::string s = Utf8ToAnsi(service);
        const std::string t = Utf8ToAnsi(topic);
        HSZ hs = DdeCreateStringHandleA(inst_, s.c_str(), CP_WINANSI);
        HSZ ht = DdeCreateStringHandleA(inst_, t.c_str(), CP_WINANSI);
        HCONV conv = DdeConnect(inst_, hs, ht, nullptr);
        if (conv == nullptr) {
            // Read before the string handles are freed, so that the code is the one the connect
            // left.
            if (error != nullptr) {
                *error = DdeGetLastError(inst_);
            }
            DdeFreeStringHandle(inst_, hs);
            DdeFreeStringHandle(inst_, ht);
            return nullptr;
        }
        if (error != nullptr) {
            *error = kDmlErrNoError;
        }
        return std::make_unique<WinConversation>(inst_, hs, ht, conv);
    }

  private:
    DWORD inst_ = 0;
};

} // namespace

std::unique_ptr<DdeInstance> CreateDdeInstance() {
    return std::make_unique<WinInstance>();
}

bool StartServiceProgram(std::string_view commandLine) {
    const std::string ansi = Utf8ToAnsi(commandLine);
    // WinExec reports success by a value above 31. The program starts minimised and does not take
    // the focus.
    return WinExec(ansi.c_str(), SW_SHOWMINNOACTIVE) >= 32;
}

std::string DdeRuntimeFolder() {
    return {};
}

} // namespace sorvane::platform
