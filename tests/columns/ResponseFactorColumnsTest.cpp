// SPDX-License-Identifier: MIT
// The response-factor columns of a data set read from disk, against values worked out here from
// each compound's calibration levels, whatever the sample's level and however the data folders
// change between refreshes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "columns/Columns.h"
#include "columns/ModelLink.h"
#include "datafolder/Log.h"
#include "fixtures/DataFolderWriter.h"
#include "formats/QuantRsltFile.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/DataFile.h"
#include "support/TestSupport.h"

namespace sorvane {
namespace {

struct Level {
    double conc;
    double response;
};

// One compound of the results file.  ChemStation lists compounds by retention time, so an ISTD
// may come after the compounds that refer to it.
struct Compound {
    const char* name;
    int istd;                  // record of its ISTD, -1: none
    std::int16_t istdPeak;     // 1..999 for an ISTD
    double sampIstdConc;       // an ISTD's concentration in the samples
    double respRatio;          // the sample's response relative to its ISTD
    std::vector<Level> levels; // levels 1..4; the rest unused
};

const std::vector<std::string> kLevelIds = {"1", "2", "3", "4"};

const std::vector<Compound> kCompounds = {
    {"Early target", 2, -1, 0, 1.7, {{10, 2100}, {20, 4050}, {50, 10600}, {100, 19800}}},
    {"Single level", 2, -1, 0, 0.9, {{-1, -1}, {20, 3900}, {-1, -1}, {-1, -1}}},
    {"ISTD A", -1, 1, 25, 1.0, {{25, 1000}, {25, 1100}, {25, 950}, {25, 1020}}},
    // Level 2 has a concentration but no response: unused.
    {"Late target", 2, -1, 0, 3.2, {{10, 800}, {20, 0}, {50, 4300}, {100, 8800}}},
    // Level 2 of its ISTD is unused: that level has no RRF.
    {"Other target", 5, -1, 0, 2.2, {{5, 600}, {10, 1300}, {20, 2500}, {40, 5200}}},
    {"ISTD B", -1, 2, 40, 1.0, {{40, 2000}, {-1, -1}, {40, 2100}, {40, 1900}}},
    {"External", -1, -1, 0, 0.4, {{1, 10}, {2, 21}}},
};

bool Used(const Level& level) {
    return level.conc > 0 && level.response > 0;
}

// What the results file of a data folder holds: the compounds above, each response and
// respRatio multiplied by `scale` (a rewritten results file).
struct Results {
    double scale = 1.0;
};

Level LevelOf(const Compound& c, std::size_t i, const Results& r) {
    if (i >= c.levels.size()) {
        return {-1, -1};
    }
    const Level& l = c.levels[i];
    // The ISTDs keep their responses, so a scaled file has other RRFs.
    return {l.conc, l.response > 0 && c.istdPeak < 1 ? l.response * r.scale : l.response};
}

void WriteResults(const std::string& path, const Results& r) {
    TQuant_RsltFile_MemMap image(path);
    for (std::size_t i = 0; i < kLevelIds.size(); ++i) {
        image.header.env.level_id[i] = kLevelIds[i];
    }
    for (std::size_t k = 0; k < kCompounds.size(); ++k) {
        const Compound& c = kCompounds[k];
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry.Edit().compound_name = c.name;
        rec->dbEntry.Edit().sequentialRecordNumber = static_cast<std::uint16_t>(k);
        rec->dbEntry.Edit().istd_peak_ = c.istdPeak;
        rec->dbEntry.Edit().sampIstdConc = c.sampIstdConc;
        for (std::size_t i = 0; i < rec->dbEntry->calib_level_info.size(); ++i) {
            const Level l = LevelOf(c, i, r);
            rec->dbEntry.Edit().calib_level_info[i].conc = l.conc;
            rec->dbEntry.Edit().calib_level_info[i].response = l.response;
        }
        rec->rslt.istdCpndLocation = static_cast<std::int16_t>(c.istd);
        rec->rslt.primaryHit.respRatio = c.respRatio * r.scale;
        rec->rslt.primaryHit.response = 1000 * c.respRatio;
        image.mainResults.push_back(std::move(rec));
    }
    image.header.nResults = static_cast<std::int16_t>(kCompounds.size());
    image.header.nIstds = 2;
    image.Save();
}

// The values the columns show, from the levels: the level RRFs are the compound's RF over its
// ISTD's RF at the levels both use; their mean, their sample standard deviation and its percent
// of the mean.  The sample's RRF is its respRatio times the ISTD's sample concentration over the
// compound's concentration at the sample's level.  nullopt: an empty cell.
struct Expected {
    std::optional<double> avg, sd, rsd, rr, rrf;
};

std::optional<double> NonZero(double v) {
    return v != 0 ? std::optional<double>(v) : std::nullopt;
}

Expected Expect(std::size_t k, const std::string& level, const Results& r) {
    const Compound& c = kCompounds[k];
    Expected e;
    e.rr = c.respRatio * r.scale;
    if (c.istd < 0) {
        return e;
    }
    const Compound& istd = kCompounds[static_cast<std::size_t>(c.istd)];
    std::vector<double> rrfs;
    for (std::size_t i = 0; i < 20; ++i) {
        const Level l = LevelOf(c, i, r);
        const Level il = LevelOf(istd, i, r);
        if (Used(l) && Used(il)) {
            rrfs.push_back((l.response / l.conc) / (il.response / il.conc));
        }
    }
    if (!rrfs.empty()) {
        double sum = 0;
        for (double v : rrfs) {
            sum += v;
        }
        const double avg = sum / static_cast<double>(rrfs.size());
        double sq = 0;
        for (double v : rrfs) {
            sq += (v - avg) * (v - avg);
        }
        const double sd =
            rrfs.size() > 1 ? std::sqrt(sq / static_cast<double>(rrfs.size() - 1)) : 0.0;
        e.avg = avg;
        e.sd = NonZero(sd);
        e.rsd = NonZero(sd / avg * 100.0);
    }
    for (std::size_t i = 0; i < kLevelIds.size(); ++i) {
        if (kLevelIds[i] == level && LevelOf(c, i, r).conc > 0) {
            e.rrf = c.respRatio * r.scale * istd.sampIstdConc / LevelOf(c, i, r).conc;
        }
    }
    return e;
}

// A data folder: the level its PRE_POST.INI names (under Level_ID, as ChemStation writes it)
// and its results file.
struct Folder {
    std::string level;
    Results results;
};

class ResponseFactorColumns : public ::testing::Test {
  protected:
    void SetUp() override {
        columns.Init();
        method = fixtures::WriteMethod(scratch.str(), "VOC.M",
                                       {{"Early target", "Single level", "ISTD A", "Late target",
                                         "Other target", "ISTD B", "External"},
                                        kLevelIds});
    }

