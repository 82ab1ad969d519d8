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
// (kMaxIniFileBytes).
#include "platform/Regional.h"

#include <array>
#include <cstdint>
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
    // Remove the first matching key / the first matching section with its lines; false when
    // there was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

  private:
    enum class Kind : std::uint8_t { Blank, Comment, Header, Key, Other };
    // Kept small: a file of blank lines must not cost much more than its size.  Names and
    // values are decoded from `raw` when they are asked for.
    struct Line {
        std::string raw;           // the line's bytes in the file's encoding, without its end
        std::array<char, 4> eol{}; // its end as stored ("\r\n", "\n", "\r", UTF-16 forms)
        std::uint8_t eolLength = 0;
        Kind kind = Kind::Blank;
        bool ascii = true; // raw holds only ASCII bytes (kept up to date with raw)
        std::string_view End() const { return {eol.data(), eolLength}; }
        void SetEnd(std::string_view e);
        void SetRaw(std::string text);
    };
    struct Parsed {
        Kind kind = Kind::Blank;
        std::string name;  // Key: the trimmed key as written; Header: the trimmed section name
        std::string value; // Key: the value, trimmed and unquoted
    };
    // Folded names to positions (sections, or a section's lines), open addressing without a
    // node or a string per name: a slot holds the name's hash and its position, and a match is
    // confirmed against the name where it is written (`same(position)`).  The first name added
    // wins.
    class NameTable {
      public:
        template <class Same>
        std::optional<std::size_t> Find(std::uint32_t hash, Same&& same) const;
        template <class Same> void Add(std::uint32_t hash, std::size_t position, Same&& same);
        void Clear();

      private:
        void Grow();
        std::vector<std::uint64_t> slots_; // 0: empty; else hash << 32 | (position + 1)
        std::size_t count_ = 0;
    };
    struct Section {
        std::vector<Line> lines; // lines[0] is the header, except in sections_[0]
        NameTable keys;          // folded key -> first line
    };
    // A line's parts as views into its decoded text.
    struct PartsView {
        Kind kind = Kind::Blank;
        std::string_view name;
        std::string_view value;
    };

    static PartsView ParseText(std::string_view text);
    // The 8-bit encodings (ANSI, UTF-8) keep ASCII as it stands: an ASCII line needs no decoding.
    bool ReadsAsItStands(const Line& line) const;
    // Calls f with the line's parts (views valid during the call only).
    template <class F> decltype(auto) WithParts(const Line& line, F&& f) const;
    // True when the line's name (a key's, or a header's section name) folds to `folded`.
    bool NameIs(const Line& line, std::string_view folded) const;
    // The value of a Key line.
    std::string ValueOf(const Line& line) const;
    Parsed Parse(const Line& line) const;
    Line MakeLine(std::string raw, std::string_view eol) const;
    void AddLine(std::string raw, std::string_view eol);
    void IndexKey(Section& s, std::size_t line, std::string_view name) const;
    void IndexKeys(Section& s) const;
    void IndexSectionNames();
    std::optional<std::size_t> SectionIndex(std::string_view section) const;
    std::optional<std::size_t> KeyIndex(const Section& s, std::string_view key) const;
    const Section* FindSection(std::string_view section) const;
    Section* FindSection(std::string_view section);
    const Line* FindKey(std::string_view section, std::string_view key) const;
    std::string Decode(std::string_view raw) const;
    std::string Encode(std::string_view utf8) const;
    // Throws IniError naming the text when an ANSI file cannot hold one of the texts exactly.
    void CheckEncodable(std::string_view section, std::string_view key,
                        std::string_view value) const;
    std::string NewLineEnd() const;
    Line* LastLine();
    void EndLine(Line& line, std::string_view eol) const;

    Encoding encoding_ = Encoding::Ansi;
    std::string bom_;
    std::vector<Section> sections_{Section{}}; // sections_[0]: lines before the first section
    NameTable sectionIndex_;                   // folded name -> first section
};

} // namespace sorvane
