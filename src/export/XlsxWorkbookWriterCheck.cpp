// SPDX-License-Identifier: MIT
// The check of a workbook file just written.  The workbook library writes every XML part to a
// temporary file and then deflates it into the zip, but it does not look at the result of those
// temporary writes: with the disk full or a file-size limit reached, a part is cut off and the
// library still reports success.  So the zip is read back: every entry must inflate to its
// recorded size and CRC, and every XML part must end with the end tag of its root element.
#include "export/XlsxWorkbookWriterCheck.h"

#include "platform/FileSystem.h"

#include <cstdint>
#include <string_view>

#include <zlib.h>

namespace sorvane {

namespace {

// Reads a finished workbook zip back and throws at the first damage it finds. CheckWrittenWorkbook
// loads the file, finds the end record from the back and walks the directory it points to; each
// entry is unpacked in memory, compared with its CRC and, if it is an XML part, tested for a
// closed root. These steps share one ZipView: its number reads are bounds-checked, and its Bad
// raises the errors, so they name the destination path and not the file that was read.
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;

class ZipView {
  public:
    // Keeps a reference to the bytes, not a copy, so the buffer must outlive the view.
    ZipView(const platform::FileBytes& bytes, std::string path)
        : bytes_(bytes), path_(std::move(path)) {}

    std::uint32_t U16(std::size_t at) const {
        Need(at, 2);
        return static_cast<std::uint32_t>(bytes_[at] | (bytes_[at + 1] << 8));
    }
    // The low half comes first: the bytes 50 4B 05 06 give 0x4B50 and 0x0605, joined as
    // 0x06054B50, which is kEndOfDirectory.
    std::uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
    void Need(std::size_t at, std::size_t n) const {
        // Subtracting after the first test avoids a sum that could wrap. With 10 bytes, at 8 and n
        // 4, only 2 are left, so this fails.
        if (at > bytes_.size() || n > bytes_.size() - at) {
            Bad("the zip structure runs past the end of the file");
        }
    }
    [[noreturn]] void Bad(const std::string& what) const {
        throw platform::FileError(path_,
                                  path_ + ": the workbook written is incomplete (" + what + ")");
    }
    const std::uint8_t* At(std::size_t at) const { return bytes_.data() + at; }
    std::size_t Size() const { return bytes_.size(); }

  private:
    const platform::FileBytes& bytes_;
    std::string path_;
};

std::size_t FindEndOfDirectory(const ZipView& zip) {
    if (zip.Size() < 22) {
        zip.Bad("no zip directory");
    }
    // The end record is 22 bytes plus a comment of up to 65535, so the search starts at the last
    // place it can begin and moves towards the front. The test for 0 keeps the unsigned position
    // from wrapping.
    for (std::size_t at = zip.Size() - 22;; --at) {
        if (zip.U32(at) == kEndOfDirectory) {
            return at;
        }
        if (at == 0 || zip.Size() - at > 22 + 0xFFFF) {
            zip.Bad("no zip directory");
        }
    }
}

std::string Inflate(const ZipView& zip, std::size_t at, std::size_t packed, std::size_t size,
                    std::uint32_t method, const std::string& name) {
    zip.Need(at, packed);
    std::string out(size, '\0');
    if (method == 0) {
        if (packed != size) {
            zip.Bad(name + " has a wrong size");
        }
        out.assign(reinterpret_cast<const char*>(zip.At(at)), size);
        return out;
    }
    if (method != 8) {
        zip.Bad(name + " has an unknown compression");
    }
    z_stream z{};
    // Negative window bits select raw deflate, since zip entries carry no zlib header or checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        zip.Bad("cannot inflate " + name);
    }
    z.next_in = const_cast<Bytef*>(zip.At(at));
    z.avail_in = static_cast<uInt>(packed);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(size);
    // Input and output are given whole, so one call must reach the end of the stream. Data that is
    // cut off or unpacks to more than size gives another result; data that unpacks to less leaves
    // got below size.
    const int result = inflate(&z, Z_FINISH);
    const std::size_t got = size - z.avail_out;
    // Comes before the test because Bad throws, which would leave zlib's state allocated.
    inflateEnd(&z);
    if (result != Z_STREAM_END || got != size) {
        zip.Bad(name + " does not inflate to its recorded size");
    }
    return out;
}

// The XML part ends with the end tag of its root element (or the root is empty, "<x/>").
bool XmlIsComplete(std::string_view xml) {
    std::size_t at = 0;
    while ((at = xml.find('<', at)) != std::string_view::npos &&
           (xml.substr(at, 2) == "<?" || xml.substr(at, 2) == "<!")) {
        ++at;
    }
    if (at == std::string_view::npos) {
        return false;
    }
    const std::size_t nameEnd = xml.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string_view::npos) {
        return false;
    }
    const std::string_view root = xml.substr(at + 1, nameEnd - at - 1);
    std::size_t end = xml.size();
    while (end > 0 && (xml[end - 1] == '\n' || xml[end - 1] == '\r' || xml[end - 1] == ' ')) {
        --end;
    }
    const std::string_view tail = xml.substr(0, end);
    const std::string close = "</" + std::string(root) + ">";
    if (tail.size() >= close.size() && tail.substr(tail.size() - close.size()) == close) {
        return true;
    }
    // An empty root must be the last thing in the text: for "<x/>" rootEnd is 3, end is 4 and the
    // character at 2 is '/'. With no '>' at all, rootEnd + 1 wraps to 0, which end cannot be here,
    // so the index is not evaluated.
    const std::size_t rootEnd = xml.find('>', at);
    return rootEnd + 1 == end && xml[rootEnd - 1] == '/';
}

