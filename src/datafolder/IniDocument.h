// SPDX-License-Identifier: MIT
#pragma once
// An INI text held in memory with the rules of Windows private-profile files:
// - section and key names are compared ignoring letter case; the first matching section, and in
//   it the first matching key, wins; lines before the first section belong to no section;
// - names and values are trimmed; a value wrapped in double quotes is read without them;
//   lines starting with ';' are comments; a line without '=' is no key;
// - a missing section or key gives the caller's default.
// The text keeps every byte of the file it came from: a write replaces or inserts only the line
// it changes (an existing key keeps its own spelling and everything up to its '='; a new key goes
// after the last non-blank line of its section; a new section goes at the end), so comments,
// blank lines, the empty "[]" section, the line ends and the encoding all survive.  The encoding
// is taken from the byte-order mark: UTF-16 (LE or BE) or UTF-8 when there is one, else the
// system ANSI code page (Windows-1252 on Linux).
// Parsing is linear in the size of the text and never fails; sizes are bounded by the callers
// (kMaxIniFileBytes).  A text that would reach 4 GiB, read or written, throws std::length_error.
#include "datafolder/IniNameTable.h"
#include "platform/Regional.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// INI files come from outside; larger ones are refused rather than held in memory.
inline constexpr std::uint64_t kMaxIniFileBytes = 1u << 20;

// A write that the INI format cannot hold (a value with a line break would add keys of its own),
// or an INI file that cannot be used.  what() names the file when one is known.
class IniError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Whole-text conversions used for INI values and KOVATS.MAC: nullopt when the trimmed text is not
// entirely a number.  Integers are decimal with an optional sign and must fit 32 bits.  Reals
// accept a point and also `decimalSeparator` (the user's regional setting), digits on either side,
// and an exponent ("5.81E-06").
std::optional<std::int32_t> ParseIniInteger(std::string_view text);
std::optional<double> ParseIniFloat(std::string_view text, char decimalSeparator = '.');

class IniDocument {
  public:
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

    // An empty text (ANSI, CR LF line ends).
    IniDocument() = default;
    // Never fails; the bytes come back unchanged from ToBytes() until something is written.
    static IniDocument FromBytes(std::string_view bytes);
    std::string ToBytes() const;
    Encoding TextEncoding() const { return encoding_; }

    // Reads (all texts UTF-8).
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // The default when the key is missing or its value is not an integer / a number.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;
    double ReadFloat(std::string_view section, std::string_view key, double def,
                     const platform::RegionalSettings& regional = {}) const;
    // True when the value reads as a non-zero integer.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // The values of several keys of one section, the section looked up once (a column file is
    // eight keys in each of 81 sections): values[i] is what Find(section, keys[i]) gives.
    template <std::size_t N>
    void FindEach(std::string_view section, const std::array<std::string_view, N>& keys,
                  std::array<std::optional<std::string>, N>& values) const {
        FindEach(section, keys.data(), values.data(), N);
    }
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Section names in file order, and the key names of a section in its order; a name that
    // occurs twice is listed once, as first spelt.
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(std::string_view section) const;

    // Writes.  Throw IniError, changing nothing, when the section name holds a line break, NUL or
    // ']', the key is empty, holds a line break, NUL or '=' or starts with '[' or ';', or the value
    // holds a line break or NUL, or when an ANSI file cannot hold a text exactly (a character
    // written as '?' or a look-alike would name another section or key).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Writes several keys of one section in order, as WriteString each, the section looked up
    // once; a refused name or value throws before anything is written.
    struct KeyValue {
        std::string_view key;
        std::string_view value;
    };
    void WriteEach(std::string_view section, std::initializer_list<KeyValue> values);
    // Remove the first matching key / the first matching section with its lines; false when
    // there was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

