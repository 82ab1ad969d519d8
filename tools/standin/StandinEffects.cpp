// SPDX-License-Identifier: MIT
#include "standin/StandinEffects.h"

#include "datafolder/DataMs.h"
#include "formats/BinaryWriter.h"
#include "formats/QuantRsltFile.h"
#include "model/PathRules.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "standin/StandinInterpreter.h"
#include "standin/StandinQuant.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace sorvane::standin {

namespace {

// Carries out macro commands by name, ignoring case, on a method held in memory and the path of
// the current data file. Loading a method replaces that copy, calibration commands change it and
// set the changed flags, and saving writes it back to qdb.mth and clears them. Failures to load or
// save are thrown as MacroError. Files are opened through the local form of a path, while the
// macro variables keep the separators the macro used.
constexpr const char* kQEditCommands[] = {
    "qedit_", "getqeditfiles", "compoundnum", "dumpqeditfiles", "subexit", "DATITLE", "Tic"};
constexpr const char* kLoggedOnly[] = {"StartAnalysis", "ReCalib", "callevelid", "Macro",
                                       "VarLock",       "abort",   "getresult"};

bool OneOf(const std::string& name, const auto& list) {
    for (const char* n : list) {
        if (platform::EqualsIgnoreCase(name, n)) {
            return true;
        }
    }
    return false;
}

std::string StripTrailingSeparators(std::string p) {
    // Stops at one character, so a lone "/" stays a root path instead of becoming empty.
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) {
        p.pop_back();
    }
    return p;
}

// "Wed Mar 06 09:12:44 2024", the form of a database's calibration time.
std::string AscTime(TDateTime t) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const DateTimeParts p = platform::DecodeDateTime(t);
    const int weekday = static_cast<int>((static_cast<long long>(std::floor(t)) + 6) % 7);
    char buf[48];
    // The month index wraps: 1 gives 0, 12 gives 11, and a month of 0 gives 11, so it stays inside
    // the table.
    std::snprintf(buf, sizeof buf, "%s %s %02d %02d:%02d:%02d %d", kDays[weekday],
                  kMonths[(p.month + 11) % 12], p.day, p.hour, p.minute, p.second, p.year);
    return buf;
}

// A missing or empty argument counts as 0 and is not evaluated; other values round to the nearest
// whole number, halves away from zero.
int Int(const std::function<MacroValue(const std::string&)>& eval,
        const std::vector<std::string>& args, std::size_t i) {
    return i < args.size() && !args[i].empty()
               ? static_cast<int>(std::lround(eval(args[i]).AsNumber()))
               : 0;
}

std::string Text(const std::function<MacroValue(const std::string&)>& eval,
                 const std::vector<std::string>& args, std::size_t i) {
    return i < args.size() && !args[i].empty() ? eval(args[i]).AsText() : std::string();
}

// Data Analysis keeps a path it opened as two variables: the folder with its trailing separator,
// and the last component.
void SetPathVariables(MacroEngine& engine, const std::string& path, const char* folderVariable,
                      const char* nameVariable) {
    const std::string winPath = StripTrailingSeparators(path);
    // Cuts after the last separator of either kind: "C:\DATA\A.D\" gives the folder "C:\DATA\" and
    // the name "A.D". Without a separator the folder is empty and the whole path is the name.
    const std::size_t cut = winPath.find_last_of("\\/");
    engine.Set(
        folderVariable,
        MacroValue::Text(cut == std::string::npos ? std::string() : winPath.substr(0, cut + 1)));
    engine.Set(nameVariable,
               MacroValue::Text(cut == std::string::npos ? winPath : winPath.substr(cut + 1)));
}

} // namespace

// A much shorter list than the one Run handles: loadmethod, for example, runs but is not reported
// here.
bool DataAnalysisEffects::Knows(const std::string& name) {
    return platform::EqualsIgnoreCase(name, "opencontainer") ||
           platform::EqualsIgnoreCase(name, "dumpqeditfiles") ||
           platform::EqualsIgnoreCase(name, "subexit");
}

