// SPDX-License-Identifier: MIT
// Value rules of the compound columns: each yields its kind's missing marker when the address
// has no results record.
#include "columns/ColumnValues.h"

#include <cmath>

#include "columns/Column.h"
#include "columns/Columns.h"
#include "formats/QuantRsltFile.h"

namespace sorvane::values {

namespace {

// Computes compound cell values from the results record that a cell address leads to. Plain fields
// pass through the Real, Int and Text helpers, which put the missing-record check in one place,
// while derived values fetch the record themselves and add their own guards. Retention times are
// stored in milliseconds, and this constant turns them into minutes for display. Values relative
// to an internal standard follow the record's link to a second record of the same address.
constexpr double kMsPerMinute = 60000.0;

// An internal standard carries an istd_peak_ of 1 to 999.
bool IsInternalStandard(const TQuant_CpndEntry& entry) {
    return entry.istd_peak_ >= 1 && entry.istd_peak_ <= 999;
}

// The record of the compound's internal standard, when the link points at an existing record.
const TQuant_RsltFile_Rec* IstdRecord(const TDataCompound& dc, const TQuant_RsltFile_Rec& rec) {
    // Location 0 is a valid link to the first record; only negative values mean that there is
    // none.
    return rec.rslt.istdCpndLocation >= 0 ? dc.CompoundAt(rec.rslt.istdCpndLocation) : nullptr;
}

// The getter runs only when there is a record, so the lambdas passed in can use it without a check
// of their own. The cast lets one helper serve every numeric field type.
template <class Get> double Real(const TDataCompound& dc, Get get) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? static_cast<double>(get(*rec)) : kMissingDbl;
}

template <class Get> std::int32_t Int(const TDataCompound& dc, Get get) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? static_cast<std::int32_t>(get(*rec)) : kMissingInt;
}

template <class Get> std::string Text(const TDataCompound& dc, Get get) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? std::string(get(*rec)) : std::string();
}

} // namespace

std::string CompoundName(const TDataCompound& dc) {
    return Text(dc, [](const auto& r) { return r.dbEntry->compound_name; });
}

double ExpRetentionTime(const TDataCompound& dc) {
    // A stored 90000 becomes 1.5 minutes.
    return Real(dc,
                [](const auto& r) { return r.dbEntry->target_signal.actual_rt / kMsPerMinute; });
}

double CorrExpRetentionTime(const TDataCompound& dc) {
    return Real(dc, [](const auto& r) { return r.rslt.adjustedExpRt / kMsPerMinute; });
}

double RetentionTime(const TDataCompound& dc) {
    return Real(dc, [](const auto& r) { return r.rslt.primaryHit.tgt_rt / kMsPerMinute; });
}

double PercentDeltaRetentionTime(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (!rec) {
        return kMissingDbl;
    }
    const double e = rec->rslt.adjustedExpRt;
    const double a = rec->dbEntry->target_signal.actual_rt;
    // Both times are in milliseconds, so the unit cancels and no conversion is needed. With e =
    // 120000 and a = 123000 the result is 2.5. Requiring e to be positive also keeps the division
    // from hitting zero.
    return (e > 0 && a > 0) ? (a - e) / e * 100.0 : kMissingDbl;
}

double AccuracyRetentionTime(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (!rec) {
        return kMissingDbl;
    }
    const double e = rec->rslt.adjustedExpRt;
    const double a = rec->dbEntry->target_signal.actual_rt;
    // Same inputs and guard as the percent delta, but as a plain ratio: 123000 against 120000
    // gives 102.5, which is the delta plus 100.
    return (e > 0 && a > 0) ? a / e * 100.0 : kMissingDbl;
}

double RelativeRetentionTime(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    const TQuant_RsltFile_Rec* istd = rec ? IstdRecord(dc, *rec) : nullptr;
    // A missing record, a missing link and a standard with retention time 0 all end here, so the
    // division below has a nonzero divisor.
    if (!istd || istd->rslt.primaryHit.tgt_rt == 0) {
        return kMissingDbl;
    }
    // The cast forces a floating-point division whatever type the stored times have.
    return static_cast<double>(rec->rslt.primaryHit.tgt_rt) / istd->rslt.primaryHit.tgt_rt;
}

std::int32_t Index(const TDataCompound& dc) {
    // Stored record numbers count from 0, while the column counts from 1.
    return Int(dc, [](const auto& r) { return r.dbEntry->sequentialRecordNumber + 1; });
}

std::int32_t IsIstd(const TDataCompound& dc) {
    // Passes on the stored number rather than a 0 or 1, so a standard can show any value from 1 to
    // 999.
    return Int(dc, [](const auto& r) { return r.dbEntry->istd_peak_; });
}

std::int32_t Istd(const TDataCompound& dc) {
    // Shifted by one to agree with the numbering of Index; a link of -1, meaning no standard,
    // therefore shows as 0.
    return Int(dc, [](const auto& r) { return r.rslt.istdCpndLocation + 1; });
}

