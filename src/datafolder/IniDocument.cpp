// SPDX-License-Identifier: MIT
#include "datafolder/IniDocument.h"

#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace sorvane {

namespace {

using platform::Trim;

// The folded form is what names are hashed and compared by: blanks around the name are dropped
// first, so " Key " and "KEY" give the same text. NameIs relies on this when a stored name is not
// plain ASCII.
std::string Fold(std::string_view name) {
    return platform::UpperForCompare(Trim(name));
}

// Calls f with the folded name (as Fold gives it); a short ASCII name is folded on the stack.
template <class F> decltype(auto) WithFolded(std::string_view name, F&& f) {
    // The view handed to f points at buf or at the local string below, so f has to use it within
    // the call and must not return or keep it.
    const std::string_view t = Trim(name);
    std::array<char, 64> buf;
    // The size test has to come first, since the fold writes t.size() bytes into the 64-byte
    // buffer. A longer name, or one with a non-ASCII character, takes the allocating path below.
    if (t.size() <= buf.size() && platform::AsciiUpperToIfAscii(t, buf.data())) {
        return f(std::string_view(buf.data(), t.size()));
    }
    const std::string folded = platform::UpperForCompare(t);
    return f(std::string_view(folded));
}

// XOR mixes the upper half of a 64-bit hash into the lower one, so the 32 bits kept depend on
// both. Different names can still share a hash, which is why the index calls also pass a NameIs
// predicate that compares the names themselves.
std::uint32_t HashOf(std::string_view folded) {
    const std::size_t h = std::hash<std::string_view>{}(folded);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Removes one pair of enclosing quotes, which lets a value keep blanks at its ends: the text after
// '=' in k = " x " is trimmed to " x " with its quotes, then becomes x with a blank on either
// side. The size test keeps a lone quote from counting as both ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

bool HasLineBreakOrNul(std::string_view s) {
    // One byte search per byte value (a search for any of three bytes tries each text byte).
    return s.find('\r') != s.npos || s.find('\n') != s.npos || s.find('\0') != s.npos;
}

// Refuses text that would read back as something else, by throwing IniError. It changes nothing
// itself, so callers run it before they touch the document.
void CheckWrite(std::string_view section, std::string_view key, std::string_view value) {
    // Built only for a refusal: a .col save writes hundreds of keys.
    const auto where = [&] { return "[" + std::string(section) + "] " + std::string(key); };
    // ParseText ends a section name at the first ']', so a section written as [a]b] would read
    // back as a.
    if (HasLineBreakOrNul(section) || section.find(']') != section.npos) {
        throw IniError("the section name " + where() +
                       " holds a line break, NUL or ']', which an INI file cannot hold");
    }
    // The key is tested trimmed because that is how WriteInto stores it. An '=' inside it would
    // move the split: key a=b with value c would read back as key a with value b=c.
    const std::string_view k = Trim(key);
    if (k.empty() || HasLineBreakOrNul(k) || k.find('=') != k.npos || k.front() == '[' ||
        k.front() == ';') {
        throw IniError("the key name " + where() +
                       " is empty, holds a line break, NUL or '=', or starts with '[' or ';'");
    }
    if (HasLineBreakOrNul(value)) {
        throw IniError("the value for " + where() +
                       " holds a line break or NUL; an INI value is a single line");
    }
}

} // namespace

// ---- parsing ----------------------------------------------------------------------------

IniDocument IniDocument::FromBytes(std::string_view bytes) {
    // The byte order mark chooses the encoding and the width of a code unit; without one the
    // document keeps its initial encoding. The mark is held apart in bom_, so line offsets count
    // from the first byte after it.
    IniDocument doc;
    std::size_t unit = 1;
    if (bytes.starts_with("\xFF\xFE")) {
        doc.encoding_ = Encoding::Utf16LE;
        doc.bom_ = bytes.substr(0, 2);
        unit = 2;
    } else if (bytes.starts_with("\xFE\xFF")) {
        doc.encoding_ = Encoding::Utf16BE;
        doc.bom_ = bytes.substr(0, 2);
        unit = 2;
    } else if (bytes.starts_with("\xEF\xBB\xBF")) {
        doc.encoding_ = Encoding::Utf8;
        doc.bom_ = bytes.substr(0, 3);
    }
    const std::string_view body = bytes.substr(doc.bom_.size());
    doc.Store(body); // every line's bytes are where they lie in the body
    const bool be = doc.encoding_ == Encoding::Utf16BE;
    // Offsets in body serve directly as offsets in text_, because body was the first thing stored
    // there. The line end is copied into the line and is not part of its size.
    const auto Piece = [&doc](std::size_t at, std::size_t size, std::string_view eol) {
        Line line;
        line.at = static_cast<std::uint32_t>(at);
        line.size = static_cast<std::uint32_t>(size);
        line.SetEnd(eol);
        doc.Measure(line);
        return line;
    };
    // The code unit at byte offset i, or a value that is neither CR nor LF past the end.
    auto unitAt = [&](std::size_t i) -> unsigned {
        // Lets the look-ahead after a CR at the very end of the text, or before an odd last byte
        // in UTF-16, run without a bounds test of its own.
        if (i + unit > body.size()) {
            return 0xFFFF;
        }
        if (unit == 1) {
            return static_cast<unsigned char>(body[i]);
        }
        const auto a = static_cast<unsigned char>(body[i]);
        const auto b = static_cast<unsigned char>(body[i + 1]);
        return be ? ((a << 8) | b) : (a | (b << 8));
    };
    std::size_t start = 0;
    std::size_t i = 0;
    // The 8-bit encodings: the next CR and the next LF at or after i (body.size() when none),
    // each found by the library's byte search and looked for again only once passed.
    const auto next = [&](char c) { return std::min(body.find(c, i), body.size()); };
    std::size_t cr = next('\r');
    std::size_t lf = next('\n');
    while (i + unit <= body.size()) {
        // For "a\r\nb", cr is 1 and lf is 2, so the first line has size 1 and a two-byte end, and
        // the scan goes on at 3. Both positions are then behind i and are searched again, both
        // give 4, the body size, and the loop ends with "b" left over.
        if (unit == 1) {
            cr = cr < i ? next('\r') : cr;
            lf = lf < i ? next('\n') : lf;
            i = std::min(cr, lf);
            if (i == body.size()) {
                break;
            }
        }
        const unsigned u = unitAt(i);
        if (u != '\r' && u != '\n') {
            i += unit;
            continue;
        }
        std::size_t end = i + unit;
        // CR LF counts as one line end; a lone CR or a lone LF also ends a line. Without this
        // step, CR LF would yield an extra blank line.
        if (u == '\r' && unitAt(end) == '\n') {
            end += unit;
        }
        doc.AddLine(Piece(start, i - start, body.substr(i, end - i)));
        start = i = end;
    }
    if (start < body.size()) {
        // The last line without an end (in UTF-16 possibly with an odd byte, kept as it is).
        doc.AddLine(Piece(start, body.size() - start, {}));
    }
    return doc;
}

// The end is stored by value in the line, so it survives when Rewrite moves the line's text or
// Compact rebuilds text_. A length of 0 marks a line with no end, which WriteInto has to end
// before it puts text after it.
void IniDocument::Line::SetEnd(std::string_view e) {
    eolLength = static_cast<std::uint8_t>(std::min(e.size(), eol.size()));
    std::copy_n(e.begin(), eolLength, eol.begin());
}

// Appends the bytes and returns where they begin. Lines hold 32-bit offsets, so the total must
// stay below the 32-bit maximum; subtracting text_.size() from that limit, rather than adding the
// two sizes, keeps the test from overflowing.
std::uint32_t IniDocument::Store(std::string_view raw) {
    if (raw.size() >= std::numeric_limits<std::uint32_t>::max() - text_.size()) {
        throw std::length_error("an INI text of 4 GiB or more");
    }
    const auto at = static_cast<std::uint32_t>(text_.size());
    text_ += raw;
    return at;
}

bool IniDocument::EightBit() const {
    return encoding_ == Encoding::Ansi || encoding_ == Encoding::Utf8;
}

// Works out kind, name and value as byte offsets relative to the start of the line. It has to run
// again whenever the line's bytes change, but not when they merely move, which is what lets
// Compact update the position alone.
void IniDocument::Measure(Line& line) const {
    const std::string_view raw = Raw(line);
    // The characters that shape a line ('[', ']', ';', '=', '"', blanks and control characters)
    // are ASCII and never part of a longer character (in UTF-8, ANSI or UTF-16), so the line is
    // split on its bytes (UTF-16: on its code units) as on its decoded text, and only the name or
    // value asked for is decoded.
    line.ascii = EightBit() && platform::IsAscii(raw);
    std::string shape; // UTF-16: one byte per code unit, ASCII as it is, any other unit as 0x80
    std::size_t unit = 1;
    if (!EightBit()) {
        unit = 2;
        const bool le = encoding_ == Encoding::Utf16LE;
        // Units that are not ASCII stay at 0x80, which matches none of the characters that shape a
        // line. An odd last byte gets no entry, since the size is halved rounding down.
        shape.assign(raw.size() / 2, '\x80');
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const auto a = static_cast<unsigned char>(raw[2 * i]);
            const auto b = static_cast<unsigned char>(raw[2 * i + 1]);
            const unsigned u = le ? (a | (b << 8)) : ((a << 8) | b);
            shape[i] = u < 0x80 ? static_cast<char>(u) : shape[i];
        }
    }
    const std::string_view text = unit == 1 ? raw : std::string_view(shape);
    const PartsView p = ParseText(text);
    const auto offset = [&](std::string_view part) {
        // An empty part may be a default view that does not point into text, so its offset is set
        // to 0 instead of being computed. For a=b in UTF-16, the value sits at index 2 of shape,
        // which gives byte offset 4 and size 2.
        return part.empty() ? 0u : static_cast<std::uint32_t>((part.data() - text.data()) * unit);
    };
    line.kind = p.kind;
    line.nameAt = offset(p.name);
    line.nameSize = static_cast<std::uint32_t>(p.name.size() * unit);
    line.valueAt = offset(p.value);
    line.valueSize = static_cast<std::uint32_t>(p.value.size() * unit);
}

