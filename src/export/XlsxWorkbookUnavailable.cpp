// SPDX-License-Identifier: MIT
// TXlsxWorkbook::SaveToFile in a build without libxlsxwriter (the Windows cross build): the
// workbook is filled as everywhere else, but writing it fails with a clear error and leaves
// nothing behind.
#include "export/XlsxWorkbook.h"

#ifndef SORVANE_EXCEL_EXPORT

#include "platform/FileSystem.h"

namespace sorvane {

void TXlsxWorkbook::SaveToFile(const std::string& path) const {
    throw platform::FileError(path, path + ": cannot write the workbook (this build of Sorvane "
                                           "has no Excel writer: it was built without "
                                           "libxlsxwriter)");
}

} // namespace sorvane

#endif
