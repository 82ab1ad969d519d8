// SPDX-License-Identifier: MIT
#include "datafolder/XFKovatsMac.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sorvane {
namespace {

// In the shape of the macro ChemStation writes: spaces around '=', quoted texts, CR LF.
const char* const kKovats = "! retention index calibration\r\n"
                            "IK = 8\r\n"
                            "maxC = 10\r\n"
                            "RCT[8] = 5.0\r\n"
                            "RCT[9] = 6.0\r\n"
                            "RCT[10] = 8.0\r\n"
                            "Mycolumn$ = \"  DB-5MS \"\r\n"
                            "Typenumber = 2\r\n"
                            "Creation_date$ = \"27 Jan 2011 10:58 pm\"\r\n";

// The text becomes one entry per line, and the getters read their values from these. Blanks around
// '=' and the quotes are dropped, but blanks inside the quotes stay in the entry and are trimmed
// only by ColumnPhase. An index without a reference time, inside the table or beyond it, reads as
// 0.
TEST(KovatsMac, ParsesTheAssignments) {
    TXFKovatsMac k("KOVATS.MAC");
    k.Parse(kKovats);
    EXPECT_EQ(k.FirstRct(), 8);
    EXPECT_EQ(k.LastRct(), 10);
    EXPECT_DOUBLE_EQ(k.Rct(9), 6.0);
    EXPECT_DOUBLE_EQ(k.Rct(7), 0.0);
    EXPECT_DOUBLE_EQ(k.Rct(51), 0.0);
    EXPECT_EQ(k.ColumnPhase(), "DB-5MS");
    EXPECT_EQ(k.Typenumber(), 2);
    EXPECT_DOUBLE_EQ(k.Created(), *platform::TryEncodeDateTime({2011, 1, 27, 22, 58, 0, 0}));
    // The leading "!" line takes entry 0 and the eight assignments follow, which puts RCT[8] at 3
    // and Mycolumn$ at 6.
    ASSERT_EQ(k.obj().size(), 9u);
    EXPECT_EQ(k.obj()[3], "RCT[8]=5.0");
    EXPECT_EQ(k.obj()[6], "Mycolumn$=  DB-5MS ");
}

// The index is 100 times the carbon number, linear in time between the two neighbouring
// references. For 7.0, between RCT[9]=6.0 and RCT[10]=8.0, it is 100 * (9 + 1.0/2.0) = 950. A time
// outside the references, or a table that cannot be used, gives infinity.
TEST(KovatsMac, IndexInterpolatesBetweenReferenceCompounds) {
    const double none = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double rt;
        double index;
    };
    // With RCT[9] absent the neighbours are two carbons apart: 6.5 lies halfway from 5.0 to 8.0,
    // so the index is 100 * (8 + 2 * 0.5) = 900.
    const std::string withoutRct9 = "IK=8\nmaxC=10\nRCT[8]=5.0\nRCT[10]=8.0\n";
    const std::string duplicateEnd = "IK=8\nmaxC=10\nRCT[8]=5.0\nRCT[9]=8.0\nRCT[10]=8.0\n";
    const Case cases[] = {
        {kKovats, 5.5, 850},
        {kKovats, 7.0, 950},
        {kKovats, 8.0, 1000},
        {kKovats, 5.0, 800},
        {kKovats, 4.9, none},
        {kKovats, 8.1, none},
        {withoutRct9.c_str(), 6.5, 900},
        {duplicateEnd.c_str(), 8.0, 1000},         // no 0/0 where two references coincide
        {"IK=0\nmaxC=10\nRCT[10]=8.0\n", 5, none}, // no first reference
        {"IK=8\nmaxC=60\nRCT[8]=5.0\n", 6, none},  // ends outside 1...50: no usable table
        {"IK=-3\nmaxC=2\nRCT[1]=1\nRCT[2]=2\n", 1.5, none},
        {"IK=9\nmaxC=8\nRCT[8]=5\nRCT[9]=6\n", 5.5, none}, // reversed ends
        {"", 5, none},
    };
    for (const Case& c : cases) {
        TXFKovatsMac k("KOVATS.MAC");
        k.Parse(c.text);
        // Infinity minus infinity is NaN, so a distance from the expected value means nothing here
        // and the "no index" result is tested by itself.
        if (std::isinf(c.index)) {
            EXPECT_TRUE(std::isinf(k.Index(c.rt))) << c.text << " @ " << c.rt;
        } else {
            EXPECT_NEAR(k.Index(c.rt), c.index, 1e-9) << c.text << " @ " << c.rt;
        }
    }
}

