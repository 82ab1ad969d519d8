// SPDX-License-Identifier: MIT
#include "chemstation/MacroScripts.h"

#include "model/PathRules.h"
#include "platform/Text.h"

#include <cstdio>
#include <optional>

namespace sorvane {

namespace {

// Builds macro text as a list of lines without touching files or shared state. Each command
// builder starts from the save lines or a helper macro, appends the building blocks in the order
// Data Analysis is to execute them, and returns the list. Helper macros come before SVTemp, which
// is the last macro defined in every command. Values placed between quotes pass through Quote, so
// a bad path or level identifier throws before a list is returned.
std::size_t LastSeparator(std::string_view path) {
    return path.find_last_of("\\/");
}

// Checks and converts in one expression, so a builder cannot append the value without the check.
// The quotes themselves are added by the caller.
std::string Quote(std::string_view what, std::string_view value) {
    CheckQuotable(what, value);
    return std::string(value);
}

} // namespace

void CheckQuotable(std::string_view what, std::string_view value) {
    // The check runs on the bytes the macro file will hold, in the ANSI code page.
    const std::optional<std::string> ansi = platform::Utf8ToAnsiExact(value);
    if (!ansi) {
        // ValidUtf8 is applied only in this message, where the value may not be valid text; the
        // message below follows a successful conversion.
        throw MacroInputError(std::string(what) +
                              " holds characters that the ANSI code page cannot represent and "
                              "cannot be put into a ChemStation macro: " +
                              platform::ValidUtf8(value));
    }
    if (ansi->find_first_of("\"\r\n") != std::string::npos) {
        throw MacroInputError(std::string(what) +
                              " holds a double quote or a line break and cannot be put into a "
                              "ChemStation macro: " +
                              std::string(value));
    }
}

std::string DataFolderName(std::string_view dataFilePath) {
    // For "C:\data\run1.D" the last separator is at index 7 and the name is "run1.D". A path
    // ending in a separator gives an empty name, and one without a separator is returned whole.
    const std::size_t p = LastSeparator(dataFilePath);
    return std::string(p == std::string_view::npos ? dataFilePath : dataFilePath.substr(p + 1));
}

std::string DataFolderParent(std::string_view dataFilePath) {
    const std::size_t p = LastSeparator(dataFilePath);
    // The separator stays on the parent, so parent plus name gives the path back: "C:\data\" and
    // "run1.D". Without a separator the parent is empty, which keeps that true.
    return std::string(p == std::string_view::npos ? std::string_view()
                                                   : dataFilePath.substr(0, p + 1));
}

// SVP stores its argument as Text in the Progress section of ~SVP.INI and then reads Abort from
// the same section, so progress goes out and an abort request comes in through one file. It opens
// a macro of its own, so it must stand before "Name SVTemp", and a list that uses ProgressLine
// needs it.
void AddProgressMacro(TMacroLines& m) {
    m.insert(m.end(), {"Name SVP", "Parameter t$", "Local r,f$,abort", "f$=_TempPath$+\"~SVP.INI\"",
                       "r=SetIniString(f$,\"Progress\",\"Text\",t$)",
                       "abort=GetIniInt(f$,\"Progress\",\"Abort\")", "If abort<>1 Then", "  Return",
                       "EndIf"});
}

// Goes ahead of anything that loads another method or data file, because it works on the current
// _datapath$+_datafile$. The first argument of dumpqeditfiles is 0 when _QIntStat is 5 or
// qedit_change is 0, and 1 otherwise. The Check test skips the call where that macro is not
// defined.
void AddQEditSaveLines(TMacroLines& m) {
    m.insert(m.end(), {" If Check(\"MACRO\",\"DUMPQEDITFILES\")=1 Then",
                       "  If (_QIntStat=5) Or (qedit_change=0) Then",
                       "   dumpqeditfiles 0,_datapath$+_datafile$", "  Else",
                       "   dumpqeditfiles 1,_datapath$+_datafile$", "  EndIf", " EndIf",
                       " If Check(\"VARIABLE\",\"useqqe\")=1 Then", "   If useqqe = 1 Then",
                       "   EndIf", " EndIf"});
}

// Leaves through subexit where that macro exists and through abort otherwise, and does neither
// without DUMPQEDITFILES.
void AddQEditQuitLines(TMacroLines& m) {
    m.insert(m.end(),
             {" If Check(\"MACRO\",\"DUMPQEDITFILES\")=1 Then",
              "  If Check(\"MACRO\",\"subexit\")=1 Then", "   subexit 0", "  Else", "   abort 1",
              "  EndIf", " EndIf", " If Check(\"VARIABLE\",\"useqqe\")=1 Then",
              "   If useqqe = 1 Then", "   EndIf", " EndIf"});
}

// Compares the wanted path with the current method first, so a method that is already loaded is
// not loaded again. Declares svm$, so it belongs once in a macro.
void AddLoadMethodLines(TMacroLines& m, std::string_view methodPath) {
    m.insert(m.end(),
             {" Local svm$", " svm$ = \"" + Quote("The method path", methodPath) + "\"",
              " If EqStr(_MethPath$+_MethFile$,svm$)<>1 Then", "  loadmethod svm$,1", " EndIf"});
}

// Runs opencont.mac only while opencontainer is undefined, so repeating these lines for many files
// loads it at most once if that defines it.
void AddOpenDataFileLines(TMacroLines& m, std::string_view dataFilePath) {
    m.insert(m.end(), {"  If Check(\"MACRO\",\"opencontainer\")<>1 Then",
                       "    Macro \"opencont.mac\"", "  EndIf",
                       "  opencontainer \"" + Quote("The data file path", dataFilePath) + "\",2"});
}

std::string ProgressLine(int position, int count) {
    char text[64];
    // Two ints of up to 11 characters, " of " and the final zero need 27 bytes, so 64 cannot
    // truncate.
    std::snprintf(text, sizeof text, "%d of %d", position, count);
    return std::string(" SVP \"") + text + "\"";
}

TMacroLines LoadDataFileMacro(std::string_view methodPath, std::string_view dataFilePath) {
    TMacroLines m{"Name SVTemp"};
    AddQEditSaveLines(m);
    AddLoadMethodLines(m, methodPath);
    m.push_back(" LDNEWFILE \"" + Quote("The data file path", dataFilePath) + "\",1,2");
    m.push_back("Return");
    return m;
}

TMacroLines LoadMethodMacro(std::string_view methodPath) {
    // Checked once here because the path is used twice below, whole and as the stem of the results
    // file name.
    const std::string path = Quote("The method path", methodPath);
    TMacroLines m{"Name SVTemp"};
    AddQEditSaveLines(m);
    // The current method is saved before the new one replaces it. The leading backslash in
    // _QuantResFile$ lets it be appended directly to a data folder path, as the level calibration
    // does, and VarLock is off only around that assignment.
    m.insert(m.end(), {" SaveMethod _MethPath$+_MethFile$,1", " VarLock Off",
                       "  _QuantResFile$=\"\\" + LastComponentWithoutExtension(path) + ".res\"",
                       " VarLock On", " LoadMethod \"" + path + "\",1", "Return"});
    return m;
}

// Opens the method and the file before choosing how to enter QEdit: qedit_ when DUMPQEDITFILES is
// missing or _datasim exists, getqeditfiles otherwise. The compound is selected after that. A
// qualifier that is defined but not integrated, say Q2=91 with Q2_Int0=0, turns the qualifier view
// off with qview=0, nviewitem=0 and oviewitem=1.
TMacroLines QEditMacro(std::string_view methodPath, std::string_view dataFilePath, int compound) {
    TMacroLines m{"Name SVTemp"};
    AddQEditSaveLines(m);
    AddLoadMethodLines(m, methodPath);
    AddOpenDataFileLines(m, dataFilePath);
    m.insert(m.end(),
             {"  DATITLE",
              "  Tic ,R0",
              "  If Check(\"MACRO\",\"DUMPQEDITFILES\")=0 Then",
              "    qedit_",
              "  Else",
              "    If Check(\"VARIABLE\",\"_datasim\")=1 Then",
              "      qedit_",
              "    Else",
              "      getqeditfiles",
              "    EndIf",
              "  EndIf",
              "  compoundnum " + std::to_string(compound),
              "  !Bug in Chemstation, Display Qualifier failes if Qualifier not integrated",
              "  If ((Q1>0) And (Q1_Int0=0)) Or ((Q2>0) And (Q2_Int0=0)) Or ((Q3>0) And "
              "(Q3_Int0=0)) Then",
              "    qview=0",
              "    nviewitem = 0",
              "    oviewitem = 1",
              "  Else",
              "    qview=1",
              "    nviewitem = 1",
              "    oviewitem = 0",
              "  EndIf",
              "Return"});
    return m;
}

TMacroLines QEditCancelMacro() {
    TMacroLines m{"Name SVTemp"};
    AddQEditQuitLines(m);
    m.push_back("Return");
    return m;
}

TMacroLines QDelMacro(std::string_view methodPath, const std::vector<TMacroDataFile>& files) {
    TMacroLines m;
    AddProgressMacro(m);
    // SVT2 receives only a folder name and prepends this parent, so all files must lie in the
    // first file's folder. Parent "D:\runs\", name "a.D" and method stem "M1" give
    // "D:\runs\a.D\M1.res".
    const std::string parent = files.empty()
                                   ? std::string()
                                   : Quote("The data file path", DataFolderParent(files[0].path));
    m.insert(m.end(),
             {"Name SVT2", "Parameter f$,c", "Local qrf$",
              "qrf$=\"" + parent + "\"+f$+\"\\" +
                  LastComponentWithoutExtension(Quote("The method path", methodPath)) + ".res\"",
              " getresult ,c,qrf$,FULL,0", " cal_pk_found=0", " qdel=1", " pk_area=0",
              " cal_pk_ret=0", " updaterslt pk_area,cal_pk_ret,int0,int1,bl0,bl1,c,qrf$,0",
              "Return", "Name SVTemp", "Local df$"});
    AddQEditSaveLines(m);
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        m.push_back(ProgressLine(i + 1, count));
        m.push_back("df$=\"" + Quote("The data file path", DataFolderName(files[i].path)) + "\"");
        // One SVT2 call per compound, each reading the result, zeroing its area and retention time
        // with qdel=1, and writing it back. A file without compounds adds only its progress and
        // df$ lines.
        for (int c : files[i].compounds) {
            m.push_back("SVT2 df$," + std::to_string(c));
        }
    }
    m.push_back("Return");
    return m;
}

