// SPDX-License-Identifier: MIT
// Column configuration files (.col): one INI section per catalogue column, named by its
// position, with the column's name, caption, format and its membership of the five selections.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "columns/ColumnCatalogue.h"
#include "columns/Columns.h"
#include "datafolder/IniFile.h"
#include "platform/FileSystem.h"

namespace sorvane {

namespace {

struct Selection {
    const char* key;
    TColumnList TColumns::*list;
};

// The membership keys in the order they are written and applied.
constexpr Selection kSelections[] = {
    {"DataFixedColumns", &TColumns::DataFixedColumns},
    {"ChromFixedColumns", &TColumns::ChromFixedColumns},
    {"DataSampleColumns", &TColumns::DataSampleColumns},
    {"CompoundColumns", &TColumns::CompoundColumns},
    {"OutputColumns", &TColumns::OutputColumns},
};

// The keys of a column's section: its name, caption and format, then its memberships.
constexpr std::array<std::string_view, 3 + std::size(kSelections)> kColumnKeys = {
    "Name",
    "Caption",
    "Format",
    kSelections[0].key,
    kSelections[1].key,
    kSelections[2].key,
    kSelections[3].key,
    kSelections[4].key};

// A section that names a catalogue column, with the values of its keys.
struct NamedColumn {
    TColumn* column = nullptr;
    std::array<std::optional<std::string>, kColumnKeys.size()> values;
};

// The sections "0" to the catalogue's size that name a column of the set, in order, each read
// once.
std::vector<NamedColumn> ReadNamedColumns(const TColumns& set, const IniDocument& ini) {
    std::vector<NamedColumn> named;
    NamedColumn section;
    for (int p = 0; p < kCatalogueSize; ++p) {
        ini.FindEach(std::to_string(p), kColumnKeys, section.values);
        if (section.values[0]) {
            if (TColumn* column = set.FindByName(*section.values[0])) {
                section.column = column;
                named.push_back(section);
            }
        }
    }
    return named;
}

// Every named column leaves the five selections first, so that the file alone decides the
// membership of the columns it names; then each takes its caption, format and memberships and
// moves to the next place in the file's order.
void ApplyNamedColumns(TColumns& set, const std::vector<NamedColumn>& named) {
    for (const NamedColumn& n : named) {
        for (const Selection& s : kSelections) {
            (set.*s.list).Remove(n.column);
        }
    }
    int q = 0;
    for (const NamedColumn& n : named) {
        TColumn* column = n.column;
        column->Caption = n.values[1].value_or(column->Caption);
        column->Format = n.values[2].value_or(column->Format);
        for (std::size_t k = 0; k < std::size(kSelections); ++k) {
            TColumnList& list = set.*kSelections[k].list;
            // A value that is not an integer keeps the membership the column has now.
            const std::optional<std::string>& v = n.values[3 + k];
            const bool member = v ? ParseIniInteger(*v).value_or(list.Contains(column) ? 1 : 0) != 0
                                  : list.Contains(column);
            if (member) {
                list.Add(column);
            }
        }
        for (int i = 0; i < set.AllColumns.Count(); ++i) {
            if (set.AllColumns[i] == column) {
                set.AllColumns.Move(i, q);
                break;
            }
        }
        ++q;
    }
}

} // namespace

bool TColumns::LoadFromFile(const std::string& fileName) {
    bool result = true;
    std::string name = fileName;
    if (!name.empty() && !platform::FileExists(name)) {
        if (ShowMessage) {
            ShowMessage("Can not find column configuration file\n\n" + name);
        }
        name.clear();
        result = false;
    }
    FileName = name;
    TMemIniFile ini;
    if (!name.empty()) {
        ini = TMemIniFile(name);
    }
    LoadFromIni(ini);
    return result;
}

void TColumns::LoadFromIni(const IniDocument& ini) {
    Init();
    ApplyNamedColumns(*this, ReadNamedColumns(*this, ini));
}

void TColumns::SaveToFile(const std::string& fileName) {
    TMemIniFile ini(fileName);
    try {
        SaveToIni(ini);
    } catch (const IniError& e) {
        throw IniError(fileName + ": " + e.what());
    }
    ini.UpdateFile();
    FileName = fileName;
}

void TColumns::SaveToIni(IniDocument& ini) const {
    const auto bit = [this](const Selection& s, const TColumn* column) {
        return std::string_view((this->*s.list).Contains(column) ? "1" : "0");
    };
    for (int p = 0; p < AllColumns.Count(); ++p) {
        const TColumn* column = AllColumns[p];
        ini.WriteEach(std::to_string(p), {{"Name", column->Name()},
                                          {"Caption", column->Caption},
                                          {"Format", column->Format},
                                          {kSelections[0].key, bit(kSelections[0], column)},
                                          {kSelections[1].key, bit(kSelections[1], column)},
                                          {kSelections[2].key, bit(kSelections[2], column)},
                                          {kSelections[3].key, bit(kSelections[3], column)},
                                          {kSelections[4].key, bit(kSelections[4], column)}});
    }
}

} // namespace sorvane
