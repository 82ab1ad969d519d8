// SPDX-License-Identifier: MIT
// The INI engine on arbitrary bytes: parse, read every section and key, then write back the way
// Sorvane does (PRE_POST.INI review keys, a comment-file section, a key of the file itself) and
// check that the text keeps its bytes until written and that each written value reads back.
#include "FuzzSupport.h"

#include "datafolder/IniDocument.h"

using namespace sorvane;

namespace {

void ReadEverything(const IniDocument& doc) {
    for (const std::string& section : doc.ReadSections()) {
        fuzz::Expect(doc.SectionExists(section), "a listed section exists");
        for (const std::string& key : doc.ReadSection(section)) {
            fuzz::Expect(doc.ValueExists(section, key), "a listed key exists");
            (void)doc.ReadInteger(section, key, 0);
            (void)doc.ReadFloat(section, key, 0.0);
            (void)doc.ReadBool(section, key, false);
        }
    }
}

// Writes `value` and checks that it reads back, also after the text goes through its bytes.
void WriteAndCheck(IniDocument& doc, std::string_view section, std::string_view key,
                   std::string_view value) {
    try {
        doc.WriteString(section, key, value);
    } catch (const IniError&) {
        return; // a name or value the format cannot hold: refused, nothing changed
    }
    fuzz::ExpectEqual(doc.ReadString(section, key, "<none>"), value, "written value reads back");
    const IniDocument reread = IniDocument::FromBytes(doc.ToBytes());
    fuzz::ExpectEqual(reread.ReadString(section, key, "<none>"), value,
                      "written value survives the file's bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    IniDocument doc = IniDocument::FromBytes(bytes);
    fuzz::Expect(doc.ToBytes() == bytes, "an unchanged text keeps every byte");
    ReadEverything(doc);

    const auto sections = doc.ReadSections();
    WriteAndCheck(doc, "Review", "Comment", "checked by Gr\xC3\xA9goire");
    WriteAndCheck(doc, "Sequence", "RunType", "Sample");
    WriteAndCheck(doc, "3:Benzene _d6_", "Comment", "a \"quoted\"  word; [not] a=comment");
    if (!sections.empty()) {
        const auto keys = doc.ReadSection(sections.front());
        WriteAndCheck(doc, sections.front(), keys.empty() ? "Key" : keys.back(), "42");
    }
    doc.DeleteKey("Sequence", "RunType");
    fuzz::Expect(!doc.ValueExists("Sequence", "RunType") ||
                     IniDocument::FromBytes(bytes).ValueExists("Sequence", "RunType"),
                 "a deleted key is gone unless the file held it twice");
    doc.EraseSection("Review");
    ReadEverything(IniDocument::FromBytes(doc.ToBytes()));
    return 0;
}
