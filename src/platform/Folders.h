// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace sorvane::platform {

// The folder of the TMP environment variable, where Data Analysis and Sorvane exchange the macro
// and progress files.  On Linux, where TMP is often unset, TMPDIR and then /tmp stand in.  The
// result ends without a separator.
std::string TempFolder();

// The settings folder, ending with a separator: on Windows the common application-data folder
// followed by "Sorvane\"; on Linux $XDG_CONFIG_HOME (or ~/.config) followed by "Sorvane/".
// SORVANE_SETTINGS_DIR overrides it (tests, portable installs).
std::string SettingsFolder();

// The path separator of this system ('\\' on Windows, '/' elsewhere).
char PathSeparator();

} // namespace sorvane::platform
