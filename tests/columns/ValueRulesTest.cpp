// SPDX-License-Identifier: MIT
// The value rules of the catalogue over a small data set read from disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "ColumnFixture.h"
#include "columns/Columns.h"
#include "columns/DataGridText.h"
#include "model/PathRules.h"
#include "model/Review.h"

namespace sorvane {
namespace {

using test::ColumnFixture;
using test::FolderFiles;

// Writes a few data folders to disk, reads them back and compares what the columns show for single
// cells with fixed texts. The folders range from complete to empty, so the same column can be
// checked with its value present, overridden, unparsable or missing. Text joins the parts: it
// finds a column by name, forms a cell address from a folder's data file and a compound index, and
// returns the formatted value. The large tests run tables of such cells, and the later ones change
// formats, write review comments and ask for mark colours on the same data.
const char* kComments = "[2:Benz_a_ene_1]\r\nComment=OK\r\n";

class ValueRules : public ::testing::Test {
  protected:
    // S1 has everything, S2 has results but neither PRE_POST.INI nor DATA.MS, and S3 has no files
    // at all. S4 has a PRE_POST.INI in which the vial and the sample amount are not numbers and
    // the multiplier is 0, while its level is usable. googletest builds a new fixture for every
    // test, so a test may change formats or comments without affecting the next.
    void SetUp() override {
        // Init fills the catalogue that the lookups by name and by type search, so it has to come
        // before them.
        columns.Init();
        files["S1"] = &fixture.AddFolder("S1", {true, test::FullPrePost(), kComments});
        files["S2"] = &fixture.AddFolder("S2", {true, "", "", false, false});
        files["S3"] = &fixture.AddFolder("S3", {false, "", "", false, false});
        files["S4"] = &fixture.AddFolder(
            "S4", {true,
                   "[Sequence]\r\nLevel_ID=2\r\nALS_Bottle=abc\r\n[POSTRUN]\r\nMultiplier=0\r\n"
                   "SampleAmount=x\r\n",
                   "", true, false});
    }

    // An unknown column is reported and then gives "?", which matches no expected text, so the
    // table goes on with its next row instead of dereferencing null. An unknown folder name throws
    // from at() rather than adding a null file to the map.
    std::string Text(const std::string& folder, const std::string& column, int compound) {
        const TColumn* c = columns.FindByName(column);
        EXPECT_NE(c, nullptr) << column;
        return c ? c->Formatted(TDataCompound{files.at(folder), compound}) : "?";
    }

