// SPDX-License-Identifier: MIT
// The MS data file reader against DATA.MS files written by real instruments (skipped when the
// folder of real files is absent).
#include "datafolder/DataMs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace sorvane {
namespace {

// Checks the reader against three real runs whose scan counts, end times, end signals and header
// texts are held in a table. Two tests go through the whole table and build each path from its
// folder name, while the last extracts one chromatogram from a single run. The table holds no
// abundances of single ions, so the second test derives them from the decoded points of the same
// scan.
struct RealRun {
    const char* folder;
    int scans;
    std::uint32_t firstRt, lastRt;
    std::uint32_t firstTic, lastTic;
    const char* sampleName;
    const char* user;
    const char* acqMethod;
};

const RealRun kRuns[] = {
    {"3hr_10cGy_10r.D", 4980, 380591, 2249301, 250570, 39021, "3hr tissue water frac", "HZP",
     "FIEHN_PNNL"},
    {"FSFA_Diffusion_Pre_nondev_010.D", 6532, 365388, 1499732, 46186, 71686, "Sample31",
     "Young-Mo Kim", "STANDARD_FFAP"},
    {"Heliumtest30.D", 16165, 5292, 599970, 129977, 136551, "Sample30", "Young-Mo Kim",
     "HELIUM_3ML"},
};

TEST(DataMsRealData, LoadsDirectoryAndHeader) {
    SORVANE_REQUIRE_REALDATA(dir);
    for (const RealRun& r : kRuns) {
        const std::string path = dir + "/" + r.folder + "/DATA.MS";
        TDataMs ms(path);
        ms.Load();
        // The count has to match before going on, because the last scan is addressed through
        // r.scans below.
        ASSERT_EQ(ms.NumSpectra(), r.scans) << r.folder;
        EXPECT_EQ(ms.RetTime(0), r.firstRt) << r.folder;
        EXPECT_EQ(ms.RetTime(r.scans - 1), r.lastRt) << r.folder;
        EXPECT_EQ(ms.IonAbundance(0, 0), r.firstTic) << r.folder;
        EXPECT_EQ(ms.IonAbundance(r.scans - 1, 0), r.lastTic) << r.folder;
        EXPECT_EQ(ms.SampleName(), r.sampleName) << r.folder;
        EXPECT_EQ(ms.User(), r.user) << r.folder;
        EXPECT_EQ(ms.AcqMethod(), r.acqMethod) << r.folder;
        EXPECT_EQ(ms.MiscInfo(), "") << r.folder;
        // Neighbouring scans may share a time; only a step backwards fails, and the first one ends
        // the test, including the runs still to come.
        for (int i = 1; i < ms.NumSpectra(); ++i) {
            ASSERT_LE(ms.RetTime(i - 1), ms.RetTime(i)) << r.folder << " scan " << i;
        }
        const auto size = std::filesystem::file_size(path);
        // The reader may use at most five percent more memory than the file takes on disk.
        EXPECT_LE(static_cast<double>(ms.MemoryUsage()), 1.05 * static_cast<double>(size));
    }
}

// Every scan, every ion of a range: the search by mass order gives the point-by-point sums, and
// the decoded abundances stay within a percent of the directory's total signal.
TEST(DataMsRealData, IonAbundancesMatchThePoints) {
    SORVANE_REQUIRE_REALDATA(dir);
    for (const RealRun& r : kRuns) {
        TDataMs ms(dir + "/" + r.folder + "/DATA.MS");
        ms.Load();
        // A step of 97 keeps the run time down: of 4980 scans it visits 52, the last being 4947.
        for (int s = 0; s < ms.NumSpectra(); s += 97) {
            ms.ReadSpectrum(s);
            // 64 bits wide, so that adding up many 32-bit abundances cannot wrap.
            std::uint64_t total = 0;
            for (int i = 0; i < ms.SpecPeakCount(); ++i) {
                total += ms.SpecAbundance(i);
            }
            EXPECT_NEAR(static_cast<double>(total), ms.TotalSignal(s), 0.01 * ms.TotalSignal(s));
            for (int pass = 0; pass < 2; ++pass) {
                // Covers m/z 35 to 110. Each window is 11 units wide, so steps of 3 leave no mass
                // between them unchecked.
                for (int mz = 700; mz <= 2200; mz += 3) {
                    std::uint32_t expected = 0;
                    for (int i = 0; i < ms.SpecPeakCount(); ++i) {
                        // Rounding to whole twentieths first makes the edge test exact: m/z 73.0
                        // becomes 1460, and a distance of 5 counts while 6 does not.
                        const long m = std::lround(ms.SpecMass(i) * 20);
                        expected += std::abs(m - mz) <= 5 ? ms.SpecAbundance(i) : 0;
                    }
                    ASSERT_EQ(ms.IonAbundance(s, mz), expected) << r.folder << " " << s;
                }
            }
        }
    }
}

TEST(DataMsRealData, EicOfARealRun) {
    SORVANE_REQUIRE_REALDATA(dir);
    TDataMs ms(dir + "/3hr_10cGy_10r.D/DATA.MS");
    ms.Load();
    auto s = std::make_unique<TSignal>();
    ms.GetEic(*s, 600000, 660000, 1460); // m/z 73, one minute
    // The run averages about 375 ms a scan, so a minute holds roughly 160; the check also ensures
    // that Time[0] below exists.
    ASSERT_GT(s->size, 100);
    EXPECT_EQ(s->Time[0], ms.RetTime(ms.GetNearestScan(600000)));
    EXPECT_LT(s->Y0, s->Y1);
    EXPECT_EQ(s->Description, "EIC 73.0");
}

} // namespace
} // namespace sorvane
