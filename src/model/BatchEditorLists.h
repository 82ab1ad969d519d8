// SPDX-License-Identifier: MIT
#pragma once
// The lists behind the batch editor: the data folders of one folder split into those that are
// in the batch being edited (Selected) and the others (Available), rebuilt from the folder at
// every change of the batch name and changed by the editor's buttons in between.  The lists
// refer to data files of the data-file cache; reading a data folder's MS header goes through the
// cache's watched file, so a folder read once is not read again until it changes.
//
// The member list (BatchList) decides which data files land in Selected when the lists are
// rebuilt: the lines of the batch file when the typed name names one, else the members handed in
// (on the first build) or the current selection (afterwards), so that a data folder the analyst
// moved back to Available stays there while they go on typing a new name.
#include <string>
#include <unordered_map>
#include <vector>

#include "model/DataFileList.h"

namespace sorvane {

class TDataCache;
class TDataFile;

class TBatchEditorLists {
  public:
    // `lookup` gives the catalogue columns the lists sort by (gcDataFile, gcAcqTime, gcAcqMethod,
    // gcSampleName).  The cache must outlive the lists.
    TBatchEditorLists(TDataCache& cache, TSortColumnLookup lookup);

    // 1-based column both lists are sorted by (1 file name, 2 acquisition time, 3 acquisition
    // method, 4 sample name); negative for descending.
    int SortColumn = 4;
    TDataFileList Available;
    TDataFileList Selected;
    TDataFileList BatchList; // the member list
    std::string DataPath;    // the folder being edited, with a trailing separator
    std::string BatchName;   // the name as typed
    std::string BatchFile;   // DataPath + BatchName with its extension replaced by ".svb"

    // Empties the three lists; the next build starts from the members put into BatchList.
    void Clear();

    // Starts editing the navigator entry `batchFile` (a batch file, an all-data entry or a
    // folder): sets DataPath and BatchName and builds the lists.
    void Open(const std::string& batchFile);
    // The names (without extension) of the folder's batch files, for the name box.
    std::vector<std::string> BatchNames() const;

    // The name box changed: takes the text (not trimmed) and rebuilds the lists.
    void SetName(const std::string& text);
    // "OK" is allowed: the trimmed name is not empty and holds none of the nine invalid
    // characters.
    bool NameValid() const;

    void Rebuild();
    // Sorts both lists by SortColumn.
    void Sort();
    // A click on the header of 1-based column c: ascending, or descending when already
    // ascending by c.
    void SortBy(int c);

    void SelectAll();   // ">>"
    void DeselectAll(); // "<<"
    // ">" and "<": moves the entries at these positions (0-based; positions outside the list are
    // ignored) to the other list, then sorts.
    void Select(const std::vector<int>& positions);
    void Deselect(const std::vector<int>& positions);

    // The data folder names of Selected, in the order of Selected.
    std::vector<std::string> SelectedNames() const;
    // Writes the batch file (in the encoding of the existing file, else ANSI).  Throws
    // platform::FileError; nothing is written then.
    void Write() const;

  private:
    TDataFile* TakeFromCache(const std::string& name);
    void FillMembers();

    TDataCache& cache_;
    // The cache's files by upper-cased path, rebuilt when the cache grew behind the editor.
    std::unordered_map<std::string, TDataFile*> cached_;
    bool built_ = false;
};

} // namespace sorvane
