// SPDX-License-Identifier: MIT
#pragma once
// The identity of every catalogue column.  The identifiers are listed in catalogue order (the
// order in which the column set builds its catalogue), so a TGridColumnType converts to its
// 0-based catalogue position.  The column layer builds its columns from these identifiers; the
// data set names the column it sorts by through them (TDataFileList::Sort).
#include <optional>
#include <string_view>

namespace sorvane {

enum class TGridColumnType {
    // Sample columns (one value per data file).
    gcDataFile,
    gcDataFilePath,
    gcAcqTime,
    gcAcqSequence,
    gcAcqMethod,
    gcAcqMethodPath,
    gcFolder,
    gcMultiplier,
    gcSampleAmount,
    gcQuantMethod,
    gcCalibrated,
    gcSampleName,
    gcSampleInfo,
    gcSampleVial,
    gcSampleType,
    gcCalibLevel,
    gcSampleReject,
    gcSampleComment,
    // Compound identity and retention.
    gcCompoundName,
    gcExpRetentionTime,
    gcCorrExpRetentionTime,
    gcRetentionTime,
    gcPercentDeltaRetentionTime,
    gcAccuracyRetentionTime,
    gcRelativeRetentionTime,
    gcIndex,
    gcIsIstd,
    gcIstd,
    // Response and concentration.
    gcResponse,
    gcIstdResponse,
    gcRelativeResponse,
    gcResponseAsHeight,
    gcConcentration,
    gcFinalConcentration,
    gcExpectedConcentration,
    gcConcentrationUnits,
    gcIstdConcentration,
    gcAccuracyConcentration,
    gcPercentDeltaConcentration,
    gcRelativeResponseFactor,
    // Qualification and integration.
    gcQualifiedChemStation,
    gcQualified,
    gcQValueChemStation,
    gcQValue,
    gcManualIntegrated,
    gcDeleted,
    // Calibration.
    gcAverageRelativeResponse,
    gcStdDevRelativeResponse,
    gcPercStdDevRelativeResponse,
    gcCurveFit,
    gcCurveWeighing,
    gcCurveQdrTerm,
    gcCurveLinTerm,
    gcCurveConTerm,
    gcRho,
    gcR2,
    // Reporting fields of the compound entry.
    gcSurrogateAmount,
    gcSurrogateRecovery,
    gcMatrixSpikeAmount,
    gcMatrixALow,
    gcMatrixAHigh,
    gcMatrixADevPerc,
    gcMatrixAMDL,
    gcMatrixBLow,
    gcMatrixBHigh,
    gcMatrixBDevPerc,
    gcMatrixBMDL,
    gcSignalMin,
    gcSignalMax,
    gcUserN4,
    gcUserN5,
    gcUserN6,
    gcUserN7,
    gcUserN8,
    gcUserN9,
    gcUserA1,
    gcUserA2,
    gcUserA3,
    // Kovats index and review.
    gcKovatsIndex,
    gcReview,
    gcReviewElseFinalConcentration,
    // QC (a sample column: the number of QC flags of the data file).
    gcQcFlags,
};

// Number of identifiers (the size of the catalogue).
inline constexpr int kGridColumnTypeCount = 82;

// The column name: the identifier without its "gc" prefix ("AcqTime" for gcAcqTime).
std::string_view GridColumnTypeName(TGridColumnType type);

// The identifier whose name equals `name`, ignoring the case of ASCII letters; nullopt when no
// column has that name (an empty name included).
std::optional<TGridColumnType> GridColumnTypeFromName(std::string_view name);

} // namespace sorvane
