// SPDX-License-Identifier: MIT
#include "standin/StandinQuant.h"

#include <cmath>

namespace sorvane::standin {

namespace {

// Builds the complete result of one data file: a record per method compound, then expected time,
// ratio limits, calibration, integration, amount and identification for each. Compounds without a
// link are handled in a first pass, because linked ones read the response and retention time of
// their standard's hit. Within a compound the order matters too: Amounts needs the coefficients
// and the standard's response, and Identified needs the limits and qualifier responses. A response
// of zero means "not found" throughout.
constexpr std::uint32_t kDefaultSearchMs = 6000;
// Only sets the range reported in the record; the peak search uses the method's radius or the
// default above.
constexpr std::uint32_t kRtRangeMs = 15000;

// Must agree with the range test in IstdLinks, which decides which compounds can serve as
// standards.
bool IsIstd(const TQuant_CpndEntry& e) {
    return e.istd_peak_ >= 1 && e.istd_peak_ <= 999;
}

// A large negative shift could make the time negative, which an unsigned value cannot hold, so it
// becomes 0.
std::uint32_t ClampMs(double v) {
    return v <= 0 ? 0u : static_cast<std::uint32_t>(std::lround(v));
}

void Integrate(const TQuant_QDB_MemMap& method, const TDataMs& ms, std::size_t i, std::uint32_t adj,
               TQuant_Single_Hit& h) {
    const TQuant_CpndEntry& e = method.dbRec[i];
    const std::uint32_t radius = method.env.rt_radius > 0
                                     ? static_cast<std::uint32_t>(method.env.rt_radius)
                                     : kDefaultSearchMs;
    // The lower bound stops at 0 instead of wrapping: 4000 ms with a radius of 6000 searches 0 to
    // 10000. Without a peak the hit stays as the caller prepared it, with response 0.
    const IonPeak target =
        FindPeak(ms, e.target_signal.mz, adj > radius ? adj - radius : 0, adj + radius);
    if (!target.found) {
        return;
    }
    h.group_rt = h.tgt_rt = target.apexMs;
    h.response = h.areaCorrResp = target.area;
    h.starting_time = target.startMs;
    h.ending_time = target.endMs;
    h.starting_baseline = h.ending_baseline = target.baseline;
    for (std::size_t q = 0; q < 3; ++q) {
        if (e.qualifier_ion[q].mz <= 1) {
            continue;
        }
        // Qualifiers are summed over the target's bounds instead of being searched for, so their
        // ratio to the target compares the same scans. Their retention time is therefore the
        // target's apex.
        const IonPeak qual =
            IntegrateWindow(ms, e.qualifier_ion[q].mz, target.startMs, target.endMs);
        h.qualifier_resp[q] = qual.area;
        h.qualifier_rt[q] = target.apexMs;
        h.qualifier_st_bl[q] = h.qualifier_end_bl[q] = qual.baseline;
        h.qualifier_st_time[q] = target.startMs;
        h.qualifier_end_time[q] = target.endMs;
    }
}

void Amounts(const TQuant_QDB_MemMap& method, std::size_t i, int istd, TQuant_Results& r) {
    TQuant_Single_Hit& h = r.primaryHit;
    const TQuant_CpndEntry& e = method.dbRec[i];
    if (h.response == 0) {
        return;
    }
    // A standard is its own reference, so its amount is the configured concentration and its
    // calibration is not used.
    if (IsIstd(e)) {
        h.respRatio = h.amtRatio = 1.0;
        h.determined_amt = e.sampIstdConc;
        return;
    }
    const double c0 = r.coeff[0];
    const double c1 = r.coeff[1];
    if (istd >= 0) {
        // Inverts the line fitted on ratios: response 5000 against 10000 gives 0.5; with c0 0.1
        // and c1 0.8 the amount ratio is 0.5, and a standard concentration of 40 gives 20.
        h.respRatio = r.istdResponse != 0 ? h.response / r.istdResponse : 0.0;
        h.amtRatio = c1 != 0 ? (h.respRatio - c0) / c1 : 0.0;
        h.determined_amt = h.amtRatio * method.dbRec[static_cast<std::size_t>(istd)].sampIstdConc;
    } else {
        h.respRatio = h.response;
        h.determined_amt = h.amtRatio = c1 != 0 ? (h.response - c0) / c1 : 0.0;
    }
}

// Returns 1 as soon as one qualifier ratio leaves its limits, else 2, also when no qualifier could
// be tested. The response must not be zero, as it is the divisor.
std::uint16_t Identified(const TQuant_RsltFile_Rec& rec) {
    const TQuant_Single_Hit& h = rec.rslt.primaryHit;
    for (std::size_t q = 0; q < 3; ++q) {
        if (rec.dbEntry->qualifier_ion[q].mz <= 1 || rec.rslt.qual_ratio_hi[q] <= 0) {
            continue;
        }
        const double ratio = h.qualifier_resp[q] / h.response;
        if (ratio < rec.rslt.qual_ratio_lo[q] || ratio > rec.rslt.qual_ratio_hi[q]) {
            return 1;
        }
    }
    return 2;
}

void Limits(const TQuant_CpndEntry& e, TQuant_Results& r) {
    for (std::size_t q = 0; q < 3; ++q) {
        if (e.qualifier_ion[q].mz <= 1) {
            continue;
        }
        // Relative responses are in thousandths and the tolerance is a percentage of the expected
        // ratio: 450 with 20 gives 0.36 to 0.54.
        const double expected = e.qualifier_ion[q].rel_response / 1000.0;
        const double share = e.qual_addl_info[q].pct_uncertain / 100.0;
        r.qual_ratio_lo[q] = expected * (1.0 - share);
        r.qual_ratio_hi[q] = expected * (1.0 + share);
    }
}

} // namespace

// `previous` must not be the same object as `out`, which is cleared before the old records are
// read.
void QuantitateDataFile(const TQuant_QDB_MemMap& method, const TDataMs& ms,
                        const TQuant_RsltFile_MemMap* previous, bool keepManual,
                        TQuant_RsltFile_MemMap& out) {
    const std::size_t n = method.dbRec.size();
    const std::vector<int> links = IstdLinks(method, previous);
    out.mainResults.clear();
    out.alternateHits.clear();
    out.header = {};
    out.header.env = method.env;
    out.header.nResults = static_cast<std::int16_t>(n);
    // All records are created before any is computed, since a compound may link to a standard with
    // a higher index.
    for (std::size_t i = 0; i < n; ++i) {
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        rec->dbEntry = method.dbRec[i];
        rec->dbEntry.Edit().istd = nullptr;
        out.header.nIstds = static_cast<std::uint16_t>(out.header.nIstds + IsIstd(method.dbRec[i]));
        out.header.nTimeRefs =
            static_cast<std::int16_t>(out.header.nTimeRefs + (method.dbRec[i].bTimeRefPeak_ != 0));
        out.mainResults.push_back(std::move(rec));
    }
    // Internal standards first: their shift moves the expected times of their compounds.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            if ((links[i] < 0) != (pass == 0)) {
                continue;
            }
            TQuant_Results& r = out.mainResults[i]->rslt;
            const TQuant_CpndEntry& e = method.dbRec[i];
            double shift = 0;
            if (links[i] >= 0) {
                const auto k = static_cast<std::size_t>(links[i]);
                const TQuant_Single_Hit& ih = out.mainResults[k]->rslt.primaryHit;
                // A standard expected at 300000 ms and found at 301500 moves its compounds 1500 ms
                // later. If it was not found, they keep their method times.
                if (ih.response != 0) {
                    shift = double(ih.tgt_rt) - double(method.dbRec[k].target_signal.actual_rt);
                }
                r.istdResponse = ih.response;
            }
            r.adjustedExpRt = ClampMs(e.target_signal.actual_rt + shift);
            r.cpnd_rt_range_lo = r.adjustedExpRt > kRtRangeMs ? r.adjustedExpRt - kRtRangeMs : 0;
            r.cpnd_rt_range_hi = r.adjustedExpRt + kRtRangeMs;
            r.istdCpndLocation = static_cast<std::int16_t>(links[i]);
            Limits(e, r);
            FitCalibration(method, static_cast<int>(i), links[i], r);
            const TQuant_Results* old = previous != nullptr && previous->mainResults.size() == n
                                            ? &previous->mainResults[i]->rslt
                                            : nullptr;
            if (keepManual && old != nullptr && old->modified != 0) {
                r.modified = old->modified;
                r.primaryHit.Clone(old->primaryHit);
                // The kept hit must refer to its new record, not to the one it was cloned from.
                r.primaryHit.Results = &r;
                r.primaryHit.istd = nullptr;
            } else {
                r.primaryHit = TQuant_Single_Hit{};
                r.primaryHit.Results = &r;
                Integrate(method, ms, i, r.adjustedExpRt, r.primaryHit);
            }
            if (links[i] < 0) {
                r.istdResponse = r.primaryHit.response;
            }
            TQuant_Single_Hit& h = r.primaryHit;
            // Cleared for kept hits as well, because Amounts returns early on a zero response and
            // would leave the old amounts standing.
            h.qdel = 0;
            h.respRatio = h.amtRatio = h.determined_amt = 0;
            const bool found = h.response != 0;
            r.nTotalHits = r.primaryHitNumber = found ? 1 : 0;
            Amounts(method, i, links[i], r);
            // A manually modified record counts as identified without a qualifier test; testing
            // found first also keeps Identified from dividing by zero.
            h.identifiedChemStation =
                found ? (r.modified != 0 ? 2 : Identified(*out.mainResults[i])) : 0;
            h.qValueChemStation = found ? ComputeQValue(*out.mainResults[i], nullptr) : 0;
        }
    }
    // Called after both passes, once each record has its hit, calibration and link.
    out.SetIstds();
    out.SetResponseFactors();
    out.SetQValues();
}

} // namespace sorvane::standin
