// SPDX-License-Identifier: MIT
// The effects that quantitate, delete results and change the method's calibration.
#include "datafolder/DataMs.h"
#include "formats/QuantRsltFile.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "standin/StandinEffects.h"
#include "standin/StandinInterpreter.h"
#include "standin/StandinQuant.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace sorvane::standin {

namespace {

// The data file's results as they stand, or nullptr when there are none or they do not load.
std::unique_ptr<TQuant_RsltFile_MemMap> LoadPrevious(const std::string& file) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as having no
    // results.
    if (!std::filesystem::exists(file, ec)) {
        return nullptr;
    }
    auto image = std::make_unique<TQuant_RsltFile_MemMap>(file);
    try {
        image->Load();
    } catch (const std::exception&) {
        // Results that do not load are treated like missing ones, so a damaged file does not stop
        // a new quantitation.
        return nullptr;
    }
    return image;
}

// Integrates the data file `dataFile` against `method` into `out`; a DATA.MS that cannot be read
// stops the macro (MacroError).
void QuantitateInto(const TQuant_QDB_MemMap& method, const std::string& dataFile,
                    const TQuant_RsltFile_MemMap* previous, bool keepManual,
                    TQuant_RsltFile_MemMap& out) {
    TDataMs ms(dataFile + platform::PathSeparator() + "DATA.MS");
    try {
        ms.Load();
        QuantitateDataFile(method, ms, previous, keepManual, out);
    } catch (const std::exception& e) {
        // The interpreter reports MacroError as the failure of a macro, so other exceptions from
        // reading and quantitating are turned into one that names the data file.
        throw MacroError(dataFile + ": " + e.what());
    }
}

} // namespace

// Reads DATA.MS of the current data file, quantitates it with the method in memory, including
// calibration changes not yet saved, and replaces the results file named after the method.
void DataAnalysisEffects::Quantitate(bool integrate) {
    if (!NeedMethod("QT_")) {
        return;
    }
    if (dataFile_.empty()) {
        throw MacroError("QT_: no data file open");
    }
    // Comes after the checks above, so a macro that lacks a method or data file fails in this mode
    // too.
    if (callerHandlesDataFiles_) {
        log_("DONE QT_ (the data file is handled by the caller)");
        return;
    }
    const std::string file = dataFile_ + platform::PathSeparator() + ResultsFileName();
    // Has to be read before out.Save() below, which writes to the same path.
    const auto previous = LoadPrevious(file);
    TQuant_RsltFile_MemMap out(file);
    // The flag is inverted: QT_ 1 passes keepManual as false, any other argument passes it as
    // true.
    QuantitateInto(*method_, dataFile_, previous.get(), !integrate, out);
    try {
        out.Save();
    } catch (const std::exception& e) {
        throw MacroError("QT_ " + file + ": " + e.what());
    }
    log_(std::string(integrate ? "INTQUANT " : "QUANT ") + file);
}

void DataAnalysisEffects::UpdateResult(int compound, const std::string& file, MacroEngine& engine) {
    // The macro asks for a deletion through its variable qdel; with any value but 1 the file is
    // not even read.
    if (engine.Get("qdel").AsNumber() != 1) {
        log_("DONE updaterslt (no deletion asked)");
        return;
    }
    // The file comes from the command's own argument, not from the data file that is open.
    const std::string local = StandinInterpreter::LocalPath(file);
    TQuant_RsltFile_MemMap image(local);
    try {
        image.Load();
        // Compounds count from 1: with three results, 1 to 3 pass and 0 and 4 are refused. The
        // exception is caught below and gets the file name added.
        if (compound < 1 || static_cast<std::size_t>(compound) > image.mainResults.size()) {
            throw std::out_of_range("no compound " + std::to_string(compound));
        }
        // The entry is marked, not removed, so the numbers of the other compounds do not shift.
        image.mainResults[static_cast<std::size_t>(compound - 1)]->rslt.primaryHit.qdel = 1;
        image.Save();
    } catch (const std::exception& e) {
        throw MacroError("updaterslt " + local + ": " + e.what());
    }
    log_("QDEL " + local + " compound " + std::to_string(compound));
}

