// SPDX-License-Identifier: MIT
#include "model/GridColumnType.h"

#include "platform/Text.h"

#include <array>

namespace sorvane {

namespace {

constexpr std::array<std::string_view, kGridColumnTypeCount> kNames = {
    "DataFile",
    "DataFilePath",
    "AcqTime",
    "AcqSequence",
    "AcqMethod",
    "AcqMethodPath",
    "Folder",
    "Multiplier",
    "SampleAmount",
    "QuantMethod",
    "Calibrated",
    "SampleName",
    "SampleInfo",
    "SampleVial",
    "SampleType",
    "CalibLevel",
    "SampleReject",
    "SampleComment",
    "CompoundName",
    "ExpRetentionTime",
    "CorrExpRetentionTime",
    "RetentionTime",
    "PercentDeltaRetentionTime",
    "AccuracyRetentionTime",
    "RelativeRetentionTime",
    "Index",
    "IsIstd",
    "Istd",
    "Response",
    "IstdResponse",
    "RelativeResponse",
    "ResponseAsHeight",
    "Concentration",
    "FinalConcentration",
    "ExpectedConcentration",
    "ConcentrationUnits",
    "IstdConcentration",
    "AccuracyConcentration",
    "PercentDeltaConcentration",
    "RelativeResponseFactor",
    "QualifiedChemStation",
    "Qualified",
    "QValueChemStation",
    "QValue",
    "ManualIntegrated",
    "Deleted",
    "AverageRelativeResponse",
    "StdDevRelativeResponse",
    "PercStdDevRelativeResponse",
    "CurveFit",
    "CurveWeighing",
    "CurveQdrTerm",
    "CurveLinTerm",
    "CurveConTerm",
    "Rho",
    "R2",
    "SurrogateAmount",
    "SurrogateRecovery",
    "MatrixSpikeAmount",
    "MatrixALow",
    "MatrixAHigh",
    "MatrixADevPerc",
    "MatrixAMDL",
    "MatrixBLow",
    "MatrixBHigh",
    "MatrixBDevPerc",
    "MatrixBMDL",
    "SignalMin",
    "SignalMax",
    "UserN4",
    "UserN5",
    "UserN6",
    "UserN7",
    "UserN8",
    "UserN9",
    "UserA1",
    "UserA2",
    "UserA3",
    "KovatsIndex",
    "Review",
    "ReviewElseFinalConcentration",
};

static_assert(static_cast<int>(TGridColumnType::gcReviewElseFinalConcentration) + 1 ==
              kGridColumnTypeCount);

} // namespace

std::string_view GridColumnTypeName(TGridColumnType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<TGridColumnType> GridColumnTypeFromName(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (platform::EqualsIgnoreCase(kNames[i], name)) {
            return static_cast<TGridColumnType>(i);
        }
    }
    return std::nullopt;
}

} // namespace sorvane
