// SPDX-License-Identifier: MIT
#include "platform/WindowLookup.h"

namespace sorvane::platform {

// Moves matching windows out of a fresh enumeration; an empty `part` matches every title, and no
// match gives an empty vector.
std::vector<TopLevelWindow> FindWindowsByTitle(std::string_view part) {
    std::vector<TopLevelWindow> found;
    for (TopLevelWindow& w : EnumTopLevelWindows()) {
        if (w.title.find(part) != std::string::npos) {
            found.push_back(std::move(w));
        }
    }
    return found;
}

} // namespace sorvane::platform
