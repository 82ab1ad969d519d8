// SPDX-License-Identifier: MIT
#include "model/FolderListing.h"

#include "model/PathRules.h"
#include "platform/DirectoryList.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"

#include <algorithm>
#include <filesystem>

namespace sorvane {

namespace {

// Turns a chosen path into the flat item list of a folder tree: the root, each folder down to the
// current one, then the entries of that folder. SetDirectory resolves and checks the path, stores
// it in directory_ and calls Rebuild, which fills items_ from it. The path items must come before
// the entries, since Indent derives their depth from the index. The query methods read items_ and
// flags_ and return a neutral value for an index outside the list.
bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A type shorter than a prefix cannot match, since substr then yields the whole type. Prefixes let
// "nfs" cover "nfs4" as well.
bool StartsWithAny(std::string_view type, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view p) { return type.substr(0, p.size()) == p; });
}

// The path with '/' turned into this system's separator and without trailing separators
// (a root keeps its own).
std::string NormalisePath(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '/', platform::PathSeparator());
    // The root's length includes its separator, so "/" stays whole while "/data//" is cut to
    // "/data".
    const std::size_t rootLength = PathRoot(p).size();
    while (p.size() > rootLength && IsPathSeparator(p.back())) {
        p.pop_back();
    }
    return p;
}

// The absolute, lexically normal form of `value` taken inside `currentFolder`.
std::string Resolve(std::string_view value, std::string_view currentFolder) {
    std::string v = NormalisePath(value);
    // An empty root marks a relative path, which is placed inside the current folder; a path with
    // a root ignores that folder.
    if (PathRoot(v).empty()) {
        v = JoinPath(NormalisePath(currentFolder), v);
    }
    // A trailing " all data " keeps its blanks through lexical normalisation.
    std::string normal = platform::FromFsPath(platform::ToFsPath(v).lexically_normal());
    // Lexical normalisation can leave a trailing separator, as "/data/x/.." becomes "/data/"; the
    // second pass cuts it to "/data" so that equal folders compare equal.
    return NormalisePath(normal);
}

// The scan's sort key: the group mark followed by the name.
std::string Marked(std::string_view mark, std::string_view name) {
    return std::string(mark) + std::string(name);
}

} // namespace

TVolumeFlags VolumeFlagsForFileSystem(std::string_view type) {
    const std::string t = platform::AsciiLower(type);
    if (t == "msdos") {
        return {false, false};
    }
    // "vfat" and "exfat" need their own entries because only the start of the type is compared. A
    // type that matches nothing gets both flags set.
    if (StartsWithAny(t, {"vfat", "fat", "ntfs", "exfat", "cifs", "smb", "fuseblk"})) {
        return {true, false};
    }
    return {true, true};
}

TDriveKind DriveKindForFileSystem(std::string_view type, bool removable) {
    const std::string t = platform::AsciiLower(type);
    // The type is tested before `removable`, so that flag decides only between the last two kinds,
    // for types not named here.
    if (StartsWithAny(t, {"nfs", "cifs", "smb", "fuse.sshfs", "sshfs", "9p", "afs"})) {
        return TDriveKind::Network;
    }
    if (t == "iso9660" || t == "udf") {
        return TDriveKind::Optical;
    }
    if (t == "tmpfs" || t == "ramfs") {
        return TDriveKind::Ram;
    }
    return removable ? TDriveKind::Removable : TDriveKind::Fixed;
}

std::string PathRoot(std::string_view path) {
    const char sep = platform::PathSeparator();
    // Must come before the single-separator test below, which would also match and give a root of
    // one character. "\\srv\share\x" gives "\\srv\share" plus the separator.
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        // \\server\share\ : up to the separator after the share name.
        std::size_t server = path.find_first_of("\\/", 2);
        if (server == std::string_view::npos) {
            return std::string(path) + sep;
        }
        std::size_t share = path.find_first_of("\\/", server + 1);
        return std::string(path.substr(0, share == std::string_view::npos ? path.size() : share)) +
               sep;
    }
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
        return std::string(path.substr(0, 2)) + sep;
    }
    if (!path.empty() && IsPathSeparator(path[0])) {
        return std::string(1, sep);
    }
    return {};
}

