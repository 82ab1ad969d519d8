// SPDX-License-Identifier: MIT
// sorvane-cli qc: the QC flags of a data set against a method, one line each or as JSON, for
// scripts and LIMS.  Finding flags is no failure: the exit code is 0 whatever the checks find.
#include "CliSupport.h"
#include "Commands.h"
#include "DataSetArgs.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "columns/Columns.h"
#include "columns/ModelLink.h"
#include "columns/QcDataSet.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "platform/Folders.h"

namespace sorvane::cli {

namespace {

// CLI11 writes these fields while main parses the arguments, and Run reads them in the callback
// that follows.
struct QcOptions {
    std::string data;
    std::string method;
    bool json = false;
};

// JSON can express neither NaN nor infinity, so such a value becomes null and a reader can tell
// "no number" from 0; 2.5 stays 2.5.
nlohmann::ordered_json Number(double v) {
    return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
}

// ordered_json writes the keys in the order given here, where the plain json type would sort them
// by name. Each flag carries its raw numbers beside the finished texts, so a script need not parse
// the texts.
nlohmann::ordered_json Json(const TQcRules& rules, const TQcFlagList& flags) {
    // Made an array explicitly so that a data set without flags gives [] and not null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TQcFlagList::Entry& e : flags.Flags) {
        const TQcFlag& f = e.Flag;
        // The inner braces are key and value pairs, which the library turns into one object per
        // flag. The compound index counts from 0 and is written from 1: index 0 becomes 1.
        list.push_back({{"data_file", e.DataFileName},
                        {"compound", e.CompoundName},
                        {"compound_number", f.compound + 1},
                        {"rule", QcRuleName(f.rule)},
                        {"value", Number(f.value)},
                        {"reference", Number(f.reference)},
                        {"reference_of", f.referenceText},
                        {"measure", Number(f.measure)},
                        {"unit", QcMeasureUnit(f.rule)},
                        {"low", Number(f.low)},
                        {"high", Number(f.high)},
                        {"limits", QcLimitsText(f)},
                        {"text", QcFlagText(f)}});
    }
    return {{"rules_files", rules.Sources}, {"flags", list}, {"notes", flags.Notes}};
}

void PrintText(const TQcFlagList& flags) {
    std::cout << "DataFile\tCompound\tRule\tValue\tReference\tMeasure\tLimits\n";
    for (const TQcFlagList::Entry& e : flags.Flags) {
        const TQcFlag& f = e.Flag;
        // The unit shares the measure's column, after a space; a rule without a unit leaves the
        // number alone, with no trailing space.
        const std::string unit = QcMeasureUnit(f.rule);
        std::cout << e.DataFileName << "\t" << e.CompoundName << "\t" << QcRuleName(f.rule) << "\t"
                  << QcNumber(f.value) << "\t" << QcNumber(f.reference) << "\t"
                  << QcNumber(f.measure) << (unit.empty() ? "" : " " + unit) << "\t"
                  << QcLimitsText(f) << "\n";
    }
}

// Loads the rules before opening any data, so a bad rules file ends the command early. The data
// set has to be refreshed before CheckDataSet and CheckDataSetQc look at it.
void Run(const QcOptions& options) {
    const TDataSetArgs args = ResolveDataSetArgs("qc", options.data, options.method, kExitUsage);
    TQcRules rules;
    try {
        rules = LoadQcRules(platform::SettingsFolder(), args.method);
    } catch (const QcRulesError& e) {
        // Here the flags are the whole result, so unusable rules end the command; CheckQcFlags,
        // which serves a single column, only warns.
        cli::Fail("qc", e.what(), kExitError);
    }
    TLog log;
    TDataCache cache(log);
    TColumns columns;
    columns.Init();
    const TColumnModelLink link = ModelLinkOf(columns);
    TData data(args.dataSet, args.method, cache, link);
    data.Refresh(OpeningProgress());
    CheckDataSet("qc", data);
    const TQcFlagList flags = CheckDataSetQc(data, rules);
    for (const std::string& note : flags.Notes) {
        Warn("qc", note);
    }
    if (options.json) {
        std::cout << JsonText(Json(rules, flags), 2) << "\n";
    } else {
        PrintText(flags);
    }
}

} // namespace

void AddQcCommand(CLI::App& app) {
    // Shared ownership, because the options are filled and read after this function has returned;
    // the callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<QcOptions>();
    auto* cmd = app.add_subcommand("qc", "List the QC flags of a data set (exit code 0 whatever "
                                         "they are)");
    cmd->add_option("--data", options->data, "Data folder (its all-data entry) or batch file")
        ->required();
    cmd->add_option("--method", options->method, "Method folder (*.M)")->required();
    cmd->add_flag("--json", options->json, "JSON: rules_files, flags, notes");
    cmd->callback([options] { Run(*options); });
}

} // namespace sorvane::cli
