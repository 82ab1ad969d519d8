// SPDX-License-Identifier: MIT
#include "datafolder/XFQuant.h"

namespace sorvane {

// Connects the quantitation readers to TXFile: each wrapper builds its reader from the file name,
// and a load reaches that reader through LoadAction.
std::string FileBaseName(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        path.remove_suffix(1);
    }
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == path.npos ? path : path.substr(slash + 1);
    // Only the last extension goes ("A.1.res" gives "A.1"), and dots in folder names do not count.
    if (const std::size_t dot = name.rfind('.'); dot != name.npos) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

// FileName is copied, not moved, into obj_ because methodBaseName_ still reads it afterwards.
TXFQuantRes::TXFQuantRes(std::string FileName, TLog& log)
    : TXFile(FileName, log), obj_(FileName), methodBaseName_(FileBaseName(FileName)) {}

void TXFQuantRes::LoadAction() {
    obj_.Load();
}

TXFQuantDb::TXFQuantDb(std::string FileName, TLog& log)
    : TXFile(FileName, log), obj_(std::move(FileName)) {}

void TXFQuantDb::LoadAction() {
    obj_.Load();
}

} // namespace sorvane
