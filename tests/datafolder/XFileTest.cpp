// SPDX-License-Identifier: MIT
#include "datafolder/XFDataMs.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFQuant.h"
#include "fixtures/DataMsWriter.h"
#include "fixtures/QuantFileWriter.h"
#include "formats/ReadError.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace sorvane {
namespace {

using test::ReadText;
using test::ScratchDir;
using test::ShiftMTime;
using test::WriteText;

// A log that records its lines, written at a fixed time.
struct RecordingLog {
    // The fraction .5 is noon, so every line starts with "12:00:00.000" and a tab. These are the
    // 13 characters the sink cuts off, which leaves the indentation and the text to compare.
    TLog log{[] { return 45000.5; }};
    std::vector<std::string> lines;
    // The sink keeps a pointer to this object, so a RecordingLog must stay where it was built. The
    // tests declare it before the files that write to its log, so it also outlives them.
    RecordingLog() {
        log.AddSink([this](const std::string& l) { lines.push_back(l.substr(13)); });
    }
};

// A watched file whose load action counts its calls and fails on content starting "bad"; it
// writes one line to the log so that the indentation of a load shows.
class CountingFile : public TXFile {
  public:
    using TXFile::TXFile;
    // Counts attempts, not successes: it goes up before anything in LoadAction can throw.
    int loads = 0;
    std::string content;

  protected:
    // The base class calls this from Load and from the refresh methods. An exception thrown here
    // does not reach the caller: it becomes a false result, the text of LastError and a line in
    // the log.
    void LoadAction() override {
        ++loads;
        Log().Write("reading");
        content = platform::ReadWholeFileAsString(FileName());
        if (content.starts_with("bad")) {
            throw ReadError(FileName(), 0, "the content is not valid");
        }
    }
};

TEST(XFile, ReloadsOnlyWhenTheFileTimeChanges) {
    const ScratchDir dir;
    const std::string path = dir / "file.bin";
    WriteText(path, "one");
    RecordingLog rec;
    CountingFile f(path, rec.log);
    EXPECT_FALSE(f.IsLoaded());
    // The file is on disk already, but Exists and the modified time tell what the last check or
    // load found, and there has been none yet.
    EXPECT_FALSE(f.Exists());
    EXPECT_FALSE(f.HasModifiedTime());

    EXPECT_TRUE(f.Refresh(true));
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_TRUE(f.Exists());
    EXPECT_EQ(f.ModifiedTime(), *platform::LastWriteTime(path));
    // The load logs its own line at level 0 and runs LoadAction one level deeper, hence the blank
    // before "reading".
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"Load " + path, " reading"}));

    EXPECT_TRUE(f.Refresh(true)); // unchanged: nothing read, nothing logged
    EXPECT_EQ(f.loads, 1);
    EXPECT_EQ(rec.lines.size(), 2u);

    ShiftMTime(path, 10); // touched: same content, new time
    // Asking does not use up the change: the Refresh that follows still sees the file as modified
    // and loads it.
    EXPECT_TRUE(f.IsModified(true));
    EXPECT_TRUE(f.Refresh(true));
    EXPECT_EQ(f.loads, 2);
    EXPECT_EQ(rec.log.Level(), 0);
}

// A failed load still records the time of the file. Later refreshes compare against that time, so
// a corrupt file is read and reported once and not on every poll.
TEST(XFile, CorruptFileFailsOnceUntilItChanges) {
    const ScratchDir dir;
    const std::string path = dir / "VOC.res";
    WriteText(path, "bad bytes");
    RecordingLog rec;
    CountingFile f(path, rec.log);

    EXPECT_FALSE(f.Refresh(true));
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_TRUE(f.Exists());
    EXPECT_FALSE(f.LastError().empty());
    EXPECT_TRUE(f.HasModifiedTime());
    // The lines are "Load", "reading" and the error. The error is written before the level is
    // lowered, so it is indented like the rest of the load.
    ASSERT_EQ(rec.lines.size(), 3u);
    EXPECT_EQ(rec.lines[2], " " + path + ": the content is not valid");
    EXPECT_EQ(rec.log.Level(), 0); // lowered again although the load threw

    // True means that nothing failed in this call, not that there is content: IsLoaded is still
    // false here. Callers that need the data must ask IsLoaded as well.
    EXPECT_TRUE(f.Refresh(true)); // not retried: the file has not changed
    EXPECT_TRUE(f.Refresh(true));
    EXPECT_EQ(f.loads, 1);

    WriteText(path, "good");
    // Two writes in quick succession may get the same file time, and then the new content would go
    // unnoticed. The shift makes the times differ for certain.
    ShiftMTime(path, 10);
    EXPECT_TRUE(f.Refresh(true));
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_TRUE(f.LastError().empty());
    EXPECT_EQ(f.loads, 2);
}

