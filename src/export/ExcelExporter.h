// SPDX-License-Identifier: MIT
#pragma once
// Export of a data set to an Excel workbook with one worksheet "Data": row 0 the group titles
// ("Sample" over the sample columns, a compound's name over each of its blocks, merged per
// group of more than one column), row 1 the captions, then one row per data file in list order.
// After the sample columns of OutputColumns comes, for every compound of the main set's
// CompoundNames, a block of the compound columns of OutputColumns; a "_1" compound gets a sum
// block (titled with its base name) before its own, whose Response, Conc and Final add up the
// "_2" ... "_9" partners.  Values go in at full precision through each column's SetXlsCell;
// FinalR falls back to the main set's Final column where the review text is empty.  Panes are
// frozen below the two header rows and right of the sample columns; rows 0 and 1 are bold;
// column widths fit their contents.  With `includeQcFlags`, every compound block ends in a column
// "QC flags" that holds the texts of the compound's QC flags (the main set's QcFlags).
#include <string>

#include "export/ExportFiles.h"

namespace sorvane {

class TColumns;
class TDataFileList;
class TXlsxWorkbook;

// Empties worksheet 0 of `workbook`, names it "Data" and fills it.  `columns` is the export's
// own, loaded column set; its main set gives the compound names, the Final column and the review
// marks.  Failures of the getters and of the workbook pass through.
void FillExcelWorkbook(const TDataFileList& dataFiles, const TColumns& columns,
                       TXlsxWorkbook& workbook, const TExportProgress& progress = {},
                       bool includeQcFlags = false);

// Fills a workbook and writes it to `fileBase` + ".xlsx", replacing an existing file in one
// step, then copies it into `copyFolder` when that is not empty (a failed copy is ignored).
// Returns the path written.  Throws platform::FileError when the workbook cannot be written;
// nothing is copied then.
std::string ExportToExcel(const TDataFileList& dataFiles, const TColumns& columns,
                          const std::string& fileBase, const std::string& copyFolder = {},
                          const TExportProgress& progress = {}, bool includeQcFlags = false);

} // namespace sorvane
