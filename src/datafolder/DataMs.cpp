// SPDX-License-Identifier: MIT
#include "datafolder/DataMs.h"

#include "formats/ReadError.h"
#include "formats/Timestamp.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <utility>

namespace sorvane {

namespace {

// Decodes a big-endian MS data file held in one buffer. Loading checks the header and the extent
// of the scan directory, and only then publishes the scan count that the index checks depend on.
// Later requests go from a directory entry through LocateSpectrum, which proves that the whole
// record lies in the buffer before points are read. ReadSpectrum stores a current spectrum for
// SpecMass and SpecAbundance, whereas IonAbundance leaves it alone. The one thing the ion queries
// remember is the mass order of a scan, which lets SumIon replace a full pass by a binary search.
std::uint16_t Be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
// Each byte is widened to 32 bits unsigned before shifting; as a plain int, a top byte of 0x80 or
// more would be shifted into the sign bit.
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Byte offset of a word position (words count from 1); word 0 has none.
std::uint64_t WordToByte(std::uint32_t word) {
    // Word 257 gives byte 512. The 64-bit type is needed because a 32-bit word position can point
    // past 4 GB. Word 0 would wrap to a huge offset, so callers reject it first.
    return 2 * (std::uint64_t{word} - 1);
}

// Header text fields: offset of the length byte and width of the character field.
struct TextField {
    // The characters start one byte after this offset.
    std::size_t offset;
    std::size_t width;
};
// For this field the length byte is at 24 and the characters fill bytes 25 to 85, ending just
// before the next field at 86.
constexpr TextField kDataName{24, 61};
constexpr TextField kMiscInfo{86, 61};
constexpr TextField kUser{148, 29};
constexpr TextField kDateTime{178, 29};
constexpr TextField kMethodFile{228, 19};

constexpr std::size_t kDirOffsetField = 260;
constexpr std::size_t kNumRecordsField = 278;
constexpr std::size_t kNumPeaksField = 12; // inside the spectrum head

// What a scan's massOrder_ byte records.  Real files list masses from high to low; other orders
// are searched point by point.
enum MassOrder : std::uint8_t { kUnknown = 0, kDescending = 1, kAscending = 2, kUnsorted = 3 };

// Needs at least 298 readable bytes, as the last field starts at 294. Fields are put together byte
// by byte, so odd alignment and the host's byte order do not matter. The int16 casts keep the
// sign: 0xFFFF becomes -1.
TDataMsFileHeader DecodeHeader(const std::uint8_t* h) {
    TDataMsFileHeader r;
    r.File_Type = Be32(h + 248);
    r.Seq_Index = static_cast<std::int16_t>(Be16(h + 252));
    r.ALS_Bottle = static_cast<std::int16_t>(Be16(h + 254));
    r.Replicate = static_cast<std::int16_t>(Be16(h + 256));
    r.Dir_Entry_Type = static_cast<std::int16_t>(Be16(h + 258));
    r.Dir_Offset = Be32(h + kDirOffsetField);
    r.Data_Offset = Be32(h + 264);
    r.Run_Table_Offset = Be32(h + 268);
    r.Normalization_Records_Offset = Be32(h + 272);
    r.Extra_Records = Be16(h + 276);
    r.Num_Data_Records = Be32(h + kNumRecordsField);
    r.Start_Ret_Time = Be32(h + 282);
    r.End_Ret_Time = Be32(h + 286);
    r.Max_Signal = Be32(h + 290);
    r.Min_Signal = Be32(h + 294);
    return r;
}

std::string Num(std::uint64_t v) {
    return std::to_string(v);
}

} // namespace

TDataMs::TDataMs(std::string FileName) : fileName_(std::move(FileName)) {}

void TDataMs::Load() {
    // Mapped, or read straight into the buffer the reader keeps: never zeroed or copied.
    LoadFromContent(platform::ReadOrMapFile(fileName_));
}

void TDataMs::LoadFromBytes(const std::vector<std::uint8_t>& bytes) {
    LoadFromBytes(platform::FileBytes(bytes.begin(), bytes.end()));
}

void TDataMs::LoadFromBytes(platform::FileBytes bytes) {
    LoadFromContent(platform::FileContent(std::move(bytes)));
}

void TDataMs::LoadFromContent(platform::FileContent bytes) {
    // The old state is dropped before any check, so a throw below leaves the reader unloaded, even
    // if an earlier load had succeeded.
    numSpectra_ = -1;
    spectrumIndex_ = -1;
    specPeakCount_ = -1;
    data_.clear();
    massOrder_.clear();

    const std::uint64_t size = bytes.size();
    // Must come before the header copy, which reads 512 bytes without a further check.
    if (size < kDataMsHeaderSize) {
        throw ReadError(fileName_, size,
                        "the file holds " + Num(size) + " bytes, fewer than the " +
                            Num(kDataMsHeaderSize) + " bytes of the header");
    }
    // The header from the content's head copy when it has one (a mapping's pages are touched only
    // when scans are read), else from the bytes.
    static_assert(platform::FileContent::kHeadBytes >= kDataMsHeaderSize);
    const std::span<const std::uint8_t> head = bytes.Head();
    std::copy_n(head.size() >= kDataMsHeaderSize ? head.data() : bytes.data(), kDataMsHeaderSize,
                headerBytes_.begin());
    const TDataMsFileHeader header = DecodeHeader(headerBytes_.data());
    const std::uint64_t count = header.Num_Data_Records;
    std::uint64_t dirByte = 0;
    // A file without scans is accepted whatever its directory position says, since no entry will
    // be read from it.
    if (count > 0) {
        if (header.Dir_Offset == 0) {
            throw ReadError(fileName_, kDirOffsetField,
                            "the scan directory position at byte 260 is 0 (word positions count "
                            "from 1)");
        }
        dirByte = WordToByte(header.Dir_Offset);
        if (dirByte >= size) {
            throw ReadError(fileName_, dirByte,
                            "the scan directory at byte " + Num(dirByte) + " (word position " +
                                Num(header.Dir_Offset) + ") lies past the end of the file (" +
                                Num(size) + " bytes)");
        }
        // Compare the count with the room left before multiplying, so no claim can overflow.
        const std::uint64_t room = (size - dirByte) / kDataMsDirEntrySize;
        // With 1000 bytes and the directory at byte 940, 60 bytes are left, which is room for 5
        // entries of 12 bytes; a claim of 6 is refused.
        if (count > room) {
            throw ReadError(fileName_, dirByte,
                            "the header claims " + Num(count) +
                                " scans, but the scan directory at byte " + Num(dirByte) +
                                " has room for " + Num(room) + " before the end of the file (" +
                                Num(size) + " bytes)");
        }
    }
    // Nothing is stored from here up to the checks' end unless they all passed; header and dirByte
    // are plain values, so moving the buffer does not affect them.
    data_ = std::move(bytes);
    header_ = header;
    dirByte_ = static_cast<std::size_t>(dirByte);
    massOrder_.assign(static_cast<std::size_t>(count), kUnknown);
    // Set last, because a count of 0 or more is what marks the reader as loaded; if the allocation
    // above throws, it is still -1.
    numSpectra_ = static_cast<int>(count);
}

std::string TDataMs::HeaderText(std::size_t offset, std::size_t width) const {
    // The size of data_ serves as the loaded test, although the text itself comes from
    // headerBytes_.
    if (data_.size() < kDataMsHeaderSize) {
        return {};
    }
    const auto* first = headerBytes_.data() + offset + 1; // the length byte is not trusted
    // The search is bounded by the field width, so a text that fills its field without a zero byte
    // is taken whole and does not run into the next field.
    const auto* last = std::find(first, first + width, std::uint8_t{0});
    const std::string_view raw(reinterpret_cast<const char*>(first),
                               static_cast<std::size_t>(last - first));
    // Trim works on a temporary string, so its result is copied into the returned string within
    // the same expression.
    return std::string(platform::Trim(platform::AnsiToUtf8(raw)));
}

std::string TDataMs::SampleName() const {
    return HeaderText(kDataName.offset, kDataName.width);
}
std::string TDataMs::MiscInfo() const {
    return HeaderText(kMiscInfo.offset, kMiscInfo.width);
}
std::string TDataMs::User() const {
    return HeaderText(kUser.offset, kUser.width);
}
std::string TDataMs::AcqMethod() const {
    return HeaderText(kMethodFile.offset, kMethodFile.width);
}
std::string TDataMs::AcqTimeText() const {
    return HeaderText(kDateTime.offset, kDateTime.width);
}

TDateTime TDataMs::AcqTime() const {
    return ParseTimestamp(AcqTimeText(), fileName_);
}

void TDataMs::CheckScanIndex(int Index) const {
    // Before a load numSpectra_ is -1, so this refuses every index; the message then shows 0
    // scans.
    if (Index < 0 || Index >= numSpectra_) {
        throw std::out_of_range(fileName_ + ": scan " + std::to_string(Index) +
                                " does not exist (the file holds " +
                                std::to_string(std::max(numSpectra_, 0)) + " scans)");
    }
}

TDataMsDirEntry TDataMs::DirEntry(int Index) const {
    CheckScanIndex(Index);
    // Load checked that the whole directory lies inside the buffer.
    const auto* p = data_.data() + dirByte_ + kDataMsDirEntrySize * static_cast<std::size_t>(Index);
    return {Be32(p), Be32(p + 4), Be32(p + 8)};
}

// Turns a scan index into the place of its points, after checking head, points and foot against
// the buffer size. Callers may then read the whole record without further bounds checks.
TDataMs::SpectrumView TDataMs::LocateSpectrum(int Index) const {
    const TDataMsDirEntry e = DirEntry(Index);
    const std::uint64_t size = data_.size();
    // The message prefix is built only on failure: this runs once per scan of every EIC.
    const auto scan = [Index] { return "scan " + std::to_string(Index) + ": "; };
    if (e.Spectrum_Offset == 0) {
        throw ReadError(fileName_, dirByte_ + kDataMsDirEntrySize * static_cast<std::size_t>(Index),
                        scan() + "the spectrum position is 0 (word positions count from 1)");
    }
    const std::uint64_t at = WordToByte(e.Spectrum_Offset);
    // The head has to fit before the point count inside it can be read.
    if (at + kDataMsSpectrumHeadSize > size) {
        throw ReadError(fileName_, at,
                        scan() + "the spectrum at byte " + Num(at) + " (word position " +
                            Num(e.Spectrum_Offset) + ") lies past the end of the file (" +
                            Num(size) + " bytes)");
    }
    const std::uint16_t peaks = Be16(data_.data() + at + kNumPeaksField);
    const std::uint64_t end =
        at + kDataMsSpectrumHeadSize + kDataMsPointSize * peaks + kDataMsSpectrumFootSize;
    // For a spectrum at byte 512 with 3 points, the end is 512 + 18 + 12 + 10 = 552; a file of
    // exactly 552 bytes still passes.
    if (end > size) {
        throw ReadError(fileName_, at + kNumPeaksField,
                        scan() + "the spectrum at byte " + Num(at) + " claims " + Num(peaks) +
                            " points and would end at byte " + Num(end) +
                            ", past the end of the file (" + Num(size) + " bytes)");
    }
    return {static_cast<std::size_t>(at + kDataMsSpectrumHeadSize), peaks};
}

void TDataMs::ReadSpectrum(int Index) {
    // Throws before any member is changed, which keeps the previous spectrum current on failure.
    const SpectrumView v = LocateSpectrum(Index);
    const auto* h = data_.data() + v.pointsByte - kDataMsSpectrumHeadSize;
    spectrumHead_ = {Be16(h),      Be32(h + 2),  Be16(h + 6),  Be16(h + 8),
                     Be16(h + 10), Be16(h + 12), Be16(h + 14), Be16(h + 16)};
    const auto* f = data_.data() + v.pointsByte + kDataMsPointSize * v.numPeaks;
    // The last field starts at 6 and is 4 bytes long, which completes the 10 bytes of the foot.
    spectrumFoot_ = {Be16(f), Be16(f + 2), Be16(f + 4), Be32(f + 6)};
    spectrumPointsByte_ = v.pointsByte;
    specPeakCount_ = v.numPeaks;
    spectrumIndex_ = Index;
}

double TDataMs::SpecMass(int Index) const {
    // Without a current spectrum the count is -1, so every index is refused.
    if (Index < 0 || Index >= specPeakCount_) {
        throw std::out_of_range(fileName_ + ": point " + std::to_string(Index) +
                                " is not in the current spectrum");
    }
    // Masses are stored in twentieths: 1380 gives 69.0.
    return Be16(data_.data() + spectrumPointsByte_ + kDataMsPointSize * Index) / 20.0;
}

std::uint32_t TDataMs::SpecAbundance(int Index) const {
    if (Index < 0 || Index >= specPeakCount_) {
        throw std::out_of_range(fileName_ + ": point " + std::to_string(Index) +
                                " is not in the current spectrum");
    }
    // A point is 4 bytes, mass first; the packed abundance is in the last two.
    return ExpandedAbundance(
        Be16(data_.data() + spectrumPointsByte_ + kDataMsPointSize * Index + 2));
}

std::uint32_t TDataMs::ExpandedAbundance(std::uint16_t Abundance) {
    const std::uint32_t mantissa = Abundance & 0x3FFFu;
    const unsigned exponent = (Abundance >> 14) & 3u;
    // Each exponent step shifts by 3 bits, a factor of 8: mantissa 2500 with exponent 1 gives
    // 20000.
    return mantissa << (3 * exponent);
}

std::uint16_t TDataMs::CompressAbundance(std::uint32_t Abundance) {
    // The cap keeps the exponent within its two bits: the largest value needs three divisions by
    // 8, leaving 16383 and packing as 65535.
    std::uint32_t a = std::min(Abundance, kMaxPackedAbundance);
    std::uint32_t e = 0;
    // 20001 becomes 2500 with exponent 1 and is packed as 18884, which expands to 20000; the
    // remainder is lost.
    while (a > 16383) {
        a /= 8;
        ++e;
    }
    return static_cast<std::uint16_t>(a + e * 16384);
}

std::uint32_t TDataMs::IonAbundance(int Index, int mz) const {
    // Done for mz 0 too, so a scan whose record lies outside the file throws even when only the
    // directory's total is wanted.
    const SpectrumView v = LocateSpectrum(Index);
    if (mz == 0) {
        return TotalSignal(Index);
    }
    return SumIon(Index, v, mz);
}

std::uint32_t TDataMs::SumIon(int Index, const SpectrumView& v, int mz) const {
    const std::uint8_t* points = data_.data() + v.pointsByte;
    auto mass = [points](int i) { return int{Be16(points + kDataMsPointSize * i)}; };
    auto abundance = [points](int i) {
        return ExpandedAbundance(Be16(points + kDataMsPointSize * i + 2));
    };
    // Both ends count as inside. For mz 1380 the window is 1375 to 1385, that is m/z 68.75 to
    // 69.25.
    const int lo = mz - 5;
    const int hi = mz + 5;
    std::uint64_t sum = 0;

    // Relaxed order is enough: the byte guards no other data, and threads that visit a scan for
    // the first time together work out the same value from the same points.
    std::atomic_ref<std::uint8_t> order(massOrder_[static_cast<std::size_t>(Index)]);
    const std::uint8_t known = order.load(std::memory_order_relaxed);
    if (known == kDescending || known == kAscending) {
        // Binary search for the first point inside the window, then walk while inside.
        const bool desc = known == kDescending;
        int first = 0;
        int count = v.numPeaks;
        // For descending masses 1400, 1384, 1378, 1300 and hi = 1385, this ends with first = 1;
        // the walk below then adds 1384 and 1378 and stops at 1300.
        while (count > 0) {
            const int step = count / 2;
            const int m = mass(first + step);
            if (desc ? m > hi : m < lo) {
                first += step + 1;
                count -= step + 1;
            } else {
                count = step;
            }
        }
        for (int i = first; i < v.numPeaks && mass(i) >= lo && mass(i) <= hi; ++i) {
            sum += abundance(i);
        }
    } else {
        // First visit (or no order): look at every point and learn the order on the way.
        bool desc = true;
        bool asc = true;
        for (int i = 0; i < v.numPeaks; ++i) {
            const int m = mass(i);
            if (i > 0) {
                // Equal neighbours break neither order. With fewer than two points both flags stay
                // true and the scan is marked descending, which the search handles as well.
                desc = desc && m <= mass(i - 1);
                asc = asc && m >= mass(i - 1);
            }
            if (m >= lo && m <= hi) {
                sum += abundance(i);
            }
        }
        // A scan already marked unsorted also takes this path on each visit, but its mark is not
        // written again.
        if (known == kUnknown) {
            order.store(desc  ? kDescending
                        : asc ? kAscending
                              : kUnsorted,
                        std::memory_order_relaxed);
        }
    }
    // The sum is kept in 64 bits because a few hundred points of the largest abundance already
    // exceed 32 bits; the result is capped instead of wrapping.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(sum, std::numeric_limits<std::uint32_t>::max()));
}

// A binary search that needs retention times not to decrease from scan to scan. It narrows lo and
// hi to neighbours and then compares their distances to msTime.
int TDataMs::GetNearestScan(std::int64_t msTime) const {
    if (numSpectra_ <= 0) {
        return -1;
    }
    int lo = 0;
    int hi = numSpectra_ - 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (std::int64_t{RetTime(mid)} > msTime) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    // Signed 64-bit differences are used because the unsigned times would wrap when msTime lies
    // after a scan.
    const std::int64_t dLo = std::int64_t{RetTime(lo)} - msTime;
    const std::int64_t dHi = std::int64_t{RetTime(hi)} - msTime;
    // The strict comparison gives a tie to the earlier scan: with scans at 1000 and 2000, a time
    // of 1500 returns the first. With a single scan, lo and hi are the same.
    return (dHi < 0 ? -dHi : dHi) < (dLo < 0 ? -dLo : dLo) ? hi : lo;
}

std::size_t TDataMs::MemoryUsage() const {
    // A mapping counts as its whole size although it shares the system's file cache.
    const std::size_t held = data_.IsMapped() ? data_.size() : data_.HeldBytes();
    // The order marks take one byte each, so their capacity is already a byte count; the header
    // copy is part of sizeof(*this).
    return sizeof(*this) + held + massOrder_.capacity() + fileName_.capacity();
}

} // namespace sorvane