// A missing file has no time to compare with, so it counts as modified at each check. That is why
// it is tried again, unlike a corrupt file, whose recorded time holds further reads back.
TEST(XFile, DeletedFileIsReportedAndRetriedOnEveryRefresh) {
    const ScratchDir dir;
    const std::string path = dir / "VOC.res";
    WriteText(path, "good");
    RecordingLog rec;
    CountingFile f(path, rec.log);
    // Load reads at once, without first asking whether the file changed.
    ASSERT_TRUE(f.Load(true));
    std::filesystem::remove(path);
    rec.lines.clear();

    // The check itself updates the state: it clears the modified time, sets LastError and, as the
    // file is required, logs the failure.
    EXPECT_TRUE(f.IsModified(true));
    EXPECT_FALSE(f.Exists());
    EXPECT_EQ(f.ModifiedTime(), 0);
    EXPECT_FALSE(f.HasModifiedTime());
    EXPECT_FALSE(f.LastError().empty());
    ASSERT_EQ(rec.lines.size(), 2u); // what failed, then the system's reason
    EXPECT_NE(rec.lines[0].find(path), std::string::npos);
    EXPECT_EQ(rec.lines[1], f.LastError());

    EXPECT_FALSE(f.Load(true));
    EXPECT_FALSE(f.Exists());
    EXPECT_FALSE(f.Refresh(true));
    // One load that worked, then the failed Load and the failed Refresh. LoadAction is entered
    // even though the file is gone.
    EXPECT_EQ(f.loads, 3); // a missing file is tried again each time

    rec.lines.clear();
    // With false a missing file is no error: it still counts as modified, but the earlier
    // LastError is cleared.
    EXPECT_TRUE(f.IsModified(false)); // an optional file: nothing logged
    EXPECT_TRUE(rec.lines.empty());
    EXPECT_TRUE(f.LastError().empty());
}

// RefreshIfPresent is for files that may be absent. Absence is a success that leaves the object as
// it is, while a file that is present follows the same rules as with Refresh.
TEST(XFile, RefreshIfPresentLeavesAMissingFileAloneAndReloadsOnlyOnChange) {
    const ScratchDir dir;
    const std::string path = dir / "DATASIM.MS";
    RecordingLog rec;
    CountingFile f(path, rec.log);

    // The steps run in order on one object and one path, each starting from what the step before
    // left. The loads are therefore running totals, and a step cannot be moved or removed alone.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool result;
        int loads;
        bool loaded;
    };
    const Step steps[] = {
        {"missing: nothing is tried", [] {}, true, 0, false},
        {"a folder of that name counts as missing",
         [&] { std::filesystem::create_directory(path); }, true, 0, false},
        {"appears",
         [&] {
             // The folder from the step before has to go before a file can take its name.
             std::filesystem::remove(path);
             WriteText(path, "good");
         },
         true, 1, true},
        {"unchanged", [] {}, true, 1, true},
        {"changed", [&] { ShiftMTime(path, 10); }, true, 2, true},
        {"corrupt: fails once",
         [&] {
             WriteText(path, "bad");
             // The step before used a shift of 10, so 20 keeps the new time apart from the
             // recorded one.
             ShiftMTime(path, 20);
         },
         false, 3, false},
        {"corrupt and unchanged: not retried", [] {}, true, 3, false},
        {"removed: the last content stays", [&] { std::filesystem::remove(path); }, true, 3, false},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(f.RefreshIfPresent(), s.result) << s.what;
        EXPECT_EQ(f.loads, s.loads) << s.what;
        // LoadCount includes the failed load, as the test's own counter does. In the last step
        // IsLoaded is false because of the corrupt load before it, not because the file was
        // removed.
        EXPECT_EQ(f.LoadCount(), static_cast<std::uint64_t>(s.loads)) << s.what;
        EXPECT_EQ(f.IsLoaded(), s.loaded) << s.what;
    }
}