// Gives the line new bytes at the end of text_: its first keep bytes followed by tail, already
// encoded. The old bytes stay behind and are counted in unused_. The line end is untouched. The
// tail must not be a view into text_, because the reserve can move that buffer.
void IniDocument::Rewrite(Line& line, std::size_t keep, std::string_view tail) {
    if (keep + tail.size() >= std::numeric_limits<std::uint32_t>::max() - text_.size()) {
        throw std::length_error("an INI text of 4 GiB or more");
    }
    // The kept bytes are copied from text_ itself: with the room reserved first, the copy
    // neither moves them nor needs a string in between.
    text_.reserve(text_.size() + keep + tail.size());
    // The old position is saved before line.at is overwritten, as the kept bytes are still to be
    // copied from there.
    const std::size_t from = line.at;
    unused_ += line.size;
    line.at = static_cast<std::uint32_t>(text_.size());
    line.size = static_cast<std::uint32_t>(keep + tail.size());
    text_.append(text_.data() + from, keep);
    text_ += tail;
    Measure(line);
}

// Rebuilds text_ from the bytes that lines still use, once the dropped ones exceed both 4096 and
// half of the text: with 10000 bytes stored, 5000 unused ones are left alone and 5001 trigger the
// copy. Less than half is then live, so the cost of copying is covered by the bytes dropped since.
// Views into text_ taken earlier no longer hold afterwards.
void IniDocument::Compact() {
    constexpr std::size_t kSmall = 4096;
    if (unused_ <= kSmall || unused_ <= text_.size() / 2) {
        return;
    }
    std::string kept;
    kept.reserve(text_.size() - unused_);
    for (Section& s : sections_) {
        for (Line& l : s.lines) {
            // The old bytes have to be looked up before l.at changes, since Raw goes by that
            // position.
            const std::string_view raw = Raw(l);
            l.at = static_cast<std::uint32_t>(kept.size());
            kept += raw;
        }
    }
    text_ = std::move(kept);
    unused_ = 0;
}

