// SPDX-License-Identifier: MIT
// Column configuration files (.col): one INI section per catalogue column, named by its
// position, with the column's name, caption, format and its membership of the five selections.
#include <string>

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

// Takes every column the file names out of the five selections, so that the file alone decides
// the membership of the columns it names.
void RemoveNamedColumns(TColumns& set, const IniDocument& ini) {
    for (int p = 0; p < kCatalogueSize; ++p) {
        const std::string name = ini.ReadString(std::to_string(p), "Name", "");
        if (TColumn* column = set.FindByName(name)) {
            for (const Selection& s : kSelections) {
                (set.*s.list).Remove(column);
            }
        }
    }
}

void ApplyNamedColumns(TColumns& set, const IniDocument& ini) {
    int q = 0;
    for (int p = 0; p < kCatalogueSize; ++p) {
        const std::string section = std::to_string(p);
        TColumn* column = set.FindByName(ini.ReadString(section, "Name", ""));
        if (column == nullptr) {
            continue;
        }
        column->Caption = ini.ReadString(section, "Caption", column->Caption);
        column->Format = ini.ReadString(section, "Format", column->Format);
        for (const Selection& s : kSelections) {
            TColumnList& list = set.*s.list;
            if (ini.ReadBool(section, s.key, list.Contains(column))) {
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
    RemoveNamedColumns(*this, ini);
    ApplyNamedColumns(*this, ini);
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
    for (int p = 0; p < AllColumns.Count(); ++p) {
        const TColumn* column = AllColumns[p];
        const std::string section = std::to_string(p);
        ini.WriteString(section, "Name", column->Name());
        ini.WriteString(section, "Caption", column->Caption);
        ini.WriteString(section, "Format", column->Format);
        for (const Selection& s : kSelections) {
            ini.WriteString(section, s.key, (this->*s.list).Contains(column) ? "1" : "0");
        }
    }
}

} // namespace sorvane
