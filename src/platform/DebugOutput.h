// SPDX-License-Identifier: MIT
#pragma once
// The system's debug channel: on Windows OutputDebugString (seen only by an attached debugger or
// a debug-output viewer), elsewhere one line on stderr.  For diagnostics that the user need not
// see; never fails.
#include <string_view>

namespace sorvane::platform {

void DebugOutput(std::string_view text);

} // namespace sorvane::platform
