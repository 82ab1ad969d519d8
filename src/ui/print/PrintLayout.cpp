// SPDX-License-Identifier: MIT
#include "ui/print/PrintLayout.h"

#include <algorithm>
#include <numeric>

namespace sorvane::ui {

// Computes where a printed grid lands on paper, in device units, from margins kept in tenths of a
// millimetre. PageFrame turns the settings into the grid's rectangle and the title and footer
// positions; its width and height are the space SplitPages divides by, so the column widths and
// row heights must be in the same units. SplitPages runs SplitRange once per direction and
// combines the two results. None of the functions keeps state.
TPrintSettings GridPrintSettings(const std::string& dataPath, const std::string& methodPath,
                                 const std::string& dateText) {
    TPrintSettings settings;
    settings.TitleLines = {dataPath, methodPath};
    settings.DateText = dateText;
    return settings;
}

std::string PageNumberText(const TPrintSettings& settings, int page, int pageCount) {
    return settings.PagePrefix + std::to_string(page) + settings.PageNumSep +
           std::to_string(pageCount) + settings.PageSuffix;
}

int TenthsToDevice(int tenths, int dpi) {
    // Adding 127, half of 254, rounds to the nearest unit: 50 tenths at 300 dpi is (15000 + 127) /
    // 254 = 59. The product is formed in 64 bits so that a large size times a high dpi cannot
    // overflow.
    return static_cast<int>((static_cast<long long>(tenths) * dpi + 127) / 254);
}

TPageFrame PageFrame(const TPrintSettings& settings, int pageWidth, int pageHeight, int dpi,
                     int lineHeight) {
    TPageFrame f;
    f.GridLeft = TenthsToDevice(settings.LeftSize, dpi);
    f.GridWidth = std::max(1, pageWidth - f.GridLeft - TenthsToDevice(settings.RightSize, dpi));
    f.TitleTop = TenthsToDevice(settings.HeaderSize, dpi);
    const int titleLines = static_cast<int>(settings.TitleLines.size());
    f.GridTop = f.TitleTop + titleLines * lineHeight +
                (titleLines > 0 ? TenthsToDevice(settings.TitleSpacing, dpi) : 0);
    f.FooterTop = pageHeight - TenthsToDevice(settings.FooterSize, dpi) - lineHeight;
    // Half a line stays free above the footer. The floor of 1 keeps the height positive when the
    // margins and title use up the page.
    f.GridHeight = std::max(1, f.FooterTop - lineHeight / 2 - f.GridTop);
    return f;
}

std::vector<std::pair<int, int>> SplitRange(const std::vector<int>& sizes, int fixedCount,
                                            int space) {
    const int count = static_cast<int>(sizes.size());
    fixedCount = std::clamp(fixedCount, 0, count);
    const int fixed = std::accumulate(sizes.begin(), sizes.begin() + fixedCount, 0);
    // Room turns negative when the fixed part alone exceeds the space; each range then holds a
    // single item, so the loop still advances.
    const int room = space - fixed;
    std::vector<std::pair<int, int>> ranges;
    int first = fixedCount;
    while (first < count) {
        int last = first;
        int used = sizes[static_cast<std::size_t>(first)];
        // Greedy fill: sizes {20, 30, 30, 50} with one fixed and space 80 leave room 60, giving
        // [1, 2] (30 + 30) and then [3, 3].
        while (last + 1 < count && used + sizes[static_cast<std::size_t>(last + 1)] <= room) {
            ++last;
            used += sizes[static_cast<std::size_t>(last)];
        }
        ranges.emplace_back(first, last);
        first = last + 1;
    }
    return ranges;
}

std::vector<TPageSlice> SplitPages(const std::vector<int>& columnWidths,
                                   const std::vector<int>& rowHeights, int fixedColumns,
                                   int fixedRows, int gridWidth, int gridHeight) {
    auto columns = SplitRange(columnWidths, fixedColumns, gridWidth);
    auto rows = SplitRange(rowHeights, fixedRows, gridHeight);
    // Only fixed rows or columns: one page of them (an empty range).
    if (columns.empty()) {
        // First is one past last, so a loop from first to last runs zero times.
        columns.emplace_back(static_cast<int>(columnWidths.size()),
                             static_cast<int>(columnWidths.size()) - 1);
    }
    if (rows.empty()) {
        rows.emplace_back(static_cast<int>(rowHeights.size()),
                          static_cast<int>(rowHeights.size()) - 1);
    }
    std::vector<TPageSlice> pages;
    for (std::size_t x = 0; x < columns.size(); ++x) {
        for (std::size_t y = 0; y < rows.size(); ++y) {
            pages.push_back({rows[y].first, rows[y].second, columns[x].first, columns[x].second,
                             static_cast<int>(y), static_cast<int>(x)});
        }
    }
    return pages;
}

} // namespace sorvane::ui
