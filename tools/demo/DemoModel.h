// SPDX-License-Identifier: MIT
#pragma once
// The demo data set as data: the method's compounds, the sequence of runs with their review
// states, and the "truth" of every run (true amounts and the Gaussian peaks put into DATA.MS).
// Everything here is a pure function of the options: same options, same model, on any system
// (the random numbers come from DemoRandom.h, never from the standard library's distributions).
//
// Peak model (the one place that defines what DATA.MS holds; DemoSignal.h renders it):
// - Scans every kScanIntervalMs from kFirstScanMs to kLastScanMs.  A compound's ions carry a
//   flat baseline of BaselineLevel(m/z) counts from kBaselineHalfWidthMin before to after its
//   expected retention time; masses are written as whole m/z values (twentieths = m/z × 20).
// - A present compound adds to its target ion a Gaussian peak of area `area` (sum of the
//   abundances over the scans, in counts; no time factor), centre `rtMs` and width `sigmaMs`;
//   qualifier q adds the same shape with area `qualArea[q]`.
// - Noise: each abundance gets Gaussian noise of standard deviation 6 % of the baseline plus
//   0.4 % of the peak height at that scan, is rounded, clamped to 0…8,388,096 and stored packed
//   (14-bit mantissa, exponent of 8), so the file holds what an instrument would have written.
// - The results files hold what an integrator measures on that data: the response is the sum of
//   the stored abundances of the ion over the scans from starting_time to ending_time inclusive,
//   minus the flat baseline (starting_baseline = ending_baseline = BaselineLevel) times the
//   number of those scans.  Normally the window is the peak centre ± 4 sigma; the manual
//   integration widens it to −3 … +6 sigma.
// - Amounts follow from the responses through the calibration of DemoQuant.h.
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvane::demo {

inline constexpr std::uint32_t kScanIntervalMs = 500;
inline constexpr std::uint32_t kFirstScanMs = 72000;  // 1.2 min (end of the solvent delay)
inline constexpr std::uint32_t kLastScanMs = 1920000; // 32.0 min
inline constexpr double kBaselineHalfWidthMin = 0.4;  // baseline ions around each compound
inline constexpr int kLevels = 5;                     // calibration levels "1" … "5"
inline constexpr double kIstdConc = 25.0;             // ug/L of every internal standard
inline constexpr double kSurrogateSpike = 50.0;       // ug/L of each surrogate in a sample
inline constexpr std::uint32_t kMaxAbundance = 16383u * 512u;

// Flat baseline (counts) of an ion; the same in every run.
double BaselineLevel(int mz);

struct DemoOptions {
    int samples = 20;   // number of data folders (at least kMinSamples)
    int compounds = 40; // number of compounds (at least kMinCompounds)
    std::uint64_t seed = 1;
};
inline constexpr int kMinSamples = 20;
inline constexpr int kMinCompounds = 40;
inline constexpr int kMaxSamples = 4000; // the growth benchmark opens 4,000 runs
inline constexpr int kMaxCompounds = 400;

enum class CompoundRole { Target, Istd, Surrogate };

struct DemoCompound {
    std::string name;
    std::string cas;
    CompoundRole role = CompoundRole::Target;
    double rtMin = 0;                  // expected retention time (minutes)
    int quantIon = 0;                  // target ion, whole m/z
    std::array<int, 3> qualIon{};      // qualifier ions, 0 = none
    std::array<double, 3> qualRatio{}; // expected qualifier response / target response
    int istdNumber = -1;               // 1, 2, … for internal standards (istd_peak_), else -1
    int istdIndex = -1;                // index of the compound's internal standard, -1 for one
    double rrf = 1.0;                  // true response relative to the internal standard
    double sigmaSec = 1.5;             // peak width (Gaussian sigma, seconds)
    int curveFit = 1;                  // 0 linear, 1 average response factor
    std::array<double, kLevels> levelConc{}; // ug/L at levels 1 … 5
    double surrogateSpike = 0;               // spiked amount of a surrogate (auxRep[0]), else 0
    bool extra = false;                      // beyond the method's own 40 (larger sets only)
};

// What a run is in the sequence.
enum class RunRole { Calibration, Blank, Qc, Sample };

// Results-file layout generation of a run.
enum class ResLayout { V2009, V2002, D0000, PreD0000 };

// Review states and special files, each on one run of the default sequence.
struct RunFeatures {
    int manualIntegration = -1;  // compound index integrated by hand (`modified` 1)
    int qdel = -1;               // compound index deleted with QDel
    int qualifierOut = -1;       // compound index whose qualifier 1 is out of range
    bool rejected = false;       // PRE_POST.INI [Review] Reject=1 with a comment
    bool oldCalibration = false; // quantitated against the previous calibration
    bool noPrePost = false;      // the folder has no PRE_POST.INI
    bool simFile = false;        // the folder also holds DATASIM.MS
    bool kovats = false;         // the folder holds KOVATS.MAC
    bool reviewComments = false; // the .inf comment file holds review comments
    // QC cases, one of each on one run of the default sequence:
    int istdSuppressed = -1;   // internal standard whose region responds at kIstdSuppression
    int istdShifted = -1;      // internal standard eluting kIstdShiftSec late
    int ccvOff = -1;           // compound of a continuing-calibration check at kCcvOffFactor
    int blankContaminant = -1; // target found in a blank at kBlankContamination
    int surrogateLow = -1;     // surrogate recovered at kSurrogateLowRecovery
};
// The sizes of the QC cases: an internal standard and the compounds quantified against it at
// 40 % of their response (matrix suppression: the amounts stay right, the internal standard's
// area fails the 50 % limit), an internal standard 36 s late (limit 30 s), a check measured
// about 25 % above its level, 2.5 ug/L of a target in a blank, a surrogate measured at about
// 60 % recovery (the check and the surrogate allow for the calibration's own bias of about 2 %).
inline constexpr double kIstdSuppression = 0.4;
inline constexpr double kIstdShiftSec = 36.0;
inline constexpr double kCcvOffFactor = 1.275;
inline constexpr double kBlankContamination = 2.5;
inline constexpr double kSurrogateLowRecovery = 0.615;

struct DemoRun {
    std::string folder;     // data folder name, e.g. "008_MW-01.D"
    std::string sampleName; // DATA.MS Data_Name
    std::string miscInfo;   // DATA.MS Misc_Info and PRE_POST [POSTRUN] Miscinfo
    std::string runType;    // PRE_POST [Sequence] RunType
    std::string levelId;    // PRE_POST [Sequence] Level_ID ("" or "1" … "5")
    RunRole role = RunRole::Sample;
    ResLayout layout = ResLayout::V2009;
    RunFeatures features;
    int vial = 0;
    TDateTime acqTime = 0;
    double rtShiftMin = 0;      // drift of the whole run
    double sensitivity = 1;     // instrument response factor of the run
    std::vector<double> amount; // true amount per compound (ug/L; 0 = absent)
};

// The peak of one compound in one run (the truth rendered into DATA.MS).
struct DemoPeak {
    bool present = false;
    double rtMs = 0;
    double sigmaMs = 0;
    double area = 0;                  // target ion
    std::array<double, 3> qualArea{}; // qualifier ions
    std::uint32_t startMs = 0;        // integration window (scan times, inclusive)
    std::uint32_t endMs = 0;
};

struct DemoModel {
    DemoOptions options;
    std::string methodName; // "VOCPAH" (folder VOCPAH.M, results VOCPAH.res)
    std::string methodTitle;
    TDateTime calibrated = 0;    // the method's calibration time
    TDateTime oldCalibrated = 0; // the previous calibration
    std::vector<DemoCompound> compounds;
    std::vector<DemoRun> runs;
    std::vector<std::vector<DemoPeak>> peaks; // [run][compound]
};

// Retention time (minutes) of the n-alkane with `carbons` carbon atoms (5 … 26) on the demo
// column; 0 outside that range.  KOVATS.MAC and the alkane compounds share this table.
double AlkaneRetentionTime(int carbons);
inline constexpr int kFirstAlkane = 5;
inline constexpr int kLastAlkane = 26;

// The compound list: the 40 compounds of the method, then extra ones up to `count`, in
// retention-time order, each linked to its internal standard.
std::vector<DemoCompound> MakeCompounds(int count, std::uint64_t seed);
// The runs: five calibration standards, blanks, QCs and samples with their review states.
std::vector<DemoRun> MakeRuns(const std::vector<DemoCompound>& compounds,
                              const DemoOptions& options);
// The peaks of every run (areas from the amounts and the response model).
std::vector<std::vector<DemoPeak>> MakePeaks(const std::vector<DemoCompound>& compounds,
                                             const std::vector<DemoRun>& runs, std::uint64_t seed);
// The whole model.  Throws std::invalid_argument for options out of range.
DemoModel BuildDemoModel(const DemoOptions& options);

} // namespace sorvane::demo