    ColumnFixture fixture;
    TColumns columns;
    // Holds only the addresses of the files AddFolder returned. Being declared after the fixture,
    // the map is destroyed before it.
    std::map<std::string, TDataFile*> files;
};

struct Case {
    const char* folder;
    const char* column;
    // Zero-based index of the results record, or -1 for a cell of a sample column.
    int compound;
    // The exact text after the column's format is applied; "" means the cell must be empty, which
    // differs from a shown zero such as "0.0000".
    const char* text;
};

TEST_F(ValueRules, SampleColumns) {
    // Multiplier shows the order of its sources: 2.0000 from PRE_POST.INI in S1, 1.5000 from the
    // results file in S2, and 1.0000 in S3, which has neither. S4 names a multiplier of 0, and
    // that is shown as it stands.
    const Case cases[] = {
        {"S1", "DataFile", -1, "S1"},
        {"S1", "AcqTime", -1, "2009-03-05 14:22"},
        {"S1", "AcqSequence", -1, "VOCSEQ"},
        {"S1", "AcqMethod", -1, "VOCACQ"},
        {"S1", "AcqMethodPath", -1, "METHODS"}, // trailing separator dropped first
        {"S1", "Folder", -1, "run1"},
        {"S1", "Multiplier", -1, "2.0000"}, // PRE_POST.INI overrides the results file
        {"S1", "SampleAmount", -1, "50.0000"},
        {"S1", "QuantMethod", -1, "VOC"},
        {"S1", "Calibrated", -1, "2009-03-05 14:22"},
        {"S1", "SampleName", 0, "Sample One"}, // the compound index is ignored
        {"S1", "SampleInfo", -1, "some info"},
        {"S1", "SampleVial", -1, "12"},
        {"S1", "SampleType", -1, "Sample"},
        {"S1", "CalibLevel", -1, "3"}, // LevelId wins over Level_ID
        {"S1", "SampleReject", -1, "1"},
        {"S1", "SampleComment", -1, "looked at"},
        // Without PRE_POST.INI and DATA.MS.
        {"S2", "AcqTime", -1, ""},
        {"S2", "AcqSequence", -1, ""},
        {"S2", "AcqMethod", -1, ""},
        {"S2", "Folder", -1, ""},
        {"S2", "QuantMethod", -1, ""},
        {"S2", "Multiplier", -1, "1.5000"},
        {"S2", "SampleAmount", -1, "0.0000"},
        {"S2", "Calibrated", -1, "2009-03-05 14:22"},
        {"S2", "SampleName", -1, ""},
        {"S2", "SampleInfo", -1, ""},
        {"S2", "SampleVial", -1, ""},
        {"S2", "SampleType", -1, ""},
        {"S2", "CalibLevel", -1, ""},
        {"S2", "SampleReject", -1, ""},
        {"S2", "SampleComment", -1, ""},
        // Without any file.
        {"S3", "DataFile", -1, "S3"},
        {"S3", "Multiplier", -1, "1.0000"},
        {"S3", "SampleAmount", -1, "0.0000"},
        {"S3", "Calibrated", -1, ""},
        // Values that do not parse fall back; Level_ID alone is shown.
        {"S4", "Multiplier", -1, "0.0000"},
        {"S4", "SampleAmount", -1, "0.0000"},
        {"S4", "SampleVial", -1, ""},
        {"S4", "SampleReject", -1, ""},
        {"S4", "CalibLevel", -1, "2"},
    };
    for (const Case& c : cases) {
        // The expectation is not fatal, so one run reports every wrong row, each with its folder,
        // column and compound.
        EXPECT_EQ(Text(c.folder, c.column, c.compound), c.text)
            << c.folder << " " << c.column << " " << c.compound;
    }
    // Kept out of the table because the path is known only once the fixture has made its folder.
    EXPECT_EQ(Text("S1", "DataFilePath", -1), fixture.Folder());
}

TEST_F(ValueRules, CompoundColumns) {
    // For compound 1 of S1 the relative response is 5000 / 1000 = 5, and the response factor is 5
    // x 40 / 50 = 4, from the ISTD's concentration and the one expected at the sample's level.
    // Accuracy uses the plain concentration, not the final one: 2.5 / 50 is 5 %, hence a delta of
    // -95 %. Surrogate recovery does too: 2.5 / 5 is 50 %. Istd shows a one-based number, so "1"
    // means record 0.
    const Case cases[] = {
        // The internal standard.
        {"S1", "CompoundName", 0, "ISTD-d6"},
        {"S1", "PercentDeltaRetentionTime", 0, ""}, // 0 is hidden
        {"S1", "AccuracyRetentionTime", 0, "100.000"},
        {"S1", "RelativeRetentionTime", 0, ""},
        {"S1", "Index", 0, "1"},
        {"S1", "IsIstd", 0, "1"},
        {"S1", "Istd", 0, ""},
        {"S1", "FinalConcentration", 0, "40.000"}, // an ISTD keeps its plain concentration
        {"S1", "ExpectedConcentration", 0, "40.000"},
        {"S1", "AccuracyConcentration", 0, "100.00"},
        {"S1", "R2", 0, ""},
        {"S1", "KovatsIndex", 0, "800"},
        {"S1", "ReviewElseFinalConcentration", 0, "40.000"},
        // A compound linked to the ISTD.
        {"S1", "CompoundName", 1, "Benz[a]ene_1"},
        {"S1", "ExpRetentionTime", 1, "5.900"},
        {"S1", "CorrExpRetentionTime", 1, "5.833"},
        {"S1", "RetentionTime", 1, "6.000"},
        {"S1", "PercentDeltaRetentionTime", 1, "1.143"},
        {"S1", "AccuracyRetentionTime", 1, "101.143"},
        {"S1", "RelativeRetentionTime", 1, "1.2000"},
        {"S1", "IsIstd", 1, ""},
        {"S1", "Istd", 1, "1"},
        {"S1", "Response", 1, "5000"},
        {"S1", "IstdResponse", 1, "1000"},
        {"S1", "RelativeResponse", 1, "5.000000"},
        {"S1", "ResponseAsHeight", 1, "1"},
        {"S1", "Concentration", 1, "2.500"},
        {"S1", "FinalConcentration", 1, "10.000"}, // 2.5 x 2 / 50 x 100
        {"S1", "ExpectedConcentration", 1, "50.000"},
        {"S1", "ConcentrationUnits", 1, "ppb"},
        {"S1", "IstdConcentration", 1, "40.000"},
        {"S1", "AccuracyConcentration", 1, "5.00"},
        {"S1", "PercentDeltaConcentration", 1, "-95.00"},
        {"S1", "RelativeResponseFactor", 1, "4.0000"},
        {"S1", "QualifiedChemStation", 1, "2"},
        {"S1", "QValueChemStation", 1, "95"},
        {"S1", "QValue", 1, "100"},
        {"S1", "ManualIntegrated", 1, "1"},
        {"S1", "Deleted", 1, ""},
        {"S1", "CurveFit", 1, "6"},
        {"S1", "CurveWeighing", 1, "3"},
        {"S1", "CurveQdrTerm", 1, ""},
        {"S1", "CurveLinTerm", 1, "2.0000"},
        {"S1", "CurveConTerm", 1, "0.1000"},
        {"S1", "Rho", 1, "0.99912"},
        {"S1", "R2", 1, "0.42658"}, // the level whose ISTD concentration is 0.5 drops out
        {"S1", "SurrogateAmount", 1, "5.0000"},
        {"S1", "SurrogateRecovery", 1, "50.00"},
        {"S1", "MatrixSpikeAmount", 1, "2.0000"},
        {"S1", "MatrixAMDL", 1, "6.0000"},
        {"S1", "MatrixBMDL", 1, "10.0000"},
        {"S1", "SignalMin", 1, "11"},
        {"S1", "UserN9", 1, "18.0000"},
        {"S1", "UserA1", 1, "first"},
        {"S1", "UserA2", 1, ""},
        {"S1", "UserA3", 1, "third"},
        {"S1", "KovatsIndex", 1, "900"},
        {"S1", "Review", 1, "OK"},
        {"S1", "ReviewElseFinalConcentration", 1, "OK"},
        // A compound without ISTD.
        {"S1", "IsIstd", 2, ""}, // -1 is hidden
        {"S1", "Istd", 2, ""},
        {"S1", "RelativeRetentionTime", 2, ""},
        {"S1", "IstdConcentration", 2, ""},
        {"S1", "PercentDeltaRetentionTime", 2, ""},
        {"S1", "AccuracyConcentration", 2, ""}, // a concentration of 0 compares to nothing
        {"S1", "PercentDeltaConcentration", 2, ""},
        {"S1", "ExpectedConcentration", 2, "4.000"},
        {"S1", "CurveFit", 2, "Avg"},
        {"S1", "CurveWeighing", 2, "1/x"},
        {"S1", "R2", 2, "0.99573"},
        {"S1", "Deleted", 2, "1"},
        {"S1", "KovatsIndex", 2, "950"},
        // Beyond the results records.
        {"S1", "CompoundName", 3, ""},
        {"S1", "Response", 3, ""},
        {"S1", "Index", 3, ""},
        {"S1", "CurveFit", 3, ""},
        {"S1", "ReviewElseFinalConcentration", 3, ""},
        // Without PRE_POST.INI: the environment's multiplier, no sample level.
        {"S2", "FinalConcentration", 1, "3.750"},
        {"S2", "ExpectedConcentration", 1, ""},
        {"S2", "RelativeResponseFactor", 1, ""},
        {"S2", "KovatsIndex", 1, ""},
        {"S2", "Review", 1, ""},
        {"S2", "ReviewElseFinalConcentration", 1, "3.750"},
        // Without a results file every compound column is empty.
        {"S3", "CompoundName", 0, ""},
        {"S3", "Index", 0, ""},
        {"S3", "CurveFit", 0, ""},
        // A multiplier of 0 leaves the concentration unmultiplied.
        {"S4", "FinalConcentration", 1, "2.500"},
        {"S4", "ExpectedConcentration", 1, "20.000"},
    };
    // In S2 the final concentration is 2.5 x 1.5 = 3.75, as a sample amount of 0 takes no part in
    // the scaling. Its expected concentration and response factor are empty because both need the
    // sample's level. The level also explains why S4, at level 2, expects 20 where S1, at level 3,
    // expects 50.
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.folder, c.column, c.compound), c.text)
            << c.folder << " " << c.column << " " << c.compound;
    }
}

