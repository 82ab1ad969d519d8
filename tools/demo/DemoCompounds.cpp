// SPDX-License-Identifier: MIT
// The compound list of the demo method: volatile organics (EPA 8260 ions) and PAHs with four
// internal standards and two surrogates, in retention-time order as on a 30 m column.
#include "DemoModel.h"
#include "DemoRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace sorvane::demo {
namespace {

// Builds the demo compound list from two tables, topped up with generated compounds when more are
// asked for. MakeCompounds takes the whole base table, adds extras up to the count, places
// generated ones where they do not collide, and sorts by retention time. Response factors, peak
// widths and levels are then filled in list order. Internal standards are linked last, because the
// links are positions in the sorted list.
struct BaseEntry {
    const char* name;
    const char* cas;
    CompoundRole role;
    double rt;
    int quant;
    // 0 marks an unused qualifier; its ratio is 0 as well, and SharesIon passes over it.
    int q1, q2, q3;
    double r1, r2, r3; // qualifier ratios in percent of the target
    int curveFit;
};

constexpr CompoundRole T = CompoundRole::Target;
constexpr CompoundRole I = CompoundRole::Istd;
constexpr CompoundRole S = CompoundRole::Surrogate;

// clang-format off
constexpr BaseEntry kBase[] = {
    {"Dichlorodifluoromethane", "75-71-8", T, 1.48, 85, 87, 101, 0, 32, 12, 0, 1},
    {"Chloromethane", "74-87-3", T, 1.64, 50, 52, 0, 0, 33, 0, 0, 1},
    {"Vinyl chloride", "75-01-4", T, 1.78, 62, 64, 0, 0, 32, 0, 0, 1},
    {"Trichlorofluoromethane", "75-69-4", T, 2.46, 101, 103, 0, 0, 66, 0, 0, 1},
    {"1,1-Dichloroethene", "75-35-4", T, 2.98, 96, 61, 98, 0, 160, 64, 0, 1},
    {"Methylene chloride", "75-09-2", T, 3.38, 84, 86, 49, 0, 64, 140, 0, 0},
    {"trans-1,2-Dichloroethene", "156-60-5", T, 3.72, 96, 61, 98, 0, 150, 64, 0, 1},
    {"1,1-Dichloroethane", "75-34-3", T, 4.12, 63, 65, 83, 0, 32, 12, 0, 1},
    {"cis-1,2-Dichloroethene", "156-59-2", T, 4.68, 96, 61, 98, 0, 150, 64, 0, 1},
    {"Chloroform", "67-66-3", T, 4.95, 83, 85, 47, 0, 64, 35, 0, 1},
    {"Carbon tetrachloride", "56-23-5", T, 5.46, 117, 119, 0, 0, 96, 0, 0, 1},
    {"Benzene", "71-43-2", T, 5.70, 78, 77, 52, 0, 23, 18, 0, 1},
    {"1,2-Dichloroethane", "107-06-2", T, 5.86, 62, 64, 98, 0, 32, 8, 0, 1},
    {"Fluorobenzene", "462-06-6", I, 6.05, 96, 70, 50, 0, 14, 12, 0, 1},
    {"Trichloroethene", "79-01-6", T, 6.72, 95, 130, 132, 0, 90, 86, 0, 1},
    {"Toluene-d8", "2037-26-5", S, 8.30, 98, 100, 70, 0, 65, 12, 0, 1},
    {"Toluene", "108-88-3", T, 8.40, 91, 92, 65, 0, 62, 8, 0, 1},
    {"Tetrachloroethene", "127-18-4", T, 9.22, 166, 164, 131, 0, 78, 45, 0, 1},
    {"Chlorobenzene-d5", "3114-55-4", I, 10.06, 117, 82, 119, 0, 45, 32, 0, 1},
    {"Chlorobenzene", "108-90-7", T, 10.12, 112, 114, 77, 0, 32, 60, 0, 1},
    {"Ethylbenzene", "100-41-4", T, 10.45, 91, 106, 0, 0, 30, 0, 0, 1},
    {"Xylene_1", "108-38-3", T, 10.72, 91, 106, 105, 0, 45, 20, 0, 1},
    {"Xylene_2", "95-47-6", T, 11.05, 91, 106, 105, 0, 45, 20, 0, 1},
    {"Bromoform", "75-25-2", T, 11.25, 173, 175, 171, 0, 95, 50, 0, 0},
    {"4-Bromofluorobenzene", "460-00-4", S, 11.45, 95, 174, 176, 0, 85, 82, 0, 1},
    {"1,2,4-Trimethylbenzene", "95-63-6", T, 11.72, 105, 120, 0, 0, 50, 0, 0, 1},
    {"Dichlorobenzene_1", "541-73-1", T, 11.92, 146, 148, 111, 0, 64, 38, 0, 1},
    {"1,4-Dichlorobenzene-d4", "3855-82-1", I, 12.02, 152, 150, 115, 0, 160, 40, 0, 1},
    {"Dichlorobenzene_2", "106-46-7", T, 12.20, 146, 148, 111, 0, 64, 38, 0, 1},
    {"Dichlorobenzene_3", "95-50-1", T, 12.55, 146, 148, 111, 0, 64, 38, 0, 1},
    {"1,2,4-Trichlorobenzene", "120-82-1", T, 14.32, 180, 182, 145, 0, 96, 30, 0, 1},
    {"Naphthalene", "91-20-3", T, 14.62, 128, 127, 129, 0, 12, 11, 0, 0},
    {"Acenaphthene", "83-32-9", T, 17.82, 154, 153, 152, 0, 95, 48, 0, 1},
    {"Fluorene", "86-73-7", T, 18.62, 166, 165, 167, 0, 85, 14, 0, 1},
    {"Phenanthrene-d10", "1517-22-2", I, 19.48, 188, 94, 80, 0, 15, 10, 0, 1},
    {"Phenanthrene", "85-01-8", T, 19.55, 178, 176, 179, 0, 18, 15, 0, 1},
    {"Fluoranthene", "206-44-0", T, 21.85, 202, 101, 203, 0, 12, 17, 0, 1},
    {"Pyrene", "129-00-0", T, 22.32, 202, 101, 203, 0, 12, 17, 0, 1},
    {"Chrysene", "218-01-9", T, 25.40, 228, 226, 229, 0, 25, 19, 0, 1},
    {"Benzo[a]pyrene", "50-32-8", T, 28.45, 252, 253, 250, 0, 22, 20, 0, 0},
};

// Extra compounds for larger sets: PCB congeners, then n-alkanes at their retention times.
struct ExtraEntry {
    const char* name;
    const char* cas;
    double rt;
    // There is no third qualifier, role or curve fit here: FromExtra sets the third ion to 0 and
    // leaves the other two at the defaults of DemoCompound.
    int quant, q1, q2;
    double r1, r2;
};
// The order matters. AlkaneRetentionTime expects n-Octane at index 7 and one more carbon with each
// row after it, so a new row before or between the alkanes would shift their times.
constexpr ExtraEntry kExtra[] = {
    {"PCB 28", "7012-37-5", 20.85, 256, 258, 186, 65, 40},
    {"PCB 52", "35693-99-3", 21.40, 292, 290, 220, 64, 52},
    {"PCB 101", "37680-73-2", 23.10, 326, 328, 254, 65, 45},
    {"PCB 118", "31508-00-6", 24.05, 326, 328, 254, 65, 45},
    {"PCB 153", "35065-27-1", 24.60, 360, 362, 290, 80, 45},
    {"PCB 138", "35065-28-2", 25.15, 360, 362, 290, 80, 45},
    {"PCB 180", "35065-29-3", 26.30, 394, 396, 324, 90, 40},
    {"n-Octane", "111-65-9", 8.10, 57, 71, 85, 40, 30},
    {"n-Nonane", "111-84-2", 10.60, 57, 71, 85, 40, 30},
    {"n-Decane", "124-18-5", 12.70, 57, 71, 85, 40, 30},
    {"n-Undecane", "1120-21-4", 14.50, 57, 71, 85, 40, 30},
    {"n-Dodecane", "112-40-3", 16.10, 57, 71, 85, 40, 30},
    {"n-Tridecane", "629-50-5", 17.60, 57, 71, 85, 40, 30},
    {"n-Tetradecane", "629-59-4", 19.00, 57, 71, 85, 40, 30},
    {"n-Pentadecane", "629-62-9", 20.30, 57, 71, 85, 40, 30},
    {"n-Hexadecane", "544-76-3", 21.50, 57, 71, 85, 40, 30},
    {"n-Heptadecane", "629-78-7", 22.65, 57, 71, 85, 40, 30},
    {"n-Octadecane", "593-45-3", 23.75, 57, 71, 85, 40, 30},
    {"n-Nonadecane", "629-92-5", 24.80, 57, 71, 85, 40, 30},
    {"n-Eicosane", "112-95-8", 25.80, 57, 71, 85, 40, 30},
    {"n-Heneicosane", "629-94-7", 26.75, 57, 71, 85, 40, 30},
    {"n-Docosane", "629-97-0", 27.65, 57, 71, 85, 40, 30},
    {"n-Tricosane", "638-67-5", 28.50, 57, 71, 85, 40, 30},
    {"n-Tetracosane", "646-31-1", 29.35, 57, 71, 85, 40, 30},
    {"n-Pentacosane", "629-99-2", 30.15, 57, 71, 85, 40, 30},
    {"n-Hexacosane", "630-01-3", 30.95, 57, 71, 85, 40, 30},
};
// clang-format on

constexpr std::array<double, kLevels> kTargetLevels = {1, 5, 20, 50, 100};
// Keep as many values as kLevels in both lists: a shorter one still compiles and leaves
// concentrations of 0 at the end.
constexpr std::array<double, kLevels> kSurrogateLevels = {10, 25, 50, 75, 100};
// Minimum distance of two compounds that share an ion, so that their integration windows
// never overlap on that ion.
constexpr double kMinSharedIonGapMin = 0.25;

// Compares the target and qualifier ions of both compounds, four against four. Toluene (91, 92,
// 65) and Ethylbenzene (91, 106) share 91. The test for x > 0 keeps two unused places from
// counting as a common ion.
bool SharesIon(const DemoCompound& a, const DemoCompound& b) {
    auto ions = [](const DemoCompound& c) {
        return std::array<int, 4>{c.quantIon, c.qualIon[0], c.qualIon[1], c.qualIon[2]};
    };
    for (int x : ions(a)) {
        for (int y : ions(b)) {
            if (x > 0 && x == y) {
                return true;
            }
        }
    }
    return false;
}

// Both conditions must hold. 1,2-Dichloroethane at 5.86 and Fluorobenzene at 6.05 are 0.19 min
// apart, but have no ion in common and so do not collide. MakeCompounds applies this to generated
// compounds; the times in the tables are taken as they are.
bool Collides(const DemoCompound& c, const std::vector<DemoCompound>& list) {
    return std::any_of(list.begin(), list.end(), [&](const DemoCompound& o) {
        return std::fabs(o.rtMin - c.rtMin) < kMinSharedIonGapMin && SharesIon(c, o);
    });
}

DemoCompound FromBase(const BaseEntry& e) {
    DemoCompound c;
    c.name = e.name;
    c.cas = e.cas;
    c.role = e.role;
    c.rtMin = e.rt;
    c.quantIon = e.quant;
    c.qualIon = {e.q1, e.q2, e.q3};
    // Percent becomes a fraction, 32 giving 0.32. A qualifier may be stronger than the target: the
    // 160 of 1,1-Dichloroethene gives 1.6.
    c.qualRatio = {e.r1 / 100.0, e.r2 / 100.0, e.r3 / 100.0};
    c.curveFit = e.curveFit;
    return c;
}

DemoCompound FromExtra(const ExtraEntry& e) {
    DemoCompound c;
    c.name = e.name;
    c.cas = e.cas;
    c.rtMin = e.rt;
    c.quantIon = e.quant;
    c.qualIon = {e.q1, e.q2, 0};
    c.qualRatio = {e.r1 / 100.0, e.r2 / 100.0, 0};
    c.extra = true;
    return c;
}

// "Target 070" and on: unique ions, spread over the run where nothing collides.
DemoCompound Generic(int number, DemoRandom& rnd) {
    DemoCompound c;
    char name[32];
    std::snprintf(name, sizeof name, "Target %03d", number);
    c.name = name;
    // Number 67 gets target ion 367 and qualifiers 369 and 332. Target ions differ between
    // generated compounds, but number 69 has 369 as its target, so the collision check is still
    // needed.
    c.quantIon = 300 + number;
    c.qualIon = {c.quantIon + 2, c.quantIon - 35, 0};
    // The draws run from left to right and the time is drawn after them; a change in this order
    // changes the generated compounds.
    c.qualRatio = {rnd.Uniform(0.2, 0.9), rnd.Uniform(0.1, 0.5), 0};
    // Rounded to two decimals, as the times in the tables are.
    c.rtMin = std::round(rnd.Uniform(2.5, 30.5) * 100.0) / 100.0;
    c.extra = true;
    return c;
}

// Works in two passes over the sorted list. The first numbers the internal standards from 1 in
// retention order, so Fluorobenzene is 1 and Phenanthrene-d10 is 4. The second stores the list
// index of the matching standard, so the list must not be reordered afterwards.
void AssignIstds(std::vector<DemoCompound>& list) {
    int number = 0;
    for (auto& c : list) {
        if (c.role == CompoundRole::Istd) {
            c.istdNumber = ++number;
        }
    }
    // Each compound is referred to the internal standard that covers its part of the run.
    auto istdFor = [&](double rt) {
        // The limits are exclusive: Bromoform at 11.25 goes to Chlorobenzene-d5, while a compound
        // at exactly 11.3 goes to 1,4-Dichlorobenzene-d4. The names must match those in kBase.
        const char* name = rt < 7.5    ? "Fluorobenzene"
                           : rt < 11.3 ? "Chlorobenzene-d5"
                           : rt < 16.0 ? "1,4-Dichlorobenzene-d4"
                                       : "Phenanthrene-d10";
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].name == name) {
                return static_cast<int>(i);
            }
        }
        // Reached when a standard named above is not in the list, for instance after it was
        // renamed in the table.
        throw std::logic_error("demo method without internal standard");
    };
    for (auto& c : list) {
        // -1 marks a compound that is itself an internal standard and refers to no other.
        c.istdIndex = c.role == CompoundRole::Istd ? -1 : istdFor(c.rtMin);
    }
}

} // namespace

