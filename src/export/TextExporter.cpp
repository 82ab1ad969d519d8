// SPDX-License-Identifier: MIT
#include "export/TextExporter.h"

#include "columns/Columns.h"
#include "columns/QcDataSet.h"
#include "model/DataFileList.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace sorvane {

namespace {

// Builds the whole text export in one UTF-8 string, then converts it and writes it to disk. Header
// and data lines go through this function, which turns separators inside a field into blanks and
// ends the field with a TAB, so "a", TAB, "b" becomes "a b" and a TAB. Because the file is written
// only after the text is complete, an exception from a column or the progress callback leaves an
// existing file as it was.
void AppendField(std::string& out, const std::string& text) {
    for (char c : text) {
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    out += '\t';
}

// The flags field comes last, matching the place of its caption in the header line.
void AppendLine(std::string& out, const TColumns& columns, const TDataCompound& dc, bool qcFlags) {
    for (const TColumn* column : columns.OutputColumns) {
        AppendField(out, column->Formatted(dc));
    }
    if (qcFlags) {
        AppendField(out, QcFlagsText(columns.MainSet().QcFlags, dc.DataFile, dc.iCompound));
    }
    out += "\r\n";
}

// The column pointers may be null when the set lacks such a column; the exclusion that needs it
// then drops nothing, even if its option is on.
struct Exclusions {
    const TTextExportOptions& options;
    const TColumn* conc;
    const TColumn* qualified;
    const TColumn* reject;

    bool SkipsDataFile(const TDataCompound& dc) const {
        return options.ExcludeRejectedSamples && reject && reject->AsInt(dc) != 0;
    }
    bool SkipsCompound(const TDataCompound& dc) const {
        // A NaN compares false with <= 0, so such a compound is kept.
        if (options.ExcludeZeroConc && conc && conc->AsDbl(dc) <= 0) {
            return true;
        }
        return options.ExcludeUnqualified && qualified && qualified->AsInt(dc) <= 1;
    }
};

} // namespace

std::string BuildTextExport(const TDataFileList& dataFiles, const TColumns& columns,
                            const TTextExportOptions& options, const TExportProgress& progress) {
    const Exclusions exclusions{options, columns.Find(TGridColumnType::gcConcentration),
                                columns.Find(TGridColumnType::gcQualified),
                                columns.Find(TGridColumnType::gcSampleReject)};
    const auto compounds = static_cast<int>(columns.MainSet().CompoundNames.size());
    const std::size_t total = dataFiles.size();
    std::string out;
    for (const TColumn* column : columns.OutputColumns) {
        AppendField(out, column->Caption);
    }
    if (options.IncludeQcFlags) {
        AppendField(out, kQcFlagsCaption);
    }
    out += "\r\n";
    if (progress) {
        progress(0, total);
    }
    for (std::size_t i = 0; i < total; ++i) {
        // The reject test concerns the data file alone, hence the compound index -1; it runs once
        // and spares the compound loop for a rejected file.
        if (!exclusions.SkipsDataFile(TDataCompound{dataFiles[i], -1})) {
            for (int k = 0; k < compounds; ++k) {
                const TDataCompound dc{dataFiles[i], k};
                if (!exclusions.SkipsCompound(dc)) {
                    AppendLine(out, columns, dc, options.IncludeQcFlags);
                }
            }
        }
        // Rejected files count as done too, so the last call reports (total, total).
        if (progress) {
            progress(i + 1, total);
        }
    }
    return out;
}

std::string ExportToText(const TDataFileList& dataFiles, const TColumns& columns,
                         const TTextExportOptions& options, const std::string& fileBase,
                         const std::string& copyFolder, const TExportProgress& progress) {
    const std::string file = fileBase + ".txt";
    const std::string text = BuildTextExport(dataFiles, columns, options, progress);
    // The text stays UTF-8 until this point; the conversion to ANSI covers captions and values
    // alike.
    platform::WriteFileAtomically(file, platform::Utf8ToAnsi(text));
    CopyExportFile(file, copyFolder);
    return file;
}

} // namespace sorvane