    std::string Dir(const std::string& name) const { return scratch / ("data/" + name + ".D"); }

    void Write(const std::string& name, const Folder& folder, int minute) {
        fixtures::SampleSpec sample;
        sample.withResults = false;
        sample.acqTime = "05 Mar 20  08:0" + std::to_string(minute) + " am";
        sample.prePost = "[Sequence]\r\nLevel_ID=" + folder.level + "\r\n";
        fixtures::WriteDataFolder(scratch / "data", name + ".D", sample);
        WriteResults(Dir(name) + "/VOC.res", folder.results);
    }

    // Rewrites what changed and moves the times of the rewritten files on, further at every
    // change: two rewrites within one tick of a coarse file clock must not end at the same time.
    void Change(const std::string& name, const Folder& was, const Folder& now) {
        if (now.level != was.level) {
            const std::string ini = Dir(name) + "/PRE_POST.INI";
            test::WriteText(ini, "[Sequence]\r\nLevel_ID=" + now.level + "\r\n");
            test::ShiftMTime(ini, 5 * ++shifts);
        }
        if (now.results.scale != was.results.scale) {
            const std::string res = Dir(name) + "/VOC.res";
            WriteResults(res, now.results);
            test::ShiftMTime(res, 5 * ++shifts);
        }
    }
    int shifts = 0;

