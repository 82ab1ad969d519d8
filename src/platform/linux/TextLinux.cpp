// SPDX-License-Identifier: MIT
#include "platform/Text.h"

namespace sorvane::platform {

// Linux has no system ANSI code page; ChemStation's files are Windows-1252.
std::string AnsiToUtf8(std::string_view ansi) {
    return Cp1252ToUtf8(ansi);
}
std::string Utf8ToAnsi(std::string_view utf8) {
    return Utf8ToCp1252(utf8);
}
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8) {
    return Utf8ToCp1252Exact(utf8);
}

} // namespace sorvane::platform
