// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace sorvane {

// Reads back the workbook `file` just written (before it replaces `path`) and throws
// platform::FileError naming `path` unless every zip entry inflates to its recorded size and
// CRC and every XML part ends with the end tag of its root element.
void CheckWrittenWorkbook(const std::string& file, const std::string& path);

} // namespace sorvane
