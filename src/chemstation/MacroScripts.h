// SPDX-License-Identifier: MIT
#pragma once
// The macro text of every ChemStation command, as lists of lines (UTF-8; the runner writes them
// in the ANSI code page with CR LF).  Pure functions: the runner's command methods gather the
// inputs from the data set and call these.
//
// Paths are put between double quotes in the macro; a path or level identifier holding a double
// quote, CR or LF would end that string early and add macro text of its own, so every builder
// that quotes a value throws MacroInputError for it and nothing is written.  So does a value that
// the ANSI code page cannot hold exactly: a character written as '?' or as a look-alike would
// name another folder, or (a fullwidth quotation mark as '"') end the string all the same.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

using TMacroLines = std::vector<std::string>;

class MacroInputError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// Throws MacroInputError naming `what` and `value` when `value` has no exact form in the ANSI
// code page, or when that form holds '"', CR or LF.
void CheckQuotable(std::string_view what, std::string_view value);

// One data file as a command sees it.
struct TMacroDataFile {
    std::string path;           // full path of the data folder
    std::vector<int> compounds; // 1-based compound numbers for QDel
    std::string levelId;        // calibration level identifier as read
    bool levelValid = false;    // the method knows that level
};

// The building blocks.
void AddProgressMacro(TMacroLines& m);
void AddQEditSaveLines(TMacroLines& m);
void AddQEditQuitLines(TMacroLines& m);
void AddLoadMethodLines(TMacroLines& m, std::string_view methodPath);
void AddOpenDataFileLines(TMacroLines& m, std::string_view dataFilePath);
// " SVP \"<position> of <count>\"" (position 1-based).
std::string ProgressLine(int position, int count);

// The data folder's name (last component) and its parent (up to and including the last
// separator); both '\\' and '/' separate.
std::string DataFolderName(std::string_view dataFilePath);
std::string DataFolderParent(std::string_view dataFilePath);

// The commands.
TMacroLines LoadDataFileMacro(std::string_view methodPath, std::string_view dataFilePath);
TMacroLines LoadMethodMacro(std::string_view methodPath);
TMacroLines QEditMacro(std::string_view methodPath, std::string_view dataFilePath, int compound);
TMacroLines QEditCancelMacro();
TMacroLines QDelMacro(std::string_view methodPath, const std::vector<TMacroDataFile>& files);
// QTData (integrate = false) and QTIntData / QTInt (integrate = true).
TMacroLines QuantitateMacro(std::string_view methodPath, const std::vector<TMacroDataFile>& files,
                            bool integrate);
TMacroLines CalibrateZeroMacro(std::string_view methodPath);
// `responseAction` 1 (average) or 2 (replace); files whose level is not valid are skipped but
// keep their place in the progress count.
TMacroLines CalibrateLevelsMacro(std::string_view methodPath,
                                 const std::vector<TMacroDataFile>& files, int responseAction);

} // namespace sorvane
