// SPDX-License-Identifier: MIT
#pragma once
// Export of a data set to tab-separated text: a header line with the captions of the column
// set's OutputColumns, then one line per data file (in list order) and compound (in the order
// of the main set's CompoundNames) that the exclusions let through, each field the column's
// Formatted text.  Every field is followed by a TAB and every line, the last too, by CR LF.
// The file is in the ANSI code page and is written whole or not at all.
#include <string>

#include "export/ExportFiles.h"

namespace sorvane {

class TColumns;
class TDataFileList;

struct TTextExportOptions {
    // Drops a compound whose Conc is 0 or below (a missing concentration stays).
    bool ExcludeZeroConc = false;
    // Drops a compound whose Q is 0 or 1 (a missing Q stays).
    bool ExcludeUnqualified = false;
    // Drops a data file whose Reject is not 0, which includes a missing Reject (no PRE_POST.INI).
    bool ExcludeRejectedSamples = false;
    // Appends a field "QC flags" to every line: the texts of the QC flags of the line's compound
    // (the main set's QcFlags; empty when it holds none).
    bool IncludeQcFlags = false;
};

// The export's text in UTF-8.  `columns` is the export's own, loaded column set; its main set
// gives the compound names.  A TAB, CR or LF inside a field is written as a blank, so that a
// field can never split a line or shift the fields after it.
std::string BuildTextExport(const TDataFileList& dataFiles, const TColumns& columns,
                            const TTextExportOptions& options,
                            const TExportProgress& progress = {});

// Writes BuildTextExport's text in the ANSI code page to `fileBase` + ".txt", replacing an
// existing file in one step, then copies it into `copyFolder` when that is not empty (a failed
// copy is ignored).  Returns the path written.  Throws platform::FileError when the file cannot
// be written; nothing is copied then.
std::string ExportToText(const TDataFileList& dataFiles, const TColumns& columns,
                         const TTextExportOptions& options, const std::string& fileBase,
                         const std::string& copyFolder = {}, const TExportProgress& progress = {});

} // namespace sorvane