double Response(const TDataCompound& dc) {
    return Real(dc, [](const auto& r) { return r.rslt.primaryHit.response; });
}

double IstdResponse(const TDataCompound& dc) {
    return Real(dc, [](const auto& r) { return r.rslt.istdResponse; });
}

double RelativeResponse(const TDataCompound& dc) {
    return Real(dc, [](const auto& r) { return r.rslt.primaryHit.respRatio; });
}

std::int32_t ResponseAsHeight(const TDataCompound& dc) {
    return Int(dc, [](const auto& r) { return r.dbEntry->quantByHeight; });
}

double Concentration(const TDataCompound& dc) {
    return Real(dc, [](const auto& r) { return r.rslt.primaryHit.determined_amt; });
}

double FinalConcentration(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (!rec) {
        return kMissingDbl;
    }
    double v = rec->rslt.primaryHit.determined_amt;
    // Internal standards keep their determined amount as it is; only other compounds are scaled by
    // the sample's multiplier and amount.
    if (!IsInternalStandard(*rec->dbEntry)) {
        const double m = Multiplier(dc);
        const double s = SampleAmount(dc);
        // Zero counts as not set for both factors, so that step is skipped instead of wiping out
        // the value or dividing by zero. An amount of 2 with multiplier 5 and sample amount 50
        // becomes 10 and then 20.
        if (m != 0) {
            v *= m;
        }
        if (s != 0) {
            v = v / s * 100.0;
        }
    }
    return v;
}

double ExpectedConcentration(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (!rec) {
        return kMissingDbl;
    }
    // Results() is dereferenced without a check of its own, so the record check above has to come
    // first.
    const int level = dc.Results()->SampleLevelIndex;
    // The level indexes this compound's own calibration table, whose size may differ from another
    // compound's. A negative level or one past the end yields the missing marker.
    if (level < 0 || level >= static_cast<int>(rec->dbEntry->calib_level_info.size())) {
        return kMissingDbl;
    }
    return rec->dbEntry->calib_level_info[static_cast<std::size_t>(level)].conc;
}

std::string ConcentrationUnits(const TDataCompound& dc) {
    return Text(dc, [](const auto& r) { return r.dbEntry->units_descriptor; });
}

double IstdConcentration(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    const TQuant_RsltFile_Rec* istd = rec ? IstdRecord(dc, *rec) : nullptr;
    // This is the amount determined for the standard in its own record, not a field of the
    // compound's record.
    return istd ? istd->rslt.primaryHit.determined_amt : kMissingDbl;
}

namespace {

// Expected (L) and determined (C) concentration when both can be compared, else false.
bool ExpectedAndDetermined(const TDataCompound& dc, double& l, double& c) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    // Without a calibration level there is no expected concentration to compare with, so the
    // outputs stay as the caller set them.
    if (!rec || dc.Results()->SampleLevelIndex < 0) {
        return false;
    }
    l = ExpectedConcentration(dc);
    c = rec->rslt.primaryHit.determined_amt;
    // The infinity test catches the missing marker that ExpectedConcentration returns for a level
    // outside the table; it would pass the test for a positive value. Since l and c are already
    // written by now, callers may use them only when the result is true.
    return l > 0 && c > 0 && !std::isinf(l);
}

} // namespace

double AccuracyConcentration(const TDataCompound& dc) {
    double l = 0;
    double c = 0;
    // An expected 10 and a determined 9 give 90.
    return ExpectedAndDetermined(dc, l, c) ? c / l * 100.0 : kMissingDbl;
}

double PercentDeltaConcentration(const TDataCompound& dc) {
    double l = 0;
    double c = 0;
    // The same pair, expected 10 and determined 9, gives -10; a negative result means less was
    // found than expected.
    return ExpectedAndDetermined(dc, l, c) ? (c - l) / l * 100.0 : kMissingDbl;
}

double RelativeResponseFactor(const TDataCompound& dc) {
    return Real(dc, [](const auto& r) { return r.rslt.primaryHit.rrf; });
}

std::int32_t QualifiedChemStation(const TDataCompound& dc) {
    return Int(dc, [](const auto& r) { return r.rslt.primaryHit.identifiedChemStation; });
}

std::int32_t Qualified(const TDataCompound& dc) {
    return Int(dc, [](const auto& r) { return r.rslt.primaryHit.identified; });
}

std::int32_t QValueChemStation(const TDataCompound& dc) {
    return Int(dc, [](const auto& r) { return r.rslt.primaryHit.qValueChemStation; });
}

std::int32_t QValue(const TDataCompound& dc) {
    return Int(dc, [](const auto& r) { return r.rslt.primaryHit.qValue; });
}

std::int32_t ManualIntegrated(const TDataCompound& dc) {
    return Int(dc, [](const auto& r) { return r.rslt.modified; });
}

std::int32_t Deleted(const TDataCompound& dc) {
    return Int(dc, [](const auto& r) { return r.rslt.primaryHit.qdel; });
}

} // namespace sorvane::values