TEST_F(ValueRules, EveryColumnOfAMissingCompoundIsEmpty) {
    // Walking the whole catalogue means a compound column added later is covered without a change
    // here.
    for (const TColumn* column : columns.AllColumns) {
        // Sample columns are left out because they ignore the compound index and may rightly show
        // text for these addresses.
        if (column->ColumnSection == TColumnSection::csCompound) {
            // S1 has records 0 to 2, so index 3 is the first one past the end.
            EXPECT_EQ(column->Formatted(TDataCompound{files["S1"], 3}), "") << column->Name();
            EXPECT_EQ(column->Formatted(TDataCompound{files["S3"], 0}), "") << column->Name();
            // An address without a file must give an empty text too, so no compound column may use
            // the file pointer before checking it.
            EXPECT_EQ(column->Formatted(TDataCompound{nullptr, 0}), "") << column->Name();
        }
    }
}

TEST_F(ValueRules, AnIntegerPatternOnARealColumnShowsFormatErrorOnlyWhereThereIsAValue) {
    // Response is a real number, which "%d" cannot print; the mismatch must be caught and shown as
    // text instead of reaching a printf-style call.
    columns.Find(TGridColumnType::gcResponse)->Format = "%d";
    EXPECT_EQ(Text("S1", "Response", 1), "Format error");
    // Whether a cell is empty is decided before its format is looked at, so a bad pattern shows no
    // error in cells without a value.
    EXPECT_EQ(Text("S1", "Response", 2), ""); // hidden zero
    EXPECT_EQ(Text("S1", "Response", 3), ""); // missing
}

