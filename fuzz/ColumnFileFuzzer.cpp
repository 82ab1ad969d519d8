// SPDX-License-Identifier: MIT
// Column configuration files (.col) on arbitrary bytes, in memory (the file load and save only
// add the file read and the atomic write around the same code): the load keeps the whole
// catalogue, and a configuration saved into a fresh text, or over the text it came from, loads
// back to the same column order and selections.
#include "FuzzSupport.h"

#include "columns/ColumnCatalogue.h"
#include "columns/Columns.h"
#include "datafolder/IniDocument.h"

using namespace sorvane;

namespace {

// Column names in order, each with its five memberships.
std::string Shape(const TColumns& set) {
    std::string shape;
    for (TColumn* c : set.AllColumns) {
        shape += c->Name();
        for (const TColumnList* l :
             {&set.DataFixedColumns, &set.ChromFixedColumns, &set.DataSampleColumns,
              &set.CompoundColumns, &set.OutputColumns}) {
            shape += l->Contains(c) ? '1' : '0';
        }
        shape += '\n';
    }
    return shape;
}

void ExpectSavedLoadsBack(const TColumns& set, IniDocument into, const char* what) {
    set.SaveToIni(into);
    TColumns again;
    again.LoadFromIni(IniDocument::FromBytes(into.ToBytes()));
    fuzz::ExpectEqual(Shape(again), Shape(set), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxIniFileBytes) {
        return 0; // refused by the file load before it is parsed
    }
    const IniDocument loaded = IniDocument::FromBytes(fuzz::Text(data, size));
    TColumns set;
    set.LoadFromIni(loaded);
    fuzz::Expect(set.AllColumns.Count() == kCatalogueSize, "the catalogue stays whole");
    const std::string shape = Shape(set);
    ExpectSavedLoadsBack(set, IniDocument(), "order and selections survive a save");
    ExpectSavedLoadsBack(set, loaded, "order and selections survive a save over the old text");
    fuzz::ExpectEqual(Shape(set), shape, "a save changes nothing in the set");
    return 0;
}