  private:
    enum class Kind : std::uint8_t { Blank, Comment, Header, Key, Other };
    // Kept small: a file of blank lines must not cost much more than its size.  The bytes of
    // every line live in one text (text_); a line also keeps where its name and value lie, so
    // that a lookup never parses it again (and decodes only a part that is not ASCII).
    struct Line {
        std::uint32_t at = 0; // the line's bytes in the file's encoding: text_[at, at + size)
        std::uint32_t size = 0;
        std::uint32_t nameAt = 0; // name and value as byte offsets into the line
        std::uint32_t nameSize = 0;
        std::uint32_t valueAt = 0;
        std::uint32_t valueSize = 0;
        std::array<char, 4> eol{}; // its end as stored ("\r\n", "\n", "\r", UTF-16 forms)
        std::uint8_t eolLength = 0;
        Kind kind = Kind::Blank;
        bool ascii = true; // an 8-bit text's ASCII line: name and value read as they stand
        std::string_view End() const { return {eol.data(), eolLength}; }
        void SetEnd(std::string_view e);
    };
    struct Parsed {
        Kind kind = Kind::Blank;
        std::string name;  // Key: the trimmed key as written; Header: the trimmed section name
        std::string value; // Key: the value, trimmed and unquoted
    };
    struct Section {
        std::vector<Line> lines; // lines[0] is the header, except in sections_[0]
        IniNameTable keys;       // folded key -> first line
    };
    // A line's parts as views into its decoded text.
    struct PartsView {
        Kind kind = Kind::Blank;
        std::string_view name;
        std::string_view value;
    };

    static PartsView ParseText(std::string_view text);
    std::string_view Raw(const Line& line) const { return {text_.data() + line.at, line.size}; }
    // Appends bytes for a line (never a view into text_ itself) and returns where they start.
    std::uint32_t Store(std::string_view raw);
    // Sets the line's kind and where its name and value lie.
    void Measure(Line& line) const;
    bool EightBit() const;
    // Gives the line new bytes, its first `keep` bytes followed by `tail` (which must not lie in
    // text_); its old bytes become unused.
    void Rewrite(Line& line, std::size_t keep, std::string_view tail);
    // Drops the bytes no line uses once they are the larger part of text_.
    void Compact();
    // Calls f with the line's name as UTF-8 (a view valid during the call only).
    template <class F> decltype(auto) WithName(const Line& line, F&& f) const;
    // True when the line's name (a key's, or a header's section name) folds to `folded`.
    bool NameIs(const Line& line, std::string_view folded) const;
    // The value of a Key line.
    std::string ValueOf(const Line& line) const;
    Parsed Parse(const Line& line) const;
    // A new line of the parts' UTF-8 text, stored in the file's encoding.
    Line MakeLine(std::initializer_list<std::string_view> parts, std::string_view eol);
    void AddLine(Line line);
    void IndexKey(Section& s, std::size_t line, std::string_view name) const;
    void IndexKeys(Section& s) const;
    void IndexSectionNames();
    std::optional<std::size_t> SectionIndex(std::string_view section) const;
    std::optional<std::size_t> KeyIndex(const Section& s, std::string_view key) const;
    const Section* FindSection(std::string_view section) const;
    Section* FindSection(std::string_view section);
    const Line* FindKey(std::string_view section, std::string_view key) const;
    void FindEach(std::string_view section, const std::string_view* keys,
                  std::optional<std::string>* values, std::size_t n) const;
    // Checks the names and value of a write; throws IniError naming them when refused.
    void CheckWritable(std::string_view section, std::string_view key,
                       std::string_view value) const;
    // Writes into the section `s` (null: none yet, then made and `s` set to it).
    void WriteInto(Section*& s, std::string_view section, std::string_view key,
                   std::string_view value);
    std::string Decode(std::string_view raw) const;
    std::string Encode(std::string_view utf8) const;
    // Throws IniError naming the text when an ANSI file cannot hold one of the texts exactly.
    void CheckEncodable(std::string_view section, std::string_view key,
                        std::string_view value) const;
    std::string NewLineEnd() const;
    Line* LastLine();
    void EndLine(Line& line, std::string_view eol);

    Encoding encoding_ = Encoding::Ansi;
    std::string bom_;
    std::string text_;                         // the bytes of the lines, in the file's encoding
    std::size_t unused_ = 0;                   // bytes of text_ that no line uses any more
    std::vector<Section> sections_{Section{}}; // sections_[0]: lines before the first section
    IniNameTable sectionIndex_;                // folded name -> first section
};

} // namespace sorvane
