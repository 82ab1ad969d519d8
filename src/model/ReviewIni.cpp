// SPDX-License-Identifier: MIT
// Loading the review marks from Review.ini.
#include "datafolder/IniFile.h"
#include "model/Review.h"
#include "platform/Text.h"

#include <exception>

namespace sorvane {

namespace {
constexpr int kMaxReviewMarks = 10;
}

void TReviewList::LoadFromFile(const std::string& path) {
    items_.clear();
    IniDocument ini;
    try {
        ini = LoadIniDocument(path);
    } catch (const std::exception&) {
        return; // an unreadable Review.ini is treated like a missing one: no marks
    }
    LoadFromIni(ini);
}

void TReviewList::LoadFromIni(const IniDocument& ini) {
    items_.clear();
    for (int i = 1; i <= kMaxReviewMarks; ++i) {
        const std::string section = std::to_string(i);
        std::string text(platform::Trim(ini.ReadString(section, "Text", "")));
        if (text.empty()) {
            continue;
        }
        const std::string color(platform::Trim(ini.ReadString(section, "Color", "")));
        items_.push_back(TReview{std::move(text), FindWebColor(color)});
    }
}

} // namespace sorvane
