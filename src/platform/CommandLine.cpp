// SPDX-License-Identifier: MIT
#include "platform/CommandLine.h"

namespace sorvane::platform {

std::vector<char*> ArgvOf(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    return argv;
}

} // namespace sorvane::platform
