// SPDX-License-Identifier: MIT
#pragma once
// A TProcessHost without a window, for the command line and tests: its modal loop sleeps in
// short slices, fires the timer, and turns an abort request (set from a signal handler or
// another thread) into the runner's ButtonAbortClick.  When the runner is left waiting with its
// timer off and no result (the "Unable to connect" state) the loop presses Abort itself after
// `idleAbortMs`, as there is nobody to do it.
#include "chemstation/ProcessRunner.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace sorvane {

class TConsoleProcessHost : public TProcessHost {
  public:
    // Receives every message text (the CLI prints it to stderr).
    std::function<void(const std::string&)> OnMessage;
    // Set to true to press Abort; the host delivers it once per run.
    std::atomic<bool>* AbortRequest = nullptr;
    int IdleAbortMs = 0;

    // The runner whose ticks and Abort this host delivers; must be set before a run.
    void Bind(TProcessRunner& runner) { runner_ = &runner; }

    void SetMessage(const std::string& text) override;
    void SetTimer(bool enabled, int intervalMs) override;
    int RunModal() override;
    void EndModal(int modalResult) override { modalResult_ = modalResult; }
    void ProcessMessages() override;

  private:
    using Clock = std::chrono::steady_clock;
    TProcessRunner* runner_ = nullptr;
    bool timerEnabled_ = false;
    int intervalMs_ = 0;
    Clock::time_point nextTick_{};
    int modalResult_ = kModalNone;
    bool abortDelivered_ = false;
};

} // namespace sorvane
