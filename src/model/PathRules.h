// SPDX-License-Identifier: MIT
#pragma once
// The path rules shared by the navigator, the main window, the data set and the batch files.
//
// Paths are UTF-8.  The separator is platform::PathSeparator() ('\\' on Windows, '/' on Linux);
// '/' is accepted as a separator on every system.  Names are compared without regard to case on
// every system, so a folder "run1.d" is a data folder on Linux too.  None of these functions
// touch the disk except ContainsDataFolders, ContainsMethodFolders and the List* functions,
// which never throw for a file-system reason (a missing folder has no entries).
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// The name of the all-data entry: a blank, the words all data, a blank.  The all-data entry of
// folder F is AllDataPath(F); it names no real file or folder.
inline constexpr std::string_view kAllDataName = " all data ";
inline constexpr std::string_view kBatchExtension = ".svb";

// True for the separators of this system ('/' always, '\\' on Windows).
bool IsPathSeparator(char c);

// The last component of the path (everything after the last separator; the whole text when
// it has none).  "C:\DATA\" gives "" (a trailing separator ends the path).
std::string_view ExtractFileName(std::string_view path);
// The folder part without the trailing separator ("C:\DATA\X.svb" gives "C:\DATA"); a root
// keeps its separator ("/x" gives "/").  Empty when the path has no separator.
std::string ExtractFileDir(std::string_view path);
// The extension of the last component, with its dot (".svb"); empty when it has none.
std::string_view ExtractFileExt(std::string_view path);
// The path with the extension of its last component replaced by `ext` (added when none).
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// The last component without its extension.
std::string ExtractFileBaseName(std::string_view path);

// The last path component without extension, for paths that come from ChemStation's Windows
// files: both '\\' and '/' separate, and trailing separators are dropped first, so
// "C:\MSDCHEM\1\METHODS\" gives "METHODS" and "C:\MSDCHEM\1\SEQ\DEFAULT.S" gives "DEFAULT".
std::string LastComponentWithoutExtension(std::string_view windowsPath);

// The extension is ".svb" (case ignored).
bool IsBatchPath(std::string_view path);
// The last component equals " all data " (case ignored; both blanks count).
bool IsAllDataPath(std::string_view path);
// The extension is ".m" (case ignored).
bool IsMethodPath(std::string_view path);
// The extension is ".d" (case ignored).
bool IsDataFolderPath(std::string_view path);

// The text holds one of the nine characters \ / : * ? " < > |.
bool HasInvalidPathChar(std::string_view text);

// folder + name when the folder ends with a separator, else folder, separator, name.
std::string JoinPath(std::string_view folder, std::string_view name);
// JoinPath(folder, " all data ").
std::string AllDataPath(std::string_view folder);

// The folder a navigator path stands for: the folder that holds it for a batch path or an
// all-data path, else the path itself.
std::string EntryFolder(std::string_view path);

// For a batch path or an all-data path its folder is used.  True when that folder directly holds
// at least one directory whose name ends in ".D" (".M") that is not hidden/system.
bool ContainsDataFolders(std::string_view path);
bool ContainsMethodFolders(std::string_view path);

// The names (not paths) of the directories "*.D" of `folder`, hidden/system entries excluded, in
// the order the system lists them.
std::vector<std::string> ListDataFolderNames(std::string_view folder);
// The names without extension of the files "*.svb" of `folder` (any attributes), sorted
// ignoring case.
std::vector<std::string> ListBatchNames(std::string_view folder);

} // namespace sorvane
