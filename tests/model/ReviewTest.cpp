// SPDX-License-Identifier: MIT
#include "model/Review.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Checks how review marks get their text colours. FindWebColor turns a listed colour name into a
// TColor, and TReviewList holds marks, added one by one or loaded from an INI file, and finds the
// colour for a given text. A name the lookup does not know leaves a mark without colour, and the
// caller's default then applies.
TEST(WebColors, NamesIgnoringCaseWithoutPrefixOrHex) {
    const std::pair<const char*, std::optional<TColor>> cases[] = {
        {"orange", RGB(255, 165, 0)},
        {"ORANGE", RGB(255, 165, 0)},
        {"oRaNgE", RGB(255, 165, 0)},
        {"CornFlowerBlue", RGB(100, 149, 237)},
        {"lightgrey", RGB(211, 211, 211)},
        {"LightGoldenrodYellow", RGB(250, 250, 210)},
        {"Black", RGB(0, 0, 0)},
        {"clWebOrange", std::nullopt},
        {"#FFA500", std::nullopt},
        {"lightgray", std::nullopt}, // only the listed spelling
        {"", std::nullopt},
        {"orange ", std::nullopt}, // the loader trims, the lookup does not
    };
    for (const auto& [name, color] : cases) {
        EXPECT_EQ(FindWebColor(name), color) << name;
    }
}

TEST(ReviewList, FindTextColorTakesTheFirstMarkIgnoringCase) {
    TReviewList list;
    list.Add({"OK", RGB(0, 128, 0)});
    list.Add({"Reintegrate", std::nullopt});
    list.Add({"ok", RGB(255, 0, 0)});
    const std::optional<TColor> def = RGB(1, 2, 3);
    // The first and third marks both match; the one added first wins, so the result is the green
    // and not the red.
    EXPECT_EQ(list.FindTextColor("ok", def), RGB(0, 128, 0));
    EXPECT_EQ(list.FindTextColor("REINTEGRATE", def), def); // a mark without colour
    EXPECT_EQ(list.FindTextColor("other", def), def);
    EXPECT_EQ(list.FindTextColor("other", std::nullopt), std::nullopt);
    EXPECT_EQ(list.FindTextColor("OK ", def), def); // whole texts compared
}

TEST(ReviewList, LoadsSectionsOneToTenInOrder) {
    test::ScratchDir dir;
    const std::string path = dir / "Review.ini";
    // Marks come out by section number, not by place in the file. Section 2 has no text and
    // section 4 only blanks, so they give no mark, yet loading goes on past them; 11 lies beyond
    // the range and [01] adds nothing. That leaves 1, 3, 5, 6 and 10.
    test::WriteText(path, "[Other]\r\nText=ignored\r\n"
                          "[3]\r\nText=  Reintegrate  \r\nColor= orange \r\n"
                          "[1]\r\nText=OK\r\nColor=LimeGreen\r\n"
                          "[2]\r\nColor=Red\r\n"
                          "[4]\r\nText=   \r\n"
                          "[5]\r\nText=Hex\r\nColor=#FFA500\r\n"
                          "[6]\r\nText=Prefixed\r\nColor=clWebOrange\r\n"
                          "[10]\r\nText=Last\r\nColor=ORANGE\r\n"
                          "[11]\r\nText=Beyond\r\n"
                          "[01]\r\nText=Padded\r\n");
    TReviewList list;
    list.LoadFromFile(path);
    // Must stop the test on a mismatch, since the loop below indexes the five expected entries by
    // the list's count.
    ASSERT_EQ(list.Count(), 5u);
    const std::pair<std::string, std::optional<TColor>> expected[] = {
        {"OK", RGB(50, 205, 50)},
        {"Reintegrate", RGB(255, 165, 0)},
        {"Hex", std::nullopt},
        {"Prefixed", std::nullopt},
        {"Last", RGB(255, 165, 0)}};
    for (std::size_t i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list[i].Text, expected[i].first);
        EXPECT_EQ(list[i].Color, expected[i].second) << list[i].Text;
    }
}

TEST(ReviewList, MissingOrUnusableFilesGiveNoMarks) {
    test::ScratchDir dir;
    TReviewList list;
    // Left in the list to show that a load drops earlier marks even when the file does not exist.
    list.Add({"stale", std::nullopt});
    list.LoadFromFile(dir / "missing.ini");
    EXPECT_EQ(list.Count(), 0u);
    // The length has to be given because the data starts with a NUL; built from the pointer alone,
    // the string would be empty.
    test::WriteText(dir / "garbage.ini", std::string("\0\xFF[1\r\n=\x80\r\n[", 10));
    list.LoadFromFile(dir / "garbage.ini");
    EXPECT_EQ(list.Count(), 0u);
    list.LoadFromFile(dir.str()); // a folder
    EXPECT_EQ(list.Count(), 0u);
}

} // namespace
} // namespace sorvane
