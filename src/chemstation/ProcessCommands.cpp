// SPDX-License-Identifier: MIT
// The runner's ChemStation commands: gather the inputs from the work lists and the data set,
// write the macro, run it, and read back what Data Analysis changed.
#include "chemstation/ProcessRunner.h"
#include "chemstation/ProgressFile.h"
#include "chemstation/ResultsPutBack.h"
#include "datafolder/Log.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFQuant.h"
#include "formats/QuantQdb.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <utility>

namespace sorvane {

namespace {

// Carries out the ChemStation commands in a common sequence: check the work lists, build the
// macro, make sure the method's database loads where the command asks for it, store the text in
// Macro and call Run. Commands that change results then read them back, and QTInt also restores
// the compounds that were not chosen. A true result means the command was accepted, not that it
// was sent; Run reports the sending. A level counts as valid only with a data set loaded, and its
// case is ignored.
bool LevelIsValid(const std::string& level, const TData* data) {
    if (level.empty() || data == nullptr) {
        return false;
    }
    return std::any_of(data->Level.begin(), data->Level.end(), [&](const std::string& known) {
        return platform::SameTextIgnoreCase(known, level);
    });
}

// Turns flags by 0-based position into the 1-based numbers the macros use: {false, true, true}
// gives 2 and 3.
std::vector<int> SelectedNumbers(const std::vector<bool>& selected) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (selected[i]) {
            numbers.push_back(static_cast<int>(i) + 1);
        }
    }
    return numbers;
}

} // namespace

bool TProcessRunner::MethodDatabaseReadable() const {
    if (MethPath.empty() || !platform::DirectoryExists(MethPath)) {
        return false;
    }
    // The loaded data set's database, when it is this method's and was read, is enough.
    if (DataSet != nullptr && platform::SameTextIgnoreCase(DataSet->MethodFile, MethPath) &&
        DataSet->QuantDb->IsLoaded()) {
        return true;
    }
    // Otherwise the file is loaded into a temporary object just to prove that it can be read. A
    // failure is logged and becomes false, so the exception does not leave this method.
    TQuant_QDB_MemMap qdb(JoinPath(MethPath, "qdb.mth"));
    try {
        qdb.Load();
    } catch (const std::exception& e) {
        Log().Write("Not sent, the method's quantitation database does not load: " +
                    std::string(e.what()));
        return false;
    }
    return true;
}

// Uses the data set's log when there is one, so that messages can still be written before a data
// set is loaded.
TLog& TProcessRunner::Log() const {
    return DataSet != nullptr ? DataSet->Cache().Log() : ProgramLog();
}

std::vector<TMacroDataFile> TProcessRunner::MacroDataFiles() const {
    std::vector<TMacroDataFile> files;
    for (const TDataFile* df : DataFileList) {
        TMacroDataFile f;
        f.path = df->FileName;
        // A filled CompoundList applies to every file; only when it is empty does each file
        // contribute its own selection.
        f.compounds = CompoundList.empty() ? SelectedNumbers(df->SelectedCompounds) : CompoundList;
        f.levelId = df->PrePost ? df->PrePost->LevelId() : std::string();
        f.levelValid = LevelIsValid(f.levelId, DataSet);
        files.push_back(std::move(f));
    }
    return files;
}

// Returns whether the command went out, not how the dialog ended, so callers reread results only
// after a real send. A dry run stops before any check or dialog and returns false, leaving the
// text in Macro.
bool TProcessRunner::Run(const std::string& text) {
    if (DryRun) {
        return false;
    }
    // A line the macro file cannot hold exactly, or a macro file name the command cannot quote,
    // is refused before the run.
    MacroFileText();
    MacroCommand();
    ShowModal(text);
    return commandSent_;
}

void TProcessRunner::RereadResults() {
    for (TDataFile* df : DataFileList) {
        // The remembered file time is cleared before the refresh, so an apparently unchanged time
        // does not keep the old results in memory.
        df->QuantRes->ClearModifiedTime();
        if (RefreshDataFile) {
            RefreshDataFile(*df);
        }
    }
}

bool TProcessRunner::LoadDataFile() {
    if (DataFileList.empty()) {
        return false;
    }
    // Built into a local first: a path that cannot be quoted throws before the database is loaded,
    // and a refusal at either step leaves the previous Macro in place. Other commands follow the
    // same order.
    TMacroLines macro = LoadDataFileMacro(MethPath, DataFileList[0]->FileName);
    if (!MethodDatabaseReadable()) {
        return false;
    }
    Macro = std::move(macro);
    Run("Loading data file in DataAnalysis");
    return true;
}

bool TProcessRunner::LoadMethod() {
    // Tested ahead of the builder, so an empty or missing method folder gives false rather than an
    // exception.
    if (MethPath.empty() || !platform::DirectoryExists(MethPath)) {
        return false;
    }
    TMacroLines macro = LoadMethodMacro(MethPath);
    if (!MethodDatabaseReadable()) {
        return false;
    }
    Macro = std::move(macro);
    Run("Loading method in DataAnalysis");
    return true;
}

bool TProcessRunner::QEdit() {
    if (DataFileList.empty() || CompoundList.empty()) {
        return false;
    }
    TDataFile* dataFile = DataFileList[0];
    TMacroLines macro = QEditMacro(MethPath, dataFile->FileName, CompoundList[0]);
    if (!MethodDatabaseReadable()) {
        return false;
    }
    Macro = std::move(macro);
    // The setting is written before the run so that it is in place when QEdit starts; a dry run
    // must not touch the file.
    if (!DryRun) {
        WriteUseQQE(QEditIniFileName, UseQEditWindow ? 1 : 0);
    }
    if (Run("QEdit by DataAnalysis")) {
        // Remembered only after a real send, since otherwise no QEdit was started for this file.
        QEditDataFile = dataFile;
    }
    return true;
}

