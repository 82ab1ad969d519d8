// SPDX-License-Identifier: MIT
#include "platform/CommandLine.h"

namespace sorvane::platform {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace sorvane::platform