bool IsXmlPart(std::string_view name) {
    const auto endsWith = [&](std::string_view s) {
        return name.size() >= s.size() && name.substr(name.size() - s.size()) == s;
    };
    return endsWith(".xml") || endsWith(".rels");
}

} // namespace

void CheckWrittenWorkbook(const std::string& file, const std::string& path) {
    const platform::FileBytes bytes = platform::ReadFileBytes(file);
    const ZipView zip(bytes, path);
    const std::size_t eod = FindEndOfDirectory(zip);
    const std::uint32_t entries = zip.U16(eod + 10);
    std::size_t at = zip.U32(eod + 16);
    // Without this test a zip with no entries would pass, as the loop would check nothing.
    if (entries == 0) {
        zip.Bad("no parts");
    }
    for (std::uint32_t i = 0; i < entries; ++i) {
        if (zip.U32(at) != kDirectoryEntry) {
            zip.Bad("a damaged zip directory");
        }
        const std::uint32_t method = zip.U16(at + 10);
        const std::uint32_t crc = zip.U32(at + 16);
        // Sizes come from the directory, since a local header may hold zeros when they are stored
        // after the data.
        const std::size_t packed = zip.U32(at + 20);
        const std::size_t size = zip.U32(at + 24);
        const std::size_t nameLength = zip.U16(at + 28);
        const std::size_t skip = nameLength + zip.U16(at + 30) + zip.U16(at + 32);
        const std::size_t local = zip.U32(at + 42);
        zip.Need(at + 46, nameLength);
        const std::string name(reinterpret_cast<const char*>(zip.At(at + 46)), nameLength);
        at += 46 + skip;
        if (zip.U32(local) != kLocalHeader) {
            zip.Bad(name + " has no local header");
        }
        // The local header's extra field can differ in length from the directory's, so skip cannot
        // be reused. A header at 0 with an 8-byte name and no extra field puts the data at 38.
        const std::size_t data = local + 30 + zip.U16(local + 26) + zip.U16(local + 28);
        const std::string content = Inflate(zip, data, packed, size, method, name);
        const auto actual = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(size)));
        if (actual != crc) {
            zip.Bad(name + " fails its CRC");
        }
        if (IsXmlPart(name) && !XmlIsComplete(content)) {
            zip.Bad(name + " is cut off");
        }
    }
}

} // namespace sorvane