bool TProcessRunner::QEditCancel() {
    Macro = QEditCancelMacro();
    Run("QEdit quit in DataAnalysis");
    return true;
}

bool TProcessRunner::QDel() {
    if (DataFileList.empty()) {
        return false;
    }
    Macro = QDelMacro(MethPath, MacroDataFiles());
    if (Run("QDel by DataAnalysis")) {
        RereadResults();
    }
    return true;
}

bool TProcessRunner::QTData() {
    if (DataFileList.empty()) {
        return false;
    }
    TMacroLines macro = QuantitateMacro(MethPath, MacroDataFiles(), false);
    if (!MethodDatabaseReadable()) {
        return false;
    }
    Macro = std::move(macro);
    if (Run("Quantitate by DataAnalysis")) {
        RereadResults();
    }
    return true;
}

bool TProcessRunner::QTIntData() {
    if (DataFileList.empty()) {
        return false;
    }
    // Differs from QTData only in asking for integration. Unlike QTInt, it keeps no copies and so
    // accepts the new results for all compounds.
    TMacroLines macro = QuantitateMacro(MethPath, MacroDataFiles(), true);
    if (!MethodDatabaseReadable()) {
        return false;
    }
    Macro = std::move(macro);
    if (Run("Integrate and Quantitate by DataAnalysis")) {
        RereadResults();
    }
    return true;
}

bool TProcessRunner::QTInt() {
    if (DataFileList.empty()) {
        return false;
    }
    TMacroLines macro = QuantitateMacro(MethPath, MacroDataFiles(), true);
    if (!MethodDatabaseReadable()) {
        return false;
    }
    Macro = std::move(macro);
    // Leaves before the refresh and the copying, which a dry run does not need.
    if (DryRun) {
        Run("Integrate and Quantitate by DataAnalysis");
        return true;
    }
    QEditDataFile = nullptr;
    // The unchosen compounds get back the results on disk just before the run: a QEdit save in
    // Data Analysis or another analyst's change since the last refresh is read first, so that
    // putting back does not revert it.
    std::vector<TResultRecordCopies> before;
    for (TDataFile* df : DataFileList) {
        TXFQuantRes& res = *df->QuantRes;
        res.ClearModifiedTime();
        if (RefreshDataFile) {
            RefreshDataFile(*df);
        }
        // A file that did not load still adds an empty entry, because before[i] must belong to
        // DataFileList[i] after the run.
        before.push_back(res.IsLoaded() ? CopyResultRecords(res.obj()) : TResultRecordCopies{});
    }
    if (Run("Integrate and Quantitate by DataAnalysis")) {
        for (std::size_t i = 0; i < DataFileList.size(); ++i) {
            PutBackResults(*DataFileList[i], before[i]);
        }
    }
    return true;
}

// Rereads what Data Analysis wrote, puts the old records of the unchosen compounds over it, saves,
// and rereads so that memory matches the disk. The first reread is essential: saving the image
// from before the run would discard the new results of the chosen compounds.
void TProcessRunner::PutBackResults(TDataFile& dataFile, const TResultRecordCopies& old) {
    TXFQuantRes& res = *dataFile.QuantRes;
    res.ClearModifiedTime();
    if (RefreshDataFile) {
        RefreshDataFile(dataFile);
    }
    if (!commandSent_) {
        // Data Analysis changed nothing: rewriting the file would only convert an older layout.
        return;
    }
    if (!res.IsLoaded()) {
        // Saving a partly read image would destroy what Data Analysis wrote.
        Log().Write("Results not put back, the results file did not load: " + res.FileName());
        return;
    }
    try {
        const std::vector<bool> selected = dataFile.SelectedCompounds;
        PutBackUnchosenResults(res.obj(), old, CompoundList, selected);
        // A failure here or in the merge is logged and not passed on, so the remaining files still
        // get their results back.
        res.obj().Save();
    } catch (const std::exception& e) {
        Log().Write("Results not put back: " + res.FileName());
        TLogIndent indent(Log());
        Log().Write(e.what());
    }
    res.ClearModifiedTime();
    if (RefreshDataFile) {
        RefreshDataFile(dataFile);
    }
}

bool TProcessRunner::CalibrateZero() {
    TMacroLines macro = CalibrateZeroMacro(MethPath);
    if (!MethodDatabaseReadable()) {
        return false;
    }
    Macro = std::move(macro);
    Run("Zeroing calibration responses");
    return true;
}

bool TProcessRunner::CalibrateLevels(int responseAction) {
    const std::vector<TMacroDataFile> files = MacroDataFiles();
    TMacroLines macro = CalibrateLevelsMacro(MethPath, files, responseAction);
    if (!MethodDatabaseReadable()) {
        return false;
    }
    Macro = std::move(macro);
    // Three files with one valid level give valid 1 and invalid 2, so the user is asked; with none
    // valid the command is refused. A missing Confirm handler counts as a no.
    const auto valid = std::count_if(files.begin(), files.end(),
                                     [](const TMacroDataFile& f) { return f.levelValid; });
    const auto invalid = static_cast<std::ptrdiff_t>(files.size()) - valid;
    if (invalid > 0 && valid > 0) {
        if (!Confirm || !Confirm(kInvalidLevelsContinue)) {
            return false;
        }
    } else if (invalid > 0) {
        if (ShowError) {
            ShowError(kInvalidLevels);
        }
        return false;
    }
    Run("Replacing calibration responses");
    return true;
}

} // namespace sorvane
