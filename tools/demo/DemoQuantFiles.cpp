// SPDX-License-Identifier: MIT
// The method's quantitation database and the results files of the demo runs.
#include "DemoWriters.h"

#include "fixtures/QuantFileWriter.h"
#include "formats/BinaryWriter.h"
#include "formats/QuantQdb.h"
#include "formats/QuantRsltFile.h"
#include "platform/FileSystem.h"

#include <cmath>

namespace sorvane::demo {
namespace {

// Builds the method database and the results files from the demo model, a calibration and the
// quantitation results. Both kinds of file share the same environment block and the same compound
// entry, so a results record carries a full copy of the method's entry beside its own numbers.
// Records are written in the order of model.compounds, and the indices stored in them refer to
// that order. The 2009 results layout is saved by the image itself, while the older ones are
// converted to bytes first.
constexpr double kWindowMin = 0.3;          // chromatogram window either side (rt_d_left/right)
constexpr std::uint32_t kRtRangeMs = 15000; // search range either side of the expected time

// The calibration time goes in twice, as text and as a number, so both come from the one argument
// and agree.
TQuant_Environment Environment(const DemoModel& model, TDateTime calibrated) {
    TQuant_Environment env;
    env.refWin = 30000;
    env.nonRefWin = 18000;
    env.corrWin = 3000;
    env.multiplier = 1.0;
    env.defSampleAmt = 0.0;
    env.internalVersionNum = static_cast<std::int16_t>(QuantLayout::L2009);
    env.toScreen = 1;
    env.toFile = 1;
    // Level n is taken from run n - 1, so the standards must be the first kLevels runs of the
    // model, in rising level order.
    for (int level = 0; level < kLevels; ++level) {
        env.level_id[level] = std::to_string(level + 1);
        env.calStdFileName[level] = model.runs[level].folder;
    }
    env.title = model.methodTitle;
    env.db_timestamp = AscTime(calibrated);
    env.calibrated = calibrated;
    env.defUnitsStr = "ug/L";
    env.defCurveFit = 1;
    env.rt_radius = 6000;
    env.paramFile = "RTEINT.P";
    env.defIstdConc = kIstdConc;
    env.calStdDirName = kDataPath;
    return env;
}

const char* CompoundClass(const DemoCompound& c) {
    // rfind with position 0 only tests the start of the name. The name prefixes are tried before
    // the retention time, so a late PCB or n-alkane is not classed as PAH.
    if (c.name.rfind("PCB", 0) == 0) {
        return "PCB";
    }
    if (c.name.rfind("n-", 0) == 0) {
        return "Alkane";
    }
    return c.rtMin >= 14.5 ? "PAH" : "VOC";
}

TQuant_CpndEntry Entry(const DemoModel& model, std::size_t i, const DemoCurve& curve) {
    const DemoCompound& c = model.compounds[i];
    TQuant_CpndEntry e;
    e.compound_name = c.name;
    for (int q = 0; q < 3; ++q) {
        if (c.qualIon[q] > 0) {
            // Masses are stored as twentieths of a unit, so m/z 128 becomes 2560. Slots without an
            // ion keep their defaults.
            e.qualifier_ion[q] = {static_cast<std::uint16_t>(c.qualIon[q] * 20),
                                  RelResponse(c.qualRatio[q])};
            e.qual_addl_info[q].pct_uncertain = kQualifierUncertaintyPct;
        }
    }
    e.units_descriptor = "ug/L";
    e.curvefit_type = static_cast<std::uint16_t>(c.curveFit);
    for (int level = 0; level < QUANT_NUM_CALIB_LEVELS; ++level) {
        auto& info = e.calib_level_info[level];
        if (level < kLevels) {
            info.conc = curve.conc[level];
            info.response = curve.response[level];
            info.avg_counter = 1;
        } else {
            // Levels the demo does not use are marked with -1 in both fields, which sets them
            // apart from a level that measured zero.
            info.conc = -1.0;
            info.response = -1.0;
        }
    }
    const bool istd = c.role == CompoundRole::Istd;
    e.sampIstdConc = istd ? kIstdConc : 0.0;
    e.aux.auxRep[0] = c.surrogateSpike;
    e.aux.cpndType = istd ? "ISTD" : c.role == CompoundRole::Surrogate ? "SURR" : "TARGET";
    e.aux.casNo = c.cas;
    e.aux.msDBname = "NIST20.L";
    e.aux.userDefString[0] = CompoundClass(c);
    // This field is signed, unlike the qualifier's, so 1638 is the highest whole m/z that still
    // fits after the factor of 20.
    e.target_signal.mz = static_cast<std::int16_t>(c.quantIon * 20);
    e.target_signal.actual_rt = static_cast<std::uint32_t>(std::lround(c.rtMin * 60000.0));
    e.rt_d_left = kWindowMin;
    e.rt_d_right = kWindowMin;
    e.maxHits = 1;
    e.GCSigNum = 1;
    e.bTimeRefPeak_ = istd ? 1 : 0;
    // Only internal standards carry their own number here; every other compound gets -1 and is
    // tied to its standard through istdCpndLocation in the results record.
    e.istd_peak_ = static_cast<std::int16_t>(istd ? c.istdNumber : -1);
    e.sequentialRecordNumber = static_cast<std::uint16_t>(i);
    return e;
}

int IstdCount(const DemoModel& model) {
    int n = 0;
    for (const auto& c : model.compounds) {
        n += c.role == CompoundRole::Istd ? 1 : 0;
    }
    return n;
}

TQuant_Single_Hit Hit(const DemoCompound& c, const DemoQuantResult& q) {
    TQuant_Single_Hit h;
    h.identifiedChemStation = q.identifiedChemStation;
    h.qdel = q.qdel;
    h.group_rt = q.tgtRtMs;
    h.tgt_rt = q.tgtRtMs;
    h.response = q.response;
    h.determined_amt = q.amount;
    h.qualifier_resp = q.qualResp;
    h.amtRatio = q.amtRatio;
    h.respRatio = q.respRatio;
    h.areaCorrResp = q.response;
    h.qValueChemStation = q.qValueChemStation;
    // A deleted hit still counts as found, so it keeps its times and baselines while its responses
    // are zero. Start and end get the same baseline value, which makes the baseline flat, and the
    // qualifiers share the target's window because their ions were summed over the same scans.
    if (q.found) {
        h.starting_time = q.startMs;
        h.ending_time = q.endMs;
        h.starting_baseline = q.baseline;
        h.ending_baseline = q.baseline;
        for (int n = 0; n < 3; ++n) {
            if (c.qualIon[n] > 0) {
                h.qualifier_rt[n] = q.tgtRtMs;
                h.qualifier_st_bl[n] = q.qualBaseline[n];
                h.qualifier_end_bl[n] = q.qualBaseline[n];
                h.qualifier_st_time[n] = q.startMs;
                h.qualifier_end_time[n] = q.endMs;
            }
        }
    }
    return h;
}

void FillRecord(const DemoModel& model, std::size_t i, const DemoQuantResult& q,
                const DemoCurve& curve, TQuant_RsltFile_Rec& rec) {
    const DemoCompound& c = model.compounds[i];
    rec.dbEntry = Entry(model, i, curve);
    TQuant_Results& r = rec.rslt;
    r.modified = q.modified;
    // The range is centred on the drift-corrected time, not the method's: 721500 gives 706500 to
    // 736500. The arithmetic is unsigned, so the adjusted time must not be below kRtRangeMs.
    r.cpnd_rt_range_lo = q.adjustedExpRtMs - kRtRangeMs;
    r.cpnd_rt_range_hi = q.adjustedExpRtMs + kRtRangeMs;
    for (int n = 0; n < 3; ++n) {
        const auto limits = QualifierLimits(c, n);
        r.qual_ratio_lo[n] = limits[0];
        r.qual_ratio_hi[n] = limits[1];
    }
    r.coeff = curve.coeff;
    r.rho = curve.rho;
    for (int level = 0; level < kLevels; ++level) {
        // These factors are plain response over concentration, without the internal standard,
        // unlike coeff and rho, which belong to ratio space.
        r.rf.Edit()[level] = curve.response[level] / curve.conc[level];
    }
    r.istdResponse = q.istdResponse;
    r.istdCpndLocation = static_cast<std::int16_t>(c.istdIndex);
    r.adjustedExpRt = q.adjustedExpRtMs;
    r.nTotalHits = q.found ? 1 : 0;
    r.primaryHitNumber = q.found ? 1 : 0;
    r.primaryHit = Hit(c, q);
    // Has to follow the assignment of primaryHit, which would overwrite it. The pointer leads back
    // into rec, so the record must stay at its address from here on.
    r.primaryHit.Results = &r;
}

// V2009 leaves the switch for the final return, which also catches a value outside the
// enumeration.
QuantLayout LayoutOf(ResLayout layout) {
    switch (layout) {
    case ResLayout::V2002:
        return QuantLayout::L2002;
    case ResLayout::D0000:
        return QuantLayout::D_00_00;
    case ResLayout::PreD0000:
        return QuantLayout::Pre_D_00_00;
    case ResLayout::V2009:
        break;
    }
    return QuantLayout::L2009;
}

} // namespace

void WriteMethodDatabase(const DemoModel& model, const DemoCalibration& calibration,
                         const std::string& path) {
    TQuant_QDB_MemMap qdb(path);
    qdb.env = Environment(model, calibration.time);
    for (std::size_t i = 0; i < model.compounds.size(); ++i) {
        // The curves must run parallel to the compounds, one for each, as BuildCalibration sizes
        // them.
        qdb.dbRec.push_back(Entry(model, i, calibration.curves[i]));
    }
    BinaryWriter w;
    qdb.Serialize(w, 0);
    w.SaveToFile(path);
}

void WriteResultsFile(const DemoModel& model, std::size_t run,
                      const std::vector<DemoQuantResult>& results,
                      const DemoCalibration& calibration, const std::string& path) {
    TQuant_RsltFile_MemMap image(path);
    // Every compound gets a record, found or not, so the count is that of the model and not of the
    // hits.
    image.header.nResults = static_cast<std::int16_t>(model.compounds.size());
    // Time references and internal standards have the same count because Entry marks exactly the
    // internal standards as time reference peaks.
    image.header.nTimeRefs = static_cast<std::int16_t>(IstdCount(model));
    image.header.nIstds = static_cast<std::uint16_t>(IstdCount(model));
    image.header.env = Environment(model, calibration.time);
    for (std::size_t i = 0; i < model.compounds.size(); ++i) {
        // Each record is allocated on its own, so moving the owning pointer into the list, or
        // growing the list, leaves the record in place and its hit's back pointer valid.
        auto rec = std::make_unique<TQuant_RsltFile_Rec>();
        FillRecord(model, i, results[i], calibration.curves[i], *rec);
        image.mainResults.push_back(std::move(rec));
    }
    const QuantLayout layout = LayoutOf(model.runs[run].layout);
    if (layout == QuantLayout::L2009) {
        image.Save();
    } else {
        platform::WriteFileAtomically(path, fixtures::OldResultsFileBytes(image, layout));
    }
}

} // namespace sorvane::demo