void DataAnalysisEffects::Run(const std::string& name, const std::vector<std::string>& args,
                              const std::function<MacroValue(const std::string&)>& eval,
                              MacroEngine& engine) {
    const auto is = [&](const char* n) { return platform::EqualsIgnoreCase(name, n); };
    if (is("loadmethod")) {
        LoadMethod(Text(eval, args, 0), engine);
    } else if (is("SaveMethod")) {
        SaveMethod();
    } else if (is("opencontainer") || is("LDNEWFILE")) {
        OpenDataFile(Text(eval, args, 0), engine);
    } else if (is("QT_")) {
        // An argument of exactly 1 asks for a new integration; a missing one counts as 0 and does
        // not.
        Quantitate(Int(eval, args, 0) == 1);
    } else if (is("updaterslt")) {
        // Arguments count from 0 here, so these are the seventh and eighth of the macro call.
        UpdateResult(Int(eval, args, 6), Text(eval, args, 7), engine);
    } else if (is("GetCompound")) {
        GetCompound(Int(eval, args, 1), engine);
    } else if (is("PutCompound")) {
        PutCompound(Int(eval, args, 0), engine);
    } else if (is("UpdateCalib")) {
        UpdateCalib(Text(eval, args, 0), Int(eval, args, 3));
    } else if (OneOf(name, kQEditCommands)) {
        if (is("compoundnum")) {
            // Kept for later commands of this group, and set before the log line so that the line
            // shows the new compound.
            qeditCompound_ = Text(eval, args, 0);
        }
        log_("QEDIT " + name + " data file " + dataFile_ + ", compound " + qeditCompound_);
    } else if (OneOf(name, kLoggedOnly)) {
        log_("DONE " + name);
    } else {
        // An unknown command is no fault, so the macro goes on with its next line.
        log_("UNKNOWN " + name + " skipped");
    }
}

// Throws when there is no method, so code after the call can use method_ directly.
bool DataAnalysisEffects::NeedMethod(const std::string& what) {
    if (!method_) {
        throw MacroError(what + ": no method loaded");
    }
    return true;
}

std::string DataAnalysisEffects::ResultsFileName() const {
    return LastComponentWithoutExtension(methodPath_) + ".res";
}

void DataAnalysisEffects::LoadMethod(const std::string& path, MacroEngine& engine) {
    const std::string local = StripTrailingSeparators(StandinInterpreter::LocalPath(path));
    // Loaded into a local object first: if this fails, the method loaded before, its path and its
    // changed flags stay as they were.
    TQuant_QDB_MemMap qdb(local + platform::PathSeparator() + "qdb.mth");
    try {
        qdb.Load();
    } catch (const std::exception& e) {
        throw MacroError("loadmethod " + path + ": " + e.what());
    }
    method_ = std::move(qdb);
    methodPath_ = local;
    // Changes to the previous method that were not saved are dropped with it.
    methodChanged_ = calibrationChanged_ = false;
    SetPathVariables(engine, path, "_MethPath$", "_MethFile$");
    // The name carries a leading backslash: the method folder QUANT.M gives "\QUANT.res".
    engine.Set("_QuantResFile$", MacroValue::Text("\\" + ResultsFileName()));
    engine.Set("Cal_Peaks", MacroValue::Number(static_cast<double>(method_->dbRec.size())));
    log_("METHOD " + local + " (" + std::to_string(method_->dbRec.size()) + " compounds)");
}

void DataAnalysisEffects::SaveMethod() {
    // Data Analysis always holds a method (its default one at start): saving it when the
    // stand-in has loaded none yet writes nothing and is no error.
    if (!method_) {
        log_("SAVEMETHOD no method loaded, not written");
        return;
    }
    if (!methodChanged_) {
        log_("SAVEMETHOD unchanged, not written");
        return;
    }
    // Works on a copy so that a failed write leaves the method in memory and its changed flags
    // untouched, and a later SaveMethod can try again.
    TQuant_QDB_MemMap saved = *method_;
    if (calibrationChanged_) {
        TDateTime now = platform::NowLocal();
        // The calibration time is stored to the second: a new calibration gets a new text.
        while (AscTime(now) == saved.env.db_timestamp) {
            now += 1.0 / 86400.0;
        }
        saved.env.db_timestamp = AscTime(now);
    }
    const std::string file = methodPath_ + platform::PathSeparator() + "qdb.mth";
    try {
        // The whole image is serialized in memory before the file is touched.
        BinaryWriter w;
        saved.Serialize(w, 0);
        w.SaveToFile(file);
    } catch (const std::exception& e) {
        throw MacroError("SaveMethod " + file + ": " + e.what());
    }
    method_ = std::move(saved);
    methodChanged_ = calibrationChanged_ = false;
    log_("SAVEMETHOD " + file + " calibrated " + method_->env.db_timestamp);
}

void DataAnalysisEffects::OpenDataFile(const std::string& path, MacroEngine& engine) {
    // Nothing is opened here, so a wrong path shows up only when a later command reads the data
    // file.
    dataFile_ = StripTrailingSeparators(StandinInterpreter::LocalPath(path));
    SetPathVariables(engine, path, "_DataPath$", "_DataFile$");
    log_("DATAFILE " + dataFile_);
}

} // namespace sorvane::standin
