// SPDX-License-Identifier: MIT
#pragma once
// The folder navigator's listing: what the folder tree of the main window shows for its current
// directory, without drawing it.  The items are the root, the ancestors, the current item and
// the entries of the current folder, grouped as plain folders, method folders (".M"), the
// all-data entry (when the folder directly holds data folders ".D", which are not listed
// themselves) and batch files (".svb").  Hidden entries are not seen.
//
// The volume's case flags are an input (the window reads them from the system): on a volume that
// neither preserves case nor is case-sensitive the shown texts are in lower case.
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The file-system flags of a volume that the listing depends on.
struct TVolumeFlags {
    bool PreserveCase = true;
    bool CaseSensitive = true;
};

// The flags of a volume by its file-system type as Linux names it ("ext4", "vfat", "ntfs3",
// "msdos", ...): the FAT, NTFS, exFAT and SMB families preserve case without being case-sensitive;
// "msdos" does neither; every other type does both.
TVolumeFlags VolumeFlagsForFileSystem(std::string_view fileSystemType);

// How the drive box pictures a volume.
enum class TDriveKind { Removable, Fixed, Network, Optical, Ram };
// The kind by file-system type: nfs/cifs/smb/sshfs network, iso9660/udf optical, tmpfs/ramfs RAM,
// everything else fixed.  `removable` comes from the device and wins over fixed.
TDriveKind DriveKindForFileSystem(std::string_view fileSystemType, bool removable = false);

// The kind of an item, which also says which picture it has.
enum class TFolderItemKind {
    Root,     // the drive ("C:\"), the share root ("\\server\share\") or "/"
    Ancestor, // a folder above the current one
    Current,  // the current folder, batch file or all-data entry
    Folder,   // a plain folder of the current folder
    Method,   // a method folder ("ABC.M", shown "ABC")
    AllData,  // the all-data entry (" all data ", shown "All")
    Batch     // a batch file ("X.svb", shown "X")
};

struct TFolderItem {
    std::string Text; // the stored text: a name, " all data ", or the root with its separator
    std::string Path; // GetItemPath of the item
    TFolderItemKind Kind = TFolderItemKind::Folder;
    // The item's picture: for the current item the kind its name stands for (Method, Batch,
    // AllData) or Current.
    TFolderItemKind Picture = TFolderItemKind::Folder;
    bool Bold = false; // the item's path directly holds at least one data folder
};

class TFolderListing {
  public:
    // The current folder; also a batch path or an all-data path.  Absolute, no trailing
    // separator except for a root.
    const std::string& Directory() const { return directory_; }
    const std::vector<TFolderItem>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Index of the current item (-1 when the list is empty).
    int CurrentIndex() const { return current_; }
    // The current folder directly holds at least one data folder.
    bool HasDataFile() const { return hasDataFile_; }
    const TVolumeFlags& Flags() const { return flags_; }

    // Sets the flags of the directory's volume; takes effect at the next Rebuild.
    void SetVolumeFlags(TVolumeFlags flags) { flags_ = flags; }

    // Moves to `value` resolved against `currentFolder` (a relative value is taken inside it)
    // and rebuilds.  The value names a folder, a batch file inside a folder, or the all-data entry
    // of a folder.  False, with nothing changed, when the value is empty, equals the directory
    // (FileCompareText), or its folder does not exist; *folder then is left alone.  On success
    // *folder (when given) receives the folder the process should make current.
    bool SetDirectory(std::string_view value, std::string_view currentFolder,
                      std::string* folder = nullptr);
    // Rebuilds the items of the current directory from the disk.
    void Rebuild();

    // The full path of item `index`; empty beyond the list.
    std::string GetItemPath(int index) const;
    // DisplayCase of the shown text of item `index` ("ABC" for "ABC.M", "All", "X" for
    // "X.svb"); empty beyond the list.
    std::string ShownText(int index) const;
    // Unchanged when the volume preserves case or is case-sensitive, else in lower case.
    std::string DisplayCase(std::string_view text) const;
    // Case-sensitive comparison on a case-sensitive volume, else ignoring case (<0, 0, >0).
    int FileCompareText(std::string_view a, std::string_view b) const;
    // Left indentation in pixels: 4 × index + 2, and for the entries of the current folder
    // 4 × (separators in the directory) + 6 so that they line up one step right of it.
    int Indent(int index) const;
    // The index of the first item at or after `from` whose stored text equals `name` (case
    // ignored), or -1.
    int FindText(std::string_view name, int from = 0) const;

  private:
    void AddPathItems();
    void AddEntries();

    std::string directory_;
    std::vector<TFolderItem> items_;
    int current_ = -1;
    bool hasDataFile_ = false;
    TVolumeFlags flags_;
};

// The root part of an absolute path with its trailing separator: "C:\" for "C:\DATA",
// "\\server\share\" for a network path, "/" on Linux.  Empty for a relative path.
std::string PathRoot(std::string_view path);

} // namespace sorvane
