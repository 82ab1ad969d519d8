// SPDX-License-Identifier: MIT
#include "model/GridColumnType.h"

#include "platform/Text.h"

#include <array>
#include <string>
#include <unordered_map>

namespace sorvane {

namespace {

// Maps column identifiers to their names and back. Both directions rest on this one table, whose
// position i must hold the name of the identifier with value i. The forward lookup indexes it
// directly; the reverse lookup builds a hash map of upper-cased names from it on first use and
// folds each query the same way before searching.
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
    "QcFlags",
};

// Fails the build when an identifier is added without raising the count. It does not check the
// table above: too few names would leave empty ones at its end, and swapped names would go
// unnoticed.
static_assert(static_cast<int>(TGridColumnType::gcQcFlags) + 1 == kGridColumnTypeCount);

// Upper-case names to types, looked up by std::string_view.
struct NameHash {
    using is_transparent = void;
    // Hashing a view gives the same value as hashing a string with equal text, so find can take a
    // view without allocating a key.
    std::size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
using NameMap = std::unordered_map<std::string, TGridColumnType, NameHash, std::equal_to<>>;

} // namespace

std::string_view GridColumnTypeName(TGridColumnType type) {
    // A negative value turns into a huge index, so the one upper bound check covers both ends.
    const auto i = static_cast<std::size_t>(type);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<TGridColumnType> GridColumnTypeFromName(std::string_view name) {
    // A .col load looks up every column's name: one hash lookup instead of a pass over the
    // names.  The names are ASCII and compared ignoring ASCII letter case.
    constexpr std::size_t kLongest = 64;
    // Writes exactly text.size() characters and no terminator; the caller provides the room.
    const auto fold = [](std::string_view text, char* out) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
    };
    static const NameMap kByName = [&] {
        NameMap byName;
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            std::string folded(kNames[i].size(), '\0');
            fold(kNames[i], folded.data());
            byName.emplace(std::move(folded), static_cast<TGridColumnType>(i));
        }
        return byName;
    }();
    std::array<char, kLongest> folded;
    // Must come before the fold, which would otherwise write past the buffer. The longest name has
    // 28 characters, so a longer query than 64 cannot match; a catalogue name beyond 64 would need
    // a larger buffer.
    if (name.empty() || name.size() > folded.size()) {
        return std::nullopt;
    }
    fold(name, folded.data());
    const auto it = kByName.find(std::string_view(folded.data(), name.size()));
    if (it == kByName.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace sorvane
