// SPDX-License-Identifier: MIT
#include "Commands.h"

#include <iostream>

namespace sorvane::cli {

bool LooksLikeDataMs(const std::string&) { return false; }

int InspectDataMs(const std::string& path, bool) {
    std::cerr << path << ": MS data files cannot be inspected yet\n";
    return kExitLoadFailed;
}

} // namespace sorvane::cli
