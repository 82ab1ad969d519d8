// SPDX-License-Identifier: MIT
#pragma once
// Reader of ChemStation MS data files (DATA.MS, DATASIM.MS).
//
// The file is big-endian.  Positions inside it are 16-bit word positions counted from 1 (word w
// is byte 2 * (w - 1)).  It holds a 512-byte header, one spectrum record per scan and a scan
// directory of 12 bytes per scan (spectrum position, retention time, total signal).
//
// Units: retention times are milliseconds; ion masses (`mz`) are twentieths of an m/z unit
// (m/z 69.0 is 1380); abundances are unpacked counts.  An `mz` of 0 stands for the total signal.
//
// TDataMs holds the whole file in memory, read or mapped (platform/FileContent.h).  Load decodes
// the header and checks that the scan directory lies inside the file; spectra are decoded again on
// every request (nothing is cached but one byte per scan that remembers the order of the scan's
// masses).  Memory held is the file size plus one byte per scan.
//
// Failure: Load throws platform::FileError when the file cannot be read and sorvane::ReadError
// (file name, byte offset, message) when the header or the directory claims more than the file
// holds.  The spectrum operations throw ReadError when a spectrum record lies outside the file,
// std::out_of_range for a scan or point index outside the loaded data.  Nothing ever reads past
// the end of the buffer.  The const queries are safe to call from several threads at once.
#include "platform/DateTime.h"
#include "platform/FileContent.h"
#include "platform/FileSystem.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

// Most points an EIC holds; the record has a fixed size.
inline constexpr int kMaxEicPoints = 10001;

// An extracted-ion chromatogram, filled by TDataMs::GetEic / GetEicByScan and owned by the
// caller.  Times in ms; Resp are abundances.  Only the first `size` entries of Resp and Time are
// meaningful.  The record is about 80 kB: keep it on the heap.
struct TSignal {
    std::string Description; // "EIC " + m/z with one decimal ("EIC 69.0"), "EIC 0.0" for the TIC
    std::int32_t size = 0;   // number of points, 0 ... kMaxEicPoints
    std::uint32_t X0 = 0;    // retention time of the first point
    std::uint32_t X1 = 0;    // retention time of the last point
    std::uint32_t Y0 = 0;    // smallest abundance
    std::uint32_t Y1 = 0;    // largest abundance
    std::uint32_t XD = 0;    // X1 - X0
    std::uint32_t YD = 0;    // Y1 - Y0
    std::array<std::uint32_t, kMaxEicPoints> Resp{};
    std::array<std::uint32_t, kMaxEicPoints> Time{};
};

// The numeric fields of the 512-byte file header (the texts are read by TDataMs's accessors).
struct TDataMsFileHeader {
    std::uint32_t File_Type = 0;
    std::int16_t Seq_Index = 0;
    std::int16_t ALS_Bottle = 0;
    std::int16_t Replicate = 0;
    std::int16_t Dir_Entry_Type = 0;
    std::uint32_t Dir_Offset = 0; // word position of the scan directory
    std::uint32_t Data_Offset = 0;
    std::uint32_t Run_Table_Offset = 0;
    std::uint32_t Normalization_Records_Offset = 0;
    std::uint16_t Extra_Records = 0;
    std::uint32_t Num_Data_Records = 0; // number of scans
    std::uint32_t Start_Ret_Time = 0;
    std::uint32_t End_Ret_Time = 0;
    std::uint32_t Max_Signal = 0;
    std::uint32_t Min_Signal = 0;
};

// One entry of the scan directory.
struct TDataMsDirEntry {
    std::uint32_t Spectrum_Offset = 0; // word position of the spectrum record
    std::uint32_t Ret_Time = 0;        // ms
    std::uint32_t Total_Signal = 0;
};

// The 18-byte head and the 10-byte foot of a spectrum record.
struct TDataMsSpectrumHead {
    std::uint16_t N_Words1 = 0;
    std::uint32_t Ret_Time = 0;
    std::uint16_t N_Words2 = 0;
    std::uint16_t Data_Type = 0;
    std::uint16_t Status_Word = 0;
    std::uint16_t Num_Peaks = 0;
    std::uint16_t Base_Peak = 0;
    std::uint16_t B_P_Abundance = 0;
};
struct TDataMsSpectrumFoot {
    std::uint16_t N_Words3 = 0;
    std::uint16_t N_Words4 = 0;
    std::uint16_t Unknown = 0;
    std::uint32_t Total_Signal = 0;
};

// Byte sizes of the file's records.
inline constexpr std::size_t kDataMsHeaderSize = 512;
inline constexpr std::size_t kDataMsDirEntrySize = 12;
inline constexpr std::size_t kDataMsSpectrumHeadSize = 18;
inline constexpr std::size_t kDataMsPointSize = 4;
inline constexpr std::size_t kDataMsSpectrumFootSize = 10;
// Largest abundance a packed value holds (16383 * 8^3).
inline constexpr std::uint32_t kMaxPackedAbundance = 16383u * 512u;

class TDataMs {
  public:
    // Create: a reader for the file (UTF-8 path); nothing is read yet (NumSpectra() is -1).
    explicit TDataMs(std::string FileName);

    // Reads the whole file and decodes header and directory; throws as described above.  On
    // failure the reader is left unloaded (NumSpectra() -1).
    void Load();
    // Loads from bytes already in memory (the file name is used for messages and as the
    // fallback of AcqTime).  The first form copies the bytes, the second takes them over.
    void LoadFromBytes(const std::vector<std::uint8_t>& bytes);
    void LoadFromBytes(platform::FileBytes bytes);
    // Takes the file's bytes as read or mapped (platform::ReadOrMapFile).
    void LoadFromContent(platform::FileContent content);

