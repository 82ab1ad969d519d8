// SPDX-License-Identifier: MIT
// The macro lines of every command, compared line for line with the command tables.
#include "chemstation/MacroScripts.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Expected text of the SVP macro, which comes first in the commands that report progress file by
// file. It stores its text under Progress/Text in ~SVP.INI and reads Progress/Abort back; any
// value but 1 leaves through the Return.
const TMacroLines kProgress = {"Name SVP",
                               "Parameter t$",
                               "Local r,f$,abort",
                               "f$=_TempPath$+\"~SVP.INI\"",
                               "r=SetIniString(f$,\"Progress\",\"Text\",t$)",
                               "abort=GetIniInt(f$,\"Progress\",\"Abort\")",
                               "If abort<>1 Then",
                               "  Return",
                               "EndIf"};
// Block expected in every command here except QEditCancel. The first argument of dumpqeditfiles is
// 0 when _QIntStat is 5 or qedit_change is 0, otherwise 1. The inner If on useqqe has no body, yet
// its lines must still match.
const TMacroLines kSave = {" If Check(\"MACRO\",\"DUMPQEDITFILES\")=1 Then",
                           "  If (_QIntStat=5) Or (qedit_change=0) Then",
                           "   dumpqeditfiles 0,_datapath$+_datafile$",
                           "  Else",
                           "   dumpqeditfiles 1,_datapath$+_datafile$",
                           "  EndIf",
                           " EndIf",
                           " If Check(\"VARIABLE\",\"useqqe\")=1 Then",
                           "   If useqqe = 1 Then",
                           "   EndIf",
                           " EndIf"};
// QEditCancel's counterpart of kSave: it calls subexit when that macro exists and abort otherwise,
// and never calls dumpqeditfiles.
const TMacroLines kQuit = {" If Check(\"MACRO\",\"DUMPQEDITFILES\")=1 Then",
                           "  If Check(\"MACRO\",\"subexit\")=1 Then",
                           "   subexit 0",
                           "  Else",
                           "   abort 1",
                           "  EndIf",
                           " EndIf",
                           " If Check(\"VARIABLE\",\"useqqe\")=1 Then",
                           "   If useqqe = 1 Then",
                           "   EndIf",
                           " EndIf"};
// The base name matters as well as the path: ABC.M is what leads to the ABC.res expected in the
// QDel and LoadMethod cases.
const std::string kMethod = "C:\\MSDCHEM\\1\\METHODS\\ABC.M";
// The method is loaded only if the current one, _MethPath$+_MethFile$, does not compare equal to
// it. The path is spelled out here instead of built from kMethod, so both must change together.
const TMacroLines kLoadMethod = {" Local svm$", " svm$ = \"C:\\MSDCHEM\\1\\METHODS\\ABC.M\"",
                                 " If EqStr(_MethPath$+_MethFile$,svm$)<>1 Then",
                                 "  loadmethod svm$,1", " EndIf"};
// Lines expected for opening one data file; opencont.mac is loaded first when opencontainer is not
// yet defined.
TMacroLines Open(const std::string& path) {
    return {"  If Check(\"MACRO\",\"opencontainer\")<>1 Then", "    Macro \"opencont.mac\"",
            "  EndIf", "  opencontainer \"" + path + "\",2"};
}

