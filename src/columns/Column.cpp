// SPDX-License-Identifier: MIT
#include "columns/Column.h"

#include <cmath>
#include <stdexcept>

#include "columns/ColumnCatalogue.h"
#include "columns/Columns.h"
#include "columns/FormatPattern.h"
#include "model/Review.h"
#include "platform/Text.h"

namespace sorvane {

// Turns the single getter a column holds into raw values, cell text, a sort order and workbook
// cells. Each operation asks which getter is set and handles that value kind; the kind's missing
// marker and the two hide flags decide when a cell stays empty. Sorting goes either through
// Compare, or through SortKey once per file and then CompareKeys, and both paths must give the
// same order. The link to the column set supplies regional settings, compound names and review
// colours; without it, system settings apply and there is no summing or colouring.
TColumn0::TColumn0(TGridColumnType type, TColumnSection section, std::string caption,
                   std::string format, bool hideZero, bool hideMin1, TAlignment align,
                   std::string hint)
    : GridColumnType(type), ColumnSection(section), Caption(std::move(caption)), HAlign(align),
      Format(std::move(format)), HideZero(hideZero), HideMin1(hideMin1), Hint(std::move(hint)) {}

std::string TColumn0::Name() const {
    return std::string(GridColumnTypeName(GridColumnType));
}

// Without an integer getter the marker comes back, so a column of another kind reads as missing;
// calling the empty std::function would throw. The three accessors below work the same way.
std::int32_t TColumn0::AsInt(const TDataCompound& dc) const {
    return IntFunc ? IntFunc(dc) : kMissingInt;
}

double TColumn0::AsDbl(const TDataCompound& dc) const {
    return DblFunc ? DblFunc(dc) : kMissingDbl;
}

TDateTime TColumn0::AsDtm(const TDataCompound& dc) const {
    return DtmFunc ? DtmFunc(dc) : kMissingDtm;
}

std::string TColumn0::AsStr(const TDataCompound& dc) const {
    return StrFunc ? StrFunc(dc) : std::string();
}

namespace {

// Infinity is the missing marker and NaN is treated alike. The flags match the raw value exactly,
// before any rounding: with hideZero set, 0.0 is hidden and 0.0001 is not, even where the format
// prints it as zero.
bool HiddenReal(double v, bool hideZero, bool hideMin1) {
    return std::isinf(v) || std::isnan(v) || (hideZero && v == 0.0) || (hideMin1 && v == -1.0);
}

bool HiddenInt(std::int32_t v, bool hideZero, bool hideMin1) {
    return v == kMissingInt || (hideZero && v == 0) || (hideMin1 && v == -1);
}

template <class T> int Sign(T v) {
    return (v > 0) - (v < 0);
}

const platform::RegionalSettings& RegionalOf(const TColumns* set) {
    // Initialised on the first call, whether or not that call has a set, and kept from then on, so
    // later changes of the system settings don't reach columns without a set.
    static const platform::RegionalSettings fallback = platform::SystemRegionalSettings();
    return set ? set->MainSet().Regional : fallback;
}

} // namespace

std::string TColumn0::FormatValue(const TDataCompound& dc) const {
    const auto& regional = RegionalOf(Columns);
    if (DblFunc) {
        const double v = DblFunc(dc);
        return HiddenReal(v, HideZero, HideMin1) ? std::string() : FormatReal(Format, v, regional);
    }
    if (IntFunc) {
        const std::int32_t v = IntFunc(dc);
        return HiddenInt(v, HideZero, HideMin1) ? std::string() : FormatInt(Format, v, regional);
    }
    if (StrFunc) {
        return FormatText(Format, StrFunc(dc));
    }
    if (DtmFunc) {
        const TDateTime v = DtmFunc(dc);
        return v == kMissingDtm ? std::string() : FormatDateTime(Format, v, regional);
    }
    return std::string();
}

std::string TColumn0::Formatted(const TDataCompound& dc) const {
    try {
        return FormatValue(dc);
    } catch (...) {
        return std::string(kFormatError);
    }
}

int TColumn0::Compare(const TDataCompound& l, const TDataCompound& r) const {
    if (DblFunc) {
        // inf - inf is NaN, whose sign is 0: two missing values stay where they are.
        return Sign(DblFunc(l) - DblFunc(r));
    }
    if (IntFunc) {
        // Widened to 64 bits because the marker is the largest 32-bit value: marker minus -1 is
        // 2147483648, which overflows 32 bits. Being the largest, it also orders last without a
        // case of its own.
        return Sign(static_cast<std::int64_t>(IntFunc(l)) - IntFunc(r));
    }
    if (DtmFunc) {
        // A missing date-time is 0; like every missing value it orders after the present ones.
        const TDateTime a = DtmFunc(l);
        const TDateTime b = DtmFunc(r);
        if (a == kMissingDtm || b == kMissingDtm) {
            // With only l missing this is 1 - 0 = 1, so l goes after r; with both missing it is 0.
            return (a == kMissingDtm) - (b == kMissingDtm);
        }
        return Sign(a - b);
    }
    if (StrFunc) {
        return CompareTextUpperAscii(StrFunc(l), StrFunc(r));
    }
    return 0;
}

int TColumn0::Compare(TDataFile& l, TDataFile& r, int iCompound) const {
    return Compare(TDataCompound{&l, iCompound}, TDataCompound{&r, iCompound});
}

namespace {

// Only a to z change, so accented letters keep their case. The direction matters for characters
// between the two alphabets: an underscore sorts after the letters here, but would sort before
// them under a lower-case mapping.
std::u16string UpperAscii16(const std::string& text) {
    std::u16string u = platform::Utf8ToUtf16(text);
    for (char16_t& c : u) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - (u'a' - u'A'));
        }
    }
    return u;
}

} // namespace

