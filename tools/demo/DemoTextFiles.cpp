// SPDX-License-Identifier: MIT
// The INI-style and text files of the demo set: PRE_POST.INI, the comment file, KOVATS.MAC and
// Review.ini, and the two date-time texts ChemStation writes.
#include "DemoWriters.h"

#include <cmath>
#include <cstdio>

namespace sorvane::demo {
namespace {

// Builds the texts of the demo set in memory and returns them as strings with CR LF line ends;
// nothing is written to disk here. The INI texts go through one growing buffer, so sections and
// keys come out in the order of the calls, and a key belongs to the section opened before it. The
// comment file takes its entries from the run's feature flags, one section for each. The two date
// functions pick month and weekday names from shared tables with the decoded date parts.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Starts at Sunday because AscTime computes its index with Sunday as 0.
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

class IniText {
  public:
    // The name goes in unescaped, so a caller has to remove square brackets from it first, as
    // CommentFileText does.
    void Section(const std::string& name) { text_ += "[" + name + "]\r\n"; }
    void Key(const std::string& key, const std::string& value) {
        text_ += key + "=" + value + "\r\n";
    }
    // Moves the buffer out, so call it last: the object's text is unspecified afterwards.
    std::string Take() { return std::move(text_); }

  private:
    std::string text_;
};

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The review comments a reviewer left on the run, as (compound index, text).
std::vector<std::pair<std::size_t, std::string>> ReviewComments(const DemoModel& model,
                                                                std::size_t run) {
    std::vector<std::pair<std::size_t, std::string>> out;
    const DemoRun& r = model.runs[run];
    // This flag gates everything below: a run without it gets no comments even when its other
    // features are set.
    if (!r.features.reviewComments) {
        return out;
    }
    const auto& compounds = model.compounds;
    auto find = [&](const std::string& name) {
        for (std::size_t i = 0; i < compounds.size(); ++i) {
            if (compounds[i].name == name) {
                return i;
            }
        }
        return compounds.size();
    };
    // A negative index means the run lacks the feature; 0 is a valid index, the first compound.
    if (r.features.manualIntegration >= 0) {
        out.emplace_back(static_cast<std::size_t>(r.features.manualIntegration),
                         "Check integration");
    }
    if (r.features.qualifierOut >= 0) {
        out.emplace_back(static_cast<std::size_t>(r.features.qualifierOut), "Reinject");
    }
    if (r.role == RunRole::Qc) {
        // Marks every fourth compound, so ten compounds give the indexes 0, 4 and 8. A QC run
        // takes this branch even if its kovats feature is set.
        for (std::size_t i = 0; i < compounds.size(); i += 4) {
            out.emplace_back(i, "OK");
        }
    } else if (r.features.kovats) {
        out.emplace_back(find("Fluorobenzene"), "OK");
        out.emplace_back(find("Benzo[a]pyrene"),
                         "Peak tailing \xE2\x80\x93 column maintenance due");
    }
    return out;
}

} // namespace

std::string AscTime(TDateTime t) {
    const DateTimeParts p = platform::DecodeDateTime(t);
    // Day 0 has to give index 6, a Saturday, hence the + 6. Day 45363 (12 March 2024) gives 45369
    // % 7 = 2, "Tue".
    const int weekday = static_cast<int>((static_cast<long long>(std::floor(t)) + 6) % 7);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %d", kDays[weekday],
                  kMonths[p.month - 1], p.day, p.hour, p.minute, p.second, p.year);
    return buf;
}

std::string AcqTimeText(TDateTime t) {
    const DateTimeParts p = platform::DecodeDateTime(t);
    // Hours 0 and 12 both show as 12, and 13 shows as 1; the am/pm choice below uses the 24-hour
    // value, so midnight is "12:00 am" and noon "12:00 pm".
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    char buf[40];
    // The hour is padded with a space and the year with a zero: 7:45 in 2005 ends in "05   7:45
    // am".
    std::snprintf(buf, sizeof buf, "%d %s %02d  %2d:%02d %s", p.day, kMonths[p.month - 1],
                  p.year % 100, hour12, p.minute, p.hour < 12 ? "am" : "pm");
    return buf;
}

