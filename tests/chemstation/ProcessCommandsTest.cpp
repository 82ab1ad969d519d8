// SPDX-License-Identifier: MIT
// The runner's commands on a real data set: the inputs they take from the data files, their
// preconditions, the calibration level check, the re-read after a run, the refusal of values that
// would break a macro string, and the put-back after integrating chosen compounds, end to end
// against the stand-in Data Analysis.
#include "chemstation/ConsoleProcessHost.h"
#include "chemstation/DdeTestSupport.h"
#include "chemstation/ProcessRunner.h"
#include "chemstation/ProgressFile.h"
#include "datafolder/Log.h"
#include "datafolder/XFQuant.h"
#include "fixtures/DataFolderWriter.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "model/PathRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

constexpr int kCompounds = 8;
// Compound 3 (index 2) is the internal standard of compound 7 (index 6).
const std::vector<int> kIstdOf = {-1, -1, -1, -1, -1, -1, 2, -1};

// A results file whose compound index i has response `base` + i.
std::vector<std::uint8_t> ResultsBytes(double base) {
    TQuant_RsltFile_MemMap image;
    image.header.env.level_id[0] = "L1";
    for (int i = 0; i < kCompounds; ++i) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry.Edit().compound_name = "C" + std::to_string(i + 1);
        rec->dbEntry.Edit().sequentialRecordNumber = static_cast<std::uint16_t>(i);
        rec->rslt.istdCpndLocation = static_cast<std::int16_t>(kIstdOf[i]);
        rec->rslt.primaryHit.response = base + i;
        image.mainResults.push_back(std::move(rec));
    }
    image.header.nResults = kCompounds;
    return image.SaveToMemory();
}

std::vector<double> Responses(const TQuant_RsltFile_MemMap& image) {
    std::vector<double> r;
    for (const auto& rec : image.mainResults) {
        r.push_back(rec->rslt.primaryHit.response);
    }
    return r;
}

std::vector<double> ResponsesOnDisk(const std::string& path) {
    TQuant_RsltFile_MemMap image(path);
    image.Load();
    return Responses(image);
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ProcessCommandsTest : public ::testing::Test {
  protected:
    ProcessCommandsTest() {
        fixtures::MethodSpec method;
        method.levels = {"L1", "L2", "L3"};
        for (int i = 1; i <= kCompounds; ++i) {
            method.compounds.push_back("C" + std::to_string(i));
        }
        methodPath_ = fixtures::WriteMethod(env_.Tmp(), "VOC.M", method);
        runner_.MethPath = methodPath_;
        runner_.ExecTimeOut = 20000;
        host_.Bind(runner_);
        host_.IdleAbortMs = 50;
        host_.OnMessage = [this](const std::string& m) { messages_.push_back(m); };
    }

    // Data folders S1.D, S2.D, ... in acquisition order, with the level identifiers given
    // ("LevelId" of PRE_POST.INI; a leading '=' writes "Level_ID" instead).
    void OpenSet(const std::vector<std::string>& levels) {
        fs::create_directories(env_.Tmp() + "/data");
        for (std::size_t i = 0; i < levels.size(); ++i) {
            fixtures::SampleSpec desc;
            desc.compounds = kCompounds;
            desc.acqTime = "05 Mar 20  08:0" + std::to_string(i) + " am";
            desc.prePost = levels[i].rfind('=', 0) == 0
                               ? "[Sequence]\r\nLevel_ID" + levels[i] + "\r\n"
                               : "[Sequence]\r\nLevelId=" + levels[i] + "\r\n";
            const std::string folder =
                fixtures::WriteDataFolder(env_.Tmp() + "/data", Name(i), desc);
            test::WriteBytes(folder + "/VOC.res", ResultsBytes(0));
        }
        data_.emplace(AllDataPath(env_.Tmp() + "/data"), methodPath_, cache_);
        data_->Refresh();
        runner_.DataSet = &*data_;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            runner_.DataFileList.Add(File(i));
        }
    }
    static std::string Name(std::size_t i) { return "S" + std::to_string(i + 1) + ".D"; }
    TDataFile* File(std::size_t i) {
        int index = -1;
        // The data set names its files with the system's separator.
        EXPECT_TRUE(data_->Find(JoinPath(env_.Tmp() + "/data", Name(i)), index));
        return index >= 0 ? (*data_)[static_cast<std::size_t>(index)] : nullptr;
    }
    std::string ResPath(std::size_t i) { return env_.Tmp() + "/data/" + Name(i) + "/VOC.res"; }

    test::DdeEnvironment env_;
    TLog log_;
    TDataCache cache_{log_};
    std::optional<TData> data_;
    std::string methodPath_;
    std::vector<std::string> messages_;
    TConsoleProcessHost host_;
    TDdeMgr mgr_{"sorvane"};
    TProcessRunner runner_{mgr_, host_, env_.UniqueService()};
};