// The order of the tests decides the kind: [a=b] is a header and ;a=b a comment, although both
// hold an '='. The returned name and value are views into text and live no longer than it does.
IniDocument::PartsView IniDocument::ParseText(std::string_view text) {
    PartsView p;
    const std::string_view t = Trim(text);
    if (t.empty()) {
        p.kind = Kind::Blank;
    } else if (t.front() == '[') {
        p.kind = Kind::Header;
        const std::size_t close = t.find(']');
        // Without a closing bracket the rest of the line is the name, so "[ab" and "[ab]" both
        // give ab. Text after the bracket is ignored here but stays in the line's bytes.
        p.name = Trim(t.substr(1, close == t.npos ? t.npos : close - 1));
    } else if (t.front() == ';') {
        p.kind = Kind::Comment;
    } else if (const std::size_t eq = t.find('='); eq != t.npos) {
        // The first '=' splits the line, so a=b=c has the name a and the value b=c.
        p.kind = Kind::Key;
        p.name = Trim(t.substr(0, eq));
        // Values are C strings to the profile functions: a NUL ends one.  Keeping it would give
        // a value that no write can store again.
        const std::string_view v = t.substr(eq + 1);
        p.value = Unquote(Trim(v.substr(0, v.find('\0'))));
    } else {
        p.kind = Kind::Other;
    }
    return p;
}

