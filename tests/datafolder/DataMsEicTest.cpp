// SPDX-License-Identifier: MIT
// Ion abundances, nearest scans, EICs and interpolated responses of the MS data file reader.
#include "datafolder/DataMs.h"
#include "fixtures/DataMsWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace sorvane {
namespace {

using fixtures::DataMsMassOrder;
using fixtures::DataMsPoint;
using fixtures::DataMsWriter;

// Builds MS data files in memory from known times, masses and abundances, and checks what the
// reader derives from them. Each test hands a writer's bytes to LoadWriter and queries the
// resulting TDataMs, so the expected values can be worked out from the scans written at its top.
// Masses are in twentieths of an m/z (1380 is m/z 69.0), times are in milliseconds, and a
// requested mass of 0 means the total signal of the scan.
TDataMs LoadWriter(const DataMsWriter& w) {
    TDataMs ms("DATA.MS");
    ms.LoadFromBytes(w.Bytes());
    return ms;
}

// Scans at the given times, each with one point at m/z 69 of abundance `resp[i]`.
DataMsWriter Scans(const std::vector<std::uint32_t>& times,
                   const std::vector<std::uint32_t>& resp = {}) {
    DataMsWriter w;
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Without `resp` the scans get 100, 200, 300 and so on; a `resp` that is given needs an
        // entry for each time, since it is indexed by scan.
        const std::uint32_t a = resp.empty() ? static_cast<std::uint32_t>(100 * (i + 1)) : resp[i];
        w.AddScan(times[i], {{1380, a}});
    }
    return w;
}

TEST(DataMsIon, SumsPointsWithinAQuarterMz) {
    for (auto order :
         {DataMsMassOrder::Descending, DataMsMassOrder::Ascending, DataMsMassOrder::AsGiven}) {
        DataMsWriter w;
        w.massOrder = order;
        // The masses sit on and just beyond the window edges: a request for 1380 covers 1375 to
        // 1385, so it takes 1376, 1380 and 1385 but misses 1374 and 1386 by one step.
        w.AddScan(1000, {{1380, 2}, {1386, 40}, {1376, 1}, {1374, 800}, {1385, 16}, {2000, 3}});
        TDataMs ms = LoadWriter(w);
        // Twice: the first visit learns the scan's order, the second searches by it.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(ms.IonAbundance(0, 1380), 2u + 1u + 16u) << int(order);
            EXPECT_EQ(ms.IonAbundance(0, 1381), 2u + 1u + 16u + 40u) << int(order);
            EXPECT_EQ(ms.IonAbundance(0, 1370), 800u) << int(order);
            // The window is 1374 to 1384: the point at 1374 is on its edge and counts, while 1385
            // is now outside, giving 803.
            EXPECT_EQ(ms.IonAbundance(0, 1379), 2u + 1u + 800u) << int(order); // ends count
            EXPECT_EQ(ms.IonAbundance(0, 2005), 3u) << int(order);
            EXPECT_EQ(ms.IonAbundance(0, 1500), 0u) << int(order);
            EXPECT_EQ(ms.IonAbundance(0, 0), 2u + 40u + 1u + 800u + 16u + 3u) << int(order);
        }
    }
}