TEST_F(ProcessCommandsTest, InputsComeFromTheWorkListsAndTheDataFiles) {
    OpenSet({"l2", "=L3", "", "L9"});
    File(0)->SelectedCompounds = {false, true, false, false, true, false, false, false};
    std::vector<TMacroDataFile> files = runner_.MacroDataFiles();
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].path, File(0)->FileName);
    EXPECT_EQ(files[0].compounds, (std::vector<int>{2, 5})); // selected bits + 1
    EXPECT_TRUE(files[1].compounds.empty());
    // Level identifiers as read, valid when the method knows them ignoring case.
    EXPECT_EQ(files[0].levelId, "l2");
    EXPECT_TRUE(files[0].levelValid);
    EXPECT_EQ(files[1].levelId, "L3"); // Level_ID when LevelId is absent
    EXPECT_TRUE(files[1].levelValid);
    EXPECT_FALSE(files[2].levelValid); // empty is never valid
    EXPECT_FALSE(files[3].levelValid);

    runner_.CompoundList = {7, 1};
    files = runner_.MacroDataFiles();
    EXPECT_EQ(files[0].compounds, (std::vector<int>{7, 1})); // the list wins, in its order
    EXPECT_EQ(files[3].compounds, (std::vector<int>{7, 1}));
}

TEST_F(ProcessCommandsTest, FailedPreconditionsWriteAndRunNothing) {
    OpenSet({"L1"});
    struct Case {
        const char* name;
        std::function<bool(TProcessRunner&)> command;
        bool withFiles;
        bool withCompounds;
        std::string methPath;
    };
    std::vector<Case> cases = {
        {"LoadDataFile", [](TProcessRunner& r) { return r.LoadDataFile(); }, false, true, ""},
        {"QEdit no compound", [](TProcessRunner& r) { return r.QEdit(); }, true, false, ""},
        {"QEdit no file", [](TProcessRunner& r) { return r.QEdit(); }, false, true, ""},
        {"QDel", [](TProcessRunner& r) { return r.QDel(); }, false, true, ""},
        {"QTData", [](TProcessRunner& r) { return r.QTData(); }, false, true, ""},
        {"QTIntData", [](TProcessRunner& r) { return r.QTIntData(); }, false, true, ""},
        {"QTInt", [](TProcessRunner& r) { return r.QTInt(); }, false, true, ""},
        {"LoadMethod", [](TProcessRunner& r) { return r.LoadMethod(); }, true, true,
         "/no/such/ABC.M"},
    };
    // A method folder without a quantitation database, and one whose database is cut off.
    const std::string empty = env_.Tmp() + "/EMPTY.M";
    const std::string broken = env_.Tmp() + "/BROKEN.M";
    fs::create_directories(empty);
    fs::create_directories(broken);
    test::WriteBytes(broken + "/qdb.mth", std::vector<std::uint8_t>(40, 0x07));
    for (const std::string& method : {empty, broken}) {
        cases.push_back(
            {"LoadMethod", [](TProcessRunner& r) { return r.LoadMethod(); }, true, true, method});
        cases.push_back({"LoadDataFile", [](TProcessRunner& r) { return r.LoadDataFile(); }, true,
                         true, method});
        cases.push_back({"QEdit", [](TProcessRunner& r) { return r.QEdit(); }, true, true, method});
        cases.push_back({"QTInt", [](TProcessRunner& r) { return r.QTInt(); }, true, true, method});
        cases.push_back(
            {"QTData", [](TProcessRunner& r) { return r.QTData(); }, true, true, method});
        cases.push_back({"CalibrateZero", [](TProcessRunner& r) { return r.CalibrateZero(); }, true,
                         true, method});
        cases.push_back({"CalibrateAverage", [](TProcessRunner& r) { return r.CalibrateAverage(); },
                         true, true, method});
    }
    for (const Case& c : cases) {
        runner_.Clear();
        runner_.Macro.clear();
        if (c.withFiles) {
            runner_.DataFileList.Add(File(0));
        }
        if (c.withCompounds) {
            runner_.CompoundList = {1};
        }
        runner_.MethPath = c.methPath.empty() ? methodPath_ : c.methPath;
        EXPECT_FALSE(c.command(runner_)) << c.name << " " << c.methPath;
        EXPECT_TRUE(runner_.Macro.empty()) << c.name;
        EXPECT_FALSE(fs::exists(runner_.MacroFileName)) << c.name;
        EXPECT_TRUE(messages_.empty()) << c.name;
    }
}

