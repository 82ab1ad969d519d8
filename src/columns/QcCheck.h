// SPDX-License-Identifier: MIT
#pragma once
// The QC checks over the values of a data set's runs, apart from where the values come from
// (QcDataSet.h gathers them from a loaded data set).  Each rule compares a measure with its
// limits; a measure exactly on a limit passes.  A rule that lacks what it needs (no
// calibration runs, no internal standard, no expected amount) gives one note and no flags.
#include <limits>
#include <string>
#include <vector>

#include "columns/QcRules.h"
#include "platform/DateTime.h"

namespace sorvane {

inline constexpr double kQcMissing = std::numeric_limits<double>::infinity();

// What the checks need of one compound in one run.  Missing numbers are kQcMissing.
struct TQcCompound {
    bool present = false; // the run's results hold this compound
    std::string name;
    std::string typeText;         // the method's compound type text ("TARGET", "ISTD", "SURR")
    bool isIstd = false;          // an internal standard of the method
    double response = 0;          // area or height
    double rtMin = 0;             // retention time found, minutes; 0 when not found
    double amount = 0;            // determined amount; 0 when not found
    double expected = kQcMissing; // expected amount at the run's calibration level
    double spike = 0;             // spiked amount of a surrogate; 0 when none
    double rsd = kQcMissing;      // relative standard deviation of the level RRFs, percent
    int q = -1;                   // qualifier status 0, 1, 2; -1 missing
};

// Run types of the sequence (PRE_POST.INI "RunType", compared ignoring case).
enum class TQcRunType { Sample, Calibration, Qc, Blank };
TQcRunType QcRunTypeOf(const std::string& runType);

struct TQcRun {
    std::string name; // data file name, for notes and references
    TQcRunType type = TQcRunType::Sample;
    TDateTime acqTime = 0;              // 0 when unknown: the run then counts by its position
    std::vector<TQcCompound> compounds; // position = compound index of the method
};

struct TQcFlag {
    int run = -1;      // index into the runs checked
    int compound = -1; // compound index
    TQcRule rule = TQcRule::Qualifier;
    double value = kQcMissing;     // what was measured (response, minutes, amount, %RSD, %, Q)
    double reference = kQcMissing; // what it is compared with; kQcMissing when none
    std::string referenceText;     // where the reference comes from
    double measure = kQcMissing;   // the compared quantity (%, seconds, amount)
    double low = -kQcMissing;      // limits of the measure; -inf / +inf when open
    double high = kQcMissing;
};

struct TQcResult {
    std::vector<TQcFlag> flags;     // by run, then compound, then rule
    std::vector<std::string> notes; // rules that could not be evaluated, each once
};

// Runs every enabled rule over `runs` (in any order; "before" means an earlier acquisition
// time, else an earlier position).
TQcResult CheckQc(const std::vector<TQcRun>& runs, const TQcRules& rules);

// The unit of a rule's measure ("%", "s", "" for an amount).
std::string QcMeasureUnit(TQcRule rule);
// A number as flags show it: four significant digits, trailing zeros dropped, whole numbers from
// 1000 on; "-" for a missing one.
std::string QcNumber(double v);
// The limits of a flag's measure ("50 % to 200 %", "\u00b130 s", "at most 20 %").
std::string QcLimitsText(const TQcFlag& flag);
// One line that names the rule, the value, the reference and the limits, e.g.
// "Internal-standard response: 41250 is 38.2 % of 108000 (mean of 5 calibration runs);
// limits 50 % to 200 %".
std::string QcFlagText(const TQcFlag& flag);

} // namespace sorvane