// Fills only the field for the column's kind, Number or Text. Markers go in unchanged, so
// CompareKeys has to order them itself.
bool TColumn0::SortKey(TDataFile& dataFile, int iCompound, TSortKey& key) const {
    const TDataCompound dc{&dataFile, iCompound};
    if (DblFunc) {
        key.Number = DblFunc(dc);
    } else if (IntFunc) {
        key.Number = IntFunc(dc); // every 32-bit value is exact in a double
    } else if (DtmFunc) {
        key.Number = DtmFunc(dc);
    } else if (StrFunc) {
        key.Text = UpperAscii16(StrFunc(dc));
    } else {
        return false;
    }
    return true;
}

// The same order as Compare on the values the keys hold.
int TColumn0::CompareKeys(const TSortKey& l, const TSortKey& r) const {
    // Both kinds can share this branch: the integer marker is still the largest integer as a
    // double, and infinity minus infinity is NaN, which Sign turns into 0.
    if (DblFunc || IntFunc) {
        return Sign(l.Number - r.Number);
    }
    if (DtmFunc) {
        if (l.Number == kMissingDtm || r.Number == kMissingDtm) {
            return (l.Number == kMissingDtm) - (r.Number == kMissingDtm);
        }
        return Sign(l.Number - r.Number);
    }
    const int order = l.Text.compare(r.Text);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareTextUpperAscii(const std::string& a, const std::string& b) {
    const int order = UpperAscii16(a).compare(UpperAscii16(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix.data(), suffix.size()) == 0;
}

// Accepts one digit from 2 to 9 after the underscore: X_2 passes, X_1 does not, and X_10 fails
// because its second-last character is 1.
bool IsPartnerSuffix(const std::string& name) {
    if (name.size() < 2 || name[name.size() - 2] != '_') {
        return false;
    }
    const char digit = name.back();
    return digit >= '2' && digit <= '9';
}

} // namespace

// With the names PCB_1, pcb_2, PCB_10, PCB_3 and index 0, the base is PCB and the result is 1 and
// 3. Index 1 gives an empty list, since a sum starts only from a _1 name.
std::vector<int> SumPartners(const std::vector<std::string>& names, int iCompound) {
    std::vector<int> partners;
    if (iCompound < 0 || iCompound >= static_cast<int>(names.size())) {
        return partners;
    }
    const std::string& own = names[static_cast<std::size_t>(iCompound)];
    if (!EndsWith(own, "_1")) {
        return partners;
    }
    const std::string base = own.substr(0, own.size() - 2);
    if (base.empty()) {
        return partners;
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        if (IsPartnerSuffix(name) &&
            platform::SameTextIgnoreCase(name.substr(0, name.size() - 2), base)) {
            partners.push_back(static_cast<int>(k));
        }
    }
    return partners;
}

void TColumn0::SetXlsCell(const TDataCompound& dc, int n, TXlsSink& workbook, int sheet, int column,
                          int row) const {
    if (DblFunc) {
        double v = DblFunc(dc);
        using enum TGridColumnType;
        // Partners are added before the hide test, so the test sees the sum: an own value of 0
        // with a partner of 5 writes 5. A partner holding the missing marker makes the sum
        // infinite, and the cell stays untouched.
        if (n == 1 && Columns &&
            (GridColumnType == gcResponse || GridColumnType == gcConcentration ||
             GridColumnType == gcFinalConcentration)) {
            for (int k : SumPartners(Columns->MainSet().CompoundNames, dc.iCompound)) {
                v += DblFunc(TDataCompound{dc.DataFile, k});
            }
        }
        if (!HiddenReal(v, HideZero, HideMin1)) {
            workbook.SetReal(sheet, column, row, v);
        }
        return;
    }
    if (IntFunc) {
        const std::int32_t v = IntFunc(dc);
        if (!HiddenInt(v, HideZero, HideMin1)) {
            workbook.SetInteger(sheet, column, row, v);
        }
        return;
    }
    if (StrFunc) {
        const std::string text = StrFunc(dc);
        workbook.SetText(sheet, column, row, text);
        const TReviewList* marks = Columns ? Columns->MainSet().ReviewList : nullptr;
        if (marks && (GridColumnType == TGridColumnType::gcReview ||
                      GridColumnType == TGridColumnType::gcReviewElseFinalConcentration)) {
            // The lookup uses the text just written. No match leaves the fill alone; a match is
            // first mapped to the nearest colour of the workbook's palette.
            if (const auto colour = marks->FindTextColor(text, std::nullopt)) {
                workbook.SetFillColor(sheet, column, row, workbook.NearestPaletteColor(*colour));
            }
        }
        return;
    }
    if (DtmFunc) {
        const TDateTime v = DtmFunc(dc);
        if (v != kMissingDtm) {
            workbook.SetDateTime(sheet, column, row, v);
        }
    }
}

// The four constructors differ only in the getter type, which picks the overload and the one
// member that gets set. The operations above rely on the other three staying empty, since they
// stop at the first getter they find.
TColumn::TColumn(TGridColumnType type, TColumnSection section, std::string caption,
                 std::string format, bool hideZero, bool hideMin1, TAlignment align,
                 std::string hint, TStrFunc getter)
    : TColumn0(type, section, std::move(caption), std::move(format), hideZero, hideMin1, align,
               std::move(hint)) {
    StrFunc = std::move(getter);
}

TColumn::TColumn(TGridColumnType type, TColumnSection section, std::string caption,
                 std::string format, bool hideZero, bool hideMin1, TAlignment align,
                 std::string hint, TIntFunc getter)
    : TColumn0(type, section, std::move(caption), std::move(format), hideZero, hideMin1, align,
               std::move(hint)) {
    IntFunc = std::move(getter);
}

TColumn::TColumn(TGridColumnType type, TColumnSection section, std::string caption,
                 std::string format, bool hideZero, bool hideMin1, TAlignment align,
                 std::string hint, TDblFunc getter)
    : TColumn0(type, section, std::move(caption), std::move(format), hideZero, hideMin1, align,
               std::move(hint)) {
    DblFunc = std::move(getter);
}

// A date-time is itself a double, and only the distinct wrapper type brings it here. Handled as a
// plain double, its marker 0 would order before later dates and not after them.
TColumn::TColumn(TGridColumnType type, TColumnSection section, std::string caption,
                 std::string format, bool hideZero, bool hideMin1, TAlignment align,
                 std::string hint, TDtmFunc getter)
    : TColumn0(type, section, std::move(caption), std::move(format), hideZero, hideMin1, align,
               std::move(hint)) {
    DtmFunc = std::move(getter);
}

} // namespace sorvane
