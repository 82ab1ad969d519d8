// SPDX-License-Identifier: MIT
#pragma once
// The QC rules a data set is checked against, and their limits, as the rules file QC.ini holds
// them.  The settings folder's QC.ini applies to every method; a QC.ini in the method folder
// overrides it key by key; a key that neither file holds keeps its default.  The defaults follow
// the GC/MS criteria of EPA SW-846 8000D, 8260D and 8270E.
//
//   [IstdResponse]           Enabled=1  Low=50  High=200       (percent of the reference)
//   [IstdRetention]          Enabled=1  MaxShiftSeconds=30
//   [ContinuingCalibration]  Enabled=1  MaxDeviation=20        (percent of the expected amount)
//   [InitialCalibration]     Enabled=1  MaxRsd=20              (percent)
//   [Blank]                  Enabled=1  ReportingLimit=0       (amount; 0: any detected amount)
//   [ReportingLimits]        <compound name>=<amount>          (overrides ReportingLimit)
//   [SurrogateRecovery]      Enabled=1  Low=70  High=130  CompoundType=SURR
//   [Surrogates]             <compound name>=1                 (surrogates besides CompoundType)
//   [Qualifier]              Enabled=1
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class IniDocument;

enum class TQcRule {
    IstdResponse,
    IstdRetention,
    ContinuingCalibration,
    InitialCalibration,
    Blank,
    SurrogateRecovery,
    Qualifier,
};
inline constexpr int kQcRuleCount = 7;

// The rule's section in QC.ini and its name in listings ("IstdResponse").
std::string_view QcRuleName(TQcRule rule);
// What a person reads ("Internal-standard response").
std::string_view QcRuleTitle(TQcRule rule);

// A rules file that cannot be used: what() names the file, the section and key, and the fault.
class QcRulesError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TQcLimit {
    std::string name; // compound name, compared ignoring case
    double value = 0;
};

struct TQcRules {
    std::array<bool, kQcRuleCount> Enabled{true, true, true, true, true, true, true};
    double IstdResponseLow = 50;    // percent of the reference response
    double IstdResponseHigh = 200;  // percent of the reference response
    double IstdRetentionShift = 30; // seconds either way
    double CcvMaxDeviation = 20;    // percent of the expected amount, either way
    double IcalMaxRsd = 20;         // percent
    double BlankReportingLimit = 0; // amount; a blank's amount above it is flagged
    std::vector<TQcLimit> ReportingLimits;
    double SurrogateLow = 70;           // percent recovery
    double SurrogateHigh = 130;         // percent recovery
    std::string SurrogateType = "SURR"; // compound type text that marks a surrogate (prefix)
    std::vector<std::string> Surrogates;
    // The files the rules were read from, in the order applied; empty for the defaults.
    std::vector<std::string> Sources;

    bool IsEnabled(TQcRule rule) const { return Enabled[static_cast<std::size_t>(rule)]; }
    // The reporting limit of a compound in blanks.
    double ReportingLimit(std::string_view compound) const;
    // Whether a compound is a surrogate: named in Surrogates, or its compound type text starts
    // with SurrogateType (both ignoring case; an empty SurrogateType marks none).
    bool IsSurrogate(std::string_view compound, std::string_view typeText) const;

    // Applies the keys `ini` holds on top of these rules; `file` names the file in errors.
    // Throws QcRulesError for a value that is not a number (or 0/1 for Enabled), a negative
    // limit, or a low limit above the high one; the rules are then unchanged.
    void Apply(const IniDocument& ini, const std::string& file);
};

// The rules for a method folder: the defaults, then the settings folder's QC.ini, then the
// method folder's QC.ini, each when it exists.  Throws QcRulesError for a file that cannot be
// read or holds a bad value (see Apply).
TQcRules LoadQcRules(const std::string& settingsFolder, const std::string& methodFolder);

// The file name of the rules, "QC.ini".
inline constexpr std::string_view kQcRulesFileName = "QC.ini";

} // namespace sorvane