// Copies the compound's response at each level into the macro variables CResp[1] and up, where the
// macro can change them before PutCompound takes them back.
void DataAnalysisEffects::GetCompound(int compound, MacroEngine& engine) {
    if (!NeedMethod("GetCompound")) {
        return;
    }
    if (compound < 1 || static_cast<std::size_t>(compound) > method_->dbRec.size()) {
        throw MacroError("GetCompound: no compound " + std::to_string(compound));
    }
    const TQuant_CpndEntry& e = method_->dbRec[static_cast<std::size_t>(compound - 1)];
    for (int l = 0; l < QUANT_NUM_CALIB_LEVELS; ++l) {
        const std::string index = "[" + std::to_string(l + 1) + "]";
        engine.Set("CResp" + index, MacroValue::Number(e.calib_level_info[l].response));
        engine.Set("ClFl$" + index, MacroValue::Text(""));
    }
    log_("DONE GetCompound " + std::to_string(compound));
}

// Takes all levels from CResp[], whichever compound they were read for. The macro has to call
// GetCompound for the same compound first, or the responses of another one end up here.
void DataAnalysisEffects::PutCompound(int compound, MacroEngine& engine) {
    if (!NeedMethod("PutCompound")) {
        return;
    }
    if (compound < 1 || static_cast<std::size_t>(compound) > method_->dbRec.size()) {
        throw MacroError("PutCompound: no compound " + std::to_string(compound));
    }
    TQuant_CpndEntry& e = method_->dbRec[static_cast<std::size_t>(compound - 1)];
    for (int l = 0; l < QUANT_NUM_CALIB_LEVELS; ++l) {
        const double r = engine.Get("CResp[" + std::to_string(l + 1) + "]").AsNumber();
        // A level whose response did not change keeps its avg_counter and does not mark the method
        // as changed.
        if (r != e.calib_level_info[l].response) {
            e.calib_level_info[l].response = r;
            // A response of 0 clears the level: with a counter of 0, the next UpdateCalib replaces
            // the response instead of averaging.
            e.calib_level_info[l].avg_counter = r > 0 ? 1 : 0;
            methodChanged_ = calibrationChanged_ = true;
        }
    }
    log_("DONE PutCompound " + std::to_string(compound));
}

void DataAnalysisEffects::UpdateCalib(const std::string& levelId, int responseAction) {
    if (!NeedMethod("UpdateCalib")) {
        return;
    }
    int level = -1;
    for (int l = 0; l < QUANT_NUM_CALIB_LEVELS; ++l) {
        // An empty levelId is kept from matching a level whose own id is empty. If two levels
        // share an id, the last one is used.
        if (!levelId.empty() && platform::EqualsIgnoreCase(method_->env.level_id[l], levelId)) {
            level = l;
        }
    }
    // Tested before the level, so in this mode an unknown level or a missing data file is not a
    // fault.
    if (callerHandlesDataFiles_) {
        log_("DONE UpdateCalib (the data file is handled by the caller)");
        return;
    }
    if (level < 0 || dataFile_.empty()) {
        throw MacroError("UpdateCalib: " + (level < 0 ? "the method has no level " + levelId
                                                      : std::string("no data file")));
    }
    const auto previous = LoadPrevious(dataFile_ + platform::PathSeparator() + ResultsFileName());
    // Holds the measurement in memory; it is not saved, so the results file of the standard stays
    // as it is.
    TQuant_RsltFile_MemMap measured;
    QuantitateInto(*method_, dataFile_, previous.get(), false, measured);
    for (std::size_t i = 0; i < method_->dbRec.size(); ++i) {
        auto& info = method_->dbRec[i].calib_level_info[level];
        // Relies on the results standing in the same order as the method's compounds, one for
        // each.
        const double r = measured.mainResults[i]->rslt.primaryHit.response;
        if (info.conc <= 0 || r <= 0) {
            continue; // the compound is not in this standard, or was not found
        }
        if (responseAction == 1 && info.response > 0 && info.avg_counter > 0) {
            // Running mean weighted by the measurements so far: a response of 100 from 2 of them
            // and a new 130 give (200 + 130) / 3 = 110, and the counter becomes 3.
            info.response = (info.response * info.avg_counter + r) / (info.avg_counter + 1);
            ++info.avg_counter;
        } else {
            // Also taken when averaging was asked but the level has no earlier response: the first
            // measurement starts the mean.
            info.response = r;
            info.avg_counter = 1;
        }
    }
    // The changes stay in memory until SaveMethod, which then also writes a new calibration time.
    methodChanged_ = calibrationChanged_ = true;
    log_(std::string(responseAction == 1 ? "CAL-AVERAGE level " : "CAL-REPLACE level ") + levelId +
         " from " + dataFile_);
}

} // namespace sorvane::standin
