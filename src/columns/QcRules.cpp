// SPDX-License-Identifier: MIT
#include "columns/QcRules.h"

#include <cmath>

#include "datafolder/IniDocument.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace sorvane {

namespace {

// Builds a set of QC rules by laying up to two ini files over the built-in defaults. LoadQcRules
// finds and reads the files and hands each one to TQcRules::Apply, which edits a copy of the rules
// through a RulesReader and keeps it only if no value is refused. The settings folder's file has
// to come first, since a later file replaces the limits an earlier one set. ReportingLimit and
// IsSurrogate then answer from the merged lists.
constexpr std::array<std::string_view, kQcRuleCount> kNames = {
    "IstdResponse",      "IstdRetention", "ContinuingCalibration", "InitialCalibration", "Blank",
    "SurrogateRecovery", "Qualifier"};
// Both tables are indexed by the numeric value of TQcRule, so they must follow the order of the
// enum. A forgotten last entry would still compile and give an empty text.
constexpr std::array<std::string_view, kQcRuleCount> kTitles = {"Internal-standard response",
                                                                "Internal-standard retention time",
                                                                "Continuing-calibration check",
                                                                "Initial calibration",
                                                                "Blank",
                                                                "Surrogate recovery",
                                                                "Qualifier out of range"};

// Reads typed values for one Apply call. An absent key leaves the caller's variable as it was,
// which is how defaults and earlier files' values survive; a bad value ends in Fail. It holds only
// references, so the document and the file name must outlive it.
class RulesReader {
  public:
    RulesReader(const IniDocument& ini, const std::string& file) : ini_(ini), file_(file) {}

    void Number(TQcRule rule, std::string_view key, double& value) const {
        const std::string_view section = QcRuleName(rule);
        if (const auto text = ini_.Find(section, key)) {
            value = Parse(section, key, *text);
        }
    }

    void Switch(TQcRule rule, bool& value) const {
        const std::string_view section = QcRuleName(rule);
        if (const auto text = ini_.Find(section, "Enabled")) {
            const auto n = ParseIniInteger(*text);
            // A number such as 2 is refused too, not taken as "on".
            if (!n || (*n != 0 && *n != 1)) {
                Fail(section, "Enabled", "\"" + *text + "\" is neither 0 nor 1");
            }
            value = *n == 1;
        }
    }

    double Parse(std::string_view section, std::string_view key, const std::string& text) const {
        const auto v = ParseIniFloat(text);
        // The finite test also stops NaN, which would pass the negative test below and then make
        // any ordered comparison with the limit false.
        if (!v || !std::isfinite(*v)) {
            Fail(section, key, "\"" + text + "\" is not a number");
        }
        if (*v < 0) {
            Fail(section, key, "\"" + text + "\" is negative");
        }
        return *v;
    }

    // Called once both limits are read, so it judges the merged pair: with High=150 kept from an
    // earlier file, a new Low=160 alone is refused. Equal limits pass.
    void Range(TQcRule rule, double low, double high) const {
        if (low > high) {
            Fail(QcRuleName(rule), "Low", "the low limit lies above the high limit");
        }
    }

    // Since this always throws, callers can dereference their optional straight after the check
    // that calls it.
    [[noreturn]] void Fail(std::string_view section, std::string_view key,
                           const std::string& what) const {
        throw QcRulesError(file_ + ": [" + std::string(section) + "] " + std::string(key) + ": " +
                           what);
    }

    const IniDocument& ini_;
    const std::string& file_;
};

// Replaces a matching entry in place because ReportingLimit returns the first match; an appended
// duplicate would never be reached.
void SetLimit(std::vector<TQcLimit>& limits, const std::string& name, double value) {
    for (TQcLimit& limit : limits) {
        if (platform::SameTextIgnoreCase(limit.name, name)) {
            limit.value = value;
            return;
        }
    }
    limits.push_back({name, value});
}

} // namespace

std::string_view QcRuleName(TQcRule rule) {
    // at() throws std::out_of_range for a value outside the enum.
    return kNames.at(static_cast<std::size_t>(rule));
}

std::string_view QcRuleTitle(TQcRule rule) {
    return kTitles.at(static_cast<std::size_t>(rule));
}

