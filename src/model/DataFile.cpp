// SPDX-License-Identifier: MIT
#include "model/DataFile.h"

#include "datafolder/Log.h"
#include "datafolder/XFDataMs.h"
#include "datafolder/XFIni.h"
#include "datafolder/XFKovatsMac.h"
#include "datafolder/XFQuant.h"
#include "model/Data.h"
#include "model/PathRules.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace sorvane {

// Binds a data folder's files to one method and brings them up to date on request. Refresh drops
// the file's old failure entries from its data set, refreshes the watched files in turn, hands the
// level from PRE_POST.INI to the results, and enters the file as a failure again if a check
// failed. The results go before PRE_POST.INI because the level is applied only to loaded results.
// BindMethod swaps the method's two files and makes the next refresh apply the level anew.
TDataFile::TDataFile(std::string fileName, TData* data, TLog& log)
    : Data(data), FileName(std::move(fileName)), log_(log),
      methodBaseName_(data != nullptr ? data->MethodBaseName : std::string()) {
    QuantRes = std::make_unique<TXFQuantRes>(JoinPath(FileName, methodBaseName_ + ".res"), log_);
    QuantInf = std::make_unique<TXFQuantInf>(JoinPath(FileName, methodBaseName_ + ".inf"), log_);
    DataMs = std::make_unique<TXFDataMs>(JoinPath(FileName, "DATA.MS"), log_);
    DataSimMs = std::make_unique<TXFDataSimMs>(JoinPath(FileName, "DATASIM.MS"), log_);
    PrePost = std::make_unique<TXFPrepost>(JoinPath(FileName, "PRE_POST.INI"), log_);
    KovatsMac = std::make_unique<TXFKovatsMac>(JoinPath(FileName, "KOVATS.MAC"), log_);
}

TDataFile::~TDataFile() = default;

void TDataFile::BindMethod(const std::string& methodBaseName) {
    methodBaseName_ = methodBaseName;
    // The new results object counts its own loads, so its count could equal the remembered one;
    // without this reset ApplySampleLevel might leave it without a level.
    levelApplied_ = false;
    QuantRes = std::make_unique<TXFQuantRes>(JoinPath(FileName, methodBaseName_ + ".res"), log_);
    QuantInf = std::make_unique<TXFQuantInf>(JoinPath(FileName, methodBaseName_ + ".inf"), log_);
}

void TDataFile::ApplySampleLevel() {
    // The response factors depend only on the results and the level, so they are computed again
    // only when either file was read since the last time; an unchanged refresh skips the work.
    const std::pair loads{QuantRes->LoadCount(), PrePost->LoadCount()};
    // If {2, 1} is remembered and nothing was read since, the pair still matches and the work is
    // skipped; one more read of PRE_POST.INI changes the second count and the level is set again.
    if (levelApplied_ && appliedLoads_ == loads) {
        return;
    }
    QuantRes->obj().SetSampleLevel(PrePost->LevelId());
    levelApplied_ = true;
    appliedLoads_ = loads;
}

std::vector<platform::FetchRequest> TDataFile::FetchAhead() const {
    return {QuantRes->FetchAhead(), QuantInf->FetchAhead(),  PrePost->FetchAhead(),
            DataMs->FetchAhead(),   DataSimMs->FetchAhead(), KovatsMac->FetchAhead()};
}

void TDataFile::AddFailure(const std::string& fileName) {
    Messages.push_back("Failed " + std::string(ExtractFileName(fileName)));
}

bool TDataFile::Refresh() {
    Messages.clear();
    if (Data != nullptr) {
        TDataFileList& failures = Data->LoadFailures;
        // Runs from the end because Delete moves the later items down, and goes on after a match
        // because the same file may be listed twice.
        for (std::size_t i = failures.size(); i-- > 0;) {
            if (platform::SameTextIgnoreCase(failures[i]->FileName, FileName)) {
                failures.Delete(i);
            }
        }
    }
    bool ok = true;
    const auto check = [&](bool refreshed, const std::string& fileName) {
        if (!refreshed) {
            AddFailure(fileName);
            ok = false;
        }
    };

    check(QuantRes->Refresh(true), QuantRes->FileName());
    check(QuantInf->Refresh(false), QuantInf->FileName());
    if (PrePost->Refresh(true)) {
        // "LevelId" (written by Sorvane) wins over the "Level_ID" ChemStation wrote.
        if (QuantRes->IsLoaded()) {
            ApplySampleLevel();
        }
    } else {
        check(false, PrePost->FileName());
    }
    check(DataMs->Refresh(true), DataMs->FileName());
    check(DataSimMs->RefreshIfPresent(), DataSimMs->FileName());
    check(KovatsMac->RefreshIfPresent(), KovatsMac->FileName());

    if (!ok && Data != nullptr) {
        Data->LoadFailures.Add(this);
    }
    const std::size_t compoundCount = Data != nullptr ? Data->Compound.size() : 0;
    // The marks go by compound index, so a changed count clears them all; with an equal count they
    // stay, and without a data set they are left alone.
    if (Data != nullptr && SelectedCompounds.size() != compoundCount) {
        SelectedCompounds.assign(compoundCount, false);
    }
    return ok;
}

} // namespace sorvane
