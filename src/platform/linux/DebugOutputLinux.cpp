// SPDX-License-Identifier: MIT
#include "platform/DebugOutput.h"

#include <cstdio>

namespace sorvane::platform {

// Prints the text to stderr with explicit length, since a view needs no terminator.
void DebugOutput(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

} // namespace sorvane::platform
