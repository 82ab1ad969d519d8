// SPDX-License-Identifier: MIT
#pragma once
// The top-level windows of the desktop, as far as Sorvane needs them: finding Data Analysis by
// its title, restoring it when minimised and bringing it to the front.
//
// On Windows these are EnumWindows, GetWindowTextW, IsIconic, SwitchToThisWindow,
// BringWindowToTop and SetForegroundWindow.  On Linux a stand-in: a program announces a window by
// holding an AnnouncedWindow, which keeps a small file in DdeRuntimeFolder()/windows; the
// enumeration lists the announcements of running processes.
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

struct TopLevelWindow {
    std::string id;    // opaque: the window handle in hexadecimal, or the announcement file
    std::string title; // UTF-8, at most 255 characters as read
    bool minimised = false;
};

// Every top-level window, in the system's enumeration order.  Never throws.
std::vector<TopLevelWindow> EnumTopLevelWindows();

// Restores the window when it is minimised and brings it to the foreground (SwitchToThisWindow
// with true, BringWindowToTop, SetForegroundWindow).  Does nothing for a window that is gone.
void ActivateWindow(const TopLevelWindow& window);

// The windows whose title contains `part` (case-sensitive substring), in enumeration order.
std::vector<TopLevelWindow> FindWindowsByTitle(std::string_view part);

// Linux stand-in: announces a window with a title for as long as the object lives (the stand-in
// Data Analysis holds one).  On Windows it is a real top-level window (created on the calling
// thread, which must process its messages: other threads that read its title wait for it).
class AnnouncedWindow {
  public:
    explicit AnnouncedWindow(std::string title, bool minimised = false);
    ~AnnouncedWindow();
    AnnouncedWindow(const AnnouncedWindow&) = delete;
    AnnouncedWindow& operator=(const AnnouncedWindow&) = delete;

    void SetMinimised(bool minimised);
    // Re-reads the announcement: false once ActivateWindow restored it.
    bool Minimised() const;
    // How often ActivateWindow brought it to the front.
    int Activations() const;

  private:
    std::string title_;
    std::string path_;
    bool minimised_;
};

} // namespace sorvane::platform
