// SPDX-License-Identifier: MIT
#include "chemstation/DdeClientConv.h"

#include <cstdio>

namespace sorvane {

// Keeps one client conversation on top of the manager's DDE instance and turns transport failures
// into return values, LastError or EDdeError. OpenLink creates the conversation, executes go
// through it, and both an explicit close and a vanished partner drop it by way of Disconnect. The
// conversation refers to its manager, which must outlive it. Error texts carry the code in
// lowercase hex after "$0", so 0x4005 appears as ($04005).
std::string DdeErrorText(std::uint32_t code) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(code));
    if (code == platform::kDmlErrLowMemory || code == platform::kDmlErrMemoryError) {
        return std::string("Error occurred when DDE ran out of memory ($0") + hex + ")";
    }
    if (code == platform::kDmlErrNoConvEstablished) {
        return std::string("DDE Error - conversation not established ($0") + hex + ")";
    }
    return std::string("An error returned from DDE  ($0") + hex + ")";
}

namespace {
std::unique_ptr<platform::DdeInstance> InitialiseDde() {
    try {
        return platform::CreateDdeInstance();
    } catch (const platform::DdeError& e) {
        // The transport's exception is translated here, so the constructor's callers need to catch
        // only EDdeError for it; the code is kept and both texts are joined.
        throw EDdeError(e.code(), DdeErrorText(e.code()) + ": " + e.what());
    }
}
} // namespace

TDdeMgr::TDdeMgr(std::string appName) : TDdeMgr(std::move(appName), InitialiseDde()) {}

TDdeMgr::TDdeMgr(std::string appName, std::unique_ptr<platform::DdeInstance> instance)
    : appName_(std::move(appName)), instance_(std::move(instance)) {}

TDdeMgr::~TDdeMgr() = default;

TDdeClientConv::TDdeClientConv(TDdeMgr& mgr) : mgr_(mgr) {}

TDdeClientConv::~TDdeClientConv() {
    // OnClose may refer to the owner, which is going away as well.
    OnClose = nullptr;
    CloseLink();
}

bool TDdeClientConv::SetLink(const std::string& service, const std::string& topic) {
    CloseLink();
    DdeService = service;
    DdeTopic = topic;
    if (ConnectMode == TDataMode::ddeManual) {
        return true;
    }
    if (OpenLink()) {
        return true;
    }
    DdeService.clear();
    DdeTopic.clear();
    return false;
}

std::unique_ptr<platform::DdeConversation> TDdeClientConv::Connect() {
    return mgr_.Instance().Connect(DdeService, DdeTopic);
}

bool TDdeClientConv::OpenLink() {
    if (conv_) {
        return false;
    }
    if (DdeService.empty() && DdeTopic.empty()) {
        return false;
    }
    conv_ = Connect();
    // The program is started at most once per call, and a second failed connect is final. With
    // ServiceApplication empty, service "S" and topic "T" give the command line "S T".
    if (!conv_ && (!DdeService.empty() || !ServiceApplication.empty())) {
        const std::string commandLine =
            !ServiceApplication.empty() ? ServiceApplication : DdeService + " " + DdeTopic;
        if (StartProgram && StartProgram(commandLine)) {
            conv_ = Connect();
        }
    }
    if (!conv_) {
        return false;
    }
    // A conversation that reports format 0 is used with plain text.
    DdeFmt = conv_->Format() != 0 ? conv_->Format() : platform::kCfText;
    if (OnOpen) {
        OnOpen();
    }
    return true;
}

void TDdeClientConv::Disconnect() {
    if (!conv_) {
        return;
    }
    // OnClose runs while conv_ is still set, so Connected() is still true inside the handler.
    if (OnClose) {
        OnClose();
    }
    conv_.reset();
}

void TDdeClientConv::CloseLink() {
    Disconnect();
    DdeService.clear();
    DdeTopic.clear();
}

void TDdeClientConv::NoticePartnerGone() {
    if (conv_ && conv_->Disconnected()) {
        Disconnect();
    }
}

bool TDdeClientConv::MyExecuteMacro(std::string_view cmd, bool waitFlg) {
    LastError = 0;
    // A conversation whose partner has gone is dropped first, so the next test reports it as not
    // connected instead of sending into it.
    NoticePartnerGone();
    if (!conv_ || WaitStat) {
        return false;
    }
    if (waitFlg) {
        WaitStat = true;
    }
    const std::uint32_t result = conv_->Execute(cmd, DdeFmt, ExecTimeOut, MessagePump);
    LastError = result;
    if (result != platform::kDmlErrNoError) {
        // Cleared on failure, or the next execute would be refused as busy.
        WaitStat = false;
        NoticePartnerGone();
        return false;
    }
    return true;
}

} // namespace sorvane
