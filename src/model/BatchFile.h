// SPDX-License-Identifier: MIT
#pragma once
// Batch files: "<folder>\<name>.svb", one data folder name (last path component, e.g.
// SAMPLE01.D) per line.  Sorvane writes them in the ANSI code page with CR LF line ends, or in
// the encoding a file was read in when it had a byte-order mark.  Every write replaces the file
// in one step (platform::WriteFileAtomically).
//
// Reading never fails on content: binary garbage, an empty file or lines that name no data
// folder give an empty or partial batch.  Members are matched by whole lines ignoring case
// (leading and trailing blanks count), so a line "sample01.d" selects SAMPLE01.D and a line
// "SAMPLE01.D " selects nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

enum class TBatchEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

// A batch file's content as read.
struct TBatchFileContent {
    std::vector<std::string> lines; // UTF-8, in file order, duplicates kept, no line ends
    TBatchEncoding encoding = TBatchEncoding::Ansi;
    bool exists = false; // the file was there (a missing file reads as no lines)
};

// Upper bound on the size of a batch file that is read (a folder name per line).
inline constexpr std::uint64_t kMaxBatchFileBytes = 16u << 20;

// Splits raw file bytes (CR LF, LF or CR line breaks; UTF-8 / UTF-16 LE / UTF-16 BE byte-order
// mark honoured, else the ANSI code page).  A final line break adds no empty line.
TBatchFileContent ParseBatchBytes(std::string_view bytes);
// The bytes of a batch file: each line followed by CR LF, in `encoding` (with its byte-order
// mark; ANSI has none).  Throws platform::TextConversionError when ANSI cannot hold the text
// exactly.
std::string SerializeBatchLines(const std::vector<std::string>& lines, TBatchEncoding encoding);

// Reads a batch file.  A missing file gives an empty content with exists = false.  Throws
// platform::FileError when the file exists but cannot be read or is larger than
// kMaxBatchFileBytes (so that a caller about to rewrite it loses nothing).
TBatchFileContent ReadBatchFile(std::string_view path);
// Writes the lines (see SerializeBatchLines).  Throws std::invalid_argument, writing nothing,
// when `path` does not name a ".svb" file, a line holds a line break, or an ANSI file cannot
// hold a line exactly; platform::FileError when writing fails.
void WriteBatchFile(std::string_view path, const std::vector<std::string>& lines,
                    TBatchEncoding encoding = TBatchEncoding::Ansi);

// The data set's reading rule: the names of `folderNames` (data folder names of the batch's
// folder) that equal a line of the batch file, ignoring case, each once, in the order of
// `folderNames`.  A missing, unreadable or oversized file gives no members; never throws.
std::vector<std::string> SelectBatchMembers(std::string_view batchPath,
                                            const std::vector<std::string>& folderNames);

// The batch path used by "Add to batch" and "Remove from batch": ".svb" is appended unless the
// name has that extension (case ignored); unless the name holds a separator, the data set's
// folder (the folder holding its batch file or all-data entry) and a separator go in front.
std::string BatchPathFromName(std::string_view dataSetFolder, std::string_view name);
// The batch editor's path: dataPath + name with its extension replaced by ".svb".
std::string BatchEditorPath(std::string_view dataPath, std::string_view name);

// The names "Add to batch" appends, each the data folder name of a data file (last component).
struct TAddToBatchNames {
    std::vector<std::string> marked;         // data files carrying the selected mark, in order
    std::vector<std::string> multiSelection; // data rows holding a cell of the multi-selection
    std::vector<std::string> selection;      // data rows holding a cell of the ordinary selection
};

// "Add to batch": reads the batch file of `batchName` (BatchPathFromName) if it exists, appends
// the marked names; then the multi-selection rows; only when those two lists are both empty the
// ordinary-selection rows; only when all three are empty every data folder of the batch file's
// folder.  A name the file already lists (case ignored) is never appended again.  Writes the
// file (the lines as read, then the appended ones) in the encoding it was read in and returns
// its path.  Throws std::invalid_argument for a blank name and platform::FileError (nothing
// written) when the file cannot be read or written.  A name holding one of the characters of
// HasInvalidPathChar is refused ("Illegal batch name", std::invalid_argument): the file is
// always a ".svb" file in the data set's folder.
std::string AddToBatch(std::string_view dataSetFolder, std::string_view batchName,
                       const TAddToBatchNames& names);

// "Remove from batch": the names to remove are the `marked` names the file lists; when `marked`
// is empty, the `selection` names it lists.  Every line equal to such a name (case ignored) is
// removed, so the data folder leaves the batch even when a hand-edited file lists it twice; the
// file is written when something changed.  Returns the number of lines removed.
// Throws platform::FileError when the batch file does not exist or cannot be read or written.
int RemoveFromBatch(std::string_view batchPath, const std::vector<std::string>& marked,
                    const std::vector<std::string>& selection);

// "Delete batch": deletes the batch file.  Throws std::invalid_argument for a path that is not
// a batch path (nothing else is ever deleted) and platform::FileError when deleting fails.
void DeleteBatch(std::string_view batchPath);

} // namespace sorvane
