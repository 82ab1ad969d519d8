// SPDX-License-Identifier: MIT
#include "XlsxReadBack.h"

#include <cstdio>
#include <regex>
#include <stdexcept>

namespace sorvane::test {

namespace {

// Turns the XML parts of a workbook into an XlsxSheet with regular expressions instead of an XML
// parser. ReadXlsx unzips the parts one at a time and loads the shared strings and styles before
// the cells, because a cell refers to both by index. The helpers return copies, so nothing points
// into the unzipped text afterwards. The patterns expect plain element names without a namespace
// prefix and attributes in double quotes.
std::string Unzip(const std::string& zip, const std::string& part) {
    // Error output is thrown away, so a part the archive lacks comes back as an empty string and
    // the callers simply find no entries in it.
    const std::string command = "unzip -p '" + zip + "' '" + part + "' 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run unzip");
    }
    std::string out;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    ::pclose(pipe);
    return out;
}

std::string Unescape(std::string s) {
    // The ampersand has to come last: "&amp;lt;" stands for the text "&lt;", and decoding it first
    // would turn that into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        // Stepping one past the replacement keeps it from being decoded again, so "&amp;amp;" ends
        // as "&amp;".
        for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += 1) {
            s.replace(p, std::string(from).size(), to);
        }
    }
    return s;
}

std::vector<std::string> All(const std::string& text, const std::regex& re, int group = 1) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
        out.push_back((*it)[group].str());
    }
    return out;
}

std::string Attribute(const std::string& element, const std::string& name) {
    // The leading space keeps a short name from matching the end of a longer one, such as "t" in
    // "count". An absent attribute gives an empty string, the same as an empty one.
    const std::regex re(" " + name + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(element, m, re) ? m[1].str() : std::string();
}

struct Style {
    bool bold = false;
    std::string fill;
    std::string numFormat;
};

// Returns the styles in file order, since a cell's "s" attribute is the position in this list.
std::vector<Style> Styles(const std::string& xml) {
    std::map<std::string, std::string> numFormats;
    for (const auto& f : All(xml, std::regex("(<numFmt [^>]*>)"))) {
        numFormats[Attribute(f, "numFmtId")] = Unescape(Attribute(f, "formatCode"));
    }
    // Narrows the search to one section, because xf elements also occur under cellStyleXfs and
    // would shift the positions. A section that is not there gives empty text.
    const auto section = [&xml](const std::string& tag) {
        const auto b = xml.find("<" + tag);
        const auto e = xml.find("</" + tag + ">");
        return b == std::string::npos ? std::string() : xml.substr(b, e - b);
    };
    const auto fonts = All(section("fonts"), std::regex("<font>([\\s\\S]*?)</font>"));
    const auto fills = All(section("fills"), std::regex("<fill>([\\s\\S]*?)</fill>"));
    std::vector<Style> styles;
    for (const auto& xf : All(section("cellXfs"), std::regex("(<xf [^>]*>)"))) {
        Style s;
        const auto font = static_cast<std::size_t>(std::stoi(Attribute(xf, "fontId")));
        const auto fill = static_cast<std::size_t>(std::stoi(Attribute(xf, "fillId")));
        s.bold = font < fonts.size() && fonts[font].find("<b/>") != std::string::npos;
        if (fill < fills.size() && fills[fill].find("solid") != std::string::npos) {
            std::smatch m;
            const std::regex fg("<fgColor rgb=\"([0-9A-F]+)\"");
            if (std::regex_search(fills[fill], m, fg)) {
                s.fill = m[1].str();
            }
        }
        const auto id = Attribute(xf, "numFmtId");
        // Built-in formats have no numFmt element to look up, so numFormat stays empty for them.
        if (numFormats.count(id) != 0) {
            s.numFormat = numFormats[id];
        }
        styles.push_back(s);
    }
    return styles;
}

} // namespace

int XlsxSheet::MaxRow() const {
    int max = 0;
    for (const auto& [ref, cell] : cells) {
        // Skips the column letters: "AB12" gives 12. The map's last key would not do, as it sorts
        // by text and puts "A10" before "A2".
        const auto digits = ref.find_first_of("0123456789");
        max = std::max(max, std::stoi(ref.substr(digits)));
    }
    return max;
}

XlsxSheet ReadXlsx(const std::string& path) {
    XlsxSheet sheet;
    const std::string workbook = Unzip(path, "xl/workbook.xml");
    std::smatch m;
    if (std::regex_search(workbook, m, std::regex("<sheet name=\"([^\"]*)\""))) {
        sheet.name = Unescape(m[1].str());
    }
    std::vector<std::string> strings;
    for (const auto& si :
         All(Unzip(path, "xl/sharedStrings.xml"), std::regex("<si>([\\s\\S]*?)</si>"))) {
        std::string text;
        // Text with mixed formatting is split over several t elements, which are joined here into
        // one string.
        for (const auto& t : All(si, std::regex("<t[^>]*>([\\s\\S]*?)</t>"))) {
            text += Unescape(t);
        }
        strings.push_back(text);
    }
    const auto styles = Styles(Unzip(path, "xl/styles.xml"));
    const std::string xml = Unzip(path, "xl/worksheets/sheet1.xml");
    // Matches both a cell without content, ending in "/>", and one with a body. Trying "/>" first
    // keeps an empty cell from swallowing the next one. The space after "c" leaves out cols and
    // col.
    const std::regex cellRe("<c ([^>]*?)(/>|>([\\s\\S]*?)</c>)");
    for (std::sregex_iterator it(xml.begin(), xml.end(), cellRe), end; it != end; ++it) {
        // The pattern has consumed the space before the first attribute, and Attribute needs one
        // to find it.
        const std::string attributes = " " + (*it)[1].str();
        XlsxCell cell;
        cell.type = Attribute(attributes, "t");
        std::smatch v;
        const std::string body = (*it)[3].str();
        if (std::regex_search(body, v, std::regex("<v>([^<]*)</v>"))) {
            cell.value = Unescape(v[1].str());
            // A cell without a type is a number by default. One that has a style but no value
            // keeps an empty type, so tests can tell them apart.
            if (cell.type.empty()) {
                cell.type = "n";
            }
        }
        if (cell.type == "s") {
            // For shared text the value read so far is an index: "3" becomes the fourth string. An
            // index past the end throws.
            cell.value = strings.at(static_cast<std::size_t>(std::stoi(cell.value)));
        }
        const std::string s = Attribute(attributes, "s");
        if (!s.empty()) {
            const Style& style = styles.at(static_cast<std::size_t>(std::stoi(s)));
            cell.bold = style.bold;
            cell.fillRgb = style.fill;
            cell.numFormat = style.numFormat;
        }
        sheet.cells[Attribute(attributes, "r")] = cell;
    }
    sheet.merges = All(xml, std::regex("<mergeCell ref=\"([^\"]*)\""));
    if (std::regex_search(xml, m, std::regex("<pane [^>]*>"))) {
        sheet.pane = m[0].str();
    }
    for (const auto& col : All(xml, std::regex("(<col [^>]*>)"))) {
        const int min = std::stoi(Attribute(col, "min"));
        const int max = std::stoi(Attribute(col, "max"));
        // One col element can cover a run of columns: min 3 and max 5 set the same width for 3, 4
        // and 5.
        for (int c = min; c <= max; ++c) {
            sheet.widths[c] = std::stod(Attribute(col, "width"));
        }
    }
    return sheet;
}

} // namespace sorvane::test
