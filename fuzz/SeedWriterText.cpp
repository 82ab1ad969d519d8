// SPDX-License-Identifier: MIT
// Seeds of the text formats, written with Sorvane's own INI and batch writers where it has them.
#include "SeedWriter.h"

#include "chemstation/MacroScripts.h"
#include "columns/Columns.h"
#include "datafolder/IniDocument.h"
#include "model/BatchFile.h"
#include "platform/Text.h"

#include <cstring>

namespace sorvane::fuzz {

namespace {

// Adds the same keys to whatever document the caller starts from, so the four PRE_POST seeds
// differ in their starting bytes and not in the keys written. The document is taken by value and
// handed back, which lets a temporary be passed in and ToBytes be called on the result.
IniDocument PrePost(IniDocument doc) {
    doc.WriteString("Sequence", "SeqFileName", "C:\\MSDCHEM\\1\\SEQUENCE\\VOC.S");
    doc.WriteString("Sequence", "_methfile$", "VOC.M");
    doc.WriteString("Sequence", "_methpath$", "C:\\MSDCHEM\\1\\METHODS\\");
    doc.WriteInteger("Sequence", "ALS_Bottle", 12);
    doc.WriteString("Sequence", "Level_ID", "3");
    doc.WriteString("Sequence", "Multiplier", "1.5");
    doc.WriteString("Sequence", "SampleAmount", "5.81E-06");
    doc.WriteString("POSTRUN", "Miscinfo", "\"quoted misc\"");
    doc.WriteString("Review", "RunType", "Calibration");
    doc.WriteBool("Review", "Reject", true);
    // The last two bytes are one accented letter in UTF-8, so the text is not pure ASCII.
    doc.WriteString("Review", "Comment", "re-run: peak tailing \xC3\xA9");
    return doc;
}

void WriteIniSeeds(SeedSink& sink) {
    sink.Add("ini", "prepost_ansi.ini", PrePost(IniDocument()).ToBytes());
    sink.Add("ini", "prepost_utf8.ini",
             PrePost(IniDocument::FromBytes("\xEF\xBB\xBF[]\r\n")).ToBytes());
    // The length is given because the text contains NUL bytes: without it the string would end
    // after "[". The six bytes are the two of the byte order mark and two for each bracket. The
    // big-endian seed below has the NUL before each bracket instead.
    sink.Add("ini", "prepost_utf16le.ini",
             PrePost(IniDocument::FromBytes(std::string("\xFF\xFE[\0]\0", 6))).ToBytes());
    sink.Add("ini", "prepost_utf16be.ini",
             PrePost(IniDocument::FromBytes(std::string("\xFE\xFF\0[\0]", 6))).ToBytes());
    IniDocument inf;
    inf.WriteString("1:Benzene-d6", "Comment", "ok");
    inf.WriteString("12:Toluene _2_", "Comment", "integration checked");
    sink.Add("ini", "comment.inf", inf.ToBytes());
    // Raw text, not built with IniDocument, because it holds what a writer would not produce: a
    // section repeated in other case, LF mixed with a lone CR, a line without "=", an empty
    // section name, an empty key and an unclosed header.
    sink.Add("ini", "hand_edited.ini",
             "; comment\n[Sequence]\nRunType = \"Blank\" \n\n[sequence]\nrunType=Other\r"
             "no key line\n[]\n=empty key\n[Review\nReject=1\n");

    IniDocument review;
    const char* marks[][2] = {
        {"OK", "LightGreen"}, {"Check", "Orange"}, {"Redo", "#FF0000"}, {"Note", "cornflowerblue"}};
    // The bound must equal the number of rows in `marks`; sections are numbered from 1.
    for (int i = 0; i < 4; ++i) {
        review.WriteString(std::to_string(i + 1), "Text", marks[i][0]);
        review.WriteString(std::to_string(i + 1), "Color", marks[i][1]);
    }
    // Leaves sections 5 to 9 out and gives this mark no colour, so the seed has a gap and an
    // incomplete entry.
    review.WriteString("10", "Text", "Last");
    sink.Add("review", "review.ini", review.ToBytes());
    sink.Add("ini", "review.ini", review.ToBytes());
}

void WriteKovatsSeeds(SeedSink& sink) {
    std::string mac = "name kovats\r\nIK = 8\r\nmaxC = 12\r\n";
    // The range repeats the IK and maxC values written above, so change them together. Times run
    // from 2.5 for k = 8 to 12.5 for k = 12, and std::to_string writes six decimals: "RCT[8] =
    // 2.500000".
    for (int k = 8; k <= 12; ++k) {
        mac += "RCT[" + std::to_string(k) + "] = " + std::to_string(2.5 * (k - 7)) + "\r\n";
    }
    mac += "Mycolumn$ = \"HP-5MS 30m\"\r\nTypenumber = 1\r\n"
           "Creation_date$ = \"27 Jan 2011 10:58 pm\"\r\nreturn\r\n";
    sink.Add("kovats", "kovats.mac", mac);
    // Covers the edges of the parse: spaces inside the brackets, a decimal comma, an exponent,
    // index 51 just past MAXC, index 0, and a value that is no number.
    sink.Add("kovats", "odd.mac",
             "ik=3\nMAXC=50\nrct[ 3 ]=1,5\nRCT[50]=9E1\nRCT[51]=1\nRCT[0]=x\n"
             "Creation_date$=\"1 Feb 99 12:00 am\"\n");
}

void WriteBatchSeeds(SeedSink& sink) {
    const std::vector<std::string> lines = {"SAMPLE01.D", "sample02.d", "CAL \xC3\xA9 03.D", "",
                                            "  SPACED.D "};
    // `encodings` and `names` run in parallel: entry i of one belongs to entry i of the other, and
    // the loop bound is their common length.
    const TBatchEncoding encodings[] = {TBatchEncoding::Ansi, TBatchEncoding::Utf8Bom,
                                        TBatchEncoding::Utf16LE, TBatchEncoding::Utf16BE};
    const char* names[] = {"ansi.svb", "utf8.svb", "utf16le.svb", "utf16be.svb"};
    for (int i = 0; i < 4; ++i) {
        sink.Add("batch", names[i], SerializeBatchLines(lines, encodings[i]));
    }
    // Written by hand to mix CR, LF and CR LF in one file, with a blank line and no line end after
    // the last name.
    sink.Add("batch", "mixed_ends.svb", "A.D\rB.D\nC.D\r\n\r\nD.D");
}

// Pattern seeds: kind byte, eight value bytes, pattern.
template <class T>
void AddPattern(SeedSink& sink, int n, std::uint8_t kind, T value, std::string_view pattern) {
    // The pattern has to start at byte 9, where the fuzz target reads it. A 32-bit value fills
    // bytes 1 to 4 and leaves 5 to 8 zero.
    std::string seed(9, '\0');
    seed[0] = static_cast<char>(kind);
    // T may be at most eight bytes, or the copy would run past the seed. The bytes keep the
    // machine's own order, as the target's ValueAt copies them back the same way.
    std::memcpy(seed.data() + 1, &value, sizeof value);
    seed += pattern;
    sink.Add("formatpattern", "p" + std::to_string(n), seed);
}

// The low two bits of the kind choose integer, real, text or date-time, and 0x10 makes the decimal
// separator a comma: 0x11 is a real with a comma, which the target does not compare with printf.
// For kind 2 the eight value bytes are themselves the text.
void WritePatternSeeds(SeedSink& sink) {
    int n = 0;
    AddPattern(sink, n++, 0, std::int32_t{-42}, "%d");
    AddPattern(sink, n++, 0, std::int32_t{255}, "0x%08X units");
    AddPattern(sink, n++, 0, std::int32_t{7}, "%+-6i|%%");
    AddPattern(sink, n++, 1, 3.14159, "%.3f");
    AddPattern(sink, n++, 0x11, 1234.5, "Conc: %8.2f ppm");
    AddPattern(sink, n++, 1, 5.81e-06, "%.4E");
    AddPattern(sink, n++, 1, 0.5, "% 12.6g");
    AddPattern(sink, n++, 2, std::uint64_t{0x44454e5a454e45}, "%-10s|");
    AddPattern(sink, n++, 2, std::uint64_t{0x41424344}, "[%5.2s]");
    AddPattern(sink, n++, 3, 40587.4375, "yyyy-mm-dd hh:nn");
    AddPattern(sink, n++, 0x13, 40587.4375, "d/m/yy h:n:s.zzz 'at' \"x\"");
}

// The last two entries are numbers, not times: one with a decimal comma and an exponent, and the
// smallest 32-bit integer.
void WriteTimestampSeeds(SeedSink& sink) {
    const char* texts[] = {"Thu Mar 05 14:22:31 2009",
                           "27 Jan 11  10:25 pm",
                           "03/05/2009 2:22:31 PM",
                           "05.03.2009 14:22",
                           "2009-03-05",
                           "27 Jan 2011 10:58 pm",
                           "5,81E-06",
                           "-2147483648"};
    int n = 0;
    for (const char* t : texts) {
        sink.Add("timestamp", "t" + std::to_string(n++), t);
    }
}

// Macro files as the command runner writes them (ANSI, CR LF).
void WriteMacroSeeds(SeedSink& sink) {
    const std::string method = "C:\\MSDCHEM\\1\\METHODS\\VOC.M";
    const std::vector<TMacroDataFile> files = {{"C:\\DATA\\SAMPLE01.D", {1, 4}, "1", true},
                                               {"C:\\DATA\\CAL \xC3\xA9.D", {2}, "9", false}};
    // The order decides the file names, m0.mac to m4.mac, so append new macros at the end to keep
    // them.
    const TMacroLines macros[] = {QEditMacro(method, files[0].path, 3), QEditCancelMacro(),
                                  QDelMacro(method, files), QuantitateMacro(method, files, true),
                                  CalibrateLevelsMacro(method, files, 2)};
    int n = 0;
    for (const TMacroLines& lines : macros) {
        std::string text;
        for (const std::string& line : lines) {
            // The macro lines are UTF-8, as the accented path above shows, and are converted one
            // by one before the line end is added.
            text += platform::Utf8ToAnsi(line) + "\r\n";
        }
        sink.Add("macro", "m" + std::to_string(n++) + ".mac", text);
    }
}

// Column configurations as the column editor saves them: the defaults, and a reordered set.
void WriteColumnSeeds(SeedSink& sink) {
    // Init comes first because the edits below index into AllColumns, which must hold at least
    // four columns for the move.
    TColumns set;
    set.Init();
    set.SaveToFile(sink.Path("col", "default.col"));
    // Done after default.col is saved, so that file keeps the defaults. The indexes below count in
    // the new order: 0 is the column just moved to the front.
    set.AllColumns.Move(3, 0);
    set.AllColumns[0]->Caption = "Conc. \xC3\xA9";
    set.AllColumns[0]->Format = "%.2f";
    set.OutputColumns.Add(set.AllColumns[1]);
    set.SaveToFile(sink.Path("col", "edited.col"));
}

} // namespace

// The writers share nothing but the sink, so their order is free; an exception in one leaves the
// later ones unwritten.
void WriteTextSeeds(SeedSink& sink) {
    WriteColumnSeeds(sink);
    WriteMacroSeeds(sink);
    WriteIniSeeds(sink);
    WriteKovatsSeeds(sink);
    WriteBatchSeeds(sink);
    WritePatternSeeds(sink);
    WriteTimestampSeeds(sink);
}

} // namespace sorvane::fuzz
