// SPDX-License-Identifier: MIT
#include "platform/FileReplace.h"

#include <exception>

#include "platform/FileSystem.h"

namespace sorvane::platform {

bool CopyFileOverwriting(std::string_view from, std::string_view to, std::string* error) noexcept {
    // Through the atomic writer, so that a copy cut short never replaces a good older copy.
    try {
        WriteFileAtomically(to, ReadWholeFile(from));
        return true;
    } catch (const std::exception& e) {
        if (error != nullptr) {
            try {
                *error = e.what();
            } catch (...) {
            }
        }
        return false;
    }
}

} // namespace sorvane::platform
