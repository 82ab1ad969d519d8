// SPDX-License-Identifier: MIT
#include "ExportFixture.h"

#include <filesystem>

#include "formats/QuantRsltFile.h"

namespace sorvane::test {

namespace {

// Builds real data folders on disk and reads them back through TDataFile, so the exports run on
// the same objects as with real data. The constructor makes the root folder and the column set,
// AddFolder then writes and loads one folder per call, and Output picks the columns to export. The
// compound names are shared by the folders, and a result takes the name at its own position.
void WriteResults(const std::string& path, const std::vector<std::string>& names,
                  const std::vector<CompoundResult>& results) {
    TQuant_RsltFile_MemMap map(path);
    map.header.env.db_timestamp = "Thu Mar 05 14:22:31 2009";
    for (std::size_t k = 0; k < results.size(); ++k) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        // Results beyond the names get a made-up name: with two names, the third record is "X2".
        rec->dbEntry.Edit().compound_name = k < names.size() ? names[k] : "X" + std::to_string(k);
        rec->dbEntry.Edit().sequentialRecordNumber = static_cast<std::int32_t>(k);
        rec->dbEntry.Edit().istd_peak_ = -1;
        rec->rslt.istdCpndLocation = -1;
        rec->rslt.primaryHit.response = results[k].response;
        rec->rslt.primaryHit.determined_amt = results[k].conc;
        rec->rslt.primaryHit.identifiedChemStation = static_cast<std::uint16_t>(results[k].q);
        map.mainResults.push_back(std::move(rec));
    }
    // Save comes last, once the records and their count are in place.
    map.header.nResults = static_cast<std::int16_t>(results.size());
    map.Save();
}

} // namespace

ExportFixture::ExportFixture(std::vector<std::string> compounds)
    : data_(scratch_ / "Run 1"), compounds_(std::move(compounds)) {
    std::filesystem::create_directories(data_);
    Columns.Init();
    Columns.CompoundNames = compounds_;
    Columns.ReviewList = &Reviews;
}

TDataFile& ExportFixture::AddFolder(const FolderSpec& desc) {
    const std::string dir = (std::filesystem::path(data_) / (desc.name + ".D")).string();
    std::filesystem::create_directories(dir);
    const auto in = [&dir](const char* file) {
        return (std::filesystem::path(dir) / file).string();
    };
    if (!desc.results.empty()) {
        WriteResults(in("VOC.res"), compounds_, desc.results);
    }
    if (!desc.prePost.empty()) {
        WriteText(in("PRE_POST.INI"), desc.prePost);
    }
    if (!desc.comments.empty()) {
        WriteText(in("VOC.inf"), desc.comments);
    }
    auto file = std::make_unique<TDataFile>(dir, nullptr, log_);
    // The method name has to match the stem of VOC.res and VOC.inf above, and those files must
    // exist before Refresh.
    file->BindMethod("VOC");
    file->Refresh();
    Files.Add(file.get());
    // Files was given the bare pointer. Moving the owner leaves the object where it is, so that
    // pointer and the returned reference stay good as owned_ grows.
    owned_.push_back(std::move(file));
    return *owned_.back();
}

void ExportFixture::Output(const std::vector<TGridColumnType>& types) {
    Columns.OutputColumns.Clear();
    for (TGridColumnType type : types) {
        Columns.OutputColumns.Add(type);
    }
}

} // namespace sorvane::test