// The method is loaded once ahead of the loop, and each file is opened just before its QT_ line,
// which names no file itself.
TMacroLines QuantitateMacro(std::string_view methodPath, const std::vector<TMacroDataFile>& files,
                            bool integrate) {
    TMacroLines m;
    AddProgressMacro(m);
    m.push_back("Name SVTemp");
    AddQEditSaveLines(m);
    AddLoadMethodLines(m, methodPath);
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        m.push_back(ProgressLine(i + 1, count));
        AddOpenDataFileLines(m, files[i].path);
        m.push_back(integrate ? "  QT_ 1,0" : " QT_ 2,0");
    }
    m.push_back("Return");
    return m;
}

// Both counters are raised at the top of their loops, so compounds run from 1 to Cal_Peaks and
// levels from 1 to 20. Each level gets response -1 and an empty file name, PutCompound stores the
// compound, and the method is saved once after the last one.
TMacroLines CalibrateZeroMacro(std::string_view methodPath) {
    TMacroLines m{"Name SVTemp"};
    AddQEditSaveLines(m);
    AddLoadMethodLines(m, methodPath);
    m.insert(m.end(),
             {"Local ic,il", "  StartAnalysis", "  While ic<Cal_Peaks", "    ic=ic+1",
              "    GetCompound SELECT,ic,FULL", "    il=0", "    While il<20", "      il=il+1",
              "      CResp[il]=-1", "      ClFl$[il]=\"\"", "    EndWhile", "    PutCompound ic",
              "  EndWhile", "  SaveMethod _MethPath$+_MethFile$", "Return"});
    return m;
}

