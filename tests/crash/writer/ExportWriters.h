// SPDX-License-Identifier: MIT
#pragma once
// The exports as writers of the crash-consistency helper: a small data set on disk, exported to
// text or Excel with a copy into a second folder.
#include <string>

namespace sorvane::crash {

// Writes <folder>/data/S<k>.D (results file, PRE_POST.INI) for a few samples.
void SetupExportData(const std::string& folder);
// Exports them to <folder>/export.txt or .xlsx and copies the file into <folder>/copy.
void WriteTextExport(const std::string& folder);
void WriteExcelExport(const std::string& folder);

} // namespace sorvane::crash
