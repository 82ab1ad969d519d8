// SPDX-License-Identifier: MIT
#include "model/PathRules.h"

#include "platform/DirectoryList.h"
#include "platform/Folders.h"
#include "platform/Text.h"

#include <algorithm>

namespace sorvane {

namespace {

// Takes path texts apart, joins them and classifies them by their last component, then applies the
// same rules to directory listings. The extension tests run through ExtractFileExt and
// ExtractFileName down to this search, so a dot in a parent folder's name never counts as an
// extension. EntryFolder builds on those tests, and the folder queries call it before they read
// the disk. No state is kept between calls. The index runs one ahead of the character tested, so
// the unsigned counter can stop at zero.
std::size_t LastSeparator(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathSeparator(path[i - 1])) {
            return i - 1;
        }
    }
    return std::string_view::npos;
}

// Position of the extension's dot within `name` (a single component), or npos.
std::size_t ExtensionDot(std::string_view name) {
    // The last dot counts: "a.b.svb" has the extension ".svb". A leading dot counts too, so a name
    // of just ".svb" is all extension and has an empty base name.
    return name.rfind('.');
}

bool HasExtension(std::string_view path, std::string_view ext) {
    return platform::EqualsIgnoreCase(ExtractFileExt(path), ext);
}

// Reads the listing anew on each call, so the answer follows the disk. Plain files with a matching
// name do not count.
bool FolderHoldsDirectoryWithExt(std::string_view path, std::string_view ext) {
    const std::string folder = EntryFolder(path);
    const auto entries = platform::ListDirectory(folder);
    return std::any_of(entries.begin(), entries.end(), [ext](const platform::DirectoryEntry& e) {
        return e.isDirectory && !e.isHidden && HasExtension(e.name, ext);
    });
}

} // namespace

bool IsPathSeparator(char c) {
    return c == '/' || c == platform::PathSeparator();
}

std::string_view ExtractFileName(std::string_view path) {
    const std::size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string ExtractFileDir(std::string_view path) {
    const std::size_t sep = LastSeparator(path);
    if (sep == std::string_view::npos) {
        return {};
    }
    // For "/x" the cut leaves an empty text and for "C:\X" it leaves "C:", which on Windows means
    // the drive's current folder rather than its root; the separator found is therefore put back.
    std::string dir(path.substr(0, sep));
    // A root keeps its separator: "/" and "C:\" stay folders of their own.
    if (dir.empty() || (dir.size() == 2 && dir[1] == ':')) {
        dir += path[sep];
    }
    return dir;
}

std::string_view ExtractFileExt(std::string_view path) {
    const std::string_view name = ExtractFileName(path);
    const std::size_t dot = ExtensionDot(name);
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const std::string_view oldExt = ExtractFileExt(path);
    // The old extension is always a suffix of the path, so cutting by length is enough: "run.svb"
    // has 7 characters, minus 4 leaves "run". Without an extension nothing is cut.
    std::string result(path.substr(0, path.size() - oldExt.size()));
    result += ext;
    return result;
}

std::string ExtractFileBaseName(std::string_view path) {
    const std::string_view name = ExtractFileName(path);
    return std::string(name.substr(0, name.size() - ExtractFileExt(name).size()));
}

std::string LastComponentWithoutExtension(std::string_view windowsPath) {
    // Accepts the backslash on every system, unlike IsPathSeparator, because these paths keep
    // their Windows form on Linux.
    auto isSep = [](char c) { return c == '\\' || c == '/'; };
    while (!windowsPath.empty() && isSep(windowsPath.back())) {
        windowsPath.remove_suffix(1);
    }
    // Walks back to the character after the last separator. A text of separators only is already
    // empty here and gives an empty name.
    std::size_t start = windowsPath.size();
    while (start > 0 && !isSep(windowsPath[start - 1])) {
        --start;
    }
    std::string_view name = windowsPath.substr(start);
    const std::size_t dot = ExtensionDot(name);
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool IsBatchPath(std::string_view path) {
    return HasExtension(path, kBatchExtension);
}

bool IsAllDataPath(std::string_view path) {
    return platform::EqualsIgnoreCase(ExtractFileName(path), kAllDataName);
}

bool IsMethodPath(std::string_view path) {
    return HasExtension(path, ".m");
}

bool IsDataFolderPath(std::string_view path) {
    return HasExtension(path, ".d");
}

bool HasInvalidPathChar(std::string_view text) {
    return text.find_first_of("\\/:*?\"<>|") != std::string_view::npos;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string result(folder);
    // An empty folder also gets a separator, so the result then starts with one.
    if (result.empty() || !IsPathSeparator(result.back())) {
        result += platform::PathSeparator();
    }
    result += name;
    return result;
}

std::string AllDataPath(std::string_view folder) {
    return JoinPath(folder, kAllDataName);
}

std::string EntryFolder(std::string_view path) {
    // Removes one component only; the folder that remains is not tested again.
    if (IsBatchPath(path) || IsAllDataPath(path)) {
        return ExtractFileDir(path);
    }
    return std::string(path);
}

bool ContainsDataFolders(std::string_view path) {
    return FolderHoldsDirectoryWithExt(path, ".d");
}

bool ContainsMethodFolders(std::string_view path) {
    return FolderHoldsDirectoryWithExt(path, ".m");
}

std::vector<std::string> ListDataFolderNames(std::string_view folder) {
    std::vector<std::string> names;
    // The loop variable is not const so that the names can be moved out of the temporary listing.
    for (auto& e : platform::ListDirectory(folder)) {
        if (e.isDirectory && !e.isHidden && IsDataFolderPath(e.name)) {
            names.push_back(std::move(e.name));
        }
    }
    return names;
}

std::vector<std::string> ListBatchNames(std::string_view folder) {
    std::vector<std::string> names;
    for (const auto& e : platform::ListDirectory(folder)) {
        if (!e.isDirectory && IsBatchPath(e.name)) {
            names.push_back(ExtractFileBaseName(e.name));
        }
    }
    // Names that differ only in case compare equal, and the stable sort keeps them in listing
    // order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::UpperForCompare(a) < platform::UpperForCompare(b);
    });
    return names;
}

} // namespace sorvane