// A compound's own entry wins even when it is 0; the general limit serves only names without an
// entry.
double TQcRules::ReportingLimit(std::string_view compound) const {
    for (const TQcLimit& limit : ReportingLimits) {
        if (platform::SameTextIgnoreCase(limit.name, compound)) {
            return limit.value;
        }
    }
    return BlankReportingLimit;
}

bool TQcRules::IsSurrogate(std::string_view compound, std::string_view typeText) const {
    for (const std::string& name : Surrogates) {
        if (platform::SameTextIgnoreCase(name, compound)) {
            return true;
        }
    }
    const std::string_view type = platform::Trim(typeText);
    // The length test keeps a shorter type text from matching. With SurrogateType "SURR", the text
    // "Surrogate" matches on its first four letters.
    return !SurrogateType.empty() && type.size() >= SurrogateType.size() &&
           platform::EqualsIgnoreCase(type.substr(0, SurrogateType.size()), SurrogateType);
}

void TQcRules::Apply(const IniDocument& ini, const std::string& file) {
    // All edits go to this copy, so a throw from any check below leaves the current rules
    // untouched.
    TQcRules r = *this;
    const RulesReader read(ini, file);
    // Covers the Qualifier rule completely, as Enabled is the only key read for it.
    for (int i = 0; i < kQcRuleCount; ++i) {
        read.Switch(static_cast<TQcRule>(i), r.Enabled[static_cast<std::size_t>(i)]);
    }
    read.Number(TQcRule::IstdResponse, "Low", r.IstdResponseLow);
    read.Number(TQcRule::IstdResponse, "High", r.IstdResponseHigh);
    read.Range(TQcRule::IstdResponse, r.IstdResponseLow, r.IstdResponseHigh);
    read.Number(TQcRule::IstdRetention, "MaxShiftSeconds", r.IstdRetentionShift);
    read.Number(TQcRule::ContinuingCalibration, "MaxDeviation", r.CcvMaxDeviation);
    read.Number(TQcRule::InitialCalibration, "MaxRsd", r.IcalMaxRsd);
    read.Number(TQcRule::Blank, "ReportingLimit", r.BlankReportingLimit);
    for (const std::string& name : ini.ReadSection("ReportingLimits")) {
        SetLimit(r.ReportingLimits, name,
                 read.Parse("ReportingLimits", name, ini.ReadString("ReportingLimits", name, "")));
    }
    read.Number(TQcRule::SurrogateRecovery, "Low", r.SurrogateLow);
    read.Number(TQcRule::SurrogateRecovery, "High", r.SurrogateHigh);
    read.Range(TQcRule::SurrogateRecovery, r.SurrogateLow, r.SurrogateHigh);
    // Taken without a check; an empty text turns prefix matching off, leaving only the compounds
    // listed by name.
    if (const auto type = ini.Find(QcRuleName(TQcRule::SurrogateRecovery), "CompoundType")) {
        r.SurrogateType = *type;
    }
    for (const std::string& name : ini.ReadSection("Surrogates")) {
        if (ini.ReadBool("Surrogates", name, true)) {
            r.Surrogates.push_back(name);
        }
    }
    r.Sources.push_back(file);
    *this = std::move(r);
}

TQcRules LoadQcRules(const std::string& settingsFolder, const std::string& methodFolder) {
    TQcRules rules;
    // The order sets the precedence: the method folder is applied last, so its values win.
    for (const std::string& folder : {settingsFolder, methodFolder}) {
        if (folder.empty()) {
            continue;
        }
        const std::string file = JoinPath(folder, kQcRulesFileName);
        const platform::PathKind kind = platform::GetPathKind(file);
        // An absent file is normal and leaves the rules as they are, but a folder of that name is
        // an error.
        if (kind == platform::PathKind::Missing) {
            continue;
        }
        if (kind != platform::PathKind::File) {
            throw QcRulesError(file + ": not a file");
        }
        std::string bytes;
        try {
            bytes = platform::ReadWholeFileAsString(file, kMaxIniFileBytes);
        } catch (const std::exception& e) {
            // Turned into QcRulesError so that callers see a failed read as the same type as a bad
            // value.
            throw QcRulesError(e.what());
        }
        rules.Apply(IniDocument::FromBytes(bytes), file);
    }
    return rules;
}

} // namespace sorvane
