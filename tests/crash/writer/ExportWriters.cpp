// SPDX-License-Identifier: MIT
#include "ExportWriters.h"

#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "export/ExcelExporter.h"
#include "export/TextExporter.h"
#include "formats/QuantRsltFile.h"
#include "model/DataFile.h"
#include "model/DataFileList.h"
#include "platform/FileSystem.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace sorvane::crash {

namespace {

// Builds a small data set on disk and exports it as the write whose interruption is tested. The
// setup writes a results file and an INI into twelve sample folders; each export then rebuilds a
// LoadedSet from those files, so the setup has to run first on the same folder, though it may do
// so in another process. Both sides share SampleFolder and the two counts, which keeps paths and
// compound names in step with the records on disk.
constexpr int kSamples = 12;
constexpr int kCompounds = 30;

std::string SampleFolder(const std::string& folder, int k) {
    return folder + "/data/S" + std::to_string(k) + ".D";
}

// The data set as the export sees it; the data files stay owned by `owned`.
struct LoadedSet {
    // Members are destroyed in reverse order: `files` goes before the objects its pointers came
    // from, and `log` outlives the data files constructed with it.
    TLog log{nullptr, 16};
    std::vector<std::unique_ptr<TDataFile>> owned;
    TDataFileList files;
    TColumns columns;
};

void Load(const std::string& folder, LoadedSet& set) {
    set.columns.Init();
    for (int c = 0; c < kCompounds; ++c) {
        set.columns.CompoundNames.push_back("Compound " + std::to_string(c));
    }
    // Cleared so that the export has just the four columns below, whatever Init put there.
    set.columns.OutputColumns.Clear();
    for (auto type : {TGridColumnType::gcDataFile, TGridColumnType::gcResponse,
                      TGridColumnType::gcConcentration, TGridColumnType::gcCompoundName}) {
        set.columns.OutputColumns.Add(type);
    }
    for (int k = 0; k < kSamples; ++k) {
        auto file = std::make_unique<TDataFile>(SampleFolder(folder, k), nullptr, set.log);
        file->BindMethod("VOC");
        file->Refresh();
        // The raw pointer is taken before the move, which leaves `file` null; the object itself
        // stays at the same address.
        set.files.Add(file.get());
        set.owned.push_back(std::move(file));
    }
}

} // namespace

void SetupExportData(const std::string& folder) {
    for (int k = 0; k < kSamples; ++k) {
        const std::string dir = SampleFolder(folder, k);
        std::filesystem::create_directories(dir);
        TQuant_RsltFile_MemMap map(dir + "/VOC.res");
        for (int c = 0; c < kCompounds; ++c) {
            auto rec = std::make_unique<TQuant_RsltFile_Rec>();
            rec->dbEntry.Edit().compound_name = "Compound " + std::to_string(c);
            rec->dbEntry.Edit().sequentialRecordNumber = c;
            rec->dbEntry.Edit().istd_peak_ = -1;
            rec->rslt.istdCpndLocation = -1;
            // Sample 2, compound 5 gets response 3005 and amount 3.5; with c below 1000 no two
            // records share a response.
            rec->rslt.primaryHit.response = 1000.0 * (k + 1) + c;
            rec->rslt.primaryHit.determined_amt = 0.5 * (k + c);
            map.mainResults.push_back(std::move(rec));
        }
        map.header.nResults = kCompounds;
        map.Save();
        platform::WriteFileAtomically(dir + "/PRE_POST.INI",
                                      std::string("[Review]\r\nReject=0\r\n"));
    }
    // Made here so that the folder already belongs to the state before the write.
    std::filesystem::create_directories(folder + "/copy");
}

void WriteTextExport(const std::string& folder) {
    LoadedSet set;
    Load(folder, set);
    ExportToText(set.files, set.columns, {}, folder + "/export", folder + "/copy");
}

void WriteExcelExport(const std::string& folder) {
    LoadedSet set;
    Load(folder, set);
    ExportToExcel(set.files, set.columns, folder + "/export", folder + "/copy");
}

} // namespace sorvane::crash
