// SPDX-License-Identifier: MIT
// Value rules of the calibration, reporting, retention-index and review columns.
#include "columns/ColumnValues.h"

#include <cmath>

#include "columns/Column.h"
#include "columns/Columns.h"
#include "columns/QcDataSet.h"
#include "datafolder/XFKovatsMac.h"
#include "formats/QuantRsltFile.h"

namespace sorvane::values {

// Computes single column values for one data compound. Each function that needs the quantitation
// record asks Compound() for it first, and a null record gives kMissingDbl or an empty string.
// From the record, dbEntry supplies the calibration data and rslt the results and curve
// coefficients. R2 combines both, measuring the curve of rslt against the levels of dbEntry. The
// review and flag functions at the end work without the record and may consult the main column set
// instead.
double AverageRelativeResponse(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? rec->dbEntry->AvgRRF : kMissingDbl;
}

double StdDevRelativeResponse(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? rec->dbEntry->StdRRF : kMissingDbl;
}

// Relative standard deviation in percent: a deviation of 0.05 on an average of 0.5 gives 10. An
// average of 0 gives the missing value, as there is nothing to divide by.
double PercStdDevRelativeResponse(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (!rec || rec->dbEntry->AvgRRF == 0) {
        return kMissingDbl;
    }
    return rec->dbEntry->StdRRF / rec->dbEntry->AvgRRF * 100.0;
}

std::string CurveFit(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (!rec) {
        return {};
    }
    static constexpr const char* kNames[] = {"Lin", "Avg", "LinOrg", "Qdr", "QdrOrg"};
    // curvefit_type packs two choices: bits 0 to 2 hold the fit, bits 3 and 4 the weighting. A
    // value of 11 (binary 01011) is fit 3, "Qdr", with weighting 1, "1/x". Fits 5 to 7 have no
    // name and show as their number.
    const unsigned fit = rec->dbEntry->curvefit_type & 0x7u;
    return fit < std::size(kNames) ? std::string(kNames[fit]) : std::to_string(fit);
}

std::string CurveWeighing(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (!rec) {
        return {};
    }
    static constexpr const char* kNames[] = {"1", "1/x", "1/xx", "3"};
    // The two-bit mask keeps the index within 0 to 3, so the table must keep four entries.
    return kNames[(rec->dbEntry->curvefit_type >> 3) & 0x3u];
}

// The coefficients are stored by rising power: coeff[0] is the constant, coeff[1] the linear and
// coeff[2] the quadratic term. R2 relies on the same order.
double CurveQdrTerm(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? rec->rslt.coeff[2] : kMissingDbl;
}

double CurveLinTerm(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? rec->rslt.coeff[1] : kMissingDbl;
}

double CurveConTerm(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? rec->rslt.coeff[0] : kMissingDbl;
}

double Rho(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? rec->rslt.rho : kMissingDbl;
}

namespace {

struct Point {
    double x;
    double y;
};

// The calibration levels that count for the curve, relative to the ISTD's levels when the
// compound has one.
std::vector<Point> CountingLevels(const TQuant_CpndEntry& entry) {
    std::vector<Point> points;
    for (std::size_t i = 0; i < entry.calib_level_info.size(); ++i) {
        double x = entry.calib_level_info[i].conc;
        double y = entry.calib_level_info[i].response;
        // A negative concentration or response leaves the level out; zero still counts.
        if (x < 0 || y < 0) {
            continue;
        }
        // Levels are paired by index, so the ISTD needs at least as many levels as the compound.
        // Concentration 50 and response 2000 against an ISTD's 25 and 4000 give the point (2,
        // 0.5).
        if (entry.istd) {
            const double isx = entry.istd->calib_level_info[i].conc;
            const double isy = entry.istd->calib_level_info[i].response;
            // Skipping ISTD values below 1 also keeps zero out of the divisions.
            if (isx < 1 || isy < 1) {
                continue;
            }
            x /= isx;
            y /= isy;
        }
        points.push_back({x, y});
    }
    return points;
}

} // namespace

double R2(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    // An istd_peak_ from 1 to 999 gives no value, before any level is read.
    if (!rec || (rec->dbEntry->istd_peak_ >= 1 && rec->dbEntry->istd_peak_ <= 999)) {
        return kMissingDbl;
    }
    const std::vector<Point> points = CountingLevels(*rec->dbEntry);
    if (points.empty()) {
        return kMissingDbl;
    }
    double mean = 0;
    for (const Point& p : points) {
        mean += p.y;
    }
    mean /= static_cast<double>(points.size());
    const auto& c = rec->rslt.coeff;
    double ssr = 0;
    double sse = 0;
    for (const Point& p : points) {
        // The coefficients must be in the same units as the points, which are ratios when the
        // compound has an ISTD.
        const double fitted = c[2] * p.x * p.x + c[1] * p.x + c[0];
        ssr += (fitted - mean) * (fitted - mean);
        sse += (fitted - p.y) * (fitted - p.y);
    }
    // The total is taken as ssr + sse, not as the spread of the points about their mean; the two
    // can differ for weighted fits or fits through the origin. The result therefore stays within 0
    // to 1: ssr 9 and sse 1 give 0.9. When both sums are 0 there is no value.
    return (ssr + sse > 0) ? 1.0 - sse / (ssr + sse) : kMissingDbl;
}

double AuxRep(const TDataCompound& dc, int index) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    // at() throws std::out_of_range for a bad index, including a negative one, which becomes huge
    // in the cast. Without a record the index is not checked.
    return rec ? rec->dbEntry->aux.auxRep.at(static_cast<std::size_t>(index)) : kMissingDbl;
}

double SurrogateRecovery(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    if (!rec) {
        return kMissingDbl;
    }
    const double t = rec->dbEntry->aux.auxRep[0];
    const double c = rec->rslt.primaryHit.determined_amt;
    // auxRep[0] serves as the expected amount: 45 found against 50 gives 90 percent. Both must be
    // above zero, so a compound that was not found shows as missing, not as 0 percent.
    return (t > 0 && c > 0) ? c / t * 100.0 : kMissingDbl;
}

std::string UserDefString(const TDataCompound& dc, int index) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    return rec ? rec->dbEntry->aux.userDefString.at(static_cast<std::size_t>(index))
               : std::string();
}

double KovatsIndex(const TDataCompound& dc) {
    const TQuant_RsltFile_Rec* rec = dc.Compound();
    const TXFKovatsMac* kovats = dc.KovatsMac();
    if (!rec || !kovats) {
        return kMissingDbl;
    }
    // Dividing by 60000 turns milliseconds into minutes, so 90000 is looked up as 1.5.
    return kovats->Index(rec->rslt.primaryHit.tgt_rt / 60000.0);
}

std::string Review(const TDataCompound& dc) {
    return dc.GetReview();
}

std::string ReviewElseFinal(const TDataCompound& dc, const TColumns& set) {
    std::string review = dc.GetReview();
    if (!review.empty()) {
        return review;
    }
    // The final concentration is looked up in the main set, so it need not be a column of `set`;
    // if the main set lacks it, the text is empty.
    const TColumn* final = set.MainSet().Find(TGridColumnType::gcFinalConcentration);
    return final ? final->Formatted(dc) : std::string();
}

std::int32_t QcFlagCount(const TDataCompound& dc, const TColumns& set) {
    const TQcFlagList* flags = set.MainSet().QcFlags;
    // Without a flag list or data file the count is missing, which keeps it distinct from a count
    // of 0.
    if (flags == nullptr || !dc.hasDataFile()) {
        return kMissingInt;
    }
    return flags->CountFor(dc.DataFile);
}

} // namespace sorvane::values