TEST(DataMsIon, SearchByOrderAgreesWithPointByPointSums) {
    // The fixed seed gives the same scans on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (auto order :
         {DataMsMassOrder::Descending, DataMsMassOrder::Ascending, DataMsMassOrder::AsGiven}) {
        DataMsWriter w;
        w.massOrder = order;
        for (std::uint32_t s = 0; s < 40; ++s) {
            // The count can be 0, so empty scans are possible, and with 200 possible masses a scan
            // may hold the same mass twice.
            std::vector<DataMsPoint> pts(rng() % 30);
            for (auto& p : pts) {
                p = {static_cast<std::uint16_t>(900 + rng() % 200),
                     static_cast<std::uint32_t>(1 + rng() % 5000)};
            }
            w.AddScan(1000 * s, pts);
        }
        TDataMs ms = LoadWriter(w);
        for (int s = 0; s < ms.NumSpectra(); ++s) {
            // The Spec accessors take no scan number and refer to the scan read here, so this has
            // to come before the expected sums are formed.
            ms.ReadSpectrum(s);
            for (int pass = 0; pass < 2; ++pass) {
                // The range goes past the generated masses of 900 to 1099 on both sides, so
                // windows that cover them partly or not at all are tested too.
                for (int mz = 890; mz <= 1110; ++mz) {
                    std::uint32_t expected = 0;
                    for (int i = 0; i < ms.SpecPeakCount(); ++i) {
                        // SpecMass is scaled back to twentieths. The true distances are whole
                        // numbers, so the 0.01 of slack absorbs floating-point error and still
                        // keeps a distance of 6 out.
                        const double d = ms.SpecMass(i) * 20 - mz;
                        expected += (d >= -5.01 && d <= 5.01) ? ms.SpecAbundance(i) : 0;
                    }
                    ASSERT_EQ(ms.IonAbundance(s, mz), expected) << s << " " << mz;
                }
            }
        }
    }
}

TEST(DataMsIon, TotalSignalComesFromTheDirectory) {
    DataMsWriter w;
    fixtures::DataMsScan scan;
    scan.rtMs = 1000;
    scan.points = {{1380, 10}};
    scan.hasTotalSignal = true;
    scan.totalSignal = 12; // the file stores both; they may differ a little
    w.AddScan(scan);
    TDataMs ms = LoadWriter(w);
    // The points add up to 10, so 12 can only come from the stored total; the request for a single
    // ion below still uses the points.
    EXPECT_EQ(ms.IonAbundance(0, 0), 12u);
    EXPECT_EQ(ms.IonAbundance(0, 1380), 10u);
}