    const std::string& FileName() const { return fileName_; }
    bool Loaded() const { return numSpectra_ >= 0; }
    // Number of scans, -1 before a successful load.
    int NumSpectra() const { return numSpectra_; }
    const TDataMsFileHeader& Header() const { return header_; }

    // Header texts: characters up to the first zero byte of the field, from the ANSI code page
    // to UTF-8, trimmed.  Empty before loading.
    std::string SampleName() const;
    std::string MiscInfo() const;
    std::string User() const;
    std::string AcqMethod() const;
    std::string AcqTimeText() const; // the Date_Time field as it stands
    // Date-time of the Date_Time text; when it does not parse, the file's last-write time (0 when
    // that cannot be read either).
    TDateTime AcqTime() const;

    // Directory values of scan Index (0-based); std::out_of_range outside 0 ... NumSpectra-1.
    TDataMsDirEntry DirEntry(int Index) const;
    std::uint32_t RetTime(int Index) const { return DirEntry(Index).Ret_Time; }
    std::uint32_t TotalSignal(int Index) const { return DirEntry(Index).Total_Signal; }

    // Makes scan Index the current spectrum (ReadError when its record lies outside the file;
    // the current spectrum is then unchanged).
    void ReadSpectrum(int Index);
    int SpectrumIndex() const { return spectrumIndex_; } // -1 when none
    int SpecPeakCount() const { return specPeakCount_; } // -1 when none
    const TDataMsSpectrumHead& SpectrumHead() const { return spectrumHead_; }
    const TDataMsSpectrumFoot& SpectrumFoot() const { return spectrumFoot_; }
    // Point Index of the current spectrum: mass in m/z (stored value / 20) and unpacked
    // abundance; std::out_of_range outside 0 ... SpecPeakCount()-1.
    double SpecMass(int Index) const;
    std::uint32_t SpecAbundance(int Index) const;

    // Packed abundance: bits 0-13 mantissa, bits 14-15 exponent of 8.
    static std::uint32_t ExpandedAbundance(std::uint16_t Abundance);
    // Inverse (rounding down); values above kMaxPackedAbundance pack as the largest value.
    static std::uint16_t CompressAbundance(std::uint32_t Abundance);

    // Abundance of ion mz in scan Index: the directory's total signal for mz 0, else the sum of
    // the abundances of the points within mz - 5 ... mz + 5 (saturating at 2^32 - 1).  Does not
    // change the current spectrum.  Throws like ReadSpectrum.
    std::uint32_t IonAbundance(int Index, int mz) const;

    // Index of the scan whose retention time is nearest to msTime (the earlier of two at equal
    // distance); 0 before the first scan, the last index after the last; -1 without scans.
    int GetNearestScan(std::int64_t msTime) const;

    // EIC of ion mz over the scans nearest to t0 and t1 (ms): runs GetEicByScan when the first
    // scan lies before the second, else leaves Signal unchanged.  Never throws for bad data: a
    // spectrum outside the file stops the extraction, "t0: %d  t1: %d" goes to the debug output
    // and Signal holds the points read so far.
    void GetEic(TSignal& Signal, std::int64_t t0, std::int64_t t1, int mz) const;
    // EIC of ion mz over scans s0 ... s1-1, at most kMaxEicPoints of them.  s1 <= s0 gives an
    // empty signal.  Throws std::out_of_range when s0 < 0 or s1 > NumSpectra(), ReadError when a
    // spectrum lies outside the file (Signal then holds the points read before it).
    void GetEicByScan(TSignal& Signal, int s0, int s1, int mz) const;

    // Abundance of ion mz at msTime, interpolated linearly between the two scans around it and
    // rounded half to even; the scan's own abundance when msTime falls on a scan or outside the
    // run; 0 without scans.  Throws like IonAbundance.
    std::uint32_t GetInterpolatedResponse(std::int64_t msTime, int mz) const;

    // Bytes held by the loaded reader (file buffer plus per-scan order marks).
    std::size_t MemoryUsage() const;

  private:
    struct SpectrumView {
        std::size_t pointsByte = 0; // byte offset of the first point in data_
        int numPeaks = 0;
    };
    SpectrumView LocateSpectrum(int Index) const;
    std::uint32_t SumIon(int Index, const SpectrumView& v, int mz) const;
    std::string HeaderText(std::size_t offset, std::size_t width) const;
    void CheckScanIndex(int Index) const;

    std::string fileName_;
    platform::FileContent data_;
    // The header's bytes, kept apart from data_ (see LoadFromContent).
    std::array<std::uint8_t, kDataMsHeaderSize> headerBytes_{};
    int numSpectra_ = -1;
    TDataMsFileHeader header_;
    std::size_t dirByte_ = 0;
    // Per scan: 0 not yet known, else the order of its masses (see DataMs.cpp).  Written
    // through std::atomic_ref so that const queries may run concurrently.
    mutable std::vector<std::uint8_t> massOrder_;

    TDataMsSpectrumHead spectrumHead_;
    TDataMsSpectrumFoot spectrumFoot_;
    std::size_t spectrumPointsByte_ = 0;
    int specPeakCount_ = -1;
    int spectrumIndex_ = -1;
};

} // namespace sorvane
