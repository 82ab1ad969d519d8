// SPDX-License-Identifier: MIT
// Column configuration files (.col) on arbitrary bytes (written to a scratch file, since the set
// loads from a path): the load keeps the whole catalogue, and a saved configuration loads back
// to the same column order and selections.
#include "FuzzSupport.h"

#include "columns/ColumnCatalogue.h"
#include "columns/Columns.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <unistd.h>

using namespace sorvane;

namespace {

std::string ScratchFile(const char* suffix) {
    static const std::string base = [] {
        static std::string b = "/tmp/sorvane-fuzz-col-" + std::to_string(::getpid());
        std::atexit([] {
            ::unlink((b + ".col").c_str());
            ::unlink((b + "-saved.col").c_str());
        });
        return b;
    }();
    return base + suffix;
}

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
    const std::string file = ScratchFile(".col");
    const std::string saved = ScratchFile("-saved.col");
    platform::WriteFileAtomically(file, fuzz::Text(data, size));
    TColumns set;
    fuzz::Expect(set.LoadFromFile(file), "an existing file loads");
    fuzz::Expect(set.AllColumns.Count() == kCatalogueSize, "the catalogue stays whole");
    ::unlink(saved.c_str());
    set.SaveToFile(saved);
    TColumns again;
    fuzz::Expect(again.LoadFromFile(saved), "a saved file loads");
    fuzz::ExpectEqual(Shape(again), Shape(set), "order and selections survive a save");
    return 0;
}
