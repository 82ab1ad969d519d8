// SPDX-License-Identifier: MIT
// The demo sequence: a day of groundwater analyses for volatile organics and PAHs.  Five
// calibration standards, a method blank and a continuing-calibration check open the sequence;
// samples follow, with a blank and a check after every eleven samples and at the end.  Each review
// state the workbench shows is put on one sample of the first block.
#include "DemoModel.h"
#include "DemoRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace sorvane::demo {
namespace {

// Turns the options into a complete model: they are checked first, then compounds, runs and peaks
// are made in that order, each step using the ones before. For the runs, the role of every slot is
// settled first, and counters number the runs within each role. A run then gets its texts, its
// review features and its amounts; the features must be set before the amounts, which are adjusted
// to make a feature visible. Each run has its own random generator, seeded from the options and
// its slot.
constexpr int kFirstBlock = 7; // five standards, blank, check

// Compounds found in each kind of contaminated groundwater.
const std::vector<std::string> kChlorinated = {
    "Tetrachloroethene",        "Trichloroethene", "cis-1,2-Dichloroethene",
    "trans-1,2-Dichloroethene", "Vinyl chloride",  "1,1-Dichloroethene",
    "1,1-Dichloroethane",       "Chloroform",      "Carbon tetrachloride"};
// Names are compared as whole strings with the compound names, and one that matches nothing raises
// no error: it just never gets the higher chance of being present.
const std::vector<std::string> kFuel = {"Benzene",    "Toluene",  "Ethylbenzene",
                                        "Xylene_1",   "Xylene_2", "1,2,4-Trimethylbenzene",
                                        "Naphthalene"};
const std::vector<std::string> kTar = {"Naphthalene",  "Acenaphthene",  "Fluorene",
                                       "Phenanthrene", "Fluoranthene",  "Pyrene",
                                       "Chrysene",     "Benzo[a]pyrene"};

// Throws instead of returning -1, because -1 in RunFeatures means that the feature is off and a
// missing compound would silently disable it.
int FindCompound(const std::vector<DemoCompound>& compounds, const std::string& name) {
    for (std::size_t i = 0; i < compounds.size(); ++i) {
        if (compounds[i].name == name) {
            return static_cast<int>(i);
        }
    }
    throw std::logic_error("demo compound missing: " + name);
}

// The result is dereferenced unchecked, so the arguments must form a valid date and time.
TDateTime At(int year, int month, int day, int hour, int minute, int second) {
    return *platform::TryEncodeDateTime({year, month, day, hour, minute, second, 0});
}

// What each slot of the sequence is.
std::vector<RunRole> Roles(int n) {
    std::vector<RunRole> roles(5, RunRole::Calibration);
    roles.push_back(RunRole::Blank);
    roles.push_back(RunRole::Qc);
    // What remains after the opening seven runs and the closing blank and check. The minimum of 20
    // runs leaves 11, which is exactly one block of samples.
    const int middle = n - kFirstBlock - 2;
    for (int j = 0; j < middle; ++j) {
        // A cycle of 13 slots: k runs from 1 to 11 for samples, then 12 for a blank and 0 for a
        // check. With n = 33 the middle has 24 slots: 11 samples, a blank, a check and 11 more
        // samples.
        const int k = (j + 1) % 13;
        roles.push_back(k == 12 ? RunRole::Blank : k == 0 ? RunRole::Qc : RunRole::Sample);
    }
    roles.push_back(RunRole::Blank);
    roles.push_back(RunRole::Qc);
    return roles;
}

// `sampleNumber` counts samples from 1, not slots. Even the smallest sequence has 11 samples, so
// every case below occurs; samples from 12 on keep the defaults.
void SetFeatures(DemoRun& run, int sampleNumber, const std::vector<DemoCompound>& compounds) {
    RunFeatures& f = run.features;
    switch (sampleNumber) {
    case 1:
        f.kovats = f.reviewComments = true;
        break;
    case 2:
        f.manualIntegration = FindCompound(compounds, "Toluene");
        f.reviewComments = true;
        break;
    case 3:
        f.qdel = FindCompound(compounds, "Chloromethane");
        break;
    case 4:
        f.qualifierOut = FindCompound(compounds, "Benzene");
        f.reviewComments = true;
        break;
    case 5:
        f.rejected = true;
        f.surrogateLow = FindCompound(compounds, "Toluene-d8");
        break;
    case 6:
        f.oldCalibration = true;
        break;
    case 7:
        f.noPrePost = true;
        break;
    case 8:
        f.simFile = true;
        break;
    case 9:
        run.layout = ResLayout::V2002;
        // Only the internal standard's own peak moves; MakePeaks leaves the compounds quantified
        // against it at their usual times.
        f.istdShifted = FindCompound(compounds, "Chlorobenzene-d5");
        break;
    case 10:
        run.layout = ResLayout::D0000;
        // Unlike the shift, this also reaches every compound linked to the internal standard, so
        // the response ratios, and with them the amounts, are kept.
        f.istdSuppressed = FindCompound(compounds, "1,4-Dichlorobenzene-d4");
        break;
    case 11:
        run.layout = ResLayout::PreD0000;
        break;
    default:
        break;
    }
}

void SampleAmounts(DemoRun& run, int sampleNumber, const std::vector<DemoCompound>& compounds,
                   DemoRandom& rnd) {
    static const std::vector<std::string>* kProfiles[] = {&kChlorinated, &kFuel, &kTar, nullptr};
    // The featured samples need their compound present: sample 2 is a fuel site, 4 too.
    int profile = rnd.Int(0, 3);
    if (sampleNumber == 2 || sampleNumber == 4) {
        profile = 1;
    }
    const auto* names = kProfiles[profile];
    for (std::size_t i = 0; i < compounds.size(); ++i) {
        const DemoCompound& c = compounds[i];
        if (c.role != CompoundRole::Target) {
            continue;
        }
        const bool inProfile =
            names != nullptr && std::find(names->begin(), names->end(), c.name) != names->end();
        // Chance of being present: high for the site's own compounds, moderate for the extra ones
        // of larger sets, and low for the rest as stray findings.
        const double p = inProfile ? 0.85 : c.extra ? 0.25 : 0.04;
        // Log-normal with a median of 12 ug/L: one standard deviation up gives about 32.6, and
        // three would give about 241, which is cut to 150. It is drawn before the presence test,
        // so an absent compound uses up the same draws.
        const double amount = std::clamp(std::exp(rnd.Normal(std::log(12.0), 1.0)), 0.3, 150.0);
        run.amount[i] = rnd.Chance(p) ? amount : 0.0;
    }
    // MakePeak produces no peak for an amount of 0, so a feature's compound must be present. Unset
    // features are -1 and skipped, and an amount already drawn is kept.
    for (int forced :
         {run.features.manualIntegration, run.features.qdel, run.features.qualifierOut}) {
        if (forced >= 0 && run.amount[forced] <= 0) {
            run.amount[forced] = 8.5;
        }
    }
}

// `level` counts from 1 and is read for calibration runs only. The overrides at the end replace
// drawn amounts, so the QC cases get exact values.
void FillAmounts(DemoRun& run, int level, int sampleNumber,
                 const std::vector<DemoCompound>& compounds, DemoRandom& rnd) {
    run.amount.assign(compounds.size(), 0.0);
    // The order of the tests matters: internal standards come first because they have the same
    // amount in every run, and in a calibration run the surrogates follow the level instead of
    // their spike. Targets of a sample match no branch and stay 0 until SampleAmounts fills them.
    for (std::size_t i = 0; i < compounds.size(); ++i) {
        const DemoCompound& c = compounds[i];
        if (c.role == CompoundRole::Istd) {
            run.amount[i] = kIstdConc;
        } else if (run.role == RunRole::Calibration) {
            run.amount[i] = c.levelConc[level - 1];
        } else if (c.role == CompoundRole::Surrogate) {
            run.amount[i] = c.surrogateSpike * rnd.Normal(1.0, 0.06);
        } else if (run.role == RunRole::Qc) {
            // Index 2 is level 3, matching the Level_ID that Describe gives a check.
            run.amount[i] = c.levelConc[2] * rnd.Normal(1.0, 0.05);
        } else if (run.role == RunRole::Blank && c.name == "Methylene chloride") {
            run.amount[i] = 0.4; // the usual laboratory contaminant
        }
    }
    if (run.role == RunRole::Sample) {
        SampleAmounts(run, sampleNumber, compounds, rnd);
    }
    const RunFeatures& f = run.features;
    // For a level 3 of 20 ug/L the check holds 25.5 ug/L.
    if (f.ccvOff >= 0) {
        run.amount[f.ccvOff] = compounds[f.ccvOff].levelConc[2] * kCcvOffFactor;
    }
    if (f.blankContaminant >= 0) {
        run.amount[f.blankContaminant] = kBlankContamination;
    }
    if (f.surrogateLow >= 0) {
        run.amount[f.surrogateLow] =
            compounds[f.surrogateLow].surrogateSpike * kSurrogateLowRecovery;
    }
}

// The folder name starts with the position in the sequence, counted from 1, so names stay unique
// and sort in run order up to 999. Index 7 with sample 1 gives "008_MW-01.D". Blanks and samples
// leave `levelId` empty.
void Describe(DemoRun& run, int index, int level, int sampleNumber, int blankNumber, int qcNumber) {
    char text[96];
    switch (run.role) {
    case RunRole::Calibration:
        std::snprintf(text, sizeof text, "%03d_CAL%d.D", index + 1, level);
        run.folder = text;
        std::snprintf(text, sizeof text, "VOC/PAH cal std L%d", level);
        run.sampleName = text;
        run.miscInfo = "Std lot 24-0311; 5 mL purge";
        run.runType = "Calibration";
        run.levelId = std::to_string(level);
        break;
    case RunRole::Blank:
        std::snprintf(text, sizeof text, "%03d_BLK%d.D", index + 1, blankNumber);
        run.folder = text;
        run.sampleName = "Method blank";
        run.miscInfo = "Reagent water; 5 mL purge";
        run.runType = "Blank";
        break;
    case RunRole::Qc:
        std::snprintf(text, sizeof text, "%03d_CCV%d.D", index + 1, qcNumber);
        run.folder = text;
        run.sampleName = "CCV 20 ug/L";
        run.miscInfo = "Std lot 24-0311; 5 mL purge";
        run.runType = "QC";
        run.levelId = "3";
        break;
    case RunRole::Sample:
        std::snprintf(text, sizeof text, "%03d_MW-%02d.D", index + 1, sampleNumber);
        run.folder = text;
        std::snprintf(text, sizeof text, "MW-%02d groundwater", sampleNumber);
        run.sampleName = text;
        std::snprintf(text, sizeof text, "Job 2403-117-%02d; 5 mL purge", sampleNumber);
        run.miscInfo = text;
        run.runType = "Sample";
        break;
    }
}

} // namespace