std::string PrePostText(const DemoModel& model, std::size_t run) {
    const DemoRun& r = model.runs[run];
    // The 2002 layout also stands for a diluted sample. Multiplier and Miscinfo both follow this
    // flag, so that the factor 5 and the note "1:5" agree.
    const bool diluted = r.layout == ResLayout::V2002;
    IniText ini;
    ini.Section("POSTRUN");
    ini.Key("SOURCE", "MS");
    ini.Key("Application", "MSD ChemStation");
    // Dates count in days and a day has 1440 minutes, so this is 33 minutes after the acquisition:
    // 07:45 becomes 08:18.
    ini.Key("Date", AscTime(r.acqTime + 33.0 / 1440.0));
    ini.Key("SampleAmount", "0");
    ini.Key("Multiplier", diluted ? "5" : "1");
    ini.Key("Miscinfo", diluted ? r.miscInfo + "; diluted 1:5" : r.miscInfo);
    ini.Key("acqmode", "0");
    ini.Key("TuneName", "BFB.U");
    ini.Key("Instrument Name", "GCMS_2");
    ini.Section("Sequence");
    ini.Key("ALS_Bottle", std::to_string(r.vial));
    ini.Key("RunType", r.runType);
    // A run without a level leaves the key out instead of writing it with no value.
    if (!r.levelId.empty()) {
        ini.Key("Level_ID", r.levelId);
    }
    ini.Key("Upd_RF", r.role == RunRole::Calibration ? "Replace" : "No Update");
    ini.Key("Quant Report", "Default");
    ini.Key("_methpath$", kMethodsPath);
    ini.Key("_methfile$", model.methodName + ".M");
    ini.Key("SeqFileName", "C:\\MSDCHEM\\1\\SEQUENCE\\2403-117.S");
    if (r.features.rejected) {
        ini.Section("Review");
        ini.Key("Reject", "1");
        // The literal is split before the C because a hex escape takes every hex digit that
        // follows: "\xB0C" would be read as one escape.
        ini.Key("Comment", "Headspace bubble in vial (received at 9 \xC2\xB0"
                           "C) \xE2\x80\x93 resample");
    }
    // Ends the text with a bare "[]" line.
    ini.Section("");
    return ini.Take();
}

std::string CommentFileText(const DemoModel& model, std::size_t run) {
    IniText ini;
    for (const auto& [index, text] : ReviewComments(model, run)) {
        std::string name = model.compounds[index].name;
        for (char& ch : name) {
            // A bracket inside the name would end the section header early; "Benzo[a]pyrene"
            // becomes "Benzo_a_pyrene".
            if (ch == '[' || ch == ']') {
                ch = '_';
            }
        }
        // Compound numbers in the file count from 1, so index 0 is written as "1:".
        ini.Section(std::to_string(index + 1) + ":" + name);
        ini.Key("Comment", text);
    }
    return ini.Take();
}

std::string KovatsText(const DemoModel& model) {
    (void)model;
    std::string text = "! Retention index calibration with n-alkanes C5 to C26\r\n";
    text += "IK = " + std::to_string(kFirstAlkane) + "\r\n";
    text += "maxC = " + std::to_string(kLastAlkane) + "\r\n";
    // RCT is indexed by carbon number, both ends included. IK and maxC above come from the same
    // constants and have to keep describing this range.
    for (int k = kFirstAlkane; k <= kLastAlkane; ++k) {
        text += "RCT[" + std::to_string(k) + "] = " + Fixed(AlkaneRetentionTime(k), 3) + "\r\n";
    }
    text += "Mycolumn$ = \"DB-624 30 m x 0.25 mm x 1.4 um\"\r\n";
    text += "Typenumber = 1\r\n";
    text += "Creation_date$ = \"11 Mar 2024 04:12 PM\"\r\n";
    return text;
}

std::string ReviewIniText() {
    IniText ini;
    // The texts match comments that ReviewComments gives out, letter for letter; change them
    // together.
    const std::pair<const char*, const char*> marks[] = {
        {"OK", "PaleGreen"}, {"Check integration", "Orange"}, {"Reinject", "LightCoral"}};
    int n = 0;
    for (const auto& [text, color] : marks) {
        ini.Section(std::to_string(++n));
        ini.Key("Text", text);
        ini.Key("Color", color);
    }
    return ini.Take();
}

} // namespace sorvane::demo