// Gives the time of an n-alkane by its carbon number, or 0.0 outside kFirstAlkane to kLastAlkane.
// C8 and up are read from kExtra, so the answer matches the compound list and is there even when
// the list was too short to include the alkane.
double AlkaneRetentionTime(int carbons) {
    static constexpr double kEarly[] = {1.90, 3.10, 5.40}; // C5 … C7, not among the compounds
    if (carbons >= kFirstAlkane && carbons < 8) {
        return kEarly[carbons - kFirstAlkane];
    }
    if (carbons >= 8 && carbons <= kLastAlkane) {
        // For n-Decane, 7 + (10 - 8) = 9 gives 12.70. The table ends at index 25 with C26, so
        // raising kLastAlkane above 26 needs more rows.
        return kExtra[7 + (carbons - 8)].rt; // n-Octane onwards
    }
    return 0.0;
}

double BaselineLevel(int mz) {
    // The last term adds 0 to 150 in steps of 15, so neighbouring masses get uneven but repeatable
    // levels. For m/z 91, 91 * 37 % 11 is 1 and the level is 120 + 227.5 + 15 = 362.5; for 92 the
    // remainder is 5 and the level is 425.
    return 120.0 + 2.5 * mz + (mz * 37 % 11) * 15.0;
}

std::vector<DemoCompound> MakeCompounds(int count, std::uint64_t seed) {
    std::vector<DemoCompound> list;
    // The 40 base compounds go in whatever the count, so a count of 10 still returns 40.
    // AssignIstds depends on this, as the four internal standards are among them.
    for (const auto& e : kBase) {
        list.push_back(FromBase(e));
    }
    for (const auto& e : kExtra) {
        // A count of 50 takes the first 10 extras; from 66 on all 26 are in.
        if (static_cast<int>(list.size()) >= count) {
            break;
        }
        list.push_back(FromExtra(e));
    }
    // Placement has its own generator, so the number of retries below does not shift the response
    // factors drawn from rnd later.
    DemoRandom placement(seed, 0, 0, 1);
    while (static_cast<int>(list.size()) < count) {
        // Numbered by place in the list before sorting: with all 66 table entries in, the first is
        // "Target 067".
        DemoCompound c = Generic(static_cast<int>(list.size()) + 1, placement);
        while (Collides(c, list)) {
            // A retry draws a new time but keeps the ions, ratios and name.
            c.rtMin = std::round(placement.Uniform(2.5, 30.5) * 100.0) / 100.0;
        }
        list.push_back(std::move(c));
    }
    // Compounds with equal times keep the order in which they were added. The sort has to come
    // before the loop below, which draws in list order, and before the standards are linked by
    // index.
    std::stable_sort(list.begin(), list.end(), [](const DemoCompound& a, const DemoCompound& b) {
        return a.rtMin < b.rtMin;
    });

    DemoRandom rnd(seed, 0, 0, 2);
    for (auto& c : list) {
        const bool istd = c.role == CompoundRole::Istd;
        // Internal standards take 1.0 without a draw. The others use one draw each in list order,
        // so a compound added early in the run changes the factors of those after it.
        c.rrf = istd ? 1.0 : std::round(rnd.Uniform(0.35, 2.2) * 1000.0) / 1000.0;
        // At 10 min this gives 1.6 s, at 30 min 2.2 s.
        c.sigmaSec = 1.3 + 0.03 * c.rtMin; // peaks broaden along the temperature ramp
        // An internal standard has the same concentration at all levels, while targets and
        // surrogates follow their own series.
        c.levelConc = istd ? std::array<double, kLevels>{kIstdConc, kIstdConc, kIstdConc, kIstdConc,
                                                         kIstdConc}
                      : c.role == CompoundRole::Surrogate ? kSurrogateLevels
                                                          : kTargetLevels;
        c.surrogateSpike = c.role == CompoundRole::Surrogate ? kSurrogateSpike : 0.0;
    }
    AssignIstds(list);
    return list;
}

} // namespace sorvane::demo
