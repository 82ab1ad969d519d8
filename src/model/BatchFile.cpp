// SPDX-License-Identifier: MIT
#include "model/BatchFile.h"

#include "model/PathRules.h"
#include "platform/DirectoryList.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <stdexcept>
#include <unordered_set>

namespace sorvane {

namespace {

using NameSet = std::unordered_set<std::string>;

// Turns batch files into UTF-8 lines and back, and edits the names they list. Reading detects the
// encoding from the leading bytes and returns it with the lines, so that adding and removing names
// can write the file back in the same form. Names are compared through upper-cased keys, while the
// lines keep their own spelling. Both edits read the whole file, change the lines in memory and
// write them back, so a failed read stops them before the file is touched.
std::string Key(std::string_view name) {
    return platform::UpperForCompare(name);
}

// A name containing a line break would be read back as two lines, so writing refuses it and adding
// skips it.
bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Takes two bytes at a time; an odd last byte is dropped, so 5 bytes give 2 units.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended where char
        // is signed, which would spoil the combined unit.
        const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        units.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    return platform::Utf16ToUtf8(units);
}

// Works on UTF-16 units, so a surrogate pair is written as two units in order. U+00E9 becomes E9
// 00 in little-endian and 00 E9 in big-endian.
std::string EncodeUtf16(std::string_view utf8, bool bigEndian) {
    std::string bytes;
    for (const char16_t u : platform::Utf8ToUtf16(utf8)) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        bytes += bigEndian ? hi : lo;
        bytes += bigEndian ? lo : hi;
    }
    return bytes;
}

// Splits at CR, LF or CR LF and keeps empty lines in between: "a", CR LF, LF, "b", CR gives "a",
// "" and "b".
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one break; without this skip each such pair would add an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

NameSet KeysOf(const std::vector<std::string>& lines) {
    NameSet keys;
    for (const auto& line : lines) {
        keys.insert(Key(line));
    }
    return keys;
}

} // namespace

TBatchFileContent ParseBatchBytes(std::string_view bytes) {
    TBatchFileContent content;
    content.exists = true;
    std::string text;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        content.encoding = TBatchEncoding::Utf8Bom;
        text = platform::ValidUtf8(bytes.substr(3));
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        content.encoding = TBatchEncoding::Utf16LE;
        text = DecodeUtf16(bytes.substr(2), false);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        content.encoding = TBatchEncoding::Utf16BE;
        text = DecodeUtf16(bytes.substr(2), true);
    } else {
        // Without a byte-order mark the encoding keeps its ANSI default. Empty input also ends
        // here and still counts as an existing file.
        text = platform::AnsiToUtf8(bytes);
    }
    content.lines = SplitLines(text);
    return content;
}

std::string SerializeBatchLines(const std::vector<std::string>& lines, TBatchEncoding encoding) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    switch (encoding) {
    case TBatchEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + text;
    case TBatchEncoding::Utf16LE:
        return "\xFF\xFE" + EncodeUtf16(text, false);
    case TBatchEncoding::Utf16BE:
        return "\xFE\xFF" + EncodeUtf16(text, true);
    case TBatchEncoding::Ansi:
        break;
    }
    return platform::Utf8ToAnsiOrThrow("The batch text", text);
}

