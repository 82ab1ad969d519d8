// SPDX-License-Identifier: MIT
#include "datafolder/XFKovatsMac.h"

#include "datafolder/IniDocument.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <limits>

namespace sorvane {

namespace {

// KOVATS.MAC is a short macro; anything larger is not one.
constexpr std::uint64_t kMaxKovatsBytes = 1u << 20;

// Makes one pass from left to right and does not look again at what it has put in, so halving
// double spaces turns four spaces into two, not one. `from` must not be empty: the search position
// would then never advance.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != text.npos; pos = hit + from.size()) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(text.substr(pos));
    return out;
}

// CR, LF and CR LF each end one line. Blank lines are kept, but a break at the very end of the
// text adds no empty line.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

// The text after the first '=' of the first line whose text before it equals `name`, ignoring
// case; nullopt when there is none.
std::optional<std::string_view> ValueOf(const std::vector<std::string>& lines,
                                        std::string_view name) {
    for (const std::string& line : lines) {
        const std::size_t eq = line.find('=');
        if (eq != line.npos &&
            platform::SameTextIgnoreCase(std::string_view(line).substr(0, eq), name)) {
            return std::string_view(line).substr(eq + 1);
        }
    }
    return std::nullopt;
}

// A missing name and a value that does not parse both give 0, which Index treats as an unusable
// end of the table.
std::int32_t IntegerOf(const std::vector<std::string>& lines, std::string_view name) {
    const auto v = ValueOf(lines, name);
    return v ? ParseIniInteger(*v).value_or(0) : 0;
}

// An unreadable number in the date counts as 1, so the other parts still make a date.
std::int32_t WordToInt(std::string_view word) {
    return ParseIniInteger(word).value_or(1);
}

} // namespace

TDateTime ParseCreationDate(std::string_view text) {
    std::string s(text);
    // The time has to fall into separate words: "27 Jan 2011 10:58 pm" gives six, with the minute
    // as the fifth.
    std::replace(s.begin(), s.end(), ':', ' ');
    s = std::string(platform::Trim(s));
    // Each pass halves a run of spaces, so three passes bring up to eight down to one (8, 4, 2,
    // 1). A space left over would give an empty word and shift the ones after it.
    for (int i = 0; i < 3; ++i) {
        s = ReplaceAll(s, "  ", " ");
    }
    s = platform::AsciiUpper(s);
    // The words are views into `s`, which must not change from here on.
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        const std::size_t sp = s.find(' ', start);
        words.push_back(std::string_view(s).substr(start, sp == s.npos ? s.npos : sp - start));
        if (sp == s.npos) {
            break;
        }
        start = sp + 1;
    }
    if (words.size() < 6) {
        return 0;
    }
    constexpr std::string_view kMonths = "JAN,FEB,MAR,APR,MAY,JUN,JUL,AUG,SEP,OCT,NOV,DEC";
    const std::string_view abbrev = words[1].substr(0, 3);
    const std::size_t found = abbrev.empty() ? kMonths.npos : kMonths.find(abbrev);
    // Names start four characters apart, so p is 1 for JAN, 5 for FEB and 45 for DEC, and p / 4 +
    // 1 gives 1, 2 and 12. An unknown name leaves p at 0 and reads as January.
    const int p = found == kMonths.npos ? 0 : static_cast<int>(found) + 1;
    DateTimeParts parts;
    parts.day = WordToInt(words[0]);
    parts.month = p / 4 + 1;
    parts.year = WordToInt(words[2]);
    parts.hour = WordToInt(words[3]);
    parts.minute = WordToInt(words[4]);
    if (parts.year < 1900) {
        parts.year += parts.year < 51 ? 2000 : 1900;
    }
    // 10 PM becomes 22, while 12 PM is already noon and stays 12.
    if (words[5] == "PM" && parts.hour < 12) {
        parts.hour += 12;
    }
    return platform::TryEncodeDateTime(parts).value_or(0);
}

void TXFKovatsMac::Parse(std::string_view text) {
    // Takes one space from each side of '=', so "IK = 8" becomes "IK=8" and ValueOf can compare
    // the bare name.
    std::string normal = ReplaceAll(text, " =", "=");
    normal = ReplaceAll(normal, "= ", "=");
    std::erase(normal, '"');
    obj_ = SplitLines(normal);

    firstRct_ = IntegerOf(obj_, "IK");
    lastRct_ = IntegerOf(obj_, "maxC");
    // Clears the times of an earlier parse, since the loop below sets only the entries from IK to
    // maxC.
    rct_.fill(0.0);
    // The clamp keeps k inside the array even for a maxC of 60; firstRct_ and lastRct_ keep the
    // values as read, and Index checks them itself.
    for (std::int32_t k = std::max(firstRct_, 1); k <= std::min(lastRct_, kMaxRct); ++k) {
        const auto v = ValueOf(obj_, "RCT[" + std::to_string(k) + "]");
        rct_[static_cast<std::size_t>(k)] = v ? ParseIniFloat(*v).value_or(0.0) : 0.0;
    }
    const auto phase = ValueOf(obj_, "Mycolumn$");
    columnPhase_ = phase ? std::string(platform::Trim(*phase)) : std::string();
    typenumber_ = IntegerOf(obj_, "Typenumber");
    const auto created = ValueOf(obj_, "Creation_date$");
    created_ = created ? ParseCreationDate(*created) : 0;
}

std::uint64_t TXFKovatsMac::MaxFileBytes() const {
    return kMaxKovatsBytes;
}

// The read and the conversion come before Parse, so if either throws, the previous table is still
// in place.
void TXFKovatsMac::LoadAction() {
    Parse(platform::AnsiToUtf8(platform::ReadWholeFileAsString(FileName(), kMaxKovatsBytes)));
}

double TXFKovatsMac::Index(double RT) const {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // A table whose ends lie outside 1...50 has no usable reference times.
    if (firstRct_ < 1 || lastRct_ < 1 || firstRct_ > kMaxRct || lastRct_ > kMaxRct ||
        RT < rct_[firstRct_] || RT > rct_[lastRct_]) {
        return kNone;
    }
    int b = 0;
    // Finds the nearest reference at or before RT, passing over entries of 0, which have no time.
    // It starts below lastRct_ so that an entry remains above for `c`.
    for (int k = lastRct_ - 1; k >= firstRct_; --k) {
        if (rct_[k] > 0 && rct_[k] <= RT) {
            b = k;
            break;
        }
    }
    if (b == 0) {
        return kNone;
    }
    int c = 0;
    // Entries of 0 are passed over here too, because RT is at least rct_[b] and so above 0.
    for (int k = b + 1; k <= lastRct_; ++k) {
        if (RT <= rct_[k]) {
            c = k;
            break;
        }
    }
    if (c == 0) {
        return kNone;
    }
    if (rct_[c] == rct_[b]) {
        // RT equals both reference times; the interpolation would divide zero by zero.
        return 100.0 * c;
    }
    // With RCT[8] = 5.0 and RCT[9] = 7.0, an RT of 6.0 gives 100 * (8 + 1 * 1.0 / 2.0) = 850.
    // Where references are missing in between, c - b is above 1 and the index is spread over the
    // whole gap.
    return 100.0 * (b + (c - b) * (RT - rct_[b]) / (rct_[c] - rct_[b]));
}

} // namespace sorvane
