// SPDX-License-Identifier: MIT
// sorvane-cli table: the data grid's texts for a data set (a batch file, or a folder meaning its
// all-data entry) against a method, as tab-separated lines or as JSON.
#include "CliSupport.h"
#include "Commands.h"
#include "DataSetArgs.h"

#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "columns/Columns.h"
#include "columns/DataGridText.h"
#include "columns/ModelLink.h"
#include "datafolder/Log.h"
#include "model/Data.h"
#include "model/DataCache.h"
#include "model/PathRules.h"
#include "platform/Text.h"

namespace sorvane::cli {

namespace {

// Only data and method are required. An empty sort leaves the rows in the order the data set has
// them, while an empty columns is still handed to LoadFromFile.
struct TableOptions {
    std::string data;
    std::string method;
    std::string columns;
    std::string sort;
    bool json = false;
};

// Fixes the command name for this file's messages. It hides the three-argument Fail of the
// enclosing namespace, so the call inside has to be qualified.
[[noreturn]] void Fail(const std::string& message, int code) {
    cli::Fail("table", message, code);
}

// LoadFromFile reports trouble in two ways: it throws, or it returns false, which is taken as a
// missing file. Both end the command with kExitError, so the caller can go on with a loaded set.
void LoadColumns(TColumns& columns, const std::string& file) {
    bool loaded = false;
    try {
        loaded = columns.LoadFromFile(file);
    } catch (const std::exception& e) {
        Fail(std::string(e.what()) + " (column configuration)", kExitError);
    }
    if (!loaded) {
        Fail(file + ": the column configuration file does not exist", kExitError);
    }
}

// The column a --sort key names: its name, else its caption (both ignoring case).
const TColumn* FindSortColumn(const TColumns& columns, const std::string& key) {
    // Names are tried before captions, so a key that is one column's name and another's caption
    // picks the first of these. Among equal captions the earliest in AllColumns wins.
    if (const TColumn* column = columns.FindByName(key)) {
        return column;
    }
    for (const TColumn* column : columns.AllColumns) {
        if (platform::SameTextIgnoreCase(column->Caption, key)) {
            return column;
        }
    }
    return nullptr;
}

// "Name (Caption)" of every column, compound columns with ":N".
std::string SortKeys(const TColumns& columns) {
    // Builds the help part of SortBy's error message, so what it lists has to match what
    // FindSortColumn accepts.
    std::string keys;
    for (const TColumn* column : columns.AllColumns) {
        keys += keys.empty() ? "" : ", ";
        keys += column->Name();
        if (column->ColumnSection == TColumnSection::csCompound) {
            keys += ":N";
        }
        // A caption that is empty or differs from the name only in case is left out, since it
        // would offer no further key.
        if (!column->Caption.empty() &&
            !platform::SameTextIgnoreCase(column->Caption, column->Name())) {
            keys += " (" + column->Caption + ")";
        }
    }
    return keys;
}

// "KEY" or "KEY:N" (N the 1-based compound number); KEY a column's name or caption.
void SortBy(TData& data, const TColumns& columns, const std::string& key) {
    // The first colon ends the key: "Area:2" gives the name "Area" and the number "2". Without a
    // colon, substr up to npos takes the whole key.
    const auto colon = key.find(':');
    const std::string name = key.substr(0, colon);
    const TColumn* column = FindSortColumn(columns, name);
    if (column == nullptr) {
        Fail("--sort: no column named or captioned \"" + name +
                 "\"; valid keys (name or caption): " + SortKeys(columns),
             kExitUsage);
    }
    // Stays -1 when the key names no compound; otherwise it is the 0-based index, so ":2" becomes
    // 1.
    int iCompound = -1;
    if (colon != std::string::npos) {
        const std::string number = key.substr(colon + 1);
        // stol stops at the first character it can't use, so `used` is compared with the full
        // length: "2x" gives n = 2 but used = 1 of 2 and is refused. Empty or overflowing text
        // throws, which leaves used at 0 and is refused too.
        std::size_t used = 0;
        long n = 0;
        try {
            n = std::stol(number, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        const auto count = static_cast<long>(columns.CompoundNames.size());
        // With no compounds in the column set, count is 0 and no number passes.
        if (used != number.size() || used == 0 || n < 1 || n > count) {
            Fail("compound number \"" + number + "\" is not between 1 and " + std::to_string(count),
                 kExitUsage);
        }
        // The cast can't lose anything, as n has just been limited to the number of compounds.
        iCompound = static_cast<int>(n - 1);
    } else if (column->ColumnSection == TColumnSection::csCompound) {
        Fail("\"" + name + "\" is a compound column: give the compound as " + name + ":N",
             kExitUsage);
    }
    data.Sort(column, iCompound);
}

// The flags are checked only for a configuration that shows them.
bool ShowsQcFlags(const TColumns& columns) {
    return columns.DataFixedColumns.Find(TGridColumnType::gcQcFlags) >= 0 ||
           columns.DataSampleColumns.Find(TGridColumnType::gcQcFlags) >= 0;
}

// Tabs and line breaks inside a cell would break the line structure of the output.
std::string Cell(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

void PrintLine(const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::cout << (i ? "\t" : "") << Cell(cells[i]);
    }
    std::cout << "\n";
}

// The order matters: the columns are loaded before the model link is made from them, the link
// before the data set that uses it, and the refresh comes before checks, flags, sorting and the
// grid's texts.
void Run(const TableOptions& options) {
    const TDataSetArgs args = ResolveDataSetArgs("table", options.data, options.method, kExitUsage);
    TLog log;
    TDataCache cache(log);
    TColumns columns;
    LoadColumns(columns, options.columns);
    const TColumnModelLink link = ModelLinkOf(columns);
    TData data(args.dataSet, args.method, cache, link);
    data.Refresh(OpeningProgress());
    CheckDataSet("table", data);
    // Owns the list; columns.QcFlags merely points to it, so it has to live until
    // BuildDataGridText is done. It stays null when the column isn't shown or the rules can't be
    // used.
    std::unique_ptr<TQcFlagList> qcFlags;
    if (ShowsQcFlags(columns)) {
        qcFlags = CheckQcFlags("table", data);
        columns.QcFlags = qcFlags.get();
    }
    // Sorting has to happen before the grid's texts are built, because the rows are copied out as
    // they then stand.
    if (!options.sort.empty()) {
        SortBy(data, columns, options.sort);
    }
    const TDataGridText grid = BuildDataGridText(columns, data);
    if (options.json) {
        // Plain json sorts its keys, so the output begins with captions, whatever order is written
        // here.
        nlohmann::json out = {
            {"header_groups", grid.HeaderGroups}, {"captions", grid.Captions}, {"rows", grid.Rows}};
        std::cout << JsonText(out, 2) << "\n";
        return;
    }
    // Text output has two heading lines, the header groups and the captions, before the first data
    // row.
    PrintLine(grid.HeaderGroups);
    PrintLine(grid.Captions);
    for (const auto& row : grid.Rows) {
        PrintLine(row);
    }
}

} // namespace

void AddTableCommand(CLI::App& app) {
    auto options = std::make_shared<TableOptions>();
    auto* cmd = app.add_subcommand("table", "Print the data grid's texts");
    cmd->add_option("--data", options->data, "Data folder (its all-data entry) or batch file")
        ->required();
    cmd->add_option("--method", options->method, "Method folder (*.M)")->required();
    cmd->add_option("--columns", options->columns, "Column configuration file (*.col)");
    cmd->add_option(
        "--sort", options->sort,
        "Sort by a column, given by its name or caption (KEY, or KEY:N for compound N)");
    cmd->add_flag("--json", options->json, "JSON: header_groups, captions, rows");
    // The callback runs inside app.parse, so an exception from Run reaches the handlers in main
    // that choose the exit code.
    cmd->callback([options] { Run(*options); });
}

} // namespace sorvane::cli
