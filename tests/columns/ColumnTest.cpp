// SPDX-License-Identifier: MIT
// The column mechanics on values given by test getters: cell texts, sort order, workbook cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "model/DataFile.h"
#include "model/Review.h"

namespace sorvane {
namespace {

using enum TGridColumnType;
using enum TColumnSection;
using enum TAlignment;

// Gives columns fixed values so that texts, order and workbook output can be checked without
// loading a data file. A test builds a column with MakeColumn, and At makes the address whose
// compound index picks one of the values; the same addresses go to Formatted, Compare and
// SetXlsCell. Order is checked directly and through the sort keys of KeyOrder, because both must
// agree. Tests that need compound names, review marks or a decimal separator set the column's
// Columns pointer before using it. RecordingSink serves as the workbook and keeps what is written.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A column whose getter returns `values[iCompound]` (the address's compound index picks the
// value, so one column serves several cells).
template <class Getter, class T>
TColumn MakeColumn(TGridColumnType type, const std::string& format, bool hide,
                   std::vector<T> values) {
    // One hide argument fills both hide parameters, so a row with hide on expects an empty text
    // for 0 and for -1 alike.
    return TColumn(type, csCompound, "C", format, hide, hide, taRightJustify, "",
                   Getter([values](const TDataCompound& dc) {
                       // The lambda owns a copy of the list, so the column can outlive the
                       // argument. An index outside the list, negative ones included, makes at()
                       // throw.
                       return values.at(static_cast<std::size_t>(dc.iCompound));
                   }));
}

TDataCompound At(int i) {
    return TDataCompound{nullptr, i};
}

struct RealCase {
    double value;
    const char* format;
    bool hide;
    const char* text;
};

// Hiding applies to zero and negative values, while a missing value is empty whatever the flag
// says. With %n or %s, C's printf would treat the double as a pointer, so such patterns must end
// in the error text.
TEST(ColumnFormatted, RealValues) {
    const RealCase cases[] = {
        {1.23456, "%.3f", true, "1.235"},
        {kInf, "%.3f", true, ""},
        {kNaN, "%.3f", false, ""},
        {0.0, "%.3f", true, ""},
        {0.0, "%.3f", false, "0.000"},
        {-1.0, "%.1f", true, ""},
        {-1.0, "%.1f", false, "-1.0"},
        {2.5, "%d", true, "Format error"}, // a real with an integer pattern
        {kInf, "%d", true, ""},            // the pattern is not applied to a missing value
        {2.5, "%s", true, "Format error"},
        {2.5, "%n", true, "Format error"},
        {2.5, "%s%s", true, "Format error"},
        {2.5, "%999999d", true, "Format error"},
        {2.5, "%ls", true, "Format error"},
        {2.5, "RT %.2f min", true, "RT 2.50 min"},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        const TColumn column =
            MakeColumn<TDblFunc>(gcResponse, c.format, c.hide, std::vector<double>{c.value});
        EXPECT_EQ(column.Formatted(At(0)), c.text);
    }
}

struct IntCase {
    std::int32_t value;
    const char* format;
    bool hide;
    const char* text;
};

TEST(ColumnFormatted, IntegerValues) {
    const IntCase cases[] = {
        {7, "%d", true, "7"},
        {kMissingInt, "%d", false, ""},
        {0, "%d", true, ""},
        {0, "%d", false, "0"},
        {-1, "%d", true, ""},
        {-1, "%d", false, "-1"},
        {3, "%.3f", true, "Format error"},
        {3, "%n", true, "Format error"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        const TColumn column =
            MakeColumn<TIntFunc>(gcQValue, c.format, c.hide, std::vector<std::int32_t>{c.value});
        EXPECT_EQ(column.Formatted(At(0)), c.text);
    }
}

// An empty text is a value and not a missing one: "" through "[%s]" gives "[]", where a missing
// number would give nothing at all.
TEST(ColumnFormatted, TextsAlwaysGoThroughThePattern) {
    const TColumn column =
        MakeColumn<TStrFunc>(gcUserA1, "[%s]", true, std::vector<std::string>{"", "0", "x"});
    EXPECT_EQ(column.Formatted(At(0)), "[]");
    EXPECT_EQ(column.Formatted(At(1)), "[0]"); // hide flags do not apply to texts
    const TColumn hostile =
        MakeColumn<TStrFunc>(gcUserA1, "%s%s", false, std::vector<std::string>{"x"});
    EXPECT_EQ(hostile.Formatted(At(0)), "Format error");
}

TEST(ColumnFormatted, DateTimes) {
    const TDateTime t = *platform::TryEncodeDateTime({2009, 3, 5, 14, 22, 31, 0});
    const TColumn column =
        MakeColumn<TDtmFunc>(gcAcqTime, "yyyy-mm-dd hh:nn", false, std::vector<TDateTime>{0.0, t});
    // A date of 0.0 counts as missing at the column level, although FormatDateTime itself would
    // print it as a day in 1899.
    EXPECT_EQ(column.Formatted(At(0)), "");
    EXPECT_EQ(column.Formatted(At(1)), "2009-03-05 14:22");
}

TEST(ColumnFormatted, AFailingGetterShowsFormatError) {
    // The return type is spelled out because a lambda that only throws would be deduced as void
    // and would not fit a getter that yields a double.
    const TColumn column(
        gcResponse, csCompound, "C", "%.1f", true, true, taRightJustify, "",
        TDblFunc([](const TDataCompound&) -> double { throw std::runtime_error("broken"); }));
    EXPECT_EQ(column.Formatted(At(0)), "Format error");
}

TEST(ColumnFormatted, UsesTheRegionalDecimalSeparatorOfTheMainSet) {
    TColumns main;
    main.Regional.decimalSeparator = ',';
    TColumns own;
    // Only main gets a comma and own keeps its default, so the comma in "1,50" must have come
    // through this link.
    own.SetMainSet(&main);
    TColumn column = MakeColumn<TDblFunc>(gcResponse, "%.2f", true, std::vector<double>{1.5});
    column.Columns = &own;
    EXPECT_EQ(column.Formatted(At(0)), "1,50");
}

// The order of cells l and r through the data set's sort keys, which must equal Compare's.
int KeyOrder(const TColumn& column, int l, int r) {
    TLog log;
    TDataFile file("/d/A.D", nullptr, log);
    TSortKey a;
    TSortKey b;
    EXPECT_TRUE(column.SortKey(file, l, a));
    EXPECT_TRUE(column.SortKey(file, r, b));
    return column.CompareKeys(a, b);
}

struct CompareCase {
    double l;
    double r;
    int sign;
};

int SignOf(int v) {
    return (v > 0) - (v < 0);
}

// Two missing values must compare equal, which a subtraction could not deliver, since infinity
// minus infinity is NaN and has no sign.
TEST(ColumnCompare, RealsBySignMissingLast) {
    const CompareCase cases[] = {
        {1.0, 2.0, -1},  {2.0, 1.0, 1},   {1.0, 1.0, 0},       {kInf, 1.0, 1},
        {1.0, kInf, -1}, {kInf, kInf, 0}, {-1e300, 1e300, -1},
    };
    for (const CompareCase& c : cases) {
        const TColumn column =
            MakeColumn<TDblFunc>(gcResponse, "%f", true, std::vector<double>{c.l, c.r});
        EXPECT_EQ(column.Compare(At(0), At(1)), c.sign) << c.l << " vs " << c.r;
        EXPECT_EQ(KeyOrder(column, 0, 1), c.sign) << c.l << " vs " << c.r;
    }
}

TEST(ColumnCompare, IntegersAndDateTimesMissingLast) {
    const TColumn ints = MakeColumn<TIntFunc>(
        gcIndex, "%d", true, std::vector<std::int32_t>{kMissingInt, 5, -2147483647 - 1});
    EXPECT_GT(ints.Compare(At(0), At(1)), 0);
    // Taking the difference would go wrong here: the lowest integer minus 5 leaves the 32-bit
    // range and would typically wrap to 2147483643, a positive number.
    EXPECT_LT(ints.Compare(At(2), At(1)), 0); // no overflow at the extremes
    EXPECT_GT(ints.Compare(At(0), At(2)), 0);
    EXPECT_GT(KeyOrder(ints, 0, 1), 0);
    EXPECT_LT(KeyOrder(ints, 2, 1), 0);

    // 0.0 is the smallest of the three numbers but means missing, so it must sort last and not
    // first.
    const TColumn dates = MakeColumn<TDtmFunc>(gcAcqTime, "yyyy", false,
                                               std::vector<TDateTime>{0.0, 40000.5, 39000.0});
    EXPECT_GT(dates.Compare(At(0), At(1)), 0);
    EXPECT_LT(dates.Compare(At(1), At(0)), 0);
    EXPECT_EQ(dates.Compare(At(0), At(0)), 0);
    EXPECT_GT(dates.Compare(At(1), At(2)), 0);
    EXPECT_GT(KeyOrder(dates, 0, 1), 0);
    EXPECT_LT(KeyOrder(dates, 1, 0), 0);
    EXPECT_EQ(KeyOrder(dates, 0, 0), 0);
    EXPECT_GT(KeyOrder(dates, 1, 2), 0);
}

struct TextCase {
    const char* l;
    const char* r;
    int sign;
};

// Letters are folded to upper case, which puts "_" (0x5F) after "Z" (0x5A) and so after "z";
// folding to lower case would put it before "z" (0x7A). Accented letters are not folded. Digits
// compare one by one, so "Sample2" follows "sample10" because 2 is above 1.
TEST(ColumnCompare, TextsIgnoreOnlyAsciiCase) {
    const TextCase cases[] = {
        {"b", "B", 0}, {"abc", "ABD", -1},          {"_", "Z", 1},
        {"_", "z", 1}, {"ab", "abc", -1},           {"", "a", -1},
        {"a", "", 1},  {"\xc3\xa9", "\xc3\x89", 1}, {"Sample2", "sample10", 1},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(SignOf(CompareTextUpperAscii(c.l, c.r)), c.sign) << c.l << " vs " << c.r;
        const TColumn column =
            MakeColumn<TStrFunc>(gcSampleName, "%s", false, std::vector<std::string>{c.l, c.r});
        EXPECT_EQ(SignOf(column.Compare(At(0), At(1))), c.sign);
        // Unlike the two checks above, this one uses the key comparison without SignOf, so
        // CompareKeys must return exactly -1, 0 or 1 for texts.
        EXPECT_EQ(KeyOrder(column, 0, 1), c.sign) << c.l << " vs " << c.r;
    }
}

// A comparison of the UTF-8 bytes would give the opposite order, since 0xEF is below 0xF0.
TEST(ColumnCompare, UsesUtf16CodeUnits) {
    // U+FF21 (one UTF-16 unit) sorts after U+10000 (a surrogate pair starting 0xD800), although
    // its code point is smaller.
    EXPECT_GT(CompareTextUpperAscii("\xef\xbc\xa1", "\xf0\x90\x80\x80"), 0);
}

TEST(SumPartners, FamiliesOfUnderscoreOneCompounds) {
    const std::vector<std::string> names = {"PCB 28_1", "PCB 28_2", "pcb 28_3", "PCB 28_10",
                                            "PCB 52_1", "X_1 ",     "PCB 28_9", "_1",
                                            "_2",       "PCB 28_A"};
    // The base name is matched without regard to case, which lets "pcb 28_3" in. The suffix must
    // be one digit, so "PCB 28_10" and "PCB 28_A" stay out. The compound asked about is not in its
    // own list.
    EXPECT_EQ(SumPartners(names, 0), (std::vector<int>{1, 2, 6}));
    EXPECT_TRUE(SumPartners(names, 1).empty()); // only "_1" compounds have partners
    EXPECT_TRUE(SumPartners(names, 4).empty()); // a family of one
    EXPECT_TRUE(SumPartners(names, 5).empty()); // "_1" followed by a blank
    EXPECT_TRUE(SumPartners(names, 7).empty()); // an empty base name matches nothing
    EXPECT_TRUE(SumPartners(names, -1).empty());
    EXPECT_TRUE(SumPartners(names, 99).empty());
}

// A workbook that records what it is given, keyed by "column,row".
class RecordingSink : public TXlsSink {
  public:
    // The prefix tells which setter wrote the cell: s text, r real, i integer, d date and time.
    // The setters' first argument is not recorded.
    std::map<std::string, std::string> cells;
    std::map<std::string, int> fills;
    std::vector<TColor> looked;

    static std::string Key(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }
    void SetText(int, int c, int r, const std::string& v) override { cells[Key(c, r)] = "s:" + v; }
    void SetReal(int, int c, int r, double v) override {
        cells[Key(c, r)] = "r:" + std::to_string(v);
    }
    void SetInteger(int, int c, int r, std::int32_t v) override {
        cells[Key(c, r)] = "i:" + std::to_string(v);
    }
    void SetDateTime(int, int c, int r, TDateTime v) override {
        cells[Key(c, r)] = "d:" + std::to_string(v);
    }
    int NearestPaletteColor(TColor colour) override {
        looked.push_back(colour);
        return 42;
    }
    void SetFillColor(int, int c, int r, int index) override { fills[Key(c, r)] = index; }
};

TEST(ColumnXls, SumBlocksAddThePartnersOfResponseConcAndFinal) {
    TColumns main;
    main.CompoundNames = {"PCB 28_1", "PCB 28_2", "Other", "pcb 28_3"};
    TColumns exportSet;
    exportSet.SetMainSet(&main);
    // Index 2 belongs to "Other", so the family adds up to 1.5 + 2.0 + 4.0 = 7.5 without the
    // 100.0.
    const std::vector<double> values{1.5, 2.0, 100.0, 4.0};
    for (auto type : {gcResponse, gcConcentration, gcFinalConcentration, gcIstdResponse}) {
        TColumn column = MakeColumn<TDblFunc>(type, "%.0f", true, values);
        column.Columns = &exportSet;
        RecordingSink sink;
        // With 1 as the second argument the partners are added, with 2 the compound's own value is
        // written. The cell gets 7.5 unrounded, so the %.0f pattern does not touch it.
        column.SetXlsCell(At(0), 1, sink, 0, 3, 2);
        column.SetXlsCell(At(0), 2, sink, 0, 4, 2);
        const bool sums = type != gcIstdResponse;
        EXPECT_EQ(sink.cells["3,2"], sums ? "r:7.500000" : "r:1.500000");
        EXPECT_EQ(sink.cells["4,2"], "r:1.500000");
    }
}

TEST(ColumnXls, MissingOrHiddenValuesLeaveTheCellEmpty) {
    TColumns main;
    main.CompoundNames = {"A_1", "A_2", "B"};
    TColumn response =
        MakeColumn<TDblFunc>(gcResponse, "%.0f", true, std::vector<double>{5.0, kInf, 0.0});
    response.Columns = &main;
    RecordingSink sink;
    response.SetXlsCell(At(0), 1, sink, 0, 0, 0); // a partner is missing: the sum is missing
    response.SetXlsCell(At(2), 2, sink, 0, 1, 0); // hidden zero
    response.SetXlsCell(At(0), 2, sink, 0, 2, 0);
    EXPECT_EQ(sink.cells.count("0,0"), 0u);
    EXPECT_EQ(sink.cells.count("1,0"), 0u);
    EXPECT_EQ(sink.cells["2,0"], "r:5.000000");

    const TColumn ints =
        MakeColumn<TIntFunc>(gcQValue, "%d", true, std::vector<std::int32_t>{kMissingInt, -1, 9});
    const TColumn dates =
        MakeColumn<TDtmFunc>(gcAcqTime, "yyyy", false, std::vector<TDateTime>{0.0, 2.0, 3.0});
    RecordingSink other;
    for (int i = 0; i < 3; ++i) {
        ints.SetXlsCell(At(i), 2, other, 0, i, 1);
        dates.SetXlsCell(At(i), 2, other, 0, i, 2);
    }
    EXPECT_EQ(other.cells.count("0,1") + other.cells.count("1,1"), 0u);
    EXPECT_EQ(other.cells["2,1"], "i:9");
    EXPECT_EQ(other.cells.count("0,2"), 0u);
    EXPECT_EQ(other.cells["1,2"], "d:2.000000");
}

TEST(ColumnXls, TextsAreAlwaysWrittenAndReviewTextsTakeTheMarkColour) {
    TReviewList marks;
    // The mark is "OK" and the text is "ok", so the match must ignore case. "redo" is a known mark
    // without a colour and must cause neither a fill nor a palette lookup.
    marks.Add({"OK", RGB(255, 165, 0)});
    marks.Add({"redo", std::nullopt});
    TColumns main;
    main.ReviewList = &marks;
    const std::vector<std::string> texts{"", "ok", "redo", "other"};
    for (auto type : {gcReview, gcReviewElseFinalConcentration, gcUserA1}) {
        TColumn column = MakeColumn<TStrFunc>(type, "%s", false, texts);
        column.Columns = &main;
        RecordingSink sink;
        for (int i = 0; i < 4; ++i) {
            column.SetXlsCell(At(i), 2, sink, 0, i, 0);
        }
        EXPECT_EQ(sink.cells["0,0"], "s:");
        EXPECT_EQ(sink.cells["1,0"], "s:ok");
        const bool coloured = type != gcUserA1;
        EXPECT_EQ(sink.fills.size(), coloured ? 1u : 0u);
        if (coloured) {
            EXPECT_EQ(sink.fills["1,0"], 42);
            ASSERT_EQ(sink.looked.size(), 1u);
            EXPECT_EQ(sink.looked[0], RGB(255, 165, 0));
        }
    }
}

} // namespace
} // namespace sorvane