TMacroLines Cat(std::initializer_list<TMacroLines> parts) {
    TMacroLines all;
    for (const TMacroLines& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// All three samples share one folder, because the expected QDel macro names the folder once and
// receives only the file name for each file.
const std::string kS1 = "C:\\DATA\\RUN1\\SAMPLE01.D";
const std::string kS2 = "C:\\DATA\\RUN1\\SAMPLE02.D";
const std::string kS3 = "C:\\DATA\\RUN1\\SAMPLE03.D";

// `actual` is filled while the case list is built, so an exception from a macro function surfaces
// at test registration and not inside a test. `name` becomes part of the test name and must be
// unique, with letters, digits or underscores only.
struct MacroCase {
    const char* name;
    TMacroLines actual;
    TMacroLines expected;
};

class MacroScriptsTest : public ::testing::TestWithParam<MacroCase> {};

TEST_P(MacroScriptsTest, LinesMatchTheCommandTable) {
    const MacroCase& c = GetParam();
    // Has to be an ASSERT: the loop below indexes `expected` by the size of `actual` and would run
    // past its end if that were shorter.
    ASSERT_EQ(c.actual.size(), c.expected.size());
    for (std::size_t i = 0; i < c.actual.size(); ++i) {
        // EXPECT lets one run show every differing line, numbered from 1.
        EXPECT_EQ(c.actual[i], c.expected[i]) << "line " << i + 1;
    }
}

std::vector<MacroCase> Cases() {
    // Follows the opened file in the QEdit case, whose compound number 12 appears in compoundnum.
    // qview becomes 0 as soon as one of Q1 to Q3 is positive while its _Int0 value is 0. The line
    // starting with "!" is part of the expected output, so its spelling must stay as it is.
    const TMacroLines qeditTail = {
        "  DATITLE",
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
        "  compoundnum 12",
        "  !Bug in Chemstation, Display Qualifier failes if Qualifier not integrated",
        "  If ((Q1>0) And (Q1_Int0=0)) Or ((Q2>0) And (Q2_Int0=0)) Or ((Q3>0) And (Q3_Int0=0)) "
        "Then",
        "    qview=0",
        "    nviewitem = 0",
        "    oviewitem = 1",
        "  Else",
        "    qview=1",
        "    nviewitem = 1",
        "    oviewitem = 0",
        "  EndIf",
        "Return"};
    // f$ receives the data folder's name: "SAMPLE01.D" makes qrf$ C:\DATA\RUN1\SAMPLE01.D\ABC.res.
    // SVT2 handles one compound, c, per call, setting its area and retention values to 0 before
    // updaterslt. The last two lines already open the main macro, SVTemp, which declares the df$
    // used for each file.
    const TMacroLines svt2 = {"Name SVT2",
                              "Parameter f$,c",
                              "Local qrf$",
                              "qrf$=\"C:\\DATA\\RUN1\\\"+f$+\"\\ABC.res\"",
                              " getresult ,c,qrf$,FULL,0",
                              " cal_pk_found=0",
                              " qdel=1",
                              " pk_area=0",
                              " cal_pk_ret=0",
                              " updaterslt pk_area,cal_pk_ret,int0,int1,bl0,bl1,c,qrf$,0",
                              "Return",
                              "Name SVTemp",
                              "Local df$"};
    // A call such as SVCalib "L1",2,0 arrives as LvlID$ = "L1", respact = 2 and rtact = 0. The 2
    // is the last argument given to CalibrateLevelsMacro in the case below. As in svt2, the
    // closing Name line starts the main macro.
    const TMacroLines svcalib = {
        "Name SVCalib",
        "Parameter LvlID$,respact,rtact",
        "Local qiact",
        "  UpdateCalib LvlID$,_DataPath$+_DataFile$,,respact,,rtact,qiact",
        "  ReCalib _DataPath$+_DataFile$+_QuantResFile$",
        "  Macro _macropath$+\"updmeth.mac\"",
        "  callevelid LvlID$,_dateacquired$,_datapath$+_datafile$,_instname$,_operator$",
        "Return",
        "Name SVTemp"};
    // Both counters are raised before use, so ic runs from 1 to Cal_Peaks and il from 1 to 20.
    // Each compound is stored with PutCompound after its 20 entries are reset, and the method is
    // saved once at the end.
    const TMacroLines zeroTail = {"Local ic,il",
                                  "  StartAnalysis",
                                  "  While ic<Cal_Peaks",
                                  "    ic=ic+1",
                                  "    GetCompound SELECT,ic,FULL",
                                  "    il=0",
                                  "    While il<20",
                                  "      il=il+1",
                                  "      CResp[il]=-1",
                                  "      ClFl$[il]=\"\"",
                                  "    EndWhile",
                                  "    PutCompound ic",
                                  "  EndWhile",
                                  "  SaveMethod _MethPath$+_MethFile$",
                                  "Return"};
    // The empty second list shows that a file without compounds still gets its progress and df$
    // lines but no SVT2 call.
    const std::vector<TMacroDataFile> two = {{kS1, {2, 5}, "", false}, {kS2, {}, "", false}};
    // The third level is in lower case on purpose: it has to reach the macro as given, "l3".
    const std::vector<TMacroDataFile> calib = {
        {kS1, {}, "L1", true}, {kS2, {}, "", false}, {kS3, {}, "l3", true}};
    // Each expected macro is put together from the blocks above in output order. Comparison is
    // exact, including leading blanks: the quantitate lines differ between " QT_ 2,0" and, with
    // the last argument true, "  QT_ 1,0". QDel has no kLoadMethod block, since SVT2 addresses the
    // results files by full path.
    return {
        {"LoadDataFile", LoadDataFileMacro(kMethod, kS1),
         Cat({{"Name SVTemp"},
              kSave,
              kLoadMethod,
              {" LDNEWFILE \"C:\\DATA\\RUN1\\SAMPLE01.D\",1,2", "Return"}})},
        {"LoadMethod", LoadMethodMacro(kMethod),
         Cat({{"Name SVTemp"},
              kSave,
              {" SaveMethod _MethPath$+_MethFile$,1", " VarLock Off",
               "  _QuantResFile$=\"\\ABC.res\"", " VarLock On",
               " LoadMethod \"C:\\MSDCHEM\\1\\METHODS\\ABC.M\",1", "Return"}})},
        {"QEdit", QEditMacro(kMethod, kS1, 12),
         Cat({{"Name SVTemp"}, kSave, kLoadMethod, Open(kS1), qeditTail})},
        {"QEditCancel", QEditCancelMacro(), Cat({{"Name SVTemp"}, kQuit, {"Return"}})},
        // Compounds 2 and 5 in the first file, none in the second.
        {"QDel", QDelMacro(kMethod, two),
         Cat({kProgress,
              svt2,
              kSave,
              {" SVP \"1 of 2\"", "df$=\"SAMPLE01.D\"", "SVT2 df$,2", "SVT2 df$,5",
               " SVP \"2 of 2\"", "df$=\"SAMPLE02.D\"", "Return"}})},
        {"QTData", QuantitateMacro(kMethod, two, false),
         Cat({kProgress,
              {"Name SVTemp"},
              kSave,
              kLoadMethod,
              {" SVP \"1 of 2\""},
              Open(kS1),
              {" QT_ 2,0", " SVP \"2 of 2\""},
              Open(kS2),
              {" QT_ 2,0", "Return"}})},
        {"QTIntData", QuantitateMacro(kMethod, {two[0]}, true),
         Cat({kProgress,
              {"Name SVTemp"},
              kSave,
              kLoadMethod,
              {" SVP \"1 of 1\""},
              Open(kS1),
              {"  QT_ 1,0", "Return"}})},
        {"CalibrateZero", CalibrateZeroMacro(kMethod),
         Cat({{"Name SVTemp"}, kSave, kLoadMethod, zeroTail})},
        // The second of three files has no valid level: positions 1 and 3 of 3.
        {"CalibrateReplace", CalibrateLevelsMacro(kMethod, calib, 2),
         Cat({kProgress,
              svcalib,
              kSave,
              kLoadMethod,
              {" SVP \"1 of 3\""},
              Open(kS1),
              {" SVCalib \"L1\",2,0", " SVP \"3 of 3\""},
              Open(kS3),
              {" SVCalib \"l3\",2,0", "  SaveMethod _MethPath$+_MethFile$", "Return"}})},
    };
}

// The case name replaces the numeric index, giving names like
// Commands/MacroScriptsTest.LinesMatchTheCommandTable/QDel.
INSTANTIATE_TEST_SUITE_P(Commands, MacroScriptsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The values go between double quotes on a single macro line, so a quote, carriage return or line
// feed would end the string or the line. The calls spread these characters over method path, data
// path and level identifier.
TEST(MacroScriptsSafetyTest, ValuesThatWouldLeaveTheirQuotedStringAreRefused) {
    const std::vector<TMacroDataFile> bad = {{"C:\\DATA\\X\".D", {1}, "L1", true}};
    // Unrefused, this level would close its string after L1 and put a macro command on a line of
    // its own. It is marked valid because files with an invalid level are skipped.
    const std::vector<TMacroDataFile> badLevel = {{kS1, {1}, "L1\"\r\nmacro \"evil", true}};
    EXPECT_THROW(LoadDataFileMacro(kMethod, "C:\\DATA\\A\r\nB.D"), MacroInputError);
    EXPECT_THROW(LoadMethodMacro("C:\\M\\A\".M"), MacroInputError);
    EXPECT_THROW(QEditMacro(kMethod, "C:\\DATA\\A\nB.D", 1), MacroInputError);
    EXPECT_THROW(QDelMacro(kMethod, bad), MacroInputError);
    EXPECT_THROW(QuantitateMacro("C:\\M\\A\r.M", {{kS1, {}, "", false}}, true), MacroInputError);
    EXPECT_THROW(CalibrateLevelsMacro(kMethod, badLevel, 1), MacroInputError);
    // Same call as above, repeated to read the message, which must quote the offending value. If
    // nothing were thrown, this block would pass silently; the EXPECT_THROW for QDelMacro covers
    // that.
    try {
        QDelMacro(kMethod, bad);
    } catch (const MacroInputError& e) {
        EXPECT_NE(std::string(e.what()).find("X\".D"), std::string::npos) << e.what();
    }
}

TEST(MacroScriptsSafetyTest, PathsWithSlashesKeepTheLiteralBackslashes) {
    const TMacroLines m = QDelMacro("/methods/ABC.M", {{"/data/run1/S1.D", {3}, "", false}});
    EXPECT_NE(std::find(m.begin(), m.end(), "qrf$=\"/data/run1/\"+f$+\"\\ABC.res\""), m.end());
    const TMacroLines l = LoadMethodMacro("/methods/ABC.M");
    EXPECT_NE(std::find(l.begin(), l.end(), "  _QuantResFile$=\"\\ABC.res\""), l.end());
}

} // namespace
} // namespace sorvane