// SVCalib takes the data file from the current _DataPath$ and _DataFile$, so each call must follow
// the lines that open its file. The changed method is saved once, after all files.
TMacroLines CalibrateLevelsMacro(std::string_view methodPath,
                                 const std::vector<TMacroDataFile>& files, int responseAction) {
    TMacroLines m;
    AddProgressMacro(m);
    m.insert(m.end(),
             {"Name SVCalib", "Parameter LvlID$,respact,rtact", "Local qiact",
              "  UpdateCalib LvlID$,_DataPath$+_DataFile$,,respact,,rtact,qiact",
              "  ReCalib _DataPath$+_DataFile$+_QuantResFile$",
              "  Macro _macropath$+\"updmeth.mac\"",
              "  callevelid LvlID$,_dateacquired$,_datapath$+_datafile$,_instname$,_operator$",
              "Return", "Name SVTemp"});
    AddQEditSaveLines(m);
    AddLoadMethodLines(m, methodPath);
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        // A skipped file's path and level are never quoted, so they cannot make the builder throw.
        // With three files and the second invalid, the progress reads "1 of 3" and then "3 of 3".
        if (!files[i].levelValid) {
            continue;
        }
        m.push_back(ProgressLine(i + 1, count));
        AddOpenDataFileLines(m, files[i].path);
        m.push_back(" SVCalib \"" + Quote("The level identifier", files[i].levelId) + "\"," +
                    std::to_string(responseAction) + ",0");
    }
    m.push_back("  SaveMethod _MethPath$+_MethFile$");
    m.push_back("Return");
    return m;
}

} // namespace sorvane