// False means that nothing changed: the value was empty, names the present directory, or has no
// existing folder. In these cases directory_, the items and `folder` keep their content.
bool TFolderListing::SetDirectory(std::string_view value, std::string_view currentFolder,
                                  std::string* folder) {
    if (value.empty()) {
        return false;
    }
    const std::string resolved = Resolve(value, currentFolder);
    if (!directory_.empty() && FileCompareText(resolved, directory_) == 0) {
        return false;
    }
    const std::string_view last = ExtractFileName(resolved);
    // The all-data entry is recognised by its path alone, whereas a batch must also exist as a
    // file. For both, the parent folder is the one that has to exist.
    const bool allData = IsAllDataPath(resolved);
    const bool batch = !allData && IsBatchPath(last) &&
                       platform::GetPathKind(resolved) == platform::PathKind::File;
    const std::string dir = (allData || batch) ? ExtractFileDir(resolved) : resolved;
    if (!platform::DirectoryExists(dir)) {
        return false;
    }
    // Keeps the batch or all-data name at the end, because Rebuild and AddPathItems recognise the
    // kind from it; `folder` receives only the real folder.
    directory_ = (allData || batch) ? JoinPath(dir, last) : dir;
    if (folder) {
        *folder = dir;
    }
    Rebuild();
    return true;
}

void TFolderListing::Rebuild() {
    items_.clear();
    current_ = -1;
    hasDataFile_ = false;
    if (directory_.empty()) {
        return;
    }
    AddPathItems();
    // A batch or all-data entry has nothing to list below it, so hasDataFile_ stays false for such
    // a path.
    if (!IsBatchPath(directory_) && !IsAllDataPath(directory_)) {
        AddEntries();
    }
    for (TFolderItem& item : items_) {
        item.Bold = item.Kind != TFolderItemKind::AllData && item.Kind != TFolderItemKind::Batch &&
                    item.Kind != TFolderItemKind::Method && ContainsDataFolders(item.Path);
    }
}

// Builds each item's path by joining one component at a time. "/data/run1" gives "/", "data" with
// path "/data", and "run1" with path "/data/run1"; the last one becomes the current item.
void TFolderListing::AddPathItems() {
    const std::string root = PathRoot(directory_);
    items_.push_back({root, root, TFolderItemKind::Root, TFolderItemKind::Root});
    std::string path = root;
    std::string_view rest = std::string_view(directory_).substr(root.size());
    while (!rest.empty()) {
        const std::size_t sep = rest.find_first_of("\\/");
        const std::string name(rest.substr(0, sep));
        path = JoinPath(path, name);
        rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
        items_.push_back({name, path, TFolderItemKind::Ancestor, TFolderItemKind::Ancestor});
    }
    TFolderItem& current = items_.back();
    // Kind says where the item stands and drives Indent, while Picture says what it is. A current
    // batch therefore has Kind Current and Picture Batch.
    current.Kind = items_.size() == 1 ? TFolderItemKind::Root : TFolderItemKind::Current;
    current.Picture = IsBatchPath(current.Text)     ? TFolderItemKind::Batch
                      : IsAllDataPath(current.Text) ? TFolderItemKind::AllData
                      : IsMethodPath(current.Text)  ? TFolderItemKind::Method
                                                    : TFolderItemKind::Current;
    current_ = static_cast<int>(items_.size()) - 1;
}