TEST_F(ValueRules, FinalRFallsBackToTheMainSetsFinalFormat) {
    TColumns main;
    main.Init();
    main.Find(TGridColumnType::gcFinalConcentration)->Format = "%.1f";
    columns.SetMainSet(&main);
    // The two sets get different patterns so that the result tells which one was used: 40 gives
    // "40.0" by the main set's and would give "40.00000" by this set's own.
    columns.Find(TGridColumnType::gcFinalConcentration)->Format = "%.5f";
    EXPECT_EQ(Text("S1", "ReviewElseFinalConcentration", 0), "40.0");
    // A review comment takes the place of the number, so neither pattern touches it.
    EXPECT_EQ(Text("S1", "ReviewElseFinalConcentration", 1), "OK");
}

TEST_F(ValueRules, CellAddressOperations) {
    const TDataCompound linked{files["S1"], 1};
    EXPECT_TRUE(linked.hasCompound());
    // The section name is the one-based record number, a colon and the compound name, with the
    // square brackets of "Benz[a]ene_1" turned into underscores, since brackets delimit an INI
    // section header. It has to agree with the header in kComments, or the review of this compound
    // would not be found.
    EXPECT_EQ(linked.CompoundNameForIniSection(), "2:Benz_a_ene_1");
    EXPECT_FALSE((TDataCompound{files["S1"], 3}).hasCompound());
    // -1 addresses a sample cell, which is valid for sample columns but has no compound.
    EXPECT_FALSE((TDataCompound{files["S1"], -1}).hasCompound());
    EXPECT_FALSE((TDataCompound{files["S3"], 0}).hasCompound());
    EXPECT_EQ((TDataCompound{files["S3"], 0}).CompoundNameForIniSection(), "");
    EXPECT_EQ((TDataCompound{files["S3"], 0}).Environment(), nullptr);
    // The environment comes from the results file and not from a compound, so S2 has one even at
    // index -1, while S3, without results, has none.
    EXPECT_NE((TDataCompound{files["S2"], -1}).Environment(), nullptr);
    EXPECT_EQ((TDataCompound{files["S2"], -1}).PrePost(), nullptr);
    EXPECT_EQ((TDataCompound{files["S2"], -1}).DataMs(), nullptr);
    EXPECT_NE((TDataCompound{files["S1"], -1}).DataMs(), nullptr);
    // Two addresses are equal only if both the file and the index agree; the two lines below
    // change one of them at a time.
    EXPECT_TRUE(linked.Equal(TDataCompound{files["S1"], 1}));
    EXPECT_FALSE(linked.Equal(TDataCompound{files["S1"], 2}));
    EXPECT_FALSE(linked.Equal(TDataCompound{files["S2"], 1}));
}