TEST(XFile, UnchangedAndMissingFilesCostOneTimeQueryPerCheck) {
    const ScratchDir dir;
    const std::string present = dir / "PRE_POST.INI";
    WriteText(present, "[Sequence]\r\n");
    RecordingLog rec;
    CountingFile loaded(present, rec.log);
    // Loaded beforehand, so that the checks below measure an unchanged file and not a first load.
    ASSERT_TRUE(loaded.Load(true));
    CountingFile missing(dir / "VOC.res", rec.log);
    CountingFile optional(dir / "KOVATS.MAC", rec.log);

    struct Case {
        const char* what;
        std::function<bool()> check;
        std::uint64_t timeQueries;
    };
    // A failed time query already tells that the file is missing: no existence check follows.
    const Case cases[] = {
        {"unchanged file", [&] { return loaded.Refresh(true); }, 1},
        {"unchanged file, if present", [&] { return loaded.RefreshIfPresent(); }, 1},
        {"missing file, if present", [&] { return optional.RefreshIfPresent(); }, 1},
        {"missing file: the check and the retried load", [&] { return !missing.Refresh(true); }, 2},
    };
    for (const Case& c : cases) {
        // The counters are shared by the whole program, so each case starts them from zero.
        // Setting up the files and the earlier cases would otherwise be counted too.
        platform::ResetFileAccessCounts();
        EXPECT_TRUE(c.check()) << c.what;
        EXPECT_EQ(platform::GetFileAccessCounts().timeQueries, c.timeQueries) << c.what;
        EXPECT_EQ(platform::GetFileAccessCounts().kindQueries, 0u) << c.what;
    }
    // The failed time query alone was enough to settle this.
    EXPECT_FALSE(missing.Exists());
}

// ---- INI-backed files ----

TEST(XFIni, MissingFileLoadsEmptyAndFailsOnlyWhenRequired) {
    const ScratchDir dir;
    struct Case {
        bool mustExist;
        bool result;
        std::size_t logLines;
    };
    for (const Case c : {Case{false, true, 1}, Case{true, false, 5}}) {
        RecordingLog rec;
        TXFQuantInf f(dir / "VOC.inf", rec.log);
        EXPECT_EQ(f.Refresh(c.mustExist), c.result) << c.mustExist;
        EXPECT_FALSE(f.Exists());
        // The object counts as loaded even where Refresh returned false: a missing INI file gives
        // an empty mem(), so the getters can run and return their defaults.
        EXPECT_TRUE(f.IsLoaded());
        ASSERT_NE(f.mem(), nullptr);
        EXPECT_TRUE(f.mem()->ReadSections().empty());
        EXPECT_EQ(rec.lines.size(),
                  c.logLines); // with MustExist: 2 from the check, 3 from the load
    }
}

const char* const kPrePost = "[POSTRUN]\r\nSampleAmount=2.5\r\nMultiplier=x\r\nMiscinfo=Spiked\r\n"
                             "[Sequence]\r\nALS_Bottle=23\r\nRunType=Sample\r\n"
                             "_methpath$=C:\\MSDCHEM\\1\\METHODS\\\r\n_methfile$=VOC.M\r\n"
                             "Level_ID=2\r\nLevelId=5\r\n[]\r\nCI=NO_FCB\r\n";

// The getters never fail: a key that is absent, a value that is no number and a file not yet
// loaded all give the default, which is the caller's argument or else 0 or an empty text.
TEST(XFIni, PrePostGettersAndTheirDefaults) {
    const ScratchDir dir;
    const std::string path = dir / "PRE_POST.INI";
    TXFPrepost f(path);
    EXPECT_EQ(f.AlsBottle(), 0); // nothing loaded yet
    EXPECT_DOUBLE_EQ(f.Multiplier(1.0), 1.0);
    WriteText(path, kPrePost);
    ASSERT_TRUE(f.Refresh(true));
    EXPECT_EQ(f.AlsBottle(), 23);
    EXPECT_EQ(f.RunType(), "Sample");
    EXPECT_EQ(f.LevelId(), "5"); // LevelId wins over Level_ID
    EXPECT_EQ(f.MethPath(), "C:\\MSDCHEM\\1\\METHODS\\");
    EXPECT_EQ(f.MethFile(), "VOC.M");
    EXPECT_EQ(f.Miscinfo(), "Spiked");
    EXPECT_DOUBLE_EQ(f.SampleAmount(0), 2.5);
    EXPECT_DOUBLE_EQ(f.Multiplier(1.25), 1.25); // not a number
    EXPECT_EQ(f.Reject(), 0);
    EXPECT_EQ(f.Comment(), "");
    EXPECT_EQ(f.SeqFileName(), "");

    // Without the LevelId key the older spelling Level_ID is read, so the level changes from "5"
    // to "2".
    WriteText(path, "[Sequence]\r\nLevel_ID=2\r\n");
    ShiftMTime(path, 10);
    ASSERT_TRUE(f.Refresh(true));
    EXPECT_EQ(f.LevelId(), "2");
}

