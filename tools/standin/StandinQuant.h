// SPDX-License-Identifier: MIT
#pragma once
// The stand-in's integration and quantitation of one data file against a method (the peak
// model and the tolerance are described in tools/standin/README.md).
#include "datafolder/DataMs.h"
#include "formats/QuantQdb.h"
#include "formats/QuantRsltFile.h"

#include <vector>

namespace sorvane::standin {

// What the integrator finds for one ion around one retention time.
struct IonPeak {
    bool found = false;
    std::uint32_t apexMs = 0;
    std::uint32_t startMs = 0;
    std::uint32_t endMs = 0;
    double baseline = 0; // flat baseline, abundance units
    double area = 0;     // sum over the scans start … end of abundance − baseline
};

// Finds the largest peak of ion `mz` (twentieths of m/z) with its apex within `loMs` … `hiMs`,
// bounded where the ion falls back to its baseline.  Never throws for a damaged file: a scan
// that cannot be read ends the search (ReadError is caught).
IonPeak FindPeak(const TDataMs& ms, int mz, std::uint32_t loMs, std::uint32_t hiMs);
// Baseline-subtracted area of ion `mz` over `startMs` … `endMs`, with its own flat baseline
// (median of the ion over `startMs` − 30 s … `endMs` + 30 s).
IonPeak IntegrateWindow(const TDataMs& ms, int mz, std::uint32_t startMs, std::uint32_t endMs);

// The calibration of compound `index` of `method`: coeff, rho and the level response factors,
// in response-ratio space when `istd` >= 0.  Levels are used only where both the compound and
// its internal standard have conc > 0 and response > 0.
void FitCalibration(const TQuant_QDB_MemMap& method, int index, int istd, TQuant_Results& out);

// The internal standard of each compound of `method` (−1: none / is one): the link of
// `previous` when it has the method's compound count, else the internal standard nearest in
// expected retention time.
std::vector<int> IstdLinks(const TQuant_QDB_MemMap& method, const TQuant_RsltFile_MemMap* previous);

// Integrates and quantitates `ms` against `method` into `out` (cleared first): header, records,
// flags, Q values, amounts.  With `keepManual`, records of `previous` with `modified` != 0 keep
// their integration (responses and times); amounts are computed again.
void QuantitateDataFile(const TQuant_QDB_MemMap& method, const TDataMs& ms,
                        const TQuant_RsltFile_MemMap* previous, bool keepManual,
                        TQuant_RsltFile_MemMap& out);

} // namespace sorvane::standin