TEST(DataMsNearest, FindsTheScanNearestInTime) {
    TDataMs ms = LoadWriter(Scans({1000, 1500, 2000}));
    // A time halfway between two scans goes to the earlier one (1250 to scan 0, 1750 to scan 1),
    // and times outside the run, even negative ones, go to the first or last scan.
    const struct {
        std::int64_t t;
        int scan;
    } cases[] = {{1100, 0}, {1400, 1}, {1900, 2}, {5000, 2}, {10, 0},
                 {1250, 0}, {1750, 1}, {-50, 0},  {1500, 1}, {2000, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(ms.GetNearestScan(c.t), c.scan) << c.t;
    }
    EXPECT_EQ(LoadWriter(Scans({1000})).GetNearestScan(5000), 0);
    // With no scans there is no valid index, and the result is -1.
    EXPECT_EQ(LoadWriter(Scans({})).GetNearestScan(5000), -1);
}

TEST(DataMsEic, ExtractsScansFromNearestToBeforeNearest) {
    // Over the extracted scans the responses fall from 400 to 10, so a range taken from the first
    // and last point in order would come out reversed.
    TDataMs ms = LoadWriter(Scans({1000, 1500, 2000, 2500, 3000}, {50, 400, 90, 10, 5}));
    auto s = std::make_unique<TSignal>();
    ms.GetEic(*s, 1400, 2900, 1380); // scans 1 ... 4, the last not included
    ASSERT_EQ(s->size, 3);
    EXPECT_EQ(s->Time[0], 1500u);
    EXPECT_EQ(s->Time[2], 2500u);
    EXPECT_EQ(s->Resp[0], 400u);
    EXPECT_EQ(s->Resp[2], 10u);
    EXPECT_EQ(s->X0, 1500u);
    EXPECT_EQ(s->X1, 2500u);
    EXPECT_EQ(s->XD, 1000u);
    EXPECT_EQ(s->Y0, 10u);
    EXPECT_EQ(s->Y1, 400u);
    EXPECT_EQ(s->YD, 390u);
    EXPECT_EQ(s->Description, "EIC 69.0");

    // The end time maps to scan 4, which is left out, so even a range wider than the run gives
    // four of its five scans. The same signal is filled again, and its old three points must not
    // show.
    ms.GetEic(*s, 0, 5000, 0);
    EXPECT_EQ(s->size, 4);
    EXPECT_EQ(s->Resp[0], 50u);
    EXPECT_EQ(s->Description, "EIC 0.0");
}

TEST(DataMsEic, LeavesTheSignalUnchangedWhenNoScansLieBetween) {
    TDataMs ms = LoadWriter(Scans({1000, 1500, 2000}));
    TDataMs empty = LoadWriter(Scans({}));
    auto s = std::make_unique<TSignal>();
    s->size = 7;
    s->Description = "before";
    ms.GetEic(*s, 1400, 1600, 1380);   // both on scan 1
    ms.GetEic(*s, 2000, 1000, 1380);   // reversed
    empty.GetEic(*s, 0, 100000, 1380); // no scans
    EXPECT_EQ(s->size, 7);
    EXPECT_EQ(s->Description, "before");

    // Unlike GetEic, an empty range given by scan numbers does reset the signal.
    ms.GetEicByScan(*s, 2, 2, 1380);
    EXPECT_EQ(s->size, 0);
    EXPECT_EQ(s->XD, 0u);
    // The file has three scans, so an end of 4 is out of range, as is a start of -1.
    EXPECT_THROW(ms.GetEicByScan(*s, 1, 4, 1380), std::out_of_range);
    EXPECT_THROW(ms.GetEicByScan(*s, -1, 2, 1380), std::out_of_range);
}

TEST(DataMsEic, HoldsAtMostTenThousandAndOnePoints) {
    DataMsWriter w;
    for (std::uint32_t i = 0; i < 20000; ++i) {
        w.AddScan(100 * i, {{1380, i % 1000}});
    }
    TDataMs ms = LoadWriter(w);
    auto s = std::make_unique<TSignal>();
    // The times map to scans 5 and 19999, nearly twice what a signal holds. The result is cut at
    // the end, not thinned out: it runs from scan 5 to scan 10005, at 1000500 ms.
    ms.GetEic(*s, 500, 1999900, 1380);
    ASSERT_EQ(s->size, kMaxEicPoints);
    EXPECT_EQ(s->Time[0], 500u); // scan 5
    EXPECT_EQ(s->Resp[0], 5u);
    EXPECT_EQ(s->X1, 100u * (5 + 10000));
    EXPECT_EQ(s->Y0, 0u);
    EXPECT_EQ(s->Y1, 999u);
}

TEST(DataMsInterpolated, InterpolatesBetweenNeighbourScans) {
    // Scans 2 and 3 share a time but differ in abundance, which shows the one used on each side:
    // the line from scan 1 ends at 5, the line to scan 4 starts at 9.
    TDataMs ms = LoadWriter(Scans({1000, 2000, 3000, 3000, 4000}, {100, 300, 5, 9, 6}));
    const struct {
        std::int64_t t;
        std::uint32_t expected;
    } cases[] = {
        {2000, 300},                          // on a scan: its own value
        {1500, 200},                          // nearest is scan 0 or 1: same line
        {1250, 150}, {1800, 260}, {500, 100}, // before the first scan
        {9000, 6},                            // after the last
        {3500, 8},  // scans 3 and 4 (2 and 3 share a time): 7.5, even neighbour 8
        {2900, 34}, // 300 -> 5 at nine tenths: 34.5, even neighbour 34
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ms.GetInterpolatedResponse(c.t, 1380), c.expected) << c.t;
    }
    // Halves round to the even neighbour: 1 -> 2 gives 1.5 -> 2, 2 -> 3 gives 2.5 -> 2.
    TDataMs halves = LoadWriter(Scans({0, 1000, 2000}, {1, 2, 3}));
    EXPECT_EQ(halves.GetInterpolatedResponse(500, 1380), 2u);
    EXPECT_EQ(halves.GetInterpolatedResponse(1500, 1380), 2u);
    EXPECT_EQ(LoadWriter(Scans({})).GetInterpolatedResponse(1000, 1380), 0u);
    // Two scans at one time: no slope, the earlier scan's value.
    TDataMs same = LoadWriter(Scans({1000, 2000, 2000}, {100, 300, 7}));
    EXPECT_EQ(same.GetInterpolatedResponse(2100, 1380), 300u);
}

} // namespace
} // namespace sorvane