TEST(XFIni, WritesGoToDiskAndShowAtOnce) {
    const ScratchDir dir;
    const std::string path = dir / "PRE_POST.INI";
    WriteText(path, kPrePost);
    TXFPrepost f(path);
    ASSERT_TRUE(f.Refresh(true));
    EXPECT_TRUE(f.WriteReject("1"));
    EXPECT_TRUE(f.WriteComment("re-inject"));
    EXPECT_TRUE(f.WriteRunType("QC"));
    // Writing an empty value keeps the key as "LevelId=" and does not remove it. Were it removed,
    // the getter would fall back to Level_ID and show "2".
    EXPECT_TRUE(f.WriteLevelId(""));
    EXPECT_EQ(f.Reject(), 1);
    EXPECT_EQ(f.Comment(), "re-inject");
    EXPECT_EQ(f.RunType(), "QC");
    EXPECT_EQ(f.LevelId(), ""); // an empty LevelId still wins
    // The whole file is compared, because a write may touch only its own key: the odd
    // "Multiplier=x" and the nameless section stay as they were. The missing [Review] section is
    // added at the end, with its keys in the order they were written.
    EXPECT_EQ(ReadText(path), "[POSTRUN]\r\nSampleAmount=2.5\r\nMultiplier=x\r\nMiscinfo=Spiked\r\n"
                              "[Sequence]\r\nALS_Bottle=23\r\nRunType=QC\r\n"
                              "_methpath$=C:\\MSDCHEM\\1\\METHODS\\\r\n_methfile$=VOC.M\r\n"
                              "Level_ID=2\r\nLevelId=\r\n[]\r\nCI=NO_FCB\r\n"
                              "[Review]\r\nReject=1\r\nComment=re-inject\r\n");

    // A value with a line break would add keys of its own: refused, nothing written.
    RecordingLog rec;
    // A second object reads the file afresh, so its "QC" comes from disk and not from the memory
    // of f.
    TXFPrepost g(path, rec.log);
    ASSERT_TRUE(g.Refresh(true));
    const std::string before = ReadText(path);
    EXPECT_FALSE(g.WriteComment("ok\r\n[Sequence]\r\nRunType=Blank"));
    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(g.RunType(), "QC");
    ASSERT_FALSE(rec.lines.empty());
    EXPECT_NE(rec.lines.back().find("line break"), std::string::npos) << rec.lines.back();
}

TEST(XFIni, CommentFileSectionsAndComments) {
    struct Case {
        std::int32_t record;
        const char* name;
        const char* section;
    };
    // The record number counts from 0 and the section number from 1, so record 11 gives "12:".
    // Square brackets in the name become underscores, since they would clash with those around the
    // section name.
    const Case cases[] = {{0, "Benzene", "1:Benzene"},
                          {11, "Toluene-d[8]", "12:Toluene-d_8_"},
                          {2, "[[x]]", "3:__x__"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TXFQuantInf::SectionName(c.record, c.name), c.section);
    }

    const ScratchDir dir;
    const std::string path = dir / "VOC.inf";
    TXFQuantInf f(path);
    EXPECT_EQ(f.ReadComment("1:Benzene"), ""); // not loaded
    ASSERT_TRUE(f.Refresh(false));             // missing: loads empty
    // The first write creates the file, and Exists follows without another refresh.
    EXPECT_TRUE(f.WriteComment("12:Toluene-d_8_", "done"));
    EXPECT_TRUE(f.Exists());
    // Sections are found whatever the case of their letters.
    EXPECT_EQ(f.ReadComment("12:toluene-D_8_"), "done");
    EXPECT_EQ(ReadText(path), "[12:Toluene-d_8_]\r\nComment=done\r\n");
    EXPECT_TRUE(f.WriteComment("12:Toluene-d_8_", ""));
    EXPECT_EQ(f.ReadComment("12:Toluene-d_8_"), "");
}

