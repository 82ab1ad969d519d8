// SPDX-License-Identifier: MIT
#include "model/Review.h"

#include "platform/Folders.h"
#include "platform/Text.h"

namespace sorvane {

// Gives the review marks' default file path and finds a mark's colour by its text.
std::string TReviewList::DefaultPath() {
    return platform::SettingsFolder() + "Review.ini";
}

std::optional<TColor> TReviewList::FindTextColor(std::string_view text,
                                                 std::optional<TColor> def) const {
    for (const auto& mark : items_) {
        if (platform::SameTextIgnoreCase(mark.Text, text)) {
            // The first match ends the search even without a colour; later duplicates are not
            // consulted.
            return mark.Color ? mark.Color : def;
        }
    }
    return def;
}

} // namespace sorvane