// Hands f the decoded name, without a copy when the bytes are ASCII in an 8-bit encoding. The view
// is good only during the call, and f must not add to text_, which could move the bytes under it.
template <class F> decltype(auto) IniDocument::WithName(const Line& line, F&& f) const {
    const std::string_view name = Raw(line).substr(line.nameAt, line.nameSize);
    if (line.ascii || (EightBit() && platform::IsAscii(name))) {
        return f(name);
    }
    const std::string decoded = Decode(name);
    return f(std::string_view(decoded));
}

// The second argument must already be folded. An ASCII name is compared in place, which spares a
// string per comparison; others are folded first and then compared exactly.
bool IniDocument::NameIs(const Line& line, std::string_view folded) const {
    return WithName(line, [&](std::string_view name) {
        if (line.ascii || platform::IsAscii(name)) {
            return platform::EqualsIgnoreCase(name, folded);
        }
        return Fold(name) == folded;
    });
}

IniDocument::Parsed IniDocument::Parse(const Line& line) const {
    return Parsed{line.kind, WithName(line, [](std::string_view n) { return std::string(n); }),
                  ValueOf(line)};
}

std::string IniDocument::ValueOf(const Line& line) const {
    const std::string_view value = Raw(line).substr(line.valueAt, line.valueSize);
    return line.ascii || (EightBit() && platform::IsAscii(value)) ? std::string(value)
                                                                  : Decode(value);
}

// Appends the joined parts to text_ and returns a measured line that belongs to no section yet.
// The parts must not be views into text_, since storing one can move the buffer that the next
// would point into.
IniDocument::Line IniDocument::MakeLine(std::initializer_list<std::string_view> parts,
                                        std::string_view eol) {
    Line line;
    line.at = static_cast<std::uint32_t>(text_.size());
    const bool asTheyStand =
        EightBit() && std::all_of(parts.begin(), parts.end(),
                                  [](std::string_view p) { return platform::IsAscii(p); });
    if (asTheyStand) {
        // ASCII is its own encoding in an 8-bit text: the parts go into text_ as they are.
        for (const std::string_view part : parts) {
            Store(part);
        }
    } else {
        std::string utf8;
        for (const std::string_view part : parts) {
            utf8 += part;
        }
        Store(Encode(utf8));
    }
    line.size = static_cast<std::uint32_t>(text_.size() - line.at);
    line.SetEnd(eol);
    Measure(line);
    return line;
}

