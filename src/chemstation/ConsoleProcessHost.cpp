// SPDX-License-Identifier: MIT
#include "chemstation/ConsoleProcessHost.h"

#include <thread>

namespace sorvane {

namespace {
// Drives a TProcessRunner without a window by polling. RunModal starts with a cleared result and
// abort flag, then alternates ProcessMessages with 10 ms sleeps until EndModal stores a result or
// the idle limit ends the wait. The shared abort flag and the timer are looked at in
// ProcessMessages, on the calling thread.
constexpr auto kSlice = std::chrono::milliseconds(10);
}

void TConsoleProcessHost::SetMessage(const std::string& text) {
    if (OnMessage) {
        OnMessage(text);
    }
}

void TConsoleProcessHost::SetTimer(bool enabled, int intervalMs) {
    // A repeated call with the same interval keeps the pending tick; rearming it each time could
    // postpone it forever.
    if (enabled && (!timerEnabled_ || intervalMs != intervalMs_)) {
        nextTick_ = Clock::now() + std::chrono::milliseconds(intervalMs);
    }
    timerEnabled_ = enabled;
    intervalMs_ = intervalMs;
}

void TConsoleProcessHost::ProcessMessages() {
    if (runner_ == nullptr) {
        return;
    }
    if (AbortRequest != nullptr && AbortRequest->load() && !abortDelivered_) {
        // Set before the click, so a handler that pumps messages again cannot deliver it twice.
        abortDelivered_ = true;
        runner_->ButtonAbortClick();
    }
    if (timerEnabled_ && Clock::now() >= nextTick_) {
        nextTick_ = Clock::now() + std::chrono::milliseconds(intervalMs_);
        runner_->TimerProcessTimer();
    }
}

int TConsoleProcessHost::RunModal() {
    modalResult_ = kModalNone;
    abortDelivered_ = false;
    auto idleSince = Clock::now();
    while (modalResult_ == kModalNone) {
        ProcessMessages();
        if (modalResult_ != kModalNone) {
            break;
        }
        if (timerEnabled_) {
            idleSince = Clock::now();
        } else if (Clock::now() - idleSince >= std::chrono::milliseconds(IdleAbortMs) &&
                   runner_ != nullptr) {
            runner_->ButtonAbortClick();
            break;
        }
        std::this_thread::sleep_for(kSlice);
    }
    return modalResult_;
}

} // namespace sorvane