TEST_F(ValueRules, SetReviewWritesTheCommentFileAndShowsAtOnce) {
    const TDataCompound toluene{files["S1"], 2};
    EXPECT_TRUE(toluene.SetReview("redo"));
    // Read back with no refresh in between, so the value held in memory must follow the write.
    EXPECT_EQ(toluene.GetReview(), "redo");
    EXPECT_EQ(Text("S1", "ReviewElseFinalConcentration", 2), "redo");
    EXPECT_EQ((TDataCompound{files["S1"], 1}).GetReview(), "OK"); // the other section stays

    // A folder without a comment file gets one.
    const TDataCompound other{files["S4"], 0};
    EXPECT_TRUE(other.SetReview("fine"));
    EXPECT_EQ(other.GetReview(), "fine");
    // Reads the file itself, as GetReview alone would not prove that anything reached the disk.
    // The header carries number 1 for compound index 0.
    const std::string inf = test::ReadText(files["S4"]->FileName + "/VOC.inf");
    EXPECT_NE(inf.find("[1:ISTD-d6]"), std::string::npos);

    // Without a compound nothing is written.
    EXPECT_FALSE((TDataCompound{files["S4"], 7}).SetReview("x"));
    // Comparing the whole text shows that the refused call neither added a section nor rewrote the
    // file.
    EXPECT_EQ(test::ReadText(files["S4"]->FileName + "/VOC.inf"), inf);
}

} // namespace
} // namespace sorvane

namespace sorvane {
namespace {

TEST_F(ValueRules, ValueMarkColours) {
    TReviewList marks;
    // The mark is in lower case and the review of compound 1 reads "OK", so the match must ignore
    // case for the Review rows below to get this colour.
    marks.Add({"ok", RGB(1, 2, 3)});
    // Serves both as the last argument of ValueMarkColor and as the expected result for cells that
    // get no mark.
    const std::optional<TColor> none;
    const TColor red = RGB(255, 0, 0);
    const TColor lime = RGB(0, 255, 0);
    struct ColourCase {
        const char* column;
        int compound;
        std::optional<TColor> colour;
    };
    // Compounds 0 and 1 are opposites: the first is marked red in the qualifier columns for
    // lacking both a manual integration and a qualified peak, the second is marked lime in
    // ManualIntegrated and has no mark in QualifiedChemStation. A review colours its own column
    // and the one that shows it in place of the concentration.
    const ColourCase cases[] = {
        {"QualifiedChemStation", 0, red}, // not integrated manually, no peak qualified
        {"Qualified", 0, red},
        {"QualifiedChemStation", 1, none}, // integrated manually
        {"ManualIntegrated", 1, lime},     // manually, qualified by its qualifiers
        {"ManualIntegrated", 0, none},
        {"Deleted", 2, lime},
        {"Deleted", 1, none},
        {"Review", 1, RGB(1, 2, 3)},
        {"ReviewElseFinalConcentration", 1, RGB(1, 2, 3)},
        {"Review", 0, none},
        {"Qualified", 3, none}, // no results record
        {"Response", 1, none},
        {"Calibrated", -1, none}, // a data file outside a data set has no calibration check
    };
    for (const ColourCase& c : cases) {
        const TColumn* column = columns.FindByName(c.column);
        EXPECT_EQ(ValueMarkColor(*column, TDataCompound{files["S1"], c.compound}, &marks, none),
                  c.colour)
            << c.column << " " << c.compound;
    }
}

} // namespace
} // namespace sorvane