// Indexes the line as it goes in, so that loading parses each line once.
void IniDocument::AddLine(Line line) {
    // A header opens a new section and becomes its lines[0], which is where name lookups read the
    // section name from.
    if (line.kind == Kind::Header) {
        WithName(line, [&](std::string_view name) {
            WithFolded(name, [&](std::string_view f) {
                sections_.emplace_back().lines.push_back(line);
                sectionIndex_.Add(HashOf(f), sections_.size() - 1,
                                  [&](std::size_t i) { return NameIs(sections_[i].lines[0], f); });
            });
        });
        return;
    }
    // Section 0 takes the lines before the first header and has no name. Its keys are not indexed,
    // hence the size test below, and the loops over section names start at 1.
    Section& s = sections_.back();
    s.lines.push_back(line);
    if (line.kind == Kind::Key && sections_.size() > 1) {
        WithName(line, [&](std::string_view name) { IndexKey(s, s.lines.size() - 1, name); });
    }
}

// The index stores positions in s.lines, so s.keys is valid only while indexed lines keep their
// places. Code that shifts them has to call IndexKeys afterwards.
void IniDocument::IndexKey(Section& s, std::size_t line, std::string_view name) const {
    WithFolded(name, [&](std::string_view f) {
        s.keys.Add(HashOf(f), line, [&](std::size_t i) { return NameIs(s.lines[i], f); });
    });
}

void IniDocument::IndexKeys(Section& s) const {
    s.keys.Clear();
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        if (s.lines[i].kind == Kind::Key) {
            WithName(s.lines[i], [&](std::string_view name) { IndexKey(s, i, name); });
        }
    }
}

// Needed when section positions shift, as the index holds positions in sections_. Starting at 1
// skips the nameless section, whose first line, if there is one, is not a header.
void IniDocument::IndexSectionNames() {
    sectionIndex_.Clear();
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        WithName(sections_[i].lines[0], [&](std::string_view name) {
            WithFolded(name, [&](std::string_view f) {
                sectionIndex_.Add(HashOf(f), i,
                                  [&](std::size_t j) { return NameIs(sections_[j].lines[0], f); });
            });
        });
    }
}

// ---- reading ----------------------------------------------------------------------------

std::optional<std::size_t> IniDocument::SectionIndex(std::string_view section) const {
    return WithFolded(section, [&](std::string_view f) {
        return sectionIndex_.Find(HashOf(f),
                                  [&](std::size_t i) { return NameIs(sections_[i].lines[0], f); });
    });
}

std::optional<std::size_t> IniDocument::KeyIndex(const Section& s, std::string_view key) const {
    return WithFolded(key, [&](std::string_view f) {
        return s.keys.Find(HashOf(f), [&](std::size_t i) { return NameIs(s.lines[i], f); });
    });
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
    const std::optional<std::size_t> i = SectionIndex(section);
    return i ? &sections_[*i] : nullptr;
}

IniDocument::Section* IniDocument::FindSection(std::string_view section) {
    const std::optional<std::size_t> i = SectionIndex(section);
    return i ? &sections_[*i] : nullptr;
}

// Returns null both for a missing section and for a missing key. The pointer leads into the
// section's lines, so it should not be kept across a write or a deletion.
const IniDocument::Line* IniDocument::FindKey(std::string_view section,
                                              std::string_view key) const {
    const Section* s = FindSection(section);
    if (s == nullptr) {
        return nullptr;
    }
    const std::optional<std::size_t> i = KeyIndex(*s, key);
    return i ? &s->lines[*i] : nullptr;
}

// Looks the section up once for all n keys; both arrays need n entries. A missing key or section
// sets its entry to nullopt, so results from an earlier call do not linger.
void IniDocument::FindEach(std::string_view section, const std::string_view* keys,
                           std::optional<std::string>* values, std::size_t n) const {
    const Section* s = FindSection(section);
    for (std::size_t k = 0; k < n; ++k) {
        const std::optional<std::size_t> i = s != nullptr ? KeyIndex(*s, keys[k]) : std::nullopt;
        values[k] = i ? std::optional<std::string>(ValueOf(s->lines[*i])) : std::nullopt;
    }
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    const Line* l = FindKey(section, key);
    return l != nullptr ? std::optional<std::string>(ValueOf(*l)) : std::nullopt;
}

