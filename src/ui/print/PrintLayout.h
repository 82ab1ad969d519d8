// SPDX-License-Identifier: MIT
#pragma once
// The page layout of a printed grid, without a printer: the sizes of the print settings, the
// footer texts, and the split of the grid into pages by rows and by columns.  The fixed rows
// and fixed columns are repeated on every page; pages run down the rows first, then across.
#include <string>
#include <vector>

namespace sorvane::ui {

// The grid's print settings.  Sizes are in tenths of a millimetre.
struct TPrintSettings {
    std::vector<std::string> TitleLines; // centred at the top
    std::string DateText;                // bottom left
    std::string PagePrefix = "Page (y-x)";
    std::string PageSuffix;
    std::string PageNumSep = "/";
    int TitleSpacing = 25; // between the title and the grid
    int LeftSize = 50;
    int RightSize = 50;
    int HeaderSize = 50; // above the title
    int FooterSize = 50; // below the footer line
};

// The settings of the main window's "Print": the data path and method path as title, the date.
TPrintSettings GridPrintSettings(const std::string& dataPath, const std::string& methodPath,
                                 const std::string& dateText);

// "Page (y-x)3/8": prefix, page number, separator, page count, suffix.
std::string PageNumberText(const TPrintSettings& settings, int page, int pageCount);

// Device units per tenth of a millimetre at `dpi` dots per inch (254 tenths to the inch).
int TenthsToDevice(int tenths, int dpi);

// Where things go on a page, in device units.
struct TPageFrame {
    int GridLeft = 0;
    int GridTop = 0;
    int GridWidth = 0;
    int GridHeight = 0;
    int TitleTop = 0;  // first title line
    int FooterTop = 0; // the date and the page number
};
TPageFrame PageFrame(const TPrintSettings& settings, int pageWidth, int pageHeight, int dpi,
                     int lineHeight);

// One page: the scrolling rows and columns it shows (the fixed ones come on top and at the left
// of every page), and its place in the split.
struct TPageSlice {
    int FirstRow = 0;
    int LastRow = -1;
    int FirstColumn = 0;
    int LastColumn = -1;
    int RowPage = 0;    // 0-based, down
    int ColumnPage = 0; // 0-based, across
    bool operator==(const TPageSlice&) const = default;
};

// Consecutive ranges [first, last] of the sizes from `fixedCount` on, each as many as fit into
// `space` after the fixed sizes, at least one each.
std::vector<std::pair<int, int>> SplitRange(const std::vector<int>& sizes, int fixedCount,
                                            int space);

// The pages of a grid with these column widths and row heights (device units).  A grid without
// scrolling rows or columns still gives its fixed part on one page.
std::vector<TPageSlice> SplitPages(const std::vector<int>& columnWidths,
                                   const std::vector<int>& rowHeights, int fixedColumns,
                                   int fixedRows, int gridWidth, int gridHeight);

} // namespace sorvane::ui
