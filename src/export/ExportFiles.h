// SPDX-License-Identifier: MIT
#pragma once
// What the text and Excel exports share: the export file's name, the optional copy into a
// second folder and the progress callback.  Paths are UTF-8.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace sorvane {

// Called after each data file with (data files done, data files in all); also once with (0, N)
// before the first.  May throw to abandon the export (nothing is written then).
using TExportProgress = std::function<void(std::size_t done, std::size_t total)>;

// The local date-time `t` as "yyyymmdd_hhnnss" (20200525_143012).
std::string ExportTimeStamp(TDateTime t);

// The export file's path without extension for a data set opened with `batchPath` (a batch file
// "<folder>/<name>.svb" or the all-data entry of <folder>), at time `t`:
// <folder>/<last component of folder>_<name, or "all">_<stamp>.
std::string ExportFileBase(std::string_view batchPath, TDateTime t);

// Copies `file` into `folder` under its own name, replacing an existing copy.  Returns the
// copy's path, or an empty text when the copy failed (a failed copy is not an error of the
// export; its reason, naming the copy, goes to *error when given) or `folder` is empty.
std::string CopyExportFile(const std::string& file, const std::string& folder,
                           std::string* error = nullptr);

} // namespace sorvane
