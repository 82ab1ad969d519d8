// SPDX-License-Identifier: MIT
#include "platform/DebugOutput.h"

#include <string>
#include <windows.h>

namespace sorvane::platform {

// Copies the view first, because OutputDebugStringA needs a terminating zero that a view may lack.
void DebugOutput(std::string_view text) {
    const std::string line(text);
    OutputDebugStringA(line.c_str());
}

} // namespace sorvane::platform
