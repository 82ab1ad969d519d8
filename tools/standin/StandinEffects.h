// SPDX-License-Identifier: MIT
#pragma once
// What the stand-in Data Analysis does to the files: the current method and data file, "Int and
// quant", QDel, the calibration commands and saving the method.  Every command is logged; a
// command the stand-in does not know is logged as unknown and skipped.  Every file is written
// whole or not at all.
#include "formats/QuantQdb.h"
#include "standin/StandinMacro.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::standin {

class DataAnalysisEffects {
  public:
    using LogFn = std::function<void(const std::string&)>;
    explicit DataAnalysisEffects(LogFn log) : log_(std::move(log)) {}

    // Runs command `name`; sets the variables Data Analysis sets (_MethPath$, _MethFile$,
    // _QuantResFile$, Cal_Peaks, _DataPath$, _DataFile$, CResp[], ClFl$[]) in `engine`.
    // Faults (a method or data file that cannot be read or written) are logged as "ERROR …"
    // and the command has no effect.
    void Run(const std::string& name, const std::vector<std::string>& args,
             const std::function<MacroValue(const std::string&)>& eval, MacroEngine& engine);
    // Whether Check("MACRO", name) reports `name` as present.
    static bool Knows(const std::string& name);

    // When set, the caller plays Data Analysis's part on the data files: QT_ and UpdateCalib
    // are logged but change nothing.
    void SetDataFilesHandledByCaller(bool handled) { callerHandlesDataFiles_ = handled; }
    // The path of the current data folder as written in the macro (empty: none).
    const std::string& DataFile() const { return dataFile_; }

  private:
    void LoadMethod(const std::string& path, MacroEngine& engine);
    void SaveMethod();
    void OpenDataFile(const std::string& path, MacroEngine& engine);
    void Quantitate(bool integrate);
    void UpdateResult(int compound, const std::string& file, MacroEngine& engine);
    void GetCompound(int compound, MacroEngine& engine);
    void PutCompound(int compound, MacroEngine& engine);
    void UpdateCalib(const std::string& levelId, int responseAction);
    bool NeedMethod(const std::string& what);
    std::string ResultsFileName() const;

    LogFn log_;
    std::optional<TQuant_QDB_MemMap> method_;
    std::string methodPath_; // local path of the .M folder
    bool methodChanged_ = false;
    bool calibrationChanged_ = false;
    std::string dataFile_; // local path of the .D folder
    std::string qeditCompound_;
    bool callerHandlesDataFiles_ = false;
};

} // namespace sorvane::standin
