// SPDX-License-Identifier: MIT
// Column configuration files (.col) on arbitrary bytes, in memory (the file load and save only
// add the file read and the atomic write around the same code): the load keeps the whole
// catalogue, and the configuration saved over the text it came from (a text without column
// sections is the save into a new file) loads back to the same column order and selections.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kTextHeapPerByte);
    if (size > kMaxIniFileBytes) {
        return 0; // refused by the file load before it is parsed
    }
    IniDocument ini = IniDocument::FromBytes(fuzz::Text(data, size));
    TColumns set;
    set.LoadFromIni(ini);
    fuzz::Expect(set.AllColumns.Count() == kCatalogueSize, "the catalogue stays whole");
    const std::string shape = Shape(set);
    set.SaveToIni(ini);
    fuzz::ExpectEqual(Shape(set), shape, "a save changes nothing in the set");
    TColumns again;
    again.LoadFromIni(IniDocument::FromBytes(ini.ToBytes()));
    fuzz::ExpectEqual(Shape(again), shape, "order and selections survive a save");
    return 0;
}