std::vector<DemoRun> MakeRuns(const std::vector<DemoCompound>& compounds,
                              const DemoOptions& options) {
    const std::vector<RunRole> roles = Roles(options.samples);
    std::vector<DemoRun> runs;
    int level = 0;
    int samples = 0;
    int blanks = 0;
    int qcs = 0;
    const TDateTime start = At(2024, 3, 12, 7, 45, 0);
    for (std::size_t i = 0; i < roles.size(); ++i) {
        DemoRandom rnd(options.seed, i + 1, 0, 3);
        DemoRun run;
        run.role = roles[i];
        const int index = static_cast<int>(i);
        // The counters rise before they are used, so numbering starts at 1 within each role.
        level += run.role == RunRole::Calibration ? 1 : 0;
        samples += run.role == RunRole::Sample ? 1 : 0;
        blanks += run.role == RunRole::Blank ? 1 : 0;
        qcs += run.role == RunRole::Qc ? 1 : 0;
        Describe(run, index, level, samples, blanks, qcs);
        if (run.role == RunRole::Sample) {
            SetFeatures(run, samples, compounds);
        }
        if (run.role == RunRole::Qc && qcs == 1) {
            run.features.reviewComments = true;
        }
        // The QC cases of the second check and blank (the last ones of the default sequence).
        if (run.role == RunRole::Qc && qcs == 2) {
            run.features.ccvOff = FindCompound(compounds, "Trichloroethene");
        }
        if (run.role == RunRole::Blank && blanks == 2) {
            run.features.blankContaminant = FindCompound(compounds, "Toluene");
        }
        // Vials run from 1 to 100 and start again: index 99 gets vial 100 and index 100 gets vial
        // 1.
        run.vial = index % 100 + 1;
        // Runs start 41 minutes apart, plus up to 20 seconds; the division by 1440 turns minutes
        // into days, the unit of TDateTime.
        run.acqTime = start + (index * 41.0 + rnd.Int(0, 20) / 60.0) / 1440.0;
        run.rtShiftMin = rnd.Normal(0.0, 0.004);
        // The response falls by 0.05 % per run down to a floor of 0.7, reached at index 600. The 3
        // % scatter is applied after the floor, so single runs can lie below it.
        run.sensitivity = std::max(0.7, 1.0 - 0.0005 * index) * rnd.Normal(1.0, 0.03);
        FillAmounts(run, level, samples, compounds, rnd);
        runs.push_back(std::move(run));
    }
    return runs;
}