    double Value(const char* column, TDataFile* file, std::size_t k, std::string& text) {
        const TColumn* c = columns.FindByName(column);
        EXPECT_NE(c, nullptr) << column;
        if (c == nullptr) {
            return 0;
        }
        const TDataCompound dc{file, static_cast<std::int32_t>(k)};
        text = c->Formatted(dc);
        return c->AsDbl(dc);
    }

    void Check(const char* column, TDataFile* file, std::size_t k, std::optional<double> expected,
               const std::string& where) {
        std::string text;
        const double v = Value(column, file, k, text);
        if (!expected) {
            EXPECT_EQ(text, "") << where << " " << column;
            return;
        }
        EXPECT_NE(text, "") << where << " " << column;
        EXPECT_NEAR(v, *expected, 1e-12 * std::fabs(*expected)) << where << " " << column;
    }

    test::ScratchDir scratch;
    TLog log;
    TDataCache cache{log};
    TColumns columns;
    std::string method;
};

TEST_F(ResponseFactorColumns, EveryCompoundOfEveryFileAfterEachRefresh) {
    // Each step gives every folder's state; a folder whose state changed is rewritten before
    // the refresh.
    struct Step {
        const char* what;
        std::map<std::string, Folder> folders;
    };
    const Step steps[] = {
        {"first open",
         {{"KNOWN", {"2", {}}},
          {"UNKNOWN", {"L9", {}}},
          {"EMPTY", {"", {}}},
          {"CHANGED", {"3", {}}},
          {"REWRITTEN", {"1", {}}}}},
        {"a level changed to one the method does not have",
         {{"KNOWN", {"2", {}}},
          {"UNKNOWN", {"L9", {}}},
          {"EMPTY", {"", {}}},
          {"CHANGED", {"L9", {}}},
          {"REWRITTEN", {"1", {}}}}},
        {"results rewritten under an unchanged level, a level changed back",
         {{"KNOWN", {"2", {}}},
          {"UNKNOWN", {"L9", {1.25}}},
          {"EMPTY", {"", {}}},
          {"CHANGED", {"4", {}}},
          {"REWRITTEN", {"1", {1.5}}}}},
        {"nothing changed",
         {{"KNOWN", {"2", {}}},
          {"UNKNOWN", {"L9", {1.25}}},
          {"EMPTY", {"", {}}},
          {"CHANGED", {"4", {}}},
          {"REWRITTEN", {"1", {1.5}}}}},
    };

    const TColumnModelLink link = ModelLinkOf(columns);
    std::unique_ptr<TData> data;
    const Step* last = nullptr;
    for (const Step& step : steps) {
        if (last == nullptr) {
            int minute = 0;
            for (const auto& [name, folder] : step.folders) {
                Write(name, folder, minute++);
            }
            data = std::make_unique<TData>(scratch / "data/ all data ", method, cache, link);
        } else {
            for (const auto& [name, folder] : step.folders) {
                Change(name, last->folders.at(name), folder);
            }
        }
        last = &step;
        data->Refresh();
        ASSERT_EQ(data->size(), step.folders.size()) << step.what;
        for (TDataFile* file : *data) {
            const std::string name =
                std::filesystem::path(file->FileName).filename().replace_extension().string();
            const Folder& folder = step.folders.at(name);
            ASSERT_TRUE(file->Messages.empty()) << step.what << " " << name;
            for (std::size_t k = 0; k < kCompounds.size(); ++k) {
                const Expected e = Expect(k, folder.level, folder.results);
                const std::string where =
                    std::string(step.what) + ": " + name + " " + kCompounds[k].name;
                Check("AverageRelativeResponse", file, k, e.avg, where);
                Check("StdDevRelativeResponse", file, k, e.sd, where);
                Check("PercStdDevRelativeResponse", file, k, e.rsd, where);
                Check("RelativeResponse", file, k, e.rr, where);
                Check("RelativeResponseFactor", file, k, e.rrf, where);
            }
        }
    }
}

} // namespace
} // namespace sorvane
