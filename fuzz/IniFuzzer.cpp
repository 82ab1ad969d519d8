// SPDX-License-Identifier: MIT
// The INI engine on arbitrary bytes: parse, read every section and key, then write back the way
// Sorvane does (PRE_POST.INI review keys, a comment-file section, a key of the file itself) and
// check that the text keeps its bytes until written and that each written value reads back.
#include "FuzzSupport.h"

#include "datafolder/IniDocument.h"

#include <optional>

using namespace sorvane;

namespace {

// One lookup per key; the typed reads are the number parsers on the value found.
void ReadEverything(const IniDocument& doc) {
    for (const std::string& section : doc.ReadSections()) {
        fuzz::Expect(doc.SectionExists(section), "a listed section exists");
        for (const std::string& key : doc.ReadSection(section)) {
            const std::optional<std::string> value = doc.Find(section, key);
            fuzz::Expect(value.has_value(), "a listed key exists");
            (void)ParseIniInteger(*value);
            (void)ParseIniFloat(*value, ',');
        }
    }
}

struct Written {
    std::string section;
    std::string key;
};

// Writes `value` and checks that it reads back; remembers what was written for the check of
// the file's bytes.
void WriteAndCheck(IniDocument& doc, std::string_view section, std::string_view key,
                   std::string_view value, std::vector<Written>& written) {
    try {
        doc.WriteString(section, key, value);
    } catch (const IniError&) {
        return; // a name or value the format cannot hold: refused, nothing changed
    }
    fuzz::ExpectEqual(doc.ReadString(section, key, "<none>"), value, "written value reads back");
    written.push_back({std::string(section), std::string(key)});
}

} // namespace

// The text is parsed three times per input (as read, after the writes, after the deletions):
// the INI engine is linear, and re-parsing after every single write only multiplied the cost.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kTextHeapPerByte);
    const std::string_view bytes = fuzz::Text(data, size);
    IniDocument doc = IniDocument::FromBytes(bytes);
    fuzz::Expect(doc.ToBytes() == bytes, "an unchanged text keeps every byte");
    ReadEverything(doc);

    const auto sections = doc.ReadSections();
    std::vector<Written> written;
    WriteAndCheck(doc, "Review", "Comment", "checked by Gr\xC3\xA9goire", written);
    WriteAndCheck(doc, "Sequence", "RunType", "Sample", written);
    WriteAndCheck(doc, "3:Benzene _d6_", "Comment", "a \"quoted\"  word; [not] a=comment", written);
    if (!sections.empty()) {
        const auto keys = doc.ReadSection(sections.front());
        WriteAndCheck(doc, sections.front(), keys.empty() ? "Key" : keys.back(), "42", written);
    }
    const IniDocument reread = IniDocument::FromBytes(doc.ToBytes());
    for (const Written& w : written) {
        fuzz::ExpectEqual(reread.ReadString(w.section, w.key, "<none>"),
                          doc.ReadString(w.section, w.key, "<none>"),
                          "written values survive the file's bytes");
    }
    doc.DeleteKey("Sequence", "RunType");
    fuzz::Expect(!doc.ValueExists("Sequence", "RunType") ||
                     IniDocument::FromBytes(bytes).ValueExists("Sequence", "RunType"),
                 "a deleted key is gone unless the file held it twice");
    doc.EraseSection("Review");
    ReadEverything(IniDocument::FromBytes(doc.ToBytes()));
    return 0;
}
