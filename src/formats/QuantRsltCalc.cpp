// SPDX-License-Identifier: MIT
// What a results file derives after loading: internal-standard links, response factors and
// Q values.
#include "formats/QuantRsltFile.h"

#include "platform/Text.h"

#include "formats/ReadError.h"

#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace sorvane {

void TQuant_RsltFile_MemMap::SetIstds() {
    LinkIstds(locationOffsets_);
}

void TQuant_RsltFile_MemMap::LinkIstds(const std::vector<std::uint64_t>& locationOffsets) {
    for (std::size_t i = 0; i < mainResults.size(); ++i) {
        TQuant_RsltFile_Rec& r = *mainResults[i];
        const int location = r.rslt.istdCpndLocation;
        if (location < 0) {
            r.dbEntry.UnlinkIstd();
            continue;
        }
        if (static_cast<std::size_t>(location) >= mainResults.size()) {
            const std::uint64_t at =
                locationOffsets.size() == mainResults.size() ? locationOffsets[i] : 0;
            throw ReadError(fileName, at,
                            "record " + std::to_string(i) + " names record " +
                                std::to_string(location) + " as its internal standard (byte " +
                                std::to_string(at) + "), but the file holds only " +
                                std::to_string(mainResults.size()) + " records");
        }
        const TQuant_RsltFile_Rec& istd = *mainResults[static_cast<std::size_t>(location)];
        r.dbEntry.LinkIstd(istd.dbEntry, *entryPool);
        r.rslt.primaryHit.istd = &istd.rslt.primaryHit;
    }
}

void TQuant_RsltFile_MemMap::SetSampleLevel(const std::string& level) {
    SampleLevel = level;
    SampleLevelIndex = -1;
    const auto& ids = header.env.level_id;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (platform::SameTextIgnoreCase(ids[i], level)) {
            SampleLevelIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    const bool current = loadFactorsIndex_ == SampleLevelIndex;
    loadFactorsIndex_.reset();
    if (!current) {
        SetResponseFactors();
    }
}

void TQuant_CpndEntry::ComputeLevelRfs() {
    for (TQuant_Calib_Level_Info& level : calib_level_info) {
        const bool used = level.conc > 0 && level.response > 0;
        level.rf = used ? level.response / level.conc : 0;
    }
}

void TQuant_CpndEntry::ComputeRrfs() {
    AvgRRF = 0;
    StdRRF = 0;
    std::array<double, QUANT_NUM_CALIB_LEVELS> rrfs{};
    std::size_t usedLevels = 0;
    for (std::size_t i = 0; i < calib_level_info.size(); ++i) {
        TQuant_Calib_Level_Info& level = calib_level_info[i];
        const bool used = level.conc > 0 && level.response > 0;
        level.rrf = 0;
        if (istd != nullptr && istd->calib_level_info[i].rf > 0) {
            level.rrf = level.rf / istd->calib_level_info[i].rf;
            // An unused level of the compound has no RRF of its own; counting it would pull
            // the average and spread toward zero.
            if (used) {
                rrfs[usedLevels++] = level.rrf;
            }
        }
    }
    if (usedLevels == 0) {
        return;
    }
    const std::span<const double> values(rrfs.data(), usedLevels);
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    AvgRRF = sum / static_cast<double>(usedLevels);
    if (usedLevels > 1) {
        double sq = 0;
        for (double v : values) {
            sq += (v - AvgRRF) * (v - AvgRRF);
        }
        StdRRF = std::sqrt(sq / static_cast<double>(usedLevels - 1));
    }
}

void TQuant_RsltFile_MemMap::SetResponseFactors() {
    // A compound's RRF divides by its ISTD's RF, and ChemStation lists compounds by retention
    // time, so an ISTD often comes after compounds that refer to it: every level's RF is computed
    // before any RRF, and one run gives the whole result whatever the order of the records.
    // Pooled entries got theirs when the pool made them (the same computation); only entries of
    // a record's own (built in memory, edited) are computed here.
    for (const auto& rec : mainResults) {
        if (!rec->dbEntry.Pooled()) {
            rec->dbEntry.Edit().ComputeLevelRfs();
        }
    }
    for (const auto& rec : mainResults) {
        if (!rec->dbEntry.Pooled()) {
            rec->dbEntry.Edit().ComputeRrfs();
        }
        const TQuant_CpndEntry& e = *rec->dbEntry;
        TQuant_Single_Hit& hit = rec->rslt.primaryHit;
        hit.rrf = std::numeric_limits<double>::infinity();
        if (SampleLevelIndex >= 0 && SampleLevelIndex < QUANT_NUM_CALIB_LEVELS &&
            e.istd != nullptr) {
            // An unused sample level holds -1: no RRF rather than a negative one.
            const double c = e.calib_level_info[static_cast<std::size_t>(SampleLevelIndex)].conc;
            if (c > 0) {
                hit.rrf = hit.respRatio * e.istd->sampIstdConc / c;
            }
        }
    }
}

std::uint16_t ComputeQValue(const TQuant_RsltFile_Rec& rec, std::uint16_t* identifiedOut) {
    const TQuant_Single_Hit& h = rec.rslt.primaryHit;
    std::uint16_t identified = h.identifiedChemStation;
    double sumExpected = 0;
    double sumDeviation = 0;
    for (std::size_t q = 0; q < QUANT_NUM_QUALIFIER_IONS; ++q) {
        const TQuant_Qualifier_Ion& ion = rec.dbEntry->qualifier_ion[q];
        if (ion.mz <= 1 || h.response == 0) {
            continue;
        }
        const double expected = ion.rel_response / 1000.0;
        const double measured = h.qualifier_resp[q] / h.response;
        if (rec.rslt.modified > 0 && rec.rslt.qual_ratio_hi[q] > 0 && h.response > 0 &&
            (measured < rec.rslt.qual_ratio_lo[q] || measured > rec.rslt.qual_ratio_hi[q])) {
            identified = 1;
        }
        sumExpected += expected;
        const double weight = std::log(100 * expected + 1);
        sumDeviation += weight * weight * (std::fabs(expected - measured) * 100) / 21.3;
    }
    if (identifiedOut != nullptr) {
        *identifiedOut = identified;
    }
    if (sumExpected == 0) {
        return 100;
    }
    const double q = std::nearbyint(100 - sumDeviation / sumExpected); // halves to even
    // Responses from a damaged file can make the deviation infinite or NaN.
    if (!(q >= 1)) {
        return 1;
    }
    return static_cast<std::uint16_t>(q);
}

void TQuant_RsltFile_MemMap::SetQValues() {
    for (const auto& rec : mainResults) {
        TQuant_Single_Hit& h = rec->rslt.primaryHit;
        h.qValue = ComputeQValue(*rec, &h.identified);
    }
}

} // namespace sorvane
