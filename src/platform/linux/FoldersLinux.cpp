// SPDX-License-Identifier: MIT
#include "platform/Folders.h"
#include "platform/Regional.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace sorvane::platform {

namespace {
// Derives the temporary and settings folders from environment variables, and the decimal separator
// from the C locale. Unset and empty variables are treated alike, so either leads to the next
// fallback.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}
std::string WithoutTrailingSlash(std::string s) {
    // The size check keeps a lone "/" intact, while "/tmp//" becomes "/tmp".
    while (s.size() > 1 && s.back() == '/') {
        s.pop_back();
    }
    return s;
}
} // namespace

std::string TempFolder() {
    // TMP wins when both are set.
    for (const char* name : {"TMP", "TMPDIR"}) {
        std::string v = Env(name);
        if (!v.empty()) {
            return WithoutTrailingSlash(v);
        }
    }
    return "/tmp";
}

std::string SettingsFolder() {
    std::string base = Env("SORVANE_SETTINGS_DIR");
    if (!base.empty()) {
        return WithoutTrailingSlash(base) + "/";
    }
    base = Env("XDG_CONFIG_HOME");
    if (base.empty()) {
        // With HOME=/home/u the result is "/home/u/.config/Sorvane/"; without HOME it is
        // "/tmp/Sorvane/".
        base = Env("HOME").empty() ? std::string("/tmp") : Env("HOME") + "/.config";
    }
    return WithoutTrailingSlash(base) + "/Sorvane/";
}

char PathSeparator() { return '/'; }

RegionalSettings SystemRegionalSettings() {
    RegionalSettings r;
    // localeconv reflects the locale set in this process, which is "C" until setlocale is called.
    // An empty separator leaves the default of RegionalSettings.
    if (const std::lconv* lc = std::localeconv(); lc != nullptr && lc->decimal_point != nullptr &&
                                                  lc->decimal_point[0] != '\0') {
        r.decimalSeparator = lc->decimal_point[0];
    }
    return r;
}

} // namespace sorvane::platform
