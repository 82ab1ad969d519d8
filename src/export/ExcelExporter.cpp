// SPDX-License-Identifier: MIT
#include "export/ExcelExporter.h"

#include <vector>

#include "columns/Columns.h"
#include "columns/QcDataSet.h"
#include "export/XlsxWorkbook.h"
#include "model/DataFileList.h"

namespace sorvane {

namespace {

// Lays a data set out as a grid in a workbook and then saves it. Two header rows are written group
// by group, then the data rows walk the same column lists and blocks in the same order. The
// running column index is the only link between a caption and the values under it, so whatever
// advances it in the header must advance it in the data rows too. Filling ends before saving
// starts, so an exception while filling reaches neither the save nor the copy.
constexpr int kSheet = 0;

// Compares exactly the last two characters, so `suffix` must be two characters long.
bool EndsWith(const std::string& text, const char* suffix) {
    return text.size() >= 2 && text.compare(text.size() - 2, 2, suffix) == 0;
}

// One block of compound columns: the compound, its pass (1 sum block, 2 its own) and title.
struct Block {
    int iCompound;
    int pass;
    std::string title;
};

// The names "A_1", "A_2", "B" give the blocks A (compound 0, pass 1), A_1 (0, 2), A_2 (1, 2) and B
// (2, 2). A sum block shares the index of its "_1" compound; the pass alone tells the two apart.
std::vector<Block> Blocks(const std::vector<std::string>& names) {
    std::vector<Block> blocks;
    for (int k = 0; k < static_cast<int>(names.size()); ++k) {
        const std::string& name = names[static_cast<std::size_t>(k)];
        if (EndsWith(name, "_1")) {
            blocks.push_back({k, 1, name.substr(0, name.size() - 2)});
        }
        blocks.push_back({k, 2, name});
    }
    return blocks;
}

std::vector<const TColumn*> OfSection(const TColumnList& list, TColumnSection section) {
    std::vector<const TColumn*> columns;
    for (const TColumn* column : list) {
        if (column->ColumnSection == section) {
            columns.push_back(column);
        }
    }
    return columns;
}

// Expects `c` at the first free column and leaves it one past the group. An empty group leaves c -
// 1 below start, a rectangle that MergeCells ignores.
void WriteGroup(TXlsxWorkbook& workbook, int& c, const std::string& title,
                const std::vector<const TColumn*>& columns, bool qcFlags = false) {
    const int start = c;
    for (const TColumn* column : columns) {
        workbook.SetText(kSheet, c, 0, title);
        workbook.SetText(kSheet, c, 1, column->Caption);
        ++c;
    }
    if (qcFlags) {
        workbook.SetText(kSheet, c, 0, title);
        workbook.SetText(kSheet, c, 1, kQcFlagsCaption);
        ++c;
    }
    workbook.MergeCells(start, 0, c - 1, 0);
}

} // namespace

void FillExcelWorkbook(const TDataFileList& dataFiles, const TColumns& columns,
                       TXlsxWorkbook& workbook, const TExportProgress& progress,
                       bool includeQcFlags) {
    workbook.Clear();
    workbook.SetSheetName("Data");
    const TColumns& main = columns.MainSet();
    const TColumn* final = main.Find(TGridColumnType::gcFinalConcentration);
    const auto sample = OfSection(columns.OutputColumns, TColumnSection::csSample);
    const auto compound = OfSection(columns.OutputColumns, TColumnSection::csCompound);
    const std::vector<Block> blocks = Blocks(main.CompoundNames);

    int c = 0;
    WriteGroup(workbook, c, "Sample", sample);
    // At this point c equals the number of sample columns.
    workbook.FreezePanes(c, 2);
    for (const Block& block : blocks) {
        WriteGroup(workbook, c, block.title, compound, includeQcFlags);
    }
    // Without any columns the width is 0, and the ranges ending at width - 1 below are empty,
    // which the workbook ignores.
    const int width = c;

    const std::size_t total = dataFiles.size();
    if (progress) {
        progress(0, total);
    }
    for (std::size_t i = 0; i < total; ++i) {
        const int r = static_cast<int>(i) + 2;
        c = 0;
        for (const TColumn* column : sample) {
            // Sample columns belong to the data file as a whole, so they get -1 in place of a
            // compound index.
            column->SetXlsCell(TDataCompound{dataFiles[i], -1}, 2, workbook, kSheet, c++, r);
        }
        for (const Block& block : blocks) {
            const TDataCompound dc{dataFiles[i], block.iCompound};
            for (const TColumn* column : compound) {
                const TColumn* writer = column;
                // The fallback swaps only the writer; the value still lands under the review
                // column's caption. If the main set has no Final column, the review column writes
                // the cell itself.
                if (column->GridColumnType == TGridColumnType::gcReviewElseFinalConcentration &&
                    final != nullptr && dc.GetReview().empty()) {
                    writer = final;
                }
                writer->SetXlsCell(dc, block.pass, workbook, kSheet, c++, r);
            }
            if (includeQcFlags) {
                // A sum block has no flags of its own.
                const std::string text =
                    block.pass == 2 ? QcFlagsText(main.QcFlags, dc.DataFile, dc.iCompound) : "";
                if (!text.empty()) {
                    workbook.SetText(kSheet, c, r, text);
                }
                // The header reserved a flags column in sum blocks too, so c moves on even when
                // there is no text; otherwise the blocks after it would shift left.
                ++c;
            }
        }
        if (progress) {
            progress(i + 1, total);
        }
    }
    workbook.FitColumnWidths(0, width - 1);
    workbook.SetBold(0, 0, width - 1, 1);
}

std::string ExportToExcel(const TDataFileList& dataFiles, const TColumns& columns,
                          const std::string& fileBase, const std::string& copyFolder,
                          const TExportProgress& progress, bool includeQcFlags) {
    const std::string file = fileBase + ".xlsx";
    TXlsxWorkbook workbook;
    FillExcelWorkbook(dataFiles, columns, workbook, progress, includeQcFlags);
    workbook.SaveToFile(file);
    CopyExportFile(file, copyFolder);
    return file;
}

} // namespace sorvane