TEST(XFIni, RealPrePostValues) {
    SORVANE_REQUIRE_REALDATA(realdata);
    TXFPrepost f(realdata + "/3hr_10cGy_10r.D/PRE_POST.INI");
    ASSERT_TRUE(f.Refresh(true));
    EXPECT_EQ(f.AlsBottle(), 23);
    EXPECT_EQ(f.RunType(), "Sample");
    EXPECT_EQ(f.MethFile(), "FIEHN_PNNL.M");
    EXPECT_EQ(f.SeqFileName(), "C:\\msdchem\\1\\sequence\\HZP\\2011-01-24_3hr Day 1.s");
    // The default of 7 differs from both stored numbers, so 1.0 and 0.0 can only have come from
    // the file.
    EXPECT_DOUBLE_EQ(f.Multiplier(7), 1.0);
    EXPECT_DOUBLE_EQ(f.SampleAmount(7), 0.0);
    EXPECT_EQ(f.LevelId(), "");
}

// ---- quantitation files ----

TEST(XFQuant, ResultsAndDatabaseFilesLoadAndFailWithTheirReaders) {
    const ScratchDir dir;
    TXFQuantRes res(dir / "VOC.res");
    EXPECT_EQ(res.MethodBaseName(), "VOC");
    // Both kinds of slash separate folders. A slash at the end is dropped first, so a folder path
    // gives the folder's own name, and then the extension is removed.
    EXPECT_EQ(FileBaseName("C:\\methods\\VOC.M"), "VOC");
    EXPECT_EQ(FileBaseName("C:\\MSDCHEM\\1\\METHODS\\"), "METHODS");
    EXPECT_EQ(FileBaseName("/data/run.D/"), "run");
    // A hundred equal bytes are no results file, so the reader fails, though the file does exist.
    WriteText(dir / "VOC.res", std::string(100, '\x07'));
    EXPECT_FALSE(res.Refresh(true));
    EXPECT_TRUE(res.Exists());
    EXPECT_TRUE(res.Refresh(true)); // the corrupt file is not read again until it changes

    const std::string qdb = dir / "qdb.mth";
    const auto bytes = fixtures::OldQdbFileBytes(
        fixtures::SampleEnvironment(), {fixtures::SampleCompound(0), fixtures::SampleCompound(1)},
        QuantLayout::L2002);
    test::WriteBytes(qdb, bytes);
    TXFQuantDb db(qdb);
    ASSERT_TRUE(db.Refresh(true)) << db.LastError();
    EXPECT_EQ(db.obj().dbRec.size(), 2u);
    // Half the file is missing now, so the reader runs out of data. The two compounds loaded
    // before do not keep the object loaded.
    std::filesystem::resize_file(qdb, bytes.size() / 2);
    ShiftMTime(qdb, 10);
    EXPECT_FALSE(db.Refresh(true));
    EXPECT_FALSE(db.IsLoaded());
}

TEST(XFDataMs, MsDataFilesLoadAndFailWithTheirReader) {
    const ScratchDir dir;
    fixtures::DataMsWriter w;
    w.AddScan(1000, {fixtures::MzPoint(69.0, 500)});
    w.AddScan(1500, {fixtures::MzPoint(69.0, 700)});
    const auto bytes = w.Bytes();
    for (const char* name : {"DATA.MS", "DATASIM.MS"}) {
        const std::string path = dir / name;
        test::WriteBytes(path, bytes);
        // Both file names go through the same base pointer and the same reader, so the checks
        // below hold for either class.
        std::unique_ptr<TXFDataMs> f = std::string(name) == "DATA.MS"
                                           ? std::make_unique<TXFDataMs>(path)
                                           : std::make_unique<TXFDataSimMs>(path);
        ASSERT_TRUE(f->Refresh(true)) << f->LastError();
        EXPECT_EQ(f->obj().NumSpectra(), 2);
        std::filesystem::resize_file(path, 300); // the directory is gone
        ShiftMTime(path, 10);
        EXPECT_FALSE(f->Refresh(true)) << name;
        EXPECT_FALSE(f->IsLoaded());
        // As with the other files, true only says that nothing was tried: f is still not loaded.
        EXPECT_TRUE(f->Refresh(true)); // not retried until it changes
    }
}

} // namespace
} // namespace sorvane
