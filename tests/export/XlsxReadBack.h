// SPDX-License-Identifier: MIT
#pragma once
// Reads back what the tests need of an .xlsx written by the Excel export: the first worksheet's
// cells with their type and style, merged ranges, frozen panes, column widths and the sheet's
// name.  The parts are taken out of the zip with the `unzip` command.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sorvane::test {

struct XlsxCell {
    std::string type;  // "s" shared text, "n" number, "str"/"inlineStr" inline text
    std::string value; // the text, or the number as written
    bool bold = false;
    std::string fillRgb;   // "FFRRGGBB" of a solid fill, empty without
    std::string numFormat; // the format code of a custom number format, empty without
};

struct XlsxSheet {
    std::string name;
    std::map<std::string, XlsxCell> cells; // by reference, "A1"
    std::vector<std::string> merges;       // "A1:C1"
    std::string pane;                      // the <pane .../> element, empty without
    std::map<int, double> widths;          // by 1-based column

    const XlsxCell* Cell(const std::string& ref) const {
        auto it = cells.find(ref);
        return it == cells.end() ? nullptr : &it->second;
    }
    std::string Text(const std::string& ref) const {
        const XlsxCell* c = Cell(ref);
        return c ? c->value : std::string();
    }
    int MaxRow() const; // 1-based; 0 for an empty sheet
};

XlsxSheet ReadXlsx(const std::string& path);

} // namespace sorvane::test
