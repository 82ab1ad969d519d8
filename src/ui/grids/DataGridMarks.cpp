// SPDX-License-Identifier: MIT
#include "ui/grids/DataGridMarks.h"

#include "datafolder/XFIni.h"
#include "model/DataFile.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace sorvane::ui {

namespace {

// Keeps the data-file marks and compound marks that make up the grid's selection, and writes menu
// or typed values to the data files. The mouse handlers turn a grid range into files through
// RowsDataFiles, or into compound cells through CellToDataCompound, and set the marks there.
// CompoundSelection and the two remembered selections carry state from one event to the next, so
// SelectionChanged has to record a change before MouseUp reads PrevSelection2. Value writes go
// through WriteKind to the file's TXFPrepost, reviews through SetReview.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Folds three cases into one null result: no file, no PrePost object, and one that is not loaded.
// The pointer still belongs to the data file, so callers must not keep or delete it.
TXFPrepost* LoadedPrePost(TDataFile* file) {
    TXFPrepost* prePost = file ? file->PrePost.get() : nullptr;
    return (prePost && prePost->IsLoaded()) ? prePost : nullptr;
}

} // namespace

bool CompoundMark(const TDataFile& file, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < file.SelectedCompounds.size() &&
           file.SelectedCompounds[static_cast<std::size_t>(i)];
}

// An index outside SelectedCompounds is dropped and the vector never grows here; CompoundMark
// reads such an index as unmarked. A negative iCompound from a sample cell is therefore harmless
// in both.
void SetCompoundMark(TDataFile& file, int i, bool on) {
    if (i >= 0 && static_cast<std::size_t>(i) < file.SelectedCompounds.size()) {
        file.SelectedCompounds[static_cast<std::size_t>(i)] = on;
    }
}

std::vector<TDataFile*> RowsDataFiles(const TGridRange& rect, const TDataFileList& files) {
    std::vector<TDataFile*> out;
    // Rows 0 and 1 are headers, so row 2 holds the file at position 0. A rect from row 0 to row 3
    // starts at row 2 and yields positions 0 and 1.
    for (int row = std::max(rect.Top, 2); row <= rect.Bottom; ++row) {
        const auto position = static_cast<std::size_t>(row - 2);
        if (position < files.size()) {
            out.push_back(files[position]);
        }
    }
    return out;
}

bool TDataGridMarks::SelectionChanged(const TGridRange& selection, bool ctrl, int signalCount,
                                      TDataFileList* files) {
    // Shift first, then overwrite; the other way round both members would hold the new selection.
    // This comes before the signal test, so the history is kept even with no signal on.
    PrevSelection2 = PrevSelection1;
    PrevSelection1 = selection;
    if (signalCount <= 0) {
        return false;
    }
    if (!ctrl && files != nullptr) {
        files->ClearDataSelection();
    }
    return true;
}

void TDataGridMarks::ToggleCompounds(const TGridRange& rect, const TColumns* columns,
                                     TDataFileList* files) {
    const TCellAddress topLeft = CellToDataCompound(columns, files, rect.Left, rect.Top);
    // The new value is fixed once, before any mark is written. A compound can span several
    // columns, and flipping cell by cell would turn its mark over once per column. With the
    // top-left marked and two other compounds unmarked, all three end up unmarked; a top-left
    // without a compound counts as unmarked, so everything gets marked.
    const bool value = !(topLeft.DataCompound.DataFile &&
                         CompoundMark(*topLeft.DataCompound.DataFile, topLeft.iCompound));
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        for (int column = rect.Left; column <= rect.Right; ++column) {
            const TCellAddress a = CellToDataCompound(columns, files, column, row);
            if (a.iCompound >= 0 && a.DataCompound.DataFile) {
                SetCompoundMark(*a.DataCompound.DataFile, a.iCompound, value);
            }
        }
    }
}

void TDataGridMarks::CellChanging(const TGridRange& before, bool ctrl, bool primaryDown,
                                  const TColumns* columns, TDataFileList* files) {
    // An already running mode stops here: the starting selection is toggled once when the mode
    // begins, and toggling it at each further cell change would undo the marks.
    if (!ctrl || !primaryDown || CompoundSelection || files == nullptr || before.IsEmpty()) {
        return;
    }
    CompoundSelection = true;
    ToggleCompounds(before, columns, files);
}

