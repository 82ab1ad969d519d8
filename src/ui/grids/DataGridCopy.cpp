// SPDX-License-Identifier: MIT
#include "ui/grids/DataGridCopy.h"

#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace sorvane::ui {

namespace {

// The header rows and then the data rows of the range (header rows are never repeated).
std::vector<int> CopyRows(const TGridRange& range) {
    std::vector<int> rows{0, 1};
    for (int row = std::max(range.Top, 2); row <= range.Bottom; ++row) {
        rows.push_back(row);
    }
    return rows;
}

} // namespace

std::string DataGridCopyText(const TGridRange& range, const TCellText& text) {
    if (range.IsEmpty()) {
        return {};
    }
    std::string out;
    const std::vector<int> rows = CopyRows(range);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            out += "\r\n";
        }
        for (int column = range.Left; column <= range.Right; ++column) {
            if (column > range.Left) {
                out += '\t';
            }
            out += text(column, rows[i]);
        }
    }
    // With no data row in the range the second header line still ends with its CR LF.
    if (rows.size() == 2) {
        out += "\r\n";
    }
    return out;
}

std::string DataGridCopyHtml(const TGridRange& range, const TCellText& text) {
    if (range.IsEmpty()) {
        return {};
    }
    std::string out = "<table>\n";
    for (int row : CopyRows(range)) {
        const char* tag = row < 2 ? "th" : "td";
        out += "<tr>";
        for (int column = range.Left; column <= range.Right; ++column) {
            out += std::string("<") + tag + ">" + platform::XmlEscaped(text(column, row)) + "</" +
                   tag + ">";
        }
        out += "</tr>\n";
    }
    out += "</table>\n";
    return out;
}

} // namespace sorvane::ui
