// SPDX-License-Identifier: MIT
// The serving side of DDEML, for the stand-in Data Analysis.  An execute is held back with
// CBR_BLOCK until its owner has run it: Acknowledge re-enables the conversation, DDEML hands the
// same execute to the callback again, and the callback then answers DDE_FACK or
// DDE_FNOTPROCESSED.  A request that is never acknowledged leaves the client waiting until its
// time-out.
#include "platform/DdeTransport.h"
#include "platform/Text.h"

#include <windows.h>

#include <ddeml.h>

#include <chrono>
#include <deque>
#include <map>

namespace sorvane::platform {

namespace {

class WinServer;

// DDEML calls the callback on the thread that initialised the instance: one server per thread.
thread_local WinServer* tServer = nullptr;

HDDEDATA CALLBACK ServerCallback(UINT type, UINT fmt, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                 ULONG_PTR, ULONG_PTR);

std::string QueryString(DWORD inst, HSZ hsz) {
    const DWORD n = DdeQueryStringA(inst, hsz, nullptr, 0, CP_WINANSI);
    std::string s(n + 1, '\0');
    DdeQueryStringA(inst, hsz, s.data(), n + 1, CP_WINANSI);
    s.resize(n);
    return AnsiToUtf8(s);
}

// The data of an execute: the command up to its zero byte.  DDE may hand over the memory rounded
// up to its allocation size, so zero bytes after the terminating one still count as one.
DdeExecuteRequest ReadExecute(HDDEDATA data) {
    DdeExecuteRequest r;
    const DWORD size = DdeGetData(data, nullptr, 0, 0);
    std::string bytes(size, '\0');
    if (size > 0) {
        DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), size, 0);
    }
    const std::size_t zero = bytes.find('\0');
    r.zeroTerminated =
        zero != std::string::npos && bytes.find_first_not_of('\0', zero) == std::string::npos;
    r.data = bytes.substr(0, zero);
    // The execute message of DDE carries no format: its data is always text.
    r.format = kCfText;
    return r;
}

class WinServer final : public DdeServer {
  public:
    WinServer(std::string_view service, std::vector<std::string> topics)
        : topics_(std::move(topics)) {
        if (tServer != nullptr) {
            throw DdeError(kDmlErrInvalidParameter,
                           "a DDE service is already served on this thread");
        }
        const UINT r =
            DdeInitializeA(&inst_, ServerCallback,
                           APPCLASS_STANDARD | CBF_FAIL_POKES | CBF_FAIL_REQUESTS |
                               CBF_FAIL_ADVISES | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS,
                           0);
        if (r != DMLERR_NO_ERROR) {
            throw DdeError(r, "DdeInitialize failed");
        }
        service_ = DdeCreateStringHandleA(inst_, Utf8ToAnsi(service).c_str(), CP_WINANSI);
        if (AlreadyServed()) {
            Release();
            throw DdeError(kDmlErrSysError,
                           "DDE service " + std::string(service) + " is already served");
        }
        tServer = this;
        if (DdeNameService(inst_, service_, nullptr, DNS_REGISTER) == nullptr) {
            const UINT code = DdeGetLastError(inst_);
            Release();
            throw DdeError(code, "DDE service " + std::string(service) + " cannot be registered");
        }
        registered_ = true;
    }
    ~WinServer() override { Release(); }

    std::optional<DdeExecuteRequest> WaitExecute(int timeoutMs) override {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            Pump();
            if (!pending_.empty()) {
                DdeExecuteRequest r = std::move(pending_.front());
                pending_.pop_front();
                return r;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) {
                return std::nullopt;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
        }
    }

    void Acknowledge(const DdeExecuteRequest& request, bool processed) override {
        const auto it = conversations_.find(request.conversation);
        if (it == conversations_.end() || !it->second.blocked) {
            return; // the client has gone meanwhile
        }
        it->second.answer = processed ? DDE_FACK : DDE_FNOTPROCESSED;
        it->second.blocked = false;
        // DDEML hands the blocked execute to the callback again, which now answers it.
        DdeEnableCallback(inst_, reinterpret_cast<HCONV>(request.conversation), EC_ENABLEONE);
        Pump();
    }

    HDDEDATA Callback(UINT type, HCONV conv, HSZ hsz1, HDDEDATA data) {
        const auto id = reinterpret_cast<std::uint64_t>(conv);
        switch (type) {
        case XTYP_CONNECT:
            return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(ServesTopic(hsz1)));
        case XTYP_CONNECT_CONFIRM:
            conversations_[id].topic = QueryString(inst_, hsz1);
            return nullptr;
        case XTYP_DISCONNECT:
            conversations_.erase(id);
            std::erase_if(pending_,
                          [id](const DdeExecuteRequest& r) { return r.conversation == id; });
            return nullptr;
        case XTYP_EXECUTE:
            return Execute(id, data);
        default:
            return nullptr;
        }
    }

  private:
    struct Conversation {
        std::string topic;
        bool blocked = false;            // an execute waits for Acknowledge
        std::optional<ULONG_PTR> answer; // the answer to give when DDEML hands it again
    };

    HDDEDATA Execute(std::uint64_t id, HDDEDATA data) {
        Conversation& c = conversations_[id];
        if (c.answer) {
            const ULONG_PTR answer = *c.answer;
            c.answer.reset();
            return reinterpret_cast<HDDEDATA>(answer);
        }
        if (c.blocked) {
            return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(DDE_FBUSY));
        }
        DdeExecuteRequest r = ReadExecute(data);
        r.conversation = id;
        r.topic = c.topic;
        pending_.push_back(std::move(r));
        c.blocked = true;
        return CBR_BLOCK;
    }

    BOOL ServesTopic(HSZ topic) const {
        const std::string name = QueryString(inst_, topic);
        for (const std::string& t : topics_) {
            if (EqualsIgnoreCase(t, name)) {
                return TRUE;
            }
        }
        return FALSE;
    }

    bool AlreadyServed() {
        for (const std::string& t : topics_) {
            HSZ topic = DdeCreateStringHandleA(inst_, Utf8ToAnsi(t).c_str(), CP_WINANSI);
            HCONV conv = DdeConnect(inst_, service_, topic, nullptr);
            DdeFreeStringHandle(inst_, topic);
            if (conv != nullptr) {
                DdeDisconnect(conv);
                return true;
            }
        }
        return false;
    }

    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    void Release() {
        if (inst_ == 0) {
            return;
        }
        if (registered_) {
            DdeNameService(inst_, service_, nullptr, DNS_UNREGISTER);
        }
        DdeFreeStringHandle(inst_, service_);
        DdeUninitialize(inst_);
        inst_ = 0;
        if (tServer == this) {
            tServer = nullptr;
        }
    }

    DWORD inst_ = 0;
    HSZ service_ = nullptr;
    bool registered_ = false;
    std::vector<std::string> topics_;
    std::map<std::uint64_t, Conversation> conversations_;
    std::deque<DdeExecuteRequest> pending_;
};

HDDEDATA CALLBACK ServerCallback(UINT type, UINT, HCONV conv, HSZ hsz1, HSZ, HDDEDATA data,
                                 ULONG_PTR, ULONG_PTR) {
    return tServer != nullptr ? tServer->Callback(type, conv, hsz1, data) : nullptr;
}

} // namespace

std::unique_ptr<DdeServer> DdeServer::Register(std::string_view service,
                                               std::vector<std::string> topics) {
    return std::make_unique<WinServer>(service, std::move(topics));
}

} // namespace sorvane::platform