DemoModel BuildDemoModel(const DemoOptions& options) {
    // `samples` counts all data folders, standards, blanks and checks included: 20 means 11
    // groundwater samples.
    if (options.samples < kMinSamples || options.samples > kMaxSamples) {
        throw std::invalid_argument("the number of samples must lie between " +
                                    std::to_string(kMinSamples) + " and " +
                                    std::to_string(kMaxSamples));
    }
    if (options.compounds < kMinCompounds || options.compounds > kMaxCompounds) {
        throw std::invalid_argument("the number of compounds must lie between " +
                                    std::to_string(kMinCompounds) + " and " +
                                    std::to_string(kMaxCompounds));
    }
    DemoModel model;
    model.options = options;
    model.methodName = "VOCPAH";
    model.methodTitle = "VOC and PAH in groundwater, P&T GC/MS";
    // Falls between the start of the last standard, about 10:29, and that of the first blank,
    // about 11:10.
    model.calibrated = At(2024, 3, 12, 11, 2, 37);
    model.oldCalibrated = At(2024, 3, 5, 16, 40, 5);
    model.compounds = MakeCompounds(options.compounds, options.seed);
    model.runs = MakeRuns(model.compounds, options);
    model.peaks = MakePeaks(model.compounds, model.runs, options.seed);
    return model;
}

} // namespace sorvane::demo