// The default stands in for a missing key only. A key that is there with nothing after its '='
// gives an empty string.
std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    return Find(section, key).value_or(std::string(def));
}

// The default is returned for a missing key and also for text from which ParseIniInteger gets no
// number.
std::int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t def) const {
    const auto v = Find(section, key);
    return v ? ParseIniInteger(*v).value_or(def) : def;
}

double IniDocument::ReadFloat(std::string_view section, std::string_view key, double def,
                              const platform::RegionalSettings& regional) const {
    const auto v = Find(section, key);
    return v ? ParseIniFloat(*v, regional.decimalSeparator).value_or(def) : def;
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniDocument::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

bool IniDocument::ValueExists(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> IniDocument::ReadSections() const {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < sections_.size(); ++i) {
        std::string name = Parse(sections_[i].lines[0]).name;
        // A section is listed only if looking up its name leads back to it, so a name that occurs
        // more than once, perhaps in different case, appears once. ReadSection filters keys in the
        // same way.
        if (SectionIndex(name) == i) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::vector<std::string> IniDocument::ReadSection(std::string_view section) const {
    std::vector<std::string> names;
    if (const Section* s = FindSection(section)) {
        for (std::size_t i = 0; i < s->lines.size(); ++i) {
            if (s->lines[i].kind != Kind::Key) {
                continue;
            }
            std::string name = Parse(s->lines[i]).name;
            if (KeyIndex(*s, name) == i) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

// ---- writing ----------------------------------------------------------------------------

IniDocument::Line* IniDocument::LastLine() {
    for (auto s = sections_.rbegin(); s != sections_.rend(); ++s) {
        if (!s->lines.empty()) {
            return &s->lines.back();
        }
    }
    return nullptr;
}

void IniDocument::EndLine(Line& line, std::string_view eol) {
    // A UTF-16 file cut in the middle of a character ends in half a code unit, which reads as
    // nothing; text written after it would be shifted by one byte and unreadable, so it goes.
    const std::uint32_t unit =
        encoding_ == Encoding::Utf16LE || encoding_ == Encoding::Utf16BE ? 2 : 1;
    // A UTF-16 line of 7 bytes is cut to 6 and one byte is counted as unused. The count has to be
    // raised before the size changes, and the line is measured again because its bytes did.
    unused_ += line.size % unit;
    line.size -= line.size % unit;
    Measure(line);
    line.SetEnd(eol);
}

void IniDocument::CheckWritable(std::string_view section, std::string_view key,
                                std::string_view value) const {
    CheckWrite(section, key, value);
    CheckEncodable(section, key, value);
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    CheckWritable(section, key, value);
    Section* s = FindSection(section);
    WriteInto(s, section, key, value);
}

void IniDocument::WriteEach(std::string_view section, std::initializer_list<KeyValue> values) {
    // All pairs are checked before the first is written, so a refused one leaves the document as
    // it was.
    for (const KeyValue& kv : values) {
        CheckWritable(section, kv.key, kv.value);
    }
    // The section is looked up once. If it is missing, the first WriteInto creates it and sets s,
    // and the later pairs go into that same section.
    Section* s = FindSection(section);
    for (const KeyValue& kv : values) {
        WriteInto(s, section, kv.key, kv.value);
    }
}

// Expects a section, key and value that have passed CheckWritable, and s as FindSection gave it.
// It replaces the value of an existing key, adds a line to an existing section, or appends a new
// section and points s at it.
void IniDocument::WriteInto(Section*& s, std::string_view section, std::string_view key,
                            std::string_view value) {
    if (s != nullptr) {
        if (const std::optional<std::size_t> i = KeyIndex(*s, key)) {
            // Keep the line's own bytes up to its '=' and replace only what follows.
            Line& line = s->lines[*i];
            const std::string eq = Encode("=");
            const std::string_view old = Raw(line);
            std::size_t pos = old.find(eq);
            // In UTF-16 the two bytes of '=' can also turn up across two characters: little-endian
            // 41 3D 00 01 holds 3D 00 at offset 1. Only a match at a multiple of the unit size is
            // a real '='. In an 8-bit text the first match is accepted.
            while (pos != old.npos && pos % eq.size() != 0) {
                pos = old.find(eq, pos + 1);
            }
            // Blanks and quotes after the '=' belong to the replaced part: writing y over Name =
            // "x" leaves Name =y, with the blank before the '=' kept.
            Rewrite(line, std::min(old.size(), pos + eq.size()), Encode(value));
            Compact(); // a .col save rewrites hundreds of values
            return;
        }
    }
    const std::string eol = NewLineEnd();
    Line added = MakeLine({Trim(key), "=", value}, eol);
    if (s == nullptr) {
        // Without an end on the last line, the new header would run on from it. This has to happen
        // before the new section is added, as last points into sections_.
        if (Line* last = LastLine(); last != nullptr && last->eolLength == 0) {
            EndLine(*last, eol);
        }
        Section& fresh = sections_.emplace_back();
        // The header's bytes land in text_ after those of the key line made above. That does no
        // harm, because ToBytes follows the order of the lines and not their positions in text_.
        fresh.lines.push_back(MakeLine({"[", Trim(section), "]"}, eol));
        fresh.lines.push_back(added);
        const std::size_t at = sections_.size() - 1;
        WithFolded(section, [&](std::string_view f) {
            sectionIndex_.Add(HashOf(f), at,
                              [&](std::size_t i) { return NameIs(sections_[i].lines[0], f); });
        });
        IndexKeys(fresh);
        s = &fresh;
        return;
    }
    // The new key goes before the blank lines that close the section, so the gap to the next
    // header stays. With a header, one key and two blank lines, at drops from 4 to 2. It stops at
    // 1, so nothing is put ahead of the header.
    std::size_t at = s->lines.size();
    while (at > 1 && s->lines[at - 1].kind == Kind::Blank) {
        --at;
    }
    if (s->lines[at - 1].eolLength == 0) {
        EndLine(s->lines[at - 1], eol);
    }
    // Only blank lines follow `at`, so no indexed key moves; the new key is indexed as it
    // reads back.
    s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), added);
    WithName(s->lines[at], [&](std::string_view name) { IndexKey(*s, at, name); });
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = FindSection(section);
    if (s == nullptr) {
        return false;
    }
    const std::optional<std::size_t> i = KeyIndex(*s, key);
    if (!i) {
        return false;
    }
    // The size has to be counted before the line is erased. Lines after it move up by one, so the
    // key index is rebuilt; a further line with the same name then becomes the one that lookups
    // find.
    unused_ += s->lines[*i].size;
    s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(*i));
    IndexKeys(*s);
    Compact();
    return true;
}

bool IniDocument::EraseSection(std::string_view section) {
    const std::optional<std::size_t> i = SectionIndex(section);
    if (!i) {
        return false;
    }
    // Counts the bytes of the header and of the lines under it while they can still be reached;
    // Compact depends on this total. Only the section that the lookup finds is erased, so another
    // of the same name stays.
    for (const Line& l : sections_[*i].lines) {
        unused_ += l.size;
    }
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(*i));
    IndexSectionNames(); // the key indexes of the other sections stay as they are
    Compact();
    return true;
}

// Writes the byte order mark and then the lines in document order with their own ends. Lines that
// were not changed keep the bytes they were read with, including their spacing and quotes. The
// reserve is only an estimate, as line ends are stored apart from text_.
std::string IniDocument::ToBytes() const {
    std::string out;
    out.reserve(bom_.size() + text_.size() - unused_);
    out += bom_;
    for (const Section& s : sections_) {
        for (const Line& l : s.lines) {
            out += Raw(l);
            out += l.End();
        }
    }
    return out;
}

} // namespace sorvane
