// SPDX-License-Identifier: MIT
#include "formats/Timestamp.h"

#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Checks how date text becomes a TDateTime and what comes back when it cannot be read.
// ParseTimestamp takes the text and a file path, and falls back to that file's last write time, or
// to zero when there is no such file. DecimalValueOrZero is tested apart from it, as a strict
// integer reader.
TEST(Timestamp, ParsesTheFormsChemStationWrites) {
    struct Case {
        const char* text;
        DateTimeParts expected;
    };
    // With slashes the month comes first unless it cannot be one: 03/05/2009 is 5 March, but
    // 13/05/2009 is 13 May. Two-digit years turn at 81, so 81 is 1981 and 80 is 2080.
    const Case cases[] = {
        {"Thu Mar 05 14:22:31 2009", {2009, 3, 5, 14, 22, 31, 0}},
        {"  Thu Mar 05 14:22:31 2009\r\n", {2009, 3, 5, 14, 22, 31, 0}},
        {"05.03.2009 14:22", {2009, 3, 5, 14, 22, 0, 0}},
        {"03/05/2009 14:22", {2009, 3, 5, 14, 22, 0, 0}},
        {"13/05/2009", {2009, 5, 13, 0, 0, 0, 0}},
        {"05-Mar-09, 2:22 pm", {2009, 3, 5, 14, 22, 0, 0}},
        {"05-Mar-09, 12:22 AM", {2009, 3, 5, 0, 22, 0, 0}},
        {"05-Mar-09, 12:22 PM", {2009, 3, 5, 12, 22, 0, 0}},
        {"1/2/81", {1981, 1, 2, 0, 0, 0, 0}},
        {"1/2/99", {1999, 1, 2, 0, 0, 0, 0}},
        {"1/2/80", {2080, 1, 2, 0, 0, 0, 0}},
        {"1/2/00", {2000, 1, 2, 0, 0, 0, 0}},
        {"5.3.2009 8:05:09", {2009, 3, 5, 8, 5, 9, 0}},
    };
    for (const Case& c : cases) {
        const TDateTime t = ParseTimestamp(c.text, "");
        const auto expected = platform::TryEncodeDateTime(c.expected);
        ASSERT_TRUE(expected.has_value());
        EXPECT_DOUBLE_EQ(t, *expected) << c.text;
    }
}

TEST(Timestamp, InvalidTextFallsBackToTheFileTimeOrZero) {
    // One bad part voids the whole text: 1/1/2009 24:00 does not keep its valid date.
    for (const char* text : {"", "garbage", "32/01/2009", "13/13/2009", "1/1/2009 24:00",
                             "Thu Xyz 05 14:22:31 2009"}) {
        EXPECT_EQ(ParseTimestamp(text, ""), 0.0) << text;
        EXPECT_EQ(ParseTimestamp(text, "/no/such/file"), 0.0) << text;
    }
    test::ScratchDir dir;
    const std::string file = dir / "qdb.mth";
    test::WriteText(file, "x");
    const TDateTime t = ParseTimestamp("not a date", file);
    EXPECT_GT(t, 40000.0); // some day after 2009
    EXPECT_EQ(t, platform::LastWriteTimeLocal(file));
}

TEST(Timestamp, DecimalValueOfAWord) {
    EXPECT_EQ(DecimalValueOrZero("42"), 42);
    EXPECT_EQ(DecimalValueOrZero("-7"), -7);
    EXPECT_EQ(DecimalValueOrZero("+7"), 7);
    // A word counts as a whole or not at all: 4a gives 0, not 4, and eleven nines do not fit an
    // int.
    for (const char* w : {"", "4a", "a4", "99999999999", "+", "+-1", " 1"}) {
        EXPECT_EQ(DecimalValueOrZero(w), 0) << w;
    }
}

} // namespace
} // namespace sorvane
