// SPDX-License-Identifier: MIT
#pragma once
// The value rules of the catalogue columns: one getter per column, each a function of a cell
// address that reads only what the data file holds in memory and returns its kind's missing
// marker (2147483647, +infinity, 0, empty text) when an input is absent.
#include <cstdint>
#include <string>

#include "columns/DataCompound.h"
#include "platform/DateTime.h"

namespace sorvane {
class TColumns;
}

namespace sorvane::values {

// Sample values (the compound index is ignored).
std::string DataFileName(const TDataCompound& dc);
std::string DataFilePath(const TDataCompound& dc);
TDateTime AcqTime(const TDataCompound& dc);
std::string AcqSequence(const TDataCompound& dc);
std::string AcqMethod(const TDataCompound& dc);
std::string AcqMethodPath(const TDataCompound& dc);
std::string Folder(const TDataCompound& dc);
double Multiplier(const TDataCompound& dc);
double SampleAmount(const TDataCompound& dc);
std::string QuantMethod(const TDataCompound& dc);
TDateTime Calibrated(const TDataCompound& dc);
std::string SampleName(const TDataCompound& dc);
std::string SampleInfo(const TDataCompound& dc);
std::int32_t SampleVial(const TDataCompound& dc);
std::string SampleType(const TDataCompound& dc);
std::string CalibLevel(const TDataCompound& dc);
std::int32_t SampleReject(const TDataCompound& dc);
std::string SampleComment(const TDataCompound& dc);

// Compound identity and retention.
std::string CompoundName(const TDataCompound& dc);
double ExpRetentionTime(const TDataCompound& dc);
double CorrExpRetentionTime(const TDataCompound& dc);
double RetentionTime(const TDataCompound& dc);
double PercentDeltaRetentionTime(const TDataCompound& dc);
double AccuracyRetentionTime(const TDataCompound& dc);
double RelativeRetentionTime(const TDataCompound& dc);
std::int32_t Index(const TDataCompound& dc);
std::int32_t IsIstd(const TDataCompound& dc);
std::int32_t Istd(const TDataCompound& dc);

// Response and concentration.
double Response(const TDataCompound& dc);
double IstdResponse(const TDataCompound& dc);
double RelativeResponse(const TDataCompound& dc);
std::int32_t ResponseAsHeight(const TDataCompound& dc);
double Concentration(const TDataCompound& dc);
double FinalConcentration(const TDataCompound& dc);
double ExpectedConcentration(const TDataCompound& dc);
std::string ConcentrationUnits(const TDataCompound& dc);
double IstdConcentration(const TDataCompound& dc);
double AccuracyConcentration(const TDataCompound& dc);
double PercentDeltaConcentration(const TDataCompound& dc);
double RelativeResponseFactor(const TDataCompound& dc);

// Qualification and integration.
std::int32_t QualifiedChemStation(const TDataCompound& dc);
std::int32_t Qualified(const TDataCompound& dc);
std::int32_t QValueChemStation(const TDataCompound& dc);
std::int32_t QValue(const TDataCompound& dc);
std::int32_t ManualIntegrated(const TDataCompound& dc);
std::int32_t Deleted(const TDataCompound& dc);

// Calibration.
double AverageRelativeResponse(const TDataCompound& dc);
double StdDevRelativeResponse(const TDataCompound& dc);
double PercStdDevRelativeResponse(const TDataCompound& dc);
std::string CurveFit(const TDataCompound& dc);
std::string CurveWeighing(const TDataCompound& dc);
double CurveQdrTerm(const TDataCompound& dc);
double CurveLinTerm(const TDataCompound& dc);
double CurveConTerm(const TDataCompound& dc);
double Rho(const TDataCompound& dc);
double R2(const TDataCompound& dc);

// Reporting fields of the compound entry.
double AuxRep(const TDataCompound& dc, int index);
double SurrogateRecovery(const TDataCompound& dc);
std::string UserDefString(const TDataCompound& dc, int index);

// Kovats index and review.
double KovatsIndex(const TDataCompound& dc);
std::string Review(const TDataCompound& dc);
// The review text, else the Final text of the main window's set (`set.MainSet()`).
std::string ReviewElseFinal(const TDataCompound& dc, const TColumns& set);

// The number of QC flags of the data file in the main window's set's flag list; missing when
// the set holds no checked list or there is no data file.
std::int32_t QcFlagCount(const TDataCompound& dc, const TColumns& set);

} // namespace sorvane::values
