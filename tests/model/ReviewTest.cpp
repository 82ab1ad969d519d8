// SPDX-License-Identifier: MIT
#include "model/Review.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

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
    EXPECT_EQ(list.FindTextColor("ok", def), RGB(0, 128, 0));
    EXPECT_EQ(list.FindTextColor("REINTEGRATE", def), def); // a mark without colour
    EXPECT_EQ(list.FindTextColor("other", def), def);
    EXPECT_EQ(list.FindTextColor("other", std::nullopt), std::nullopt);
    EXPECT_EQ(list.FindTextColor("OK ", def), def); // whole texts compared
}

} // namespace
} // namespace sorvane
