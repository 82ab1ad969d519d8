// SPDX-License-Identifier: MIT
#pragma once
// Review marks: laboratory-defined texts with a grid colour, read once per run from
// "Review.ini" in the settings folder.
//
// Sections "1" to "10" define up to ten marks in that order; key "Text" (trimmed; empty or
// missing: no mark), key "Color" (trimmed, looked up among the 138 web colour names such as
// "Orange" or "cornflowerblue", case ignored; anything else, including "clWebOrange" or
// "#FFA500", gives a mark without colour).
#include "model/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class IniDocument;

// The RGB value of one of the 138 web colour names (CSS keyword values), case ignored, without
// any prefix ("orange" gives RGB(255,165,0)); nullopt for any other text.
std::optional<TColor> FindWebColor(std::string_view name);

// One review mark.
struct TReview {
    std::string Text;
    std::optional<TColor> Color; // nullopt: the mark has no colour
};

// The review marks in section order.  Owns its marks.
class TReviewList {
  public:
    // Replaces the marks by those of the INI file at `path`.  A missing or unreadable file gives
    // an empty list; nothing is reported.
    void LoadFromFile(const std::string& path);
    // Replaces the marks by those of an INI text already read.
    void LoadFromIni(const IniDocument& ini);
    // The default location: platform::SettingsFolder() + "Review.ini".
    static std::string DefaultPath();

    // The colour of the first mark whose text equals `text` ignoring case; `def` when that mark
    // has no colour or no mark matches.
    std::optional<TColor> FindTextColor(std::string_view text, std::optional<TColor> def) const;

    const std::vector<TReview>& Items() const { return items_; }
    std::size_t Count() const { return items_.size(); }
    const TReview& operator[](std::size_t i) const { return items_[i]; }
    void Clear() { items_.clear(); }
    void Add(TReview review) { items_.push_back(std::move(review)); }

  private:
    std::vector<TReview> items_;
};

} // namespace sorvane
