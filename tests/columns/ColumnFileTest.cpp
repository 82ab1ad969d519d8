// SPDX-License-Identifier: MIT
// Column configuration files: save, the two-pass load and what follows from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "columns/Columns.h"
#include "support/TestSupport.h"

namespace sorvane {
namespace {

using enum TGridColumnType;
using Names = std::vector<std::string>;

// Compares columns by name instead of by pointer, so lists taken from two different TColumns
// objects can be checked against each other.
Names NamesOf(const TColumnList& list) {
    Names names;
    for (const TColumn* c : list) {
        names.push_back(c->Name());
    }
    return names;
}

// Holds copies of the strings, so a snapshot stays as it was when the set changes later. The
// entries of captions and formats run parallel to those of all: index i is the same column in the
// three.
struct Snapshot {
    Names all, captions, formats, dataFixed, chromFixed, dataSample, compound, output;
};

Snapshot Take(const TColumns& set) {
    // The initialisers follow the declaration order of Snapshot. The two empty ones stand for
    // captions and formats, which the loop below fills in the order of AllColumns; a new field
    // must be put at the same place in both.
    Snapshot s{NamesOf(set.AllColumns),
               {},
               {},
               NamesOf(set.DataFixedColumns),
               NamesOf(set.ChromFixedColumns),
               NamesOf(set.DataSampleColumns),
               NamesOf(set.CompoundColumns),
               NamesOf(set.OutputColumns)};
    for (const TColumn* c : set.AllColumns) {
        s.captions.push_back(c->Caption);
        s.formats.push_back(c->Format);
    }
    return s;
}

// Uses EXPECT rather than ASSERT, so a difference in one list does not hide differences in the
// others.
void ExpectSame(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.all, b.all);
    EXPECT_EQ(a.captions, b.captions);
    EXPECT_EQ(a.formats, b.formats);
    EXPECT_EQ(a.dataFixed, b.dataFixed);
    EXPECT_EQ(a.chromFixed, b.chromFixed);
    EXPECT_EQ(a.dataSample, b.dataSample);
    EXPECT_EQ(a.compound, b.compound);
    EXPECT_EQ(a.output, b.output);
}

// A file keeps only membership: the selections come back in catalogue order, the order the
// column editor gives them when it saves.
void SortSelectionsInCatalogueOrder(TColumns& set) {
    for (TColumnList* list : {&set.DataFixedColumns, &set.ChromFixedColumns, &set.DataSampleColumns,
                              &set.CompoundColumns, &set.OutputColumns}) {
        // The members are copied before the list is cleared, because the same list is then
        // refilled.
        std::vector<TColumn*> members(list->begin(), list->end());
        list->Clear();
        // Walking AllColumns gives the refilled list its order. In the first test R2 is appended
        // to CompoundColumns but stands at index 0 of AllColumns, so it comes out first. A column
        // listed twice would come back once.
        for (TColumn* column : set.AllColumns) {
            if (std::find(members.begin(), members.end(), column) != members.end()) {
                list->Add(column);
            }
        }
    }
}

// Returns the set it was given so that a load can stand inside Take(...). The expected argument is
// the result LoadFromFile should report; a mismatch is recorded and the test goes on.
TColumns& Loaded(TColumns& set, const std::string& path, bool expected = true) {
    EXPECT_EQ(set.LoadFromFile(path), expected);
    return set;
}

TEST(ColumnFile, SaveAndLoadReproduceTheConfiguration) {
    test::ScratchDir dir;
    TColumns set;
    set.Init();
    // One move to the front and one to the middle make the order of AllColumns differ from the
    // built-in one, so a load that ignored the order of the sections would fail the comparison.
    set.AllColumns.Move(set.AllColumns.Find(gcR2), 0);
    set.AllColumns.Move(set.AllColumns.Find(gcDataFile), 40);
    set.Find(gcResponse)->Caption = "Area";
    set.Find(gcResponse)->Format = "%.2f";
    set.Find(gcSampleComment)->Caption = "";
    set.DataFixedColumns.Add(gcSampleName);
    set.ChromFixedColumns.Clear();
    set.DataSampleColumns.Remove(set.Find(gcCalibrated));
    set.CompoundColumns.Add(gcR2);
    set.OutputColumns.Clear();
    set.OutputColumns.Add(gcR2);
    set.OutputColumns.Add(gcDataFile);
    // Needed before the comparison: the additions above went to the lists in another order than
    // AllColumns has, and the file cannot bring that order back.
    SortSelectionsInCatalogueOrder(set);
    const std::string path = dir / "mine.col";
    set.SaveToFile(path);
    EXPECT_EQ(set.FileName, path);

    TColumns again;
    ExpectSame(Take(Loaded(again, path)), Take(set));
    EXPECT_EQ(again.FileName, path);
}

TEST(ColumnFile, SectionsHoldTheEightKeysInOrder) {
    test::ScratchDir dir;
    TColumns set;
    set.Init();
    set.SaveToFile(dir / "d.col");
    const std::string text = test::ReadText(dir / "d.col");
    // The text before "[1]" is the whole first section, so this pins the keys, their order, the
    // line ends and the 1 or 0 of each selection exactly.
    EXPECT_EQ(text.substr(0, text.find("[1]")),
              "[0]\r\nName=DataFile\r\nCaption=File\r\nFormat=%s\r\nDataFixedColumns=1\r\n"
              "ChromFixedColumns=1\r\nDataSampleColumns=0\r\nCompoundColumns=0\r\n"
              "OutputColumns=0\r\n");
    EXPECT_NE(text.find("[80]\r\nName=ReviewElseFinalConcentration\r\nCaption=FinalR\r\n"),
              std::string::npos);
}

TEST(ColumnFile, AFileNamingOnlySampleNameKeepsTheOtherDefaults) {
    test::ScratchDir dir;
    test::WriteText(dir / "n.col", "[0]\r\nName=SampleName\r\nDataSampleColumns=1\r\n");
    TColumns set;
    Loaded(set, dir / "n.col");
    EXPECT_EQ(NamesOf(set.DataFixedColumns), Names{"DataFile"});
    EXPECT_EQ(NamesOf(set.ChromFixedColumns), Names{"DataFile"});
    // SampleName stands last here although it leads AllColumns: a selection does not take its
    // order from AllColumns when a file is loaded, which is why the round-trip tests sort first.
    EXPECT_EQ(NamesOf(set.DataSampleColumns),
              (Names{"AcqTime", "Calibrated", "CalibLevel", "SampleType", "SampleComment",
                     "SampleReject", "SampleName"}));
    EXPECT_EQ(set.CompoundColumns.Count(), 8);
    // The file names SampleName without an OutputColumns key: it leaves the exports.
    EXPECT_EQ(NamesOf(set.OutputColumns),
              (Names{"CompoundName", "FinalConcentration", "ReviewElseFinalConcentration"}));
    // A column named in the file moves to the front, and DataFile, first by default, shifts from
    // index 0 to 1.
    EXPECT_EQ(set.AllColumns[0]->Name(), "SampleName");
    EXPECT_EQ(set.AllColumns[1]->Name(), "DataFile");
    EXPECT_EQ(set.AllColumns[12]->Name(), "SampleInfo"); // the rest keep catalogue order
}

TEST(ColumnFile, AllKeysZeroRemovesADefaultMemberFromEverySelection) {
    test::ScratchDir dir;
    // The lines here end in a bare line feed, unlike those SaveToFile writes, so the test also
    // covers reading such files.
    test::WriteText(dir / "z.col", "[0]\nName=DataFile\nDataFixedColumns=0\nChromFixedColumns=0\n"
                                   "DataSampleColumns=0\nCompoundColumns=0\nOutputColumns=0\n"
                                   "[1]\nName=Response\nCompoundColumns=0\n");
    TColumns set;
    Loaded(set, dir / "z.col");
    EXPECT_EQ(set.DataFixedColumns.Count(), 0);
    EXPECT_EQ(set.ChromFixedColumns.Count(), 0);
    EXPECT_EQ(set.CompoundColumns.Find(gcResponse), -1);
    // The eight default members less Response leave seven; the zero for DataFile takes nothing
    // away here.
    EXPECT_EQ(set.CompoundColumns.Count(), 7);
    EXPECT_EQ(set.AllColumns[1]->Name(), "Response");
}

TEST(ColumnFile, SavingOverALargerFileKeepsItsSurplusSections) {
    test::ScratchDir dir;
    const std::string path = dir / "big.col";
    // With 82 columns a save writes sections 0 to 81. Section 3 is therefore overwritten and 85
    // lies beyond the last one written. Width is a key the save does not write.
    test::WriteText(path, "[3]\r\nName=Old\r\nWidth=50\r\n[85]\r\nName=FutureColumn\r\n"
                          "Caption=Future\r\n[Editor]\r\nLast=1\r\n");
    TColumns set;
    set.Init();
    SortSelectionsInCatalogueOrder(set);
    set.SaveToFile(path);
    const std::string text = test::ReadText(path);
    EXPECT_NE(text.find("[85]\r\nName=FutureColumn\r\nCaption=Future\r\n"), std::string::npos);
    EXPECT_NE(text.find("[Editor]\r\nLast=1\r\n"), std::string::npos);
    // Section 3 now names the column at index 3, AcqSequence in place of Old, while the unknown
    // key Width stays behind it.
    EXPECT_NE(text.find("Name=AcqSequence\r\nWidth=50\r\n"), std::string::npos);
    TColumns again;
    ExpectSame(Take(Loaded(again, path)), Take(set)); // section 85 names no column
}

TEST(ColumnFile, GarbageAndHostilePatternsLoad) {
    test::ScratchDir dir;
    // Each numbered section brings its own kind of bad input: an unknown name, selection values
    // that are not 0 or 1, and patterns that do not fit a single value of the column's type.
    test::WriteText(dir / "g.col",
                    "garbage line\r\n[0]\r\nName=NoSuchColumn\r\nDataFixedColumns=1\r\n"
                    "[1]\r\nName=response\r\nFormat=%n\r\nOutputColumns=yes\r\n"
                    "CompoundColumns=-3\r\n[2]\r\nName=Concentration\r\nFormat=%s%s\r\n"
                    "[3]\r\nName=Rho\r\nFormat=%999999d\r\n[4]\r\nName=SampleName\r\n"
                    "Format=%ls\r\nCaption=\xff\xfe\r\n[5]\r\nName=\r\n[x]\r\nName=R2\r\n");
    TColumns set;
    Loaded(set, dir / "g.col");
    // Unknown names neither add a column nor cost one.
    EXPECT_EQ(set.AllColumns.Count(), 82);
    // Section 0 names no known column and takes no place, so Response from section 1 leads.
    EXPECT_EQ(set.AllColumns[0]->Name(), "Response");    // names compare ignoring case
    EXPECT_EQ(set.OutputColumns.Find(gcResponse), -1);   // "yes" is no integer
    EXPECT_NE(set.CompoundColumns.Find(gcResponse), -1); // -3 is non-zero
    EXPECT_EQ(set.Find(gcR2), set.AllColumns[set.AllColumns.Find(gcR2)]);
    EXPECT_EQ(NamesOf(set.DataFixedColumns), Names{"DataFile"});
    EXPECT_EQ(set.Find(gcSampleName)->Caption, "\xc3\xbf\xc3\xbe"); // ANSI text read as such
    // These three carry %n, %s%s and %999999d. The stub function supplies a plain 2.0, so the
    // pattern alone is what makes Formatted return the error text.
    for (auto type : {gcResponse, gcConcentration, gcRho}) {
        TColumn* column = set.Find(type);
        column->DblFunc = TDblFunc([](const TDataCompound&) { return 2.0; });
        EXPECT_EQ(column->Formatted(TDataCompound{}), "Format error") << column->Name();
    }
    // The same check for a text column: %ls expects a wide string, while the value is a narrow
    // one.
    TColumn* name = set.Find(gcSampleName);
    name->StrFunc = TStrFunc([](const TDataCompound&) { return std::string("x"); });
    EXPECT_EQ(name->Formatted(TDataCompound{}), "Format error");
}

TEST(ColumnFile, AMissingFileReportsAndLoadsTheDefaults) {
    test::ScratchDir dir;
    TColumns set;
    std::vector<std::string> messages;
    // Set before the load, so that the message lands in the vector where it can be compared.
    set.ShowMessage = [&](const std::string& m) { messages.push_back(m); };
    set.Init();
    // A change made beforehand shows that the failed load really puts the defaults back instead of
    // leaving the set as it was.
    set.Find(gcResponse)->Caption = "changed";
    const std::string path = dir / "gone.col";
    Loaded(set, path, false);
    EXPECT_EQ(messages, Names{"Can not find column configuration file\n\n" + path});
    EXPECT_EQ(set.FileName, "");
    TColumns defaults;
    defaults.Init();
    ExpectSame(Take(set), Take(defaults));

    // Drops the message of the first load, so that the check below sees what the second one
    // reports.
    messages.clear();
    Loaded(set, "");
    EXPECT_TRUE(messages.empty());
    ExpectSame(Take(set), Take(defaults));
}

TEST(ColumnFile, TheDefaultConfigurationLivesInTheSettingsFolder) {
    test::ScratchDir dir;
#ifdef _WIN32
    ::_putenv_s("SORVANE_SETTINGS_DIR", dir.str().c_str());
    const std::string path = TColumns::DefaultFileName();
    ::_putenv_s("SORVANE_SETTINGS_DIR", "");
#else
    ::setenv("SORVANE_SETTINGS_DIR", dir.str().c_str(), 1);
    // The path is read while the variable is set; the variable is removed straight afterwards so
    // that later tests in this process do not pick up the scratch folder.
    const std::string path = TColumns::DefaultFileName();
    ::unsetenv("SORVANE_SETTINGS_DIR");
#endif
    EXPECT_EQ(path.substr(0, dir.str().size()), dir.str());
    // "Default.col" has 11 characters. A shorter path would make the subtraction wrap around and
    // substr throw.
    EXPECT_EQ(path.substr(path.size() - 11), "Default.col");
}

} // namespace
} // namespace sorvane
