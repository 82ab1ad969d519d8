// SPDX-License-Identifier: MIT
#include "platform/Text.h"
#include "platform/WindowLookup.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace sorvane::platform {

namespace {

// Lists the top-level windows, brings one of them to the front, and creates announced windows that
// count their own activations. A window is identified by its handle written as hexadecimal text,
// which is parsed back into a handle each time it is needed. The count lives in the window's user
// data, where the window procedure raises it and Activations reads it. Windows lets only the
// creating thread destroy a window, so an AnnouncedWindow must be built and destroyed on the same
// thread.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
    auto* windows = reinterpret_cast<std::vector<TopLevelWindow>*>(param);
    wchar_t title[256] = {};
    const int n = GetWindowTextW(hwnd, title, 256);
    TopLevelWindow w;
    // A 64-bit handle needs at most 16 hexadecimal digits and the terminating zero.
    char id[32];
    std::snprintf(id, sizeof id, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hwnd)));
    w.id = id;
    // The cast works because wchar_t is a 16-bit UTF-16 unit on Windows. Titles are cut at 255
    // units by the buffer above.
    w.title = Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(title),
                                              static_cast<std::size_t>(n > 0 ? n : 0)));
    w.minimised = IsIconic(hwnd) != 0;
    windows->push_back(std::move(w));
    // TRUE asks EnumWindows for the next window; FALSE would end the list here.
    return TRUE;
}

// Reverses the "%llx" of CollectWindow: "1a2b" gives handle 0x1A2B. Text without digits gives a
// null handle.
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
    // The list is a snapshot, so the window may have closed since then.
    if (h == nullptr || !IsWindow(h)) {
        return;
    }
    SwitchToThisWindow(h, TRUE);
    BringWindowToTop(h);
    SetForegroundWindow(h);
}

namespace {

constexpr const wchar_t* kAnnouncedClass = L"SorvaneAnnouncedWindow";

// Counts the activations of the window in its user data.
LRESULT CALLBACK AnnouncedWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The high word of wParam tells whether the window is minimised, so only the low word may be
    // compared.
    if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, GetWindowLongPtrW(hwnd, GWLP_USERDATA) + 1);
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CreateAnnouncedWindow(const std::string& title, bool minimised) {
    // The static initialiser registers the class once, at the first call; registering the same
    // name again would fail.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = AnnouncedWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kAnnouncedClass;
        return RegisterClassW(&wc);
    }();
    if (atom == 0) {
        return nullptr;
    }
    const std::u16string wide = Utf8ToUtf16(title);
    HWND h = CreateWindowExW(0, kAnnouncedClass, reinterpret_cast<const wchar_t*>(wide.c_str()),
                             WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr,
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    if (h != nullptr) {
        // Neither form activates the window, so showing it does not raise its own count.
        ShowWindow(h, minimised ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    }
    return h;
}

HWND AnnouncedHandle(const std::string& id) {
    return reinterpret_cast<HWND>(
        static_cast<std::uintptr_t>(std::strtoull(id.c_str(), nullptr, 16)));
}

} // namespace

AnnouncedWindow::AnnouncedWindow(std::string title, bool minimised)
    : title_(std::move(title)), minimised_(minimised) {
    HWND h = CreateAnnouncedWindow(title_, minimised);
    char id[32];
    std::snprintf(id, sizeof id, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(h)));
    path_ = h != nullptr ? id : "";
}

AnnouncedWindow::~AnnouncedWindow() {
    if (HWND h = AnnouncedHandle(path_); h != nullptr) {
        DestroyWindow(h);
    }
}

void AnnouncedWindow::SetMinimised(bool minimised) {
    minimised_ = minimised;
    if (HWND h = AnnouncedHandle(path_); h != nullptr) {
        // SW_RESTORE activates the window, so restoring it can add to the count, while minimising
        // it does not.
        ShowWindow(h, minimised ? SW_SHOWMINNOACTIVE : SW_RESTORE);
    }
}

// Asks the window itself, because the user may have minimised or restored it since the last
// SetMinimised; the stored value answers only when there is no window.
bool AnnouncedWindow::Minimised() const {
    HWND h = AnnouncedHandle(path_);
    return h != nullptr ? IsIconic(h) != 0 : minimised_;
}

int AnnouncedWindow::Activations() const {
    HWND h = AnnouncedHandle(path_);
    return h != nullptr ? static_cast<int>(GetWindowLongPtrW(h, GWLP_USERDATA)) : 0;
}

} // namespace sorvane::platform