TEST(KovatsMac, ValuesThatDoNotParseReadAsZero) {
    TXFKovatsMac k("KOVATS.MAC");
    k.Parse("IK=eight\nmaxC=3\nRCT[1]=abc\nRCT[2]= 2.5 \nTypenumber=x\nCreation_date$=soon\n"
            "ik=1\n");
    EXPECT_EQ(k.FirstRct(), 0); // the first IK line counts, even when it is no number
    EXPECT_EQ(k.LastRct(), 3);
    EXPECT_DOUBLE_EQ(k.Rct(1), 0.0);
    EXPECT_DOUBLE_EQ(k.Rct(2), 2.5); // k from 0 to 3, those within 1...50
    // Rct(2) is exactly 2.5, yet there is no index: the first reference is 0, which lies outside
    // the usable range.
    EXPECT_TRUE(std::isinf(k.Index(2.5)));
    EXPECT_EQ(k.Typenumber(), 0);
    EXPECT_EQ(k.Created(), 0);
}

// The colon separates words just as a blank does, so a full date has six: day, month, year, hour,
// minute and am or pm. Month names and am/pm match in either case, and pm adds 12 to the hour
// except at noon.
TEST(KovatsMac, CreationDates) {
    struct Case {
        const char* text;
        DateTimeParts expected; // year 0: no date
    };
    const Case cases[] = {
        {"27 Jan 2011 10:58 pm", {2011, 1, 27, 22, 58}},
        {"27 january 2011 10:58 AM", {2011, 1, 27, 10, 58}},
        {"  3   Dec  99  12:05  PM  ", {1999, 12, 3, 12, 5}}, // runs of spaces, noon stays 12
        {"5 Mar 07 01:02 pm", {2007, 3, 5, 13, 2}},           // two-digit years below 51: 2000s
        {"5 Mar 50 01:02 am", {2050, 3, 5, 1, 2}},
        {"5 Mar 51 01:02 am", {1951, 3, 5, 1, 2}},
        {"5 Xyz 2020 01:02 am", {2020, 1, 5, 1, 2}}, // unknown month: January
        {"x Sep 2020 y 30 am", {2020, 9, 1, 1, 30}}, // non-numbers count as 1
        {"31 Feb 2020 10:00 am", {0}},               // not a date
        {"27 Jan 2011 10:58", {0}},                  // five words
        {"", {0}},
    };
    for (const Case& c : cases) {
        // Rows with year 0 expect 0, the value for "no date", and skip the encoding.
        const TDateTime expected =
            c.expected.year == 0 ? 0 : *platform::TryEncodeDateTime(c.expected);
        EXPECT_DOUBLE_EQ(ParseCreationDate(c.text), expected) << c.text;
    }
}

TEST(KovatsMac, LoadsTheFileAndSurvivesGarbage) {
    const test::ScratchDir dir;
    const std::string path = dir / "KOVATS.MAC";
    test::WriteText(path, kKovats);
    TXFKovatsMac k(path);
    ASSERT_TRUE(k.Refresh(true));
    EXPECT_NEAR(k.Index(7.0), 950, 1e-9);

    std::string garbage;
    // 131 is odd, so i * 131 runs through all 256 byte values, zero bytes and line breaks among
    // them. The " = " after every seventh byte makes some of the lines look like assignments.
    for (int i = 0; i < 100000; ++i) {
        garbage += static_cast<char>((i * 131) % 256);
        garbage += i % 7 == 0 ? " = " : "";
    }
    test::WriteText(path, garbage);
    test::ShiftMTime(path, 10);
    EXPECT_TRUE(k.Refresh(true));
    // The same time gave 950 before, so the reload has replaced the old table and not merely added
    // to it.
    EXPECT_TRUE(std::isinf(k.Index(7.0)));
}

} // namespace
} // namespace sorvane