void TDataGridMarks::MouseUp(const TGridRange& selection, bool ctrl, const TColumns* columns,
                             TDataFileList* files, bool dataFileMarks) {
    if (files == nullptr) {
        return;
    }
    // Data-file marks survive a release without Ctrl; only SelectionChanged clears them in that
    // case, and only with a signal on.
    if (!ctrl) {
        CompoundSelection = false;
        files->ClearCompoundSelection();
        return;
    }
    if (selection.IsEmpty()) {
        return;
    }
    const TCellAddress topLeft = CellToDataCompound(columns, files, selection.Left, selection.Top);
    if (!topLeft.DataCompound.hasDataFile()) {
        return;
    }
    // The top-left cell alone decides which kind of mark the whole selection gets.
    if (topLeft.iCompound < 0) {
        if (!dataFileMarks) {
            return;
        }
        CompoundSelection = false;
        files->ClearCompoundSelection();
        // Marks are only added here, so earlier Ctrl clicks keep theirs. With row 3 selected and
        // then a Ctrl click on row 6, PrevSelection2 is row 3 and the files at positions 1 and 4
        // are marked.
        for (TDataFile* file : RowsDataFiles(PrevSelection2, *files)) {
            file->Selected = true;
        }
        for (TDataFile* file : RowsDataFiles(selection, *files)) {
            file->Selected = true;
        }
        return;
    }
    CompoundSelection = true;
    files->ClearDataSelection();
    ToggleCompounds(selection, columns, files);
}

int ApplyReviewToSelection(const TGridRange& rect, const std::string& text, const TColumns* columns,
                           const TDataFileList* files) {
    int written = 0;
    for (int row = rect.Top; row <= rect.Bottom; ++row) {
        // Fresh for each row, because the same compound in the next row belongs to another file.
        std::set<int> done;
        for (int column = rect.Left; column <= rect.Right; ++column) {
            const TCellAddress a = CellToDataCompound(columns, files, column, row);
            // The insert must stay last: it both tests and records the compound, and should do so
            // only for a usable cell. Three columns of compound 2 and one of compound 3 give two
            // writes in the row.
            if (a.iCompound < 0 || !a.DataCompound.hasDataFile() ||
                !done.insert(a.iCompound).second) {
                continue;
            }
            written += a.DataCompound.SetReview(text) ? 1 : 0;
        }
    }
    return written;
}

std::vector<std::string> ValueMenuItems(TGridColumnType type,
                                        const std::vector<std::string>& levels) {
    using enum TGridColumnType;
    switch (type) {
    case gcSampleType:
        // These captions are also the stored values, since ValueMenuValue passes them on;
        // rewording one changes what is written to the file.
        return {"Clear",   "Sample",  "Blank", "Calibration", "Negative",
                "Control", "Keyword", "BFB",   "DFTPP"};
    case gcCalibLevel: {
        std::vector<std::string> items{"Clear"};
        items.insert(items.end(), levels.begin(), levels.end());
        return items;
    }
    case gcSampleReject:
        return {"Clear", "Reject"};
    default:
        return {};
    }
}

std::string ValueMenuValue(TGridColumnType type, const std::string& caption) {
    std::string text;
    for (char c : caption) {
        if (c != '&') {
            text += c;
        }
    }
    if (type == TGridColumnType::gcSampleReject) {
        return text == "Reject" ? "1" : "";
    }
    return EqualsIgnoringCase(text, "Clear") ? "" : text;
}

namespace {

// Kinds other than these four write nothing and count as not written. The review comment is not
// among them; StoreCellValue handles it before coming here.
bool WriteKind(TXFPrepost& prePost, TGridColumnType type, const std::string& value) {
    using enum TGridColumnType;
    switch (type) {
    case gcSampleType:
        return prePost.WriteRunType(value);
    case gcCalibLevel:
        return prePost.WriteLevelId(value);
    case gcSampleReject:
        return prePost.WriteReject(value);
    case gcSampleComment:
        return prePost.WriteComment(value);
    default:
        return false;
    }
}

} // namespace

int ApplyValueToSelection(const TGridRange& rect, TGridColumnType type, const std::string& caption,
                          const TDataFileList& files) {
    const std::string value = ValueMenuValue(type, caption);
    int written = 0;
    for (TDataFile* file : RowsDataFiles(rect, files)) {
        if (TXFPrepost* prePost = LoadedPrePost(file)) {
            written += WriteKind(*prePost, type, value) ? 1 : 0;
            file->Refresh();
        }
    }
    return written;
}

bool StoreCellValue(const TCellAddress& address, const std::string& text) {
    TDataFile* file = address.DataCompound.DataFile;
    if (file == nullptr || address.Column == nullptr) {
        return false;
    }
    using enum TGridColumnType;
    const TGridColumnType type = address.Column->GridColumnType;
    bool written = false;
    if (type == gcReview) {
        written = address.DataCompound.SetReview(text);
    } else if (TXFPrepost* prePost = LoadedPrePost(file)) {
        // Only a single blank is converted: " " in a level cell writes "", while in a comment cell
        // it is written as it stands.
        const bool blankMeansEmpty = type == gcSampleType || type == gcCalibLevel;
        written = WriteKind(*prePost, type, blankMeansEmpty && text == " " ? "" : text);
    }
    file->Refresh();
    return written;
}

bool StoreReject(TDataFile& file, bool checked) {
    TXFPrepost* prePost = file.PrePost.get();
    if (prePost == nullptr) {
        return false;
    }
    // Unchecking writes "0" whereas the menu's "Clear" writes ""; DataGridModel ticks the box only
    // for "1", so both show unticked.
    const bool written = prePost->WriteReject(checked ? "1" : "0");
    file.Refresh();
    return written;
}

} // namespace sorvane::ui
