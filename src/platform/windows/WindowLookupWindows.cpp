// SPDX-License-Identifier: MIT
#include "platform/Text.h"
#include "platform/WindowLookup.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace sorvane::platform {

namespace {

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
    auto* windows = reinterpret_cast<std::vector<TopLevelWindow>*>(param);
    wchar_t title[256] = {};
    const int n = GetWindowTextW(hwnd, title, 256);
    TopLevelWindow w;
    char id[32];
    std::snprintf(id, sizeof id, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    w.id = id;
    w.title = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(title),
                                              static_cast<std::size_t>(n > 0 ? n : 0)));
    w.minimised = IsIconic(hwnd) != 0;
    windows->push_back(std::move(w));
    return TRUE;
}

HWND Handle(const TopLevelWindow& window) {
    return reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(std::strtoull(window.id.c_str(), nullptr, 16)));
}

} // namespace

std::vector<TopLevelWindow> EnumTopLevelWindows() {
    std::vector<TopLevelWindow> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void ActivateWindow(const TopLevelWindow& window) {
    HWND h = Handle(window);
    if (h == nullptr || !IsWindow(h)) {
        return;
    }
    SwitchToThisWindow(h, TRUE);
    BringWindowToTop(h);
    SetForegroundWindow(h);
}

AnnouncedWindow::AnnouncedWindow(std::string title, bool minimised)
    : title_(std::move(title)), minimised_(minimised) {}
AnnouncedWindow::~AnnouncedWindow() = default;
void AnnouncedWindow::SetMinimised(bool minimised) {
    minimised_ = minimised;
}
bool AnnouncedWindow::Minimised() const {
    return minimised_;
}
int AnnouncedWindow::Activations() const {
    return 0;
}

} // namespace sorvane::platform
