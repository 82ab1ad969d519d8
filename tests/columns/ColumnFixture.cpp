// SPDX-License-Identifier: MIT
#include "ColumnFixture.h"

#include <filesystem>

#include "fixtures/DataMsWriter.h"
#include "formats/QuantRsltFile.h"

namespace sorvane::test {

namespace {

// Marks every level with -1 first, then fills from index 0: three pairs set levels 0 to 2 and
// leave the rest at -1. There must be no more pairs than calib_level_info has entries.
void SetLevels(TQuant_CpndEntry& entry, const std::vector<std::pair<double, double>>& levels) {
    for (auto& level : entry.calib_level_info) {
        level.conc = -1;
        level.response = -1;
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        entry.calib_level_info[i].conc = levels[i].first;
        entry.calib_level_info[i].response = levels[i].second;
    }
}

// The record the others can refer to: it must be stored first, because Linked names it by index 0.
// Its response of 1000 is repeated there as istdResponse, so the two must change together.
std::unique_ptr<TQuant_RsltFile_Rec> Istd() {
    auto rec = std::make_unique<TQuant_RsltFile_Rec>();
    rec->dbEntry.Edit().compound_name = "ISTD-d6";
    rec->dbEntry.Edit().istd_peak_ = 1;
    rec->dbEntry.Edit().sequentialRecordNumber = 0;
    rec->dbEntry.Edit().target_signal.actual_rt = 300000;
    rec->dbEntry.Edit().sampIstdConc = 40;
    rec->dbEntry.Edit().units_descriptor = "ng";
    // Level 4 has an ISTD concentration below 1: it drops out of its dependents' R2.
    SetLevels(rec->dbEntry.Edit(), {{40, 1000}, {40, 1000}, {40, 1000}, {0.5, 1000}});
    rec->rslt.istdCpndLocation = -1;
    rec->rslt.adjustedExpRt = 300000;
    rec->rslt.primaryHit.tgt_rt = 300000;
    rec->rslt.primaryHit.response = 1000;
    rec->rslt.primaryHit.determined_amt = 40;
    return rec;
}

// The compound with the fullest set of values. Its times differ on purpose of telling them apart:
// 354000 in the entry, 350000 adjusted and 360000 found, so a rule that reads the wrong one gives
// another result.
std::unique_ptr<TQuant_RsltFile_Rec> Linked() {
    auto rec = std::make_unique<TQuant_RsltFile_Rec>();
    auto& e = rec->dbEntry.Edit();
    e.compound_name = "Benz[a]ene_1";
    e.sequentialRecordNumber = 1;
    e.target_signal.actual_rt = 354000;
    e.units_descriptor = "ppb";
    // Two numbers packed into one: 6 in the low three bits and 3 above them, 6 + 24 = 30. Unlinked
    // packs 1 and 1 the same way, giving 9.
    e.curvefit_type = 6 | (3 << 3);
    e.quantByHeight = 1;
    SetLevels(e, {{10, 2000}, {20, 4100}, {50, 9900}, {100, 20000}});
    // Gives the 18 entries the values 1 to 18, so that a wrong index shows; the first is then
    // replaced by 5.
    for (int i = 0; i < 18; ++i) {
        e.aux.auxRep[static_cast<std::size_t>(i)] = 1.0 + i;
    }
    e.aux.auxRep[0] = 5.0;
    e.aux.userDefString = {"first", "", "third"};
    auto& r = rec->rslt;
    r.istdCpndLocation = 0;
    r.adjustedExpRt = 350000;
    r.modified = 1;
    r.coeff = {0.1, 2.0, 0.0};
    r.rho = 0.99912;
    r.istdResponse = 1000;
    auto& h = r.primaryHit;
    h.tgt_rt = 360000;
    h.response = 5000;
    h.determined_amt = 2.5;
    // Agrees with the responses above: 5000 / 1000 = 5.
    h.respRatio = 5.0;
    h.identifiedChemStation = 2;
    h.qValueChemStation = 95;
    return rec;
}

std::unique_ptr<TQuant_RsltFile_Rec> Unlinked() {
    auto rec = std::make_unique<TQuant_RsltFile_Rec>();
    auto& e = rec->dbEntry.Edit();
    e.compound_name = "Toluene";
    e.sequentialRecordNumber = 2;
    e.istd_peak_ = -1;
    e.curvefit_type = 1 | (1 << 3);
    SetLevels(e, {{1, 10}, {2, 21}, {4, 39}});
    // No ISTD is referred to: -1 cannot be mistaken for an index, whereas 0 would mean the first
    // record.
    rec->rslt.istdCpndLocation = -1;
    rec->rslt.adjustedExpRt = 400000;
    rec->rslt.coeff = {0.0, 10.0, 0.0};
    rec->rslt.primaryHit.tgt_rt = 420000;
    rec->rslt.primaryHit.qdel = 1;
    return rec;
}

void WriteResults(const std::string& path, const FolderFiles& files) {
    TQuant_RsltFile_MemMap map(path);
    auto& env = map.header.env;
    env.multiplier = files.envMultiplier;
    env.defSampleAmt = files.envSampleAmount;
    env.level_id[0] = "1";
    env.level_id[1] = "2";
    env.level_id[2] = "3";
    env.db_timestamp = "Thu Mar 05 14:22:31 2009";
    // The order of these three calls fixes the indexes that istdCpndLocation and
    // sequentialRecordNumber use.
    map.mainResults.push_back(Istd());
    map.mainResults.push_back(Linked());
    map.mainResults.push_back(Unlinked());
    // The counts are kept by hand and must follow the records pushed above: three in all, one of
    // them an ISTD.
    map.header.nResults = 3;
    map.header.nIstds = 1;
    map.Save();
}

// Two scans, at 60000 and 61000, with one point each at the same mass; the second is twice as
// high, so the scans can be told apart.
void WriteDataMs(const std::string& path) {
    fixtures::DataMsWriter writer;
    writer.texts.sampleName = "Sample One";
    writer.texts.dateTime = "05-Mar-09, 2:22 pm";
    writer.AddScan(60000, {fixtures::MzPoint(69.0, 100)});
    writer.AddScan(61000, {fixtures::MzPoint(69.0, 200)});
    writer.Write(path);
}

} // namespace

std::string FullPrePost() {
    // Multiplier and SampleAmount differ from the defaults of the results file (2.0 against 1.5,
    // 50 against 0), so a test can see which source a value came from.
    return "[Sequence]\r\n"
           "SeqFileName=C:\\MSDCHEM\\1\\SEQUENCE\\VOCSEQ.S\r\n"
           "_methfile$=C:\\MSDCHEM\\1\\METHODS\\VOCACQ.M\r\n"
           "_methpath$=C:\\MSDCHEM\\1\\METHODS\\\r\n"
           "ALS_Bottle=12\r\n"
           "RunType=Sample\r\n"
           "Level_ID=2\r\n"
           "LevelId=3\r\n"
           "[POSTRUN]\r\n"
           "Multiplier=2.0\r\n"
           "SampleAmount=50\r\n"
           "Miscinfo=some info\r\n"
           "[Review]\r\n"
           "Reject=1\r\n"
           "Comment=looked at\r\n";
}

// Built from scratch_, which must therefore stay declared before folder_ in the class.
ColumnFixture::ColumnFixture() : folder_(scratch_ / "run1") {
    std::filesystem::create_directories(folder_);
}

TDataFile& ColumnFixture::AddFolder(const std::string& name, const FolderFiles& files) {
    const std::string dir = (std::filesystem::path(folder_) / (name + ".D")).string();
    std::filesystem::create_directories(dir);
    const auto in = [&dir](const char* file) {
        return (std::filesystem::path(dir) / file).string();
    };
    if (files.results) {
        // The base name VOC of the results and comment files is the method name bound below;
        // change them together.
        WriteResults(in("VOC.res"), files);
    }
    if (!files.prePost.empty()) {
        WriteText(in("PRE_POST.INI"), files.prePost);
    }
    if (!files.comments.empty()) {
        WriteText(in("VOC.inf"), files.comments);
    }
    if (files.dataMs) {
        WriteDataMs(in("DATA.MS"));
    }
    if (files.kovats) {
        // Entries 8 to 10 match the bounds given by IK and maxC.
        WriteText(in("KOVATS.MAC"), "IK = 8\r\nmaxC = 10\r\nRCT[8] = 5.0\r\nRCT[9] = 6.0\r\n"
                                    "RCT[10] = 8.0\r\n");
    }
    // The files are all written by now, so the refresh below finds them. log_ is declared before
    // files_ and so outlives the data files.
    auto file = std::make_unique<TDataFile>(dir, nullptr, log_);
    file->BindMethod("VOC");
    file->Refresh();
    files_.push_back(std::move(file));
    // The vector holds pointers, so this reference stays valid when later calls make the vector
    // grow.
    return *files_.back();
}

} // namespace sorvane::test