TBatchFileContent ReadBatchFile(std::string_view path) {
    // Checked first so that a folder of this name is reported as an error and not taken for a
    // missing file.
    if (platform::DirectoryExists(path)) {
        throw platform::FileError(std::string(path),
                                  std::string(path) + ": a folder stands where the batch file is");
    }
    if (!platform::FileExists(path)) {
        return {};
    }
    const auto bytes = platform::ReadWholeFile(path, kMaxBatchFileBytes);
    return ParseBatchBytes(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteBatchFile(std::string_view path, const std::vector<std::string>& lines,
                    TBatchEncoding encoding) {
    if (!IsBatchPath(path)) {
        throw std::invalid_argument(std::string(path) + ": not a batch file (.svb)");
    }
    for (const auto& line : lines) {
        if (HasLineBreak(line)) {
            throw std::invalid_argument(std::string(path) +
                                        ": a batch line cannot hold a line break");
        }
        // Testing line by line lets the message name the offending line. All lines are checked
        // before the write, so a refusal leaves the old file as it was.
        if (encoding == TBatchEncoding::Ansi && !platform::Utf8ToAnsiExact(line)) {
            throw std::invalid_argument(std::string(path) + ": the batch line \"" +
                                        platform::ValidUtf8(line) +
                                        "\" holds characters that the ANSI code page cannot "
                                        "represent");
        }
    }
    platform::WriteFileAtomically(path, SerializeBatchLines(lines, encoding));
}

std::vector<std::string> SelectBatchMembers(std::string_view batchPath,
                                            const std::vector<std::string>& folderNames) {
    TBatchFileContent content;
    try {
        content = ReadBatchFile(batchPath);
    } catch (const platform::FileError&) {
        return {};
    }
    const NameSet lines = KeysOf(content.lines);
    std::vector<std::string> members;
    // Walking the folder names and not the lines keeps their order, and a line repeated in the
    // file cannot select a folder twice.
    for (const auto& name : folderNames) {
        if (lines.count(Key(name)) != 0) {
            members.push_back(name);
        }
    }
    return members;
}

// Appends the extension where BatchEditorPath replaces it: "Run1.5" becomes "Run1.5.svb" here but
// "Run1.svb" there. A name with a separator is returned without the folder in front.
std::string BatchPathFromName(std::string_view dataSetFolder, std::string_view name) {
    std::string file(name);
    if (!IsBatchPath(file)) {
        file += kBatchExtension;
    }
    for (const char c : name) {
        if (IsPathSeparator(c)) {
            return file;
        }
    }
    return JoinPath(dataSetFolder, file);
}

std::string BatchEditorPath(std::string_view dataPath, std::string_view name) {
    // Plain concatenation, so dataPath must already end in a separator.
    return std::string(dataPath) + ChangeFileExt(name, kBatchExtension);
}

std::string AddToBatch(std::string_view dataSetFolder, std::string_view batchName,
                       const TAddToBatchNames& names) {
    if (platform::Trim(batchName).empty()) {
        throw std::invalid_argument("Please enter a batch file name");
    }
    // A name is a file name in the data set's folder: no separator, drive or wildcard.
    if (HasInvalidPathChar(batchName)) {
        throw std::invalid_argument("Illegal batch name");
    }
    const std::string path = BatchPathFromName(dataSetFolder, batchName);
    TBatchFileContent content = ReadBatchFile(path);
    NameSet listed = KeysOf(content.lines);
    // A name is never listed twice: removing it again deletes every line naming it, so a
    // duplicate would be harmless, but a file without them stays readable for the analyst.
    auto append = [&](const std::vector<std::string>& candidates) {
        for (const auto& name : candidates) {
            // Inserting the key while appending also catches a name that occurs in both the marked
            // and the multi-selection lists.
            if (!HasLineBreak(name) && listed.insert(Key(name)).second) {
                content.lines.push_back(name);
            }
        }
    };
    append(names.marked);
    append(names.multiSelection);
    // The fallback depends on the lists passed in, not on what was appended: if every marked name
    // is already listed, the ordinary selection is still ignored.
    if (names.marked.empty() && names.multiSelection.empty()) {
        append(names.selection);
        if (names.selection.empty()) {
            append(ListDataFolderNames(ExtractFileDir(path)));
        }
    }
    // Runs even when nothing was appended, so a new batch file is created in any case, in ANSI.
    WriteBatchFile(path, content.lines, content.encoding);
    return path;
}

int RemoveFromBatch(std::string_view batchPath, const std::vector<std::string>& marked,
                    const std::vector<std::string>& selection) {
    TBatchFileContent content = ReadBatchFile(batchPath);
    if (!content.exists) {
        throw platform::FileError(std::string(batchPath),
                                  std::string(batchPath) + ": the batch file does not exist");
    }
    const NameSet listed = KeysOf(content.lines);
    NameSet remove;
    // One marked name is enough to rule out the selection, even when the file lists none of the
    // marked names.
    for (const auto& name : marked.empty() ? selection : marked) {
        if (listed.count(Key(name)) != 0) {
            remove.insert(Key(name));
        }
    }
    std::vector<std::string> kept;
    for (auto& line : content.lines) {
        if (remove.count(Key(line)) == 0) {
            kept.push_back(std::move(line));
        }
    }
    // Moving a line out leaves its slot in the vector, so the sizes still give the count: 5 read
    // and 3 kept means 2 removed.
    const int removed = static_cast<int>(content.lines.size() - kept.size());
    if (removed > 0) {
        WriteBatchFile(batchPath, kept, content.encoding);
    }
    return removed;
}

void DeleteBatch(std::string_view batchPath) {
    // The extension is checked before deletion, so a mistaken path to a data folder or another
    // kind of file is refused.
    if (!IsBatchPath(batchPath)) {
        throw std::invalid_argument(std::string(batchPath) + ": not a batch file");
    }
    platform::DeleteFileOrThrow(batchPath);
}

} // namespace sorvane
