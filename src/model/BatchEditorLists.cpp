// SPDX-License-Identifier: MIT
#include "model/BatchEditorLists.h"

#include <algorithm>

#include "datafolder/XFDataMs.h"
#include "model/BatchFile.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace sorvane {

namespace {

// Divides the data folders of one folder between two sorted lists that point to files held by the
// cache. Opening an entry or changing the name ends in a rebuild, which settles the member list
// first and then deals out the folders found on disk. That order matters, because the member list
// may be copied from the selection the rebuild is about to empty. The buttons move entries between
// the lists and sort again without a rebuild.
std::string WithSeparator(const std::string& folder) {
    if (folder.empty() || IsPathSeparator(folder.back())) {
        return folder;
    }
    return JoinPath(folder, "");
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string FolderName(const TDataFile& file) {
    return std::string(ExtractFileName(file.FileName));
}

bool ListsName(const TDataFileList& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const TDataFile* f) {
        return platform::SameTextIgnoreCase(FolderName(*f), name);
    });
}

// Sorting and removing duplicates come first: for positions 2, 0, 2 a repeated 2 would otherwise
// move the entry that slid into the gap. Entries arrive in reverse order, so callers sort
// afterwards.
void MovePositions(TDataFileList& from, TDataFileList& to, std::vector<int> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // From the last position up, so that the earlier positions stay valid.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it >= 0 && static_cast<std::size_t>(*it) < from.size()) {
            to.Add(from[static_cast<std::size_t>(*it)]);
            from.Delete(static_cast<std::size_t>(*it));
        }
    }
}

} // namespace

TBatchEditorLists::TBatchEditorLists(TDataCache& cache, TSortColumnLookup lookup)
    : Available(lookup), Selected(lookup), BatchList(lookup), cache_(cache) {}

void TBatchEditorLists::Clear() {
    BatchList.Clear();
    Selected.Clear();
    Available.Clear();
    built_ = false;
}

void TBatchEditorLists::Open(const std::string& batchFile) {
    const bool entry = IsBatchPath(batchFile) || IsAllDataPath(batchFile);
    DataPath = WithSeparator(entry ? ExtractFileDir(batchFile) : batchFile);
    // An all-data entry or a plain folder leaves the name empty, so no batch file is looked up for
    // it.
    BatchName = IsBatchPath(batchFile) ? ExtractFileBaseName(batchFile) : std::string();
    SetName(BatchName);
    Rebuild();
}

std::vector<std::string> TBatchEditorLists::BatchNames() const {
    return ListBatchNames(DataPath);
}

void TBatchEditorLists::SetName(const std::string& text) {
    BatchName = text;
    // The path has to be set before the rebuild, which looks for members in that file.
    BatchFile = BatchEditorPath(DataPath, BatchName);
    Rebuild();
}

bool TBatchEditorLists::NameValid() const {
    return !Trimmed(BatchName).empty() && !HasInvalidPathChar(BatchName);
}

TDataFile* TBatchEditorLists::TakeFromCache(const std::string& name) {
    const std::string path = JoinPath(DataPath, name);
    // Differing sizes show that the cache changed elsewhere. Files fetched below are entered in
    // the index at once, which spares a full rebuild for each new folder.
    if (cached_.size() != cache_.size()) {
        cached_.clear();
        for (TDataFile* file : cache_) {
            cached_.emplace(platform::UpperForCompare(file->FileName), file);
        }
    }
    // A file the cache holds already is taken as it is, so that the editor never re-points a
    // file of the loaded data set to another data set or method.
    const auto it = cached_.find(platform::UpperForCompare(path));
    if (it != cached_.end()) {
        return it->second;
    }
    TDataFile* file = cache_.Get(path, nullptr);
    cached_.emplace(platform::UpperForCompare(path), file);
    return file;
}

void TBatchEditorLists::FillMembers() {
    const bool hasFile = !HasInvalidPathChar(BatchName) && !Trimmed(BatchName).empty() &&
                         platform::FileExists(BatchFile);
    if (!hasFile) {
        // Before the first build the member list is left as the caller filled it; later the
        // current selection stands in for a batch file.
        if (built_) {
            BatchList = Selected;
        }
        return;
    }
    BatchList.Clear();
    // A file that exists but cannot be read gives no members, so every folder then lands in
    // Available.
    for (const std::string& name : SelectBatchMembers(BatchFile, ListDataFolderNames(DataPath))) {
        BatchList.Add(TakeFromCache(name));
    }
}

void TBatchEditorLists::Rebuild() {
    FillMembers();
    Available.Clear();
    Selected.Clear();
    for (const std::string& listed : ListDataFolderNames(DataPath)) {
        const std::string name = Trimmed(listed);
        TDataFile* file = TakeFromCache(name);
        // The header must be up to date before the sort below, which compares values taken from
        // it.
        file->DataMs->Refresh(false);
        (ListsName(BatchList, name) ? Selected : Available).Add(file);
    }
    built_ = true;
    Sort();
}

void TBatchEditorLists::Sort() {
    static constexpr TGridColumnType kSortTypes[] = {
        TGridColumnType::gcDataFile, TGridColumnType::gcAcqTime, TGridColumnType::gcAcqMethod,
        TGridColumnType::gcSampleName};
    // The sign only gives the direction: -3 picks the third type, 0 is raised to 1 and 9 is
    // lowered to 4.
    const int c = std::clamp(SortColumn < 0 ? -SortColumn : SortColumn, 1, 4);
    for (TDataFileList* list : {&Available, &Selected}) {
        // The list skips a sort by the key it was last sorted by; the entries moved since.
        list->SortColumn = nullptr;
        list->Sort(kSortTypes[c - 1]);
        // Descending is the ascending order turned round, so files without an acquisition time
        // come first and ties swap as well.
        if (SortColumn < 0) {
            list->Reverse();
        }
    }
}

void TBatchEditorLists::SortBy(int c) {
    // Repeated clicks on column 2 alternate 2, -2, 2, since -2 no longer equals the clicked
    // number.
    SortColumn = SortColumn == c ? -c : c;
    Sort();
}

void TBatchEditorLists::SelectAll() {
    for (TDataFile* file : Available) {
        Selected.Add(file);
    }
    Available.Clear();
    Sort();
}

void TBatchEditorLists::DeselectAll() {
    for (TDataFile* file : Selected) {
        Available.Add(file);
    }
    Selected.Clear();
    Sort();
}

void TBatchEditorLists::Select(const std::vector<int>& positions) {
    MovePositions(Available, Selected, positions);
    Sort();
}

void TBatchEditorLists::Deselect(const std::vector<int>& positions) {
    MovePositions(Selected, Available, positions);
    Sort();
}

std::vector<std::string> TBatchEditorLists::SelectedNames() const {
    std::vector<std::string> names;
    for (const TDataFile* file : Selected) {
        names.push_back(FolderName(*file));
    }
    return names;
}

void TBatchEditorLists::Write() const {
    TBatchEncoding encoding = TBatchEncoding::Ansi;
    // An existing file is read only for its encoding. If that read throws, nothing has been
    // written yet.
    if (platform::FileExists(BatchFile)) {
        encoding = ReadBatchFile(BatchFile).encoding;
    }
    WriteBatchFile(BatchFile, SelectedNames(), encoding);
}

} // namespace sorvane