void TFolderListing::AddEntries() {
    std::vector<std::string> marked;
    for (const auto& entry : platform::ListDirectory(directory_)) {
        if (entry.isHidden) {
            continue;
        }
        // Data folders get no item of their own; finding one only causes the all-data entry to be
        // added after the loop.
        if (entry.isDirectory && IsDataFolderPath(entry.name)) {
            hasDataFile_ = true;
        } else if (entry.isDirectory) {
            marked.push_back(Marked(IsMethodPath(entry.name) ? "!!  " : "!   ", entry.name));
        } else if (IsBatchPath(entry.name)) {
            marked.push_back(Marked("!!!!", entry.name));
        }
    }
    if (hasDataFile_) {
        marked.push_back(Marked("!!! ", kAllDataName));
    }
    // A blank sorts before '!': plain folders, methods, the all-data entry, then batches.
    std::stable_sort(marked.begin(), marked.end(), [](const std::string& a, const std::string& b) {
        // The marks contain no letters, so upper-casing leaves the groups intact and orders the
        // names inside each group without regard to case.
        return platform::UpperForCompare(a) < platform::UpperForCompare(b);
    });
    for (const std::string& m : marked) {
        // Each mark is four characters long, and its first blank tells the kind. "!!  VOC.M" has
        // its first blank at position 2, so it yields the name "VOC.M" and the kind Method.
        const std::string name = m.substr(4);
        const TFolderItemKind kind = m[1] == ' '   ? TFolderItemKind::Folder
                                     : m[2] == ' ' ? TFolderItemKind::Method
                                     : m[3] == ' ' ? TFolderItemKind::AllData
                                                   : TFolderItemKind::Batch;
        items_.push_back({name, JoinPath(directory_, name), kind, kind});
    }
}

std::string TFolderListing::GetItemPath(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    return items_[static_cast<std::size_t>(index)].Path;
}

std::string TFolderListing::ShownText(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    const std::string& text = items_[static_cast<std::size_t>(index)].Text;
    if (IsBatchPath(text) || IsMethodPath(text)) {
        return DisplayCase(ExtractFileBaseName(text));
    }
    if (IsAllDataPath(text)) {
        return DisplayCase("All");
    }
    return DisplayCase(text);
}

// Lower-cases only when both flags are clear, as they are for "msdos": there the method "VOC.M" is
// shown as "voc".
std::string TFolderListing::DisplayCase(std::string_view text) const {
    if (flags_.PreserveCase || flags_.CaseSensitive) {
        return std::string(text);
    }
    return platform::AsciiLower(text);
}

// Follows the volume's rule, so on a case-sensitive volume SetDirectory treats "/Data" and "/data"
// as two folders.
int TFolderListing::FileCompareText(std::string_view a, std::string_view b) const {
    if (flags_.CaseSensitive) {
        return a.compare(b);
    }
    return platform::UpperForCompare(a).compare(platform::UpperForCompare(b));
}

int TFolderListing::Indent(int index) const {
    if (index < 0 || index >= Count()) {
        return 0;
    }
    switch (items_[static_cast<std::size_t>(index)].Kind) {
    case TFolderItemKind::Folder:
    case TFolderItemKind::Method:
    case TFolderItemKind::AllData:
    case TFolderItemKind::Batch:
        // Entries share one indent, taken from the path's separators and not from their index. For
        // "/data/run1" the path items stand at 2, 6 and 10, and the entries at 4 * 2 + 6 = 14.
        return 4 * static_cast<int>(
                       std::count_if(directory_.begin(), directory_.end(), IsPathSeparator)) +
               6;
    default:
        return 4 * index + 2;
    }
}

int TFolderListing::FindText(std::string_view name, int from) const {
    // A negative `from` starts at the first item, and one past the end finds nothing. To look for
    // a further match, pass the last result plus one.
    for (int i = std::max(from, 0); i < Count(); ++i) {
        if (platform::SameTextIgnoreCase(items_[static_cast<std::size_t>(i)].Text, name)) {
            return i;
        }
    }
    return -1;
}

} // namespace sorvane