struct LevelCase {
    const char* name;
    std::vector<std::string> levels;
    std::optional<bool> confirmAnswer; // nullopt: no confirmation expected
    bool errorExpected;
    bool runs;
    std::vector<std::string> calibLines;
};

class CalibrateLevelsTest : public ProcessCommandsTest,
                            public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CalibrateLevelsTest, LevelCheckAsksOrRefusesAndSkipsInvalidFiles) {
    const LevelCase& c = GetParam();
    OpenSet(c.levels);
    std::vector<std::string> asked;
    std::vector<std::string> errors;
    runner_.Confirm = [&](const std::string& t) {
        asked.push_back(t);
        return c.confirmAnswer.value_or(false);
    };
    runner_.ShowError = [&](const std::string& t) { errors.push_back(t); };
    runner_.DryRun = true;

    EXPECT_EQ(runner_.CalibrateReplace(), c.runs);
    EXPECT_EQ(asked, c.confirmAnswer ? std::vector<std::string>{kInvalidLevelsContinue}
                                     : std::vector<std::string>{});
    EXPECT_EQ(errors, c.errorExpected ? std::vector<std::string>{kInvalidLevels}
                                      : std::vector<std::string>{});
    if (c.runs) {
        std::vector<std::string> calib;
        for (const std::string& line : runner_.Macro) {
            if (line.rfind(" SVCalib ", 0) == 0 || line.rfind(" SVP ", 0) == 0) {
                calib.push_back(line);
            }
        }
        EXPECT_EQ(calib, c.calibLines);
    }
    EXPECT_FALSE(fs::exists(runner_.MacroFileName)); // a dry run writes nothing
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalibrateLevelsTest,
    ::testing::Values(
        LevelCase{
            "SecondOfThreeInvalidConfirmed",
            {"L1", "bogus", "l3"},
            true,
            false,
            true,
            {" SVP \"1 of 3\"", " SVCalib \"L1\",2,0", " SVP \"3 of 3\"", " SVCalib \"l3\",2,0"}},
        LevelCase{"SecondOfThreeInvalidCancelled", {"L1", "", "L3"}, false, false, false, {}},
        LevelCase{"NoneValid", {"x", ""}, std::nullopt, true, false, {}},
        LevelCase{
            "AllValid",
            {"L2", "L2"},
            std::nullopt,
            false,
            true,
            {" SVP \"1 of 2\"", " SVCalib \"L2\",2,0", " SVP \"2 of 2\"", " SVCalib \"L2\",2,0"}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

TEST_F(ProcessCommandsTest, AValueThatWouldBreakAMacroStringIsRefusedBeforeAnythingIsSent) {
    OpenSet({"L\"1"});
    data_->Level.push_back("L\"1"); // a method whose level identifier holds a double quote
    runner_.Confirm = [](const std::string&) { return true; };
    EXPECT_THROW(runner_.CalibrateAverage(), MacroInputError);
    runner_.MethPath = env_.Tmp() + "/A\"B.M";
    std::error_code noSuchName;
    fs::create_directories(runner_.MethPath, noSuchName);
    if (!noSuchName) {
        EXPECT_THROW(runner_.LoadMethod(), MacroInputError);
    } else {
        // Windows file names hold no double quote: there is no such method to load.
        EXPECT_FALSE(runner_.LoadMethod());
    }
    EXPECT_THROW(runner_.QTData(), MacroInputError);
    EXPECT_FALSE(fs::exists(runner_.MacroFileName));
    EXPECT_TRUE(messages_.empty()); // no run was started
}

TEST_F(ProcessCommandsTest, AFolderNameTheAnsiCodePageCannotHoldIsRefusedBeforeAnythingIsSent) {
    // A fullwidth quotation mark must not reach the macro as '"' (ending the quoted path), and
    // a name outside the code page must not reach it as '?' (naming a folder that is not there).
    test::ThreadedStandin standin(runner_.DdeApp, {});
    bool opened = false;
    standin.Interpreter().OnDataFile = [&](const std::string&) { opened = true; };
    const std::string names[] = {"S\uFF02X.D", "\u4E2D\u6587.D", "L\u0100.D"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string parent = env_.Tmp() + "/odd" + std::to_string(i);
        fixtures::SampleSpec desc;
        desc.compounds = kCompounds;
        test::WriteBytes(fixtures::WriteDataFolder(parent, names[i], desc) + "/VOC.res",
                         ResultsBytes(0));
        TData set(AllDataPath(parent), methodPath_, cache_);
        set.Refresh();
        ASSERT_EQ(set.size(), 1u) << names[i];
        runner_.Clear();
        runner_.DataSet = &set;
        runner_.DataFileList.Add(set[0]);
        runner_.CompoundList = {1};
        EXPECT_THROW(runner_.LoadDataFile(), MacroInputError) << names[i];
        EXPECT_THROW(runner_.QEdit(), MacroInputError) << names[i];
        EXPECT_THROW(runner_.QTData(), MacroInputError) << names[i];
        EXPECT_THROW(runner_.QDel(), MacroInputError) << names[i];
        runner_.DataSet = nullptr;
    }
    EXPECT_FALSE(fs::exists(runner_.MacroFileName));
    EXPECT_TRUE(messages_.empty()); // no run was started
    EXPECT_FALSE(opened);
}

TEST_F(ProcessCommandsTest, AMacroFileNameTheCommandCannotQuoteIsRefusedBeforeTheRun) {
    for (const std::string folder : {"/\u4E2D", "/A\uFF02B"}) {
        runner_.MacroFileName = env_.Tmp() + folder + "/~SV2.MAC";
        EXPECT_THROW(runner_.QEditCancel(), MacroInputError) << folder;
        EXPECT_FALSE(fs::exists(runner_.MacroFileName));
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(ProcessCommandsTest, QDelRereadsResultsRewrittenWithinTheSameFileTime) {
    OpenSet({"L1"});
    // A compound the results file lacks: the stand-in's QDel stops there and writes nothing, so
    // only the runner's own reread shows what was rewritten within the same file time.
    runner_.CompoundList = {kCompounds + 5};
    const std::string service = env_.UniqueService();
    test::ThreadedStandin standin(service, {0, env_.Tmp(), ""});
    runner_.DdeApp = service;
    const auto time = fs::last_write_time(ResPath(0));
    test::WriteBytes(ResPath(0), ResultsBytes(1000)); // as Data Analysis would, same second
    fs::last_write_time(ResPath(0), time);
    EXPECT_TRUE(runner_.QDel());
    EXPECT_TRUE(runner_.CommandSent());
    EXPECT_EQ(Responses(File(0)->QuantRes->obj()).front(), 1000);
}

TEST_F(ProcessCommandsTest, ACommandNotSentReadsNothingAgainAndSaysWhy) {
    OpenSet({"L1"});
    runner_.CompoundList = {2};
    const auto time = fs::last_write_time(ResPath(0));
    test::WriteBytes(ResPath(0), ResultsBytes(1000));
    fs::last_write_time(ResPath(0), time);
    const std::uint64_t loads = File(0)->QuantRes->LoadCount();
    // No Data Analysis: the run ends unsent, and nothing is read again as after a run.
    EXPECT_TRUE(runner_.QDel());
    EXPECT_FALSE(runner_.CommandSent());
    EXPECT_TRUE(Contains(messages_, kUnableToConnect));
    EXPECT_EQ(File(0)->QuantRes->LoadCount(), loads);
    const TRunReport& report = runner_.LastRun();
    EXPECT_EQ(report.Outcome, TRunOutcome::NotSent);
    EXPECT_FALSE(report.Sent());
    EXPECT_EQ(RunOutcomeLine(report), "QDel by DataAnalysis: Unable to connect to DataAnalysis; "
                                      "the command was not sent");
}

TEST_F(ProcessCommandsTest, QEditWritesTheQuickQEditSwitchAndRemembersTheFile) {
    OpenSet({"L1"});
    runner_.CompoundList = {4};
    runner_.UseQEditWindow = false;
    const std::string service = env_.UniqueService();
    test::ThreadedStandin standin(service, {0, env_.Tmp(), ""});
    runner_.DdeApp = service;
    EXPECT_TRUE(runner_.QEdit());
    EXPECT_EQ(ReadUseQQE(runner_.QEditIniFileName, -1), 0);
    EXPECT_TRUE(Contains(runner_.Macro, "  compoundnum 4"));
    EXPECT_EQ(runner_.QEditDataFile, File(0));
    runner_.QEditCancel(); // the next run refreshes and forgets it
    EXPECT_EQ(runner_.QEditDataFile, nullptr);
}

TEST_F(ProcessCommandsTest, IntegratingChosenCompoundsPutsTheOthersBackAgainstTheStandin) {
    OpenSet({"L1", "L1"});
    ASSERT_EQ(Responses(File(0)->QuantRes->obj()), ResponsesOnDisk(ResPath(0)));
    test::ThreadedStandin standin(runner_.DdeApp, {});
    // Data Analysis integrates and quantitates every compound of each file it opens.
    std::vector<std::string> opened;
    standin.Interpreter().OnDataFile = [&](const std::string& path) {
        opened.push_back(path);
        test::WriteBytes(standin::StandinInterpreter::LocalPath(path) + "/VOC.res",
                         ResultsBytes(1000));
    };
    runner_.CompoundList = {3};
    runner_.QEditDataFile = File(0);

    EXPECT_TRUE(runner_.QTInt());
    EXPECT_TRUE(runner_.CommandSent());
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(runner_.QEditDataFile, nullptr);
    // Compound 3 and compound 7 (quantitated against 3) keep the new results; all others get
    // their old results back, in the saved file and in memory.
    const std::vector<double> expected = {0, 1, 1002, 3, 4, 5, 1006, 7};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ResponsesOnDisk(ResPath(i)), expected) << Name(i);
        EXPECT_EQ(Responses(File(i)->QuantRes->obj()), expected) << Name(i);
        EXPECT_TRUE(File(i)->QuantRes->IsLoaded());
    }
}

TEST_F(ProcessCommandsTest, PutBackKeepsAChangeMadeSinceTheLastRefresh) {
    OpenSet({"L1"});
    // A QEdit save in Data Analysis after the data set was read: 500 + i on disk, 0 + i in
    // memory.  The unchosen compounds must get 500 + i back, not the stale values.
    test::WriteBytes(ResPath(0), ResultsBytes(500));
    fs::last_write_time(ResPath(0), fs::last_write_time(ResPath(0)) + std::chrono::seconds(5));
    test::ThreadedStandin standin(runner_.DdeApp, {});
    standin.Interpreter().OnDataFile = [&](const std::string& path) {
        test::WriteBytes(standin::StandinInterpreter::LocalPath(path) + "/VOC.res",
                         ResultsBytes(1000));
    };
    runner_.CompoundList = {3};
    EXPECT_TRUE(runner_.QTInt());
    EXPECT_TRUE(runner_.CommandSent());
    const std::vector<double> expected = {500, 501, 1002, 503, 504, 505, 1006, 507};
    EXPECT_EQ(ResponsesOnDisk(ResPath(0)), expected);
    EXPECT_EQ(Responses(File(0)->QuantRes->obj()), expected);
}

TEST_F(ProcessCommandsTest, PutBackWritesNothingWhenNothingWasSent) {
    OpenSet({"L1", "L1"});
    // Another analyst's change is read, but with no Data Analysis the files stay as they are.
    test::WriteBytes(ResPath(1), ResultsBytes(300));
    const auto old = fs::last_write_time(ResPath(0)) - std::chrono::hours(24);
    for (std::size_t i = 0; i < 2; ++i) {
        fs::last_write_time(ResPath(i), old);
    }
    const std::vector<std::uint8_t> bytes[] = {test::ReadBytes(ResPath(0)),
                                               test::ReadBytes(ResPath(1))};
    runner_.CompoundList = {3};
    EXPECT_TRUE(runner_.QTInt());
    EXPECT_FALSE(runner_.CommandSent());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(test::ReadBytes(ResPath(i)), bytes[i]) << Name(i);
        EXPECT_EQ(fs::last_write_time(ResPath(i)), old) << Name(i);
    }
    EXPECT_EQ(Responses(File(1)->QuantRes->obj()).front(), 300);
}

TEST_F(ProcessCommandsTest, AResultsFileThatNoLongerLoadsIsNotOverwritten) {
    OpenSet({"L1"});
    test::ThreadedStandin standin(runner_.DdeApp, {});
    const std::vector<std::uint8_t> partial(100, 0xFF); // Data Analysis left a broken file
    standin.Interpreter().OnDataFile = [&](const std::string& path) {
        test::WriteBytes(standin::StandinInterpreter::LocalPath(path) + "/VOC.res", partial);
    };
    runner_.CompoundList = {3};
    EXPECT_TRUE(runner_.QTInt());
    EXPECT_EQ(test::ReadBytes(ResPath(0)), partial);
    const std::vector<std::string> lines = log_.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Results not put back") != std::string::npos;
    }));
}

} // namespace
} // namespace sorvane
