// SPDX-License-Identifier: MIT
// The catalogue as the column set builds it: every column's identity and presentation, and the
// default selections.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "columns/Columns.h"

namespace sorvane {
namespace {

using enum TAlignment;
using enum TColumnSection;

// The type of value a column delivers. A column does not state it directly: KindOf derives it from
// the getter that is set.
enum class K { Text, Int, Real, DateTime };

// What one column must look like. The rows below are filled by position, so a new field or a
// changed order has to be carried through all of them; two swapped texts would still compile.
struct Expected {
    // The identity of the column, by which FindByName looks it up; the caption is a separate text
    // and can differ, as with DataFilePath, which is headed "Path".
    const char* name;
    const char* caption;
    K kind;
    // A printf pattern for text and numbers, so "%.3f" shows 2.5 as 2.500. The DateTime rows hold
    // a date pattern instead, in which mm is the month and nn the minutes.
    const char* format;
    // One flag stands for two properties of the column, HideZero and HideMin1. A column in which
    // they differ could not be described by a row and would need a second field.
    bool hide;
    // Real rows are right-justified and Int rows centred. Text rows vary:
    // ReviewElseFinalConcentration is text but is right-justified like the numbers.
    TAlignment align;
    // Has to be given for each row, since position does not tell it: QcFlags belongs to the sample
    // section but stands last, after the compound columns.
    TColumnSection section;
    // Compared as a whole, line breaks included. Where a row splits the text over several literals
    // the compiler joins them, so any space at the seam must be inside the quotes.
    const char* hint;
};

// The catalogue in order: name, caption, kind, format, hide flags, alignment, section, hint.
const Expected kCatalogue[] = {
    {"DataFile", "File", K::Text, "%s", false, taCenter, csSample, "Data file name"},
    {"DataFilePath", "Path", K::Text, "%s", false, taCenter, csSample, "Data file path"},
    {"AcqTime", "Acquired", K::DateTime, "yyyy-mm-dd hh:nn", false, taCenter, csSample,
     "Acquisition time"},
    {"AcqSequence", "Sequence", K::Text, "%s", false, taCenter, csSample, "Acquisition sequence"},
    {"AcqMethod", "AcqMethod", K::Text, "%s", false, taCenter, csSample, "Acquisition method"},
    {"AcqMethodPath", "AcqMethodPath", K::Text, "%s", false, taCenter, csSample,
     "Acquisition method path"},
    {"Folder", "Folder", K::Text, "%s", false, taCenter, csSample, "Folder"},
    {"Multiplier", "Multiplier", K::Real, "%.4f", false, taRightJustify, csSample,
     "Multiplier, used to calculate final concentration"},
    {"SampleAmount", "Amount", K::Real, "%.4f", false, taRightJustify, csSample,
     "Sample amount, used to calculate final concentration as percentage"},
    {"QuantMethod", "QntMethod", K::Text, "%s", false, taCenter, csSample, "Quantitation method"},
    {"Calibrated", "Calibrated", K::DateTime, "yyyy-mm-dd hh:nn", false, taCenter, csSample,
     "Time when the quantitation method was calibrated"},
    {"SampleName", "Name", K::Text, "%s", false, taCenter, csSample, "Sample name"},
    {"SampleInfo", "Info", K::Text, "%s", false, taCenter, csSample, "Sample information"},
    {"SampleVial", "Vial", K::Int, "%d", true, taCenter, csSample, "Vial"},
    {"SampleType", "Type", K::Text, "%s", false, taCenter, csSample, "Run type"},
    {"CalibLevel", "Level", K::Text, "%s", false, taCenter, csSample, "Calibration level"},
    {"SampleReject", "Reject", K::Int, "%d", true, taCenter, csSample, "Rejected sample"},
    {"SampleComment", "Comment", K::Text, "%s", false, taCenter, csSample, "Comment"},
    {"CompoundName", "Compound", K::Text, "%s", false, taLeftJustify, csCompound, "Compound"},
    {"ExpRetentionTime", "ExpRT", K::Real, "%.3f", true, taRightJustify, csCompound,
     "Expected retention time"},
    {"CorrExpRetentionTime", "CorrExpRT", K::Real, "%.3f", true, taRightJustify, csCompound,
     "Expected retention time corrected by ISTD time reference shift"},
    {"RetentionTime", "RT", K::Real, "%.3f", true, taRightJustify, csCompound, "Retention time"},
    {"PercentDeltaRetentionTime", "%Delta RT", K::Real, "%.3f", true, taRightJustify, csCompound,
     "Expected retention time"},
    {"AccuracyRetentionTime", "Accuracy RT", K::Real, "%.3f", true, taRightJustify, csCompound,
     "Expected retention time"},
    {"RelativeRetentionTime", "RRT", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Retention time relative to ISTD"},
    {"Index", "Index", K::Int, "%d", true, taCenter, csCompound, "Compound index"},
    {"IsIstd", "IsItsd", K::Int, "%d", true, taCenter, csCompound, "Compound is an ISTD"},
    {"Istd", "Istd", K::Int, "%d", true, taCenter, csCompound, "ISTD index"},
    {"Response", "Response", K::Real, "%.0f", true, taRightJustify, csCompound, "Response"},
    {"IstdResponse", "IResp", K::Real, "%.0f", true, taRightJustify, csCompound, "ISTD response"},
    {"RelativeResponse", "RR", K::Real, "%.6f", true, taRightJustify, csCompound,
     "Response relative to ISTD"},
    {"ResponseAsHeight", "IsHeight", K::Int, "%d", true, taCenter, csCompound,
     "Response as height"},
    {"Concentration", "Conc", K::Real, "%.3f", true, taRightJustify, csCompound, "Concentration"},
    {"FinalConcentration", "Final", K::Real, "%.3f", true, taRightJustify, csCompound,
     "Concentration applied with Multiplier and SampleAmount"},
    {"ExpectedConcentration", "ExpConc", K::Real, "%.3f", true, taRightJustify, csCompound,
     "Expected concentration by sample level ID"},
    {"ConcentrationUnits", "Units", K::Text, "%s", true, taCenter, csCompound,
     "Concentration units"},
    {"IstdConcentration", "IConc", K::Real, "%.3f", true, taRightJustify, csCompound,
     "ISTD concentration in samples"},
    {"AccuracyConcentration", "Accuracy", K::Real, "%.2f", true, taRightJustify, csCompound,
     "Concentration accuracy, relative to expected concentration, requires sample level"},
    {"PercentDeltaConcentration", "%Delta", K::Real, "%.2f", true, taRightJustify, csCompound,
     "Concentration percent deviation, relative to expected concentration, requires sample level"},
    {"RelativeResponseFactor", "RRF", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Response factor relative to ISTD"},
    {"QualifiedChemStation", "Qcs", K::Int, "%d", true, taCenter, csCompound,
     "Qualified (Chemstation)\n 0: No peak (or deleted)\n 1: RT match\n 2: Qualifier match (or "
     "manual integrated)"},
    {"Qualified", "Q", K::Int, "%d", true, taCenter, csCompound,
     "Qualified\n 0: No peak\n 1: RT match\n 2: Qualifier match\nCalculated after manual "
     "integration"},
    {"QValueChemStation", "QVcs", K::Int, "%d", true, taCenter, csCompound,
     "Q value (Chemstation)\nQualifiers hit quality\nValue not updated after manual integration"},
    {"QValue", "QV", K::Int, "%d", true, taCenter, csCompound,
     "Q value\n Qualifiers hit quality\nCalculated after manual integration"},
    {"ManualIntegrated", "MI", K::Int, "%d", true, taCenter, csCompound,
     "Integration\n 0: By method\n 1: Manually\n 2: Corresponding ISTD was manual integrated\n 3: "
     "Both this and ISTD manual integrated"},
    {"Deleted", "D", K::Int, "%d", true, taCenter, csCompound, "Deleted\n 0: No\n1: Yes (QDel)"},
    {"AverageRelativeResponse", "AvgRRF", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Average of relative response factors in calibration table"},
    {"StdDevRelativeResponse", "StdRRF", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Standard deviation of relative response factors in calibration table"},
    {"PercStdDevRelativeResponse", "RSD%RRF", K::Real, "%.1f", true, taRightJustify, csCompound,
     "Relative percent standard deviation of relative response factors in calibration table"},
    {"CurveFit", "Curve", K::Text, "%s", true, taLeftJustify, csCompound, "Curve fit"},
    {"CurveWeighing", "Weighing", K::Text, "%s", true, taLeftJustify, csCompound,
     "Curve fit weighing"},
    {"CurveQdrTerm", "CF Q", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Curve quadratic term"},
    {"CurveLinTerm", "CF L", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Curve linear term"},
    {"CurveConTerm", "CF C", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Curve constant term"},
    {"Rho", "Rho", K::Real, "%.5f", true, taRightJustify, csCompound,
     "ChemStation R2, %RSD for Avg RF"},
    {"R2", "R2", K::Real, "%.5f", true, taRightJustify, csCompound, "Sorvane R2=1-sse/(ssr+sse)"},
    {"SurrogateAmount", "SrAmt", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Surrogate Amount"},
    {"SurrogateRecovery", "SrRec", K::Real, "%.2f", true, taRightJustify, csCompound,
     "Surrogate Recovery"},
    {"MatrixSpikeAmount", "MxAmt", K::Real, "%.4f", true, taRightJustify, csCompound,
     "Matrix Spike Amount"},
    {"MatrixALow", "MxALo", K::Real, "%.4f", true, taRightJustify, csCompound, "Matrix A Low"},
    {"MatrixAHigh", "MxAHi", K::Real, "%.4f", true, taRightJustify, csCompound, "Matrix A High"},
    {"MatrixADevPerc", "MxADP", K::Real, "%.1f", true, taRightJustify, csCompound,
     "Matrix A Dev %"},
    {"MatrixAMDL", "MxAMD", K::Real, "%.4f", true, taRightJustify, csCompound, "Matrix A MDL"},
    {"MatrixBLow", "MxBLo", K::Real, "%.4f", true, taRightJustify, csCompound, "Matrix B Low"},
    {"MatrixBHigh", "MxBHi", K::Real, "%.4f", true, taRightJustify, csCompound, "Matrix B High"},
    {"MatrixBDevPerc", "MxBDP", K::Real, "%.1f", true, taRightJustify, csCompound,
     "Matrix B Dev %"},
    {"MatrixBMDL", "MxBMD", K::Real, "%.4f", true, taRightJustify, csCompound, "Matrix B MDL"},
    {"SignalMin", "SigMn", K::Real, "%.0f", true, taRightJustify, csCompound, "Signal Min"},
    {"SignalMax", "SigMx", K::Real, "%.0f", true, taRightJustify, csCompound, "Signal Max"},
    {"UserN4", "UsrN4", K::Real, "%.4f", true, taRightJustify, csCompound, "User N4"},
    {"UserN5", "UsrN5", K::Real, "%.4f", true, taRightJustify, csCompound, "User N5"},
    {"UserN6", "UsrN6", K::Real, "%.4f", true, taRightJustify, csCompound, "User N6"},
    {"UserN7", "UsrN7", K::Real, "%.4f", true, taRightJustify, csCompound, "User N7"},
    {"UserN8", "UsrN8", K::Real, "%.4f", true, taRightJustify, csCompound, "User N8"},
    {"UserN9", "UsrN9", K::Real, "%.4f", true, taRightJustify, csCompound, "User N9"},
    {"UserA1", "UsrA1", K::Text, "%s", false, taCenter, csCompound, "User A1"},
    {"UserA2", "UsrA2", K::Text, "%s", false, taCenter, csCompound, "User A2"},
    {"UserA3", "UsrA3", K::Text, "%s", false, taCenter, csCompound, "User A3"},
    {"KovatsIndex", "KI", K::Real, "%.0f", true, taRightJustify, csCompound,
     "Kovats Index (Requires Halvorsk macro)"},
    {"Review", "Review", K::Text, "%s", false, taLeftJustify, csCompound, "Review text"},
    {"ReviewElseFinalConcentration", "FinalR", K::Text, "%s", true, taRightJustify, csCompound,
     "Reviewed concentration applied with Multiplier and SampleAmount"},
    {"QcFlags", "QC flags", K::Int, "%d", false, taCenter, csSample,
     "Number of QC flags of the data file (F8: next flag)"},

};

// Derives the kind from the getter that is set. The order of the checks matters only if a column
// had several, which the GetterCount check in the catalogue test rules out.
K KindOf(const TColumn& c) {
    if (c.DblFunc) {
        return K::Real;
    }
    if (c.IntFunc) {
        return K::Int;
    }
    if (c.DtmFunc) {
        return K::DateTime;
    }
    // Also reached by a column without any getter, so the result Text proves a text getter only
    // together with a GetterCount of 1.
    return K::Text;
}

// Each getter is reduced to whether it is set, and the bools add up as integers: a column with
// StrFunc and IntFunc would give 2, one with none 0.
int GetterCount(const TColumn& c) {
    return static_cast<int>(static_cast<bool>(c.StrFunc)) + static_cast<bool>(c.IntFunc) +
           static_cast<bool>(c.DblFunc) + static_cast<bool>(c.DtmFunc);
}

TEST(Catalogue, EveryColumnInOrderWithItsPresentation) {
    TColumns set;
    // A newly created set holds no columns; Init fills the catalogue and the default selections.
    set.Init();
    // Fatal on purpose: the loop uses one index for both lists, so with more columns than rows it
    // would read past the end of kCatalogue.
    ASSERT_EQ(set.AllColumns.Count(), static_cast<int>(std::size(kCatalogue)));
    for (int i = 0; i < set.AllColumns.Count(); ++i) {
        const TColumn& c = *set.AllColumns[i];
        const Expected& e = kCatalogue[i];
        // Adds position and name to any failure in this round, counted from 1: index 3 is reported
        // as "4 AcqSequence".
        SCOPED_TRACE(std::to_string(i + 1) + " " + e.name);
        EXPECT_EQ(c.Name(), e.name);
        // A column added in the middle shifts the identifiers after it, so the enumeration, the
        // order in which Init creates columns and the table above must change together.
        EXPECT_EQ(static_cast<int>(c.GridColumnType), i); // identifiers are in catalogue order
        EXPECT_EQ(c.Caption, e.caption);
        // Checked along with the kind because KindOf stops at the first getter it finds and would
        // not notice a second.
        EXPECT_EQ(GetterCount(c), 1);
        EXPECT_EQ(KindOf(c), e.kind);
        EXPECT_EQ(c.Format, e.format);
        EXPECT_EQ(c.HideZero, e.hide);
        EXPECT_EQ(c.HideMin1, e.hide);
        EXPECT_EQ(c.HAlign, e.align);
        EXPECT_EQ(c.ColumnSection, e.section);
        EXPECT_EQ(c.Hint, e.hint);
        // Each column points back to the set that owns it. The addresses are compared, so an equal
        // but separate set would not do.
        EXPECT_EQ(c.Columns, &set);
    }
}

TEST(Catalogue, NamesAreUniqueAndMatrixMdlsDiffer) {
    TColumns set;
    set.Init();
    std::set<std::string> names;
    for (const TColumn* c : set.AllColumns) {
        // The insertion reports false when the name is already in the set, so a failure names the
        // second of the two columns.
        EXPECT_TRUE(names.insert(c->Name()).second) << c->Name();
    }
    const TColumn* a = set.Find(TGridColumnType::gcMatrixAMDL);
    const TColumn* b = set.Find(TGridColumnType::gcMatrixBMDL);
    // Both pointers are followed below, so the test has to stop here if either column is not
    // found.
    ASSERT_TRUE(a && b);
    // The two columns are compared with each other, not with fixed texts. They differ by one
    // letter, MxAMD against MxBMD, and two equal headings would leave a reader of the grid unable
    // to tell matrix A from matrix B.
    EXPECT_NE(a->Caption, b->Caption);
    EXPECT_NE(a->Hint, b->Hint);
}

// Turns a selection into names in list order. Comparing the result checks content and order at
// once, and a failure prints readable names where the list itself holds pointers.
std::vector<std::string> Names(const TColumnList& list) {
    std::vector<std::string> names;
    for (const TColumn* c : list) {
        names.push_back(c->Name());
    }
    return names;
}

using Names_ = std::vector<std::string>;

TEST(Catalogue, DefaultSelections) {
    TColumns set;
    set.Init();
    EXPECT_EQ(Names(set.DataFixedColumns), (Names_{"DataFile"}));
    // With the one fixed column above these seven make the eight sample columns that the table
    // command shows by default.
    EXPECT_EQ(Names(set.DataSampleColumns),
              (Names_{"AcqTime", "Calibrated", "CalibLevel", "SampleName", "SampleType",
                      "SampleComment", "SampleReject"}));
    EXPECT_EQ(Names(set.ChromFixedColumns), (Names_{"DataFile"}));
    // Eight columns, which is the width of the band repeated for each compound in the table.
    // Adding one here widens every band and changes the counts expected in the table command's
    // tests.
    EXPECT_EQ(
        Names(set.CompoundColumns),
        (Names_{"CorrExpRetentionTime", "RetentionTime", "Response", "ReviewElseFinalConcentration",
                "ExpectedConcentration", "Qualified", "ManualIntegrated", "Deleted"}));
    // The one default selection that mixes sections: SampleName describes the sample, the other
    // three a compound.
    EXPECT_EQ(Names(set.OutputColumns), (Names_{"SampleName", "CompoundName", "FinalConcentration",
                                                "ReviewElseFinalConcentration"}));
}

TEST(Catalogue, CreateIsEmptyAndInitReplacesEveryColumn) {
    TColumns set;
    EXPECT_EQ(set.AllColumns.Count(), 0);
    // Looking up a column in an empty set is allowed and gives null.
    EXPECT_EQ(set.Find(TGridColumnType::gcAcqTime), nullptr);
    set.Init();
    TColumn* before = set.Find(TGridColumnType::gcAcqTime);
    ASSERT_NE(before, nullptr);
    // A mark on the existing column. If the second Init kept the old columns, the changed caption
    // would still be there afterwards.
    before->Caption = "changed";
    set.Init();
    // The full count and not twice that, 164, so the second Init must clear the list before it
    // fills it again.
    EXPECT_EQ(set.AllColumns.Count(), 82);
    // The column is looked up again and not read through `before`, because a pointer obtained
    // before Init cannot be counted on once the columns are replaced.
    EXPECT_EQ(set.Find(TGridColumnType::gcAcqTime)->Caption, "Acquired");
    // The selections are rebuilt in the same way: a second DataFile entry would make this 2.
    EXPECT_EQ(set.DataFixedColumns.Count(), 1);
}

TEST(Catalogue, FindByTypeAndByName) {
    TColumns set;
    set.Init();
    TColumn* column = nullptr;
    // This overload returns whether the column was found and hands the column itself back through
    // the second argument.
    EXPECT_TRUE(set.Find(TGridColumnType::gcR2, column));
    EXPECT_EQ(column->Caption, "R2");
    // Names match without regard to case, and both ways of looking up must lead to the same
    // object, as the pointers are compared.
    EXPECT_EQ(set.FindByName("sampleNAME"), set.Find(TGridColumnType::gcSampleName));
    // An empty name and an unknown one both give null, so callers have to check the result before
    // using it.
    EXPECT_EQ(set.FindByName(""), nullptr);
    EXPECT_EQ(set.FindByName("NoSuchColumn"), nullptr);
    // On a list, Find gives a position counted from 0 and not a column: SampleReject is the
    // seventh of the default sample columns, hence 6.
    EXPECT_EQ(set.DataSampleColumns.Find(TGridColumnType::gcSampleReject), 6);
    // R2 is in the catalogue but not in this selection. The list searches only its own entries and
    // answers -1, since 0 is a valid position.
    EXPECT_EQ(set.DataSampleColumns.Find(TGridColumnType::gcR2), -1);
}

} // namespace
} // namespace sorvane
