// SPDX-License-Identifier: MIT
// The MS data file reader on arbitrary bytes: Load, the header texts, then the queries the grids
// make (GetEic, GetInterpolatedResponse, IonAbundance, one spectrum's points) at times and ions
// taken from the input's last 16 bytes, mostly near the file's own retention times so that the
// queries reach the spectra.
#include "FuzzSupport.h"

#include "datafolder/DataMs.h"
#include "formats/ReadError.h"

#include <memory>

using namespace sorvane;

namespace {

struct Query {
    std::int64_t t0 = 0;
    std::int64_t t1 = 0;
    int mz = 0;
    int scan = 0;
};

// The query bytes are also part of the file being parsed, so one input drives both the load and
// the queries. Offsets from at: mode 0, a 1, b 3, da 5, db 7, mz 9 and the wide start time 11,
// ending within the 16 bytes.
Query QueryFrom(const TDataMs& ms, const std::uint8_t* data, std::size_t size) {
    const std::size_t at = size >= 16 ? size - 16 : 0;
    const auto mode = fuzz::ValueAt<std::uint8_t>(data, size, at);
    const auto a = fuzz::ValueAt<std::uint16_t>(data, size, at + 1);
    const auto b = fuzz::ValueAt<std::uint16_t>(data, size, at + 3);
    const auto da = fuzz::ValueAt<std::int16_t>(data, size, at + 5);
    const auto db = fuzz::ValueAt<std::int16_t>(data, size, at + 7);
    Query q;
    q.mz = fuzz::ValueAt<std::uint16_t>(data, size, at + 9) % 20000;
    const int n = ms.NumSpectra();
    // A file can load with no spectra, so n is tested before it serves as a divisor.
    q.scan = n > 0 ? a % n : 0;
    // Three of the four values of the low two bits land here. With n = 10, a = 23 picks scan 3 and
    // da shifts its time by up to 32768 either way. As a and b are independent, t1 can precede t0.
    if (n > 0 && (mode & 3) != 0) {
        q.t0 = static_cast<std::int64_t>(ms.RetTime(a % n)) + da;
        q.t1 = static_cast<std::int64_t>(ms.RetTime(b % n)) + db;
    } else {
        // Any 32-bit start time, negative ones included; the 64-bit sum cannot overflow, and t1 is
        // at most 6,553,500 after t0.
        q.t0 = fuzz::ValueAt<std::int32_t>(data, size, at + 11);
        q.t1 = q.t0 + static_cast<std::int64_t>(b) * 100;
    }
    if ((mode & 4) != 0) {
        q.mz = 0; // the total signal
    }
    return q;
}

// An empty signal passes whatever Y0 and Y1 hold.
void CheckSignal(const TSignal& s) {
    fuzz::Expect(s.size >= 0 && s.size <= kMaxEicPoints, "EIC size within the record");
    for (int i = 0; i < s.size; ++i) {
        fuzz::Expect(s.Resp[static_cast<std::size_t>(i)] >= s.Y0, "Y0 is the smallest response");
        fuzz::Expect(s.Resp[static_cast<std::size_t>(i)] <= s.Y1, "Y1 is the largest response");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeapBudget heap(size, fuzz::kBinaryHeapPerByte);
    TDataMs ms("fuzz/DATA.MS");
    try {
        ms.LoadFromBytes(fuzz::Bytes(data, size));
    } catch (const ReadError&) {
        // Only ReadError counts as a refusal; any other exception escapes and ends the run.
        fuzz::Expect(!ms.Loaded(), "a failed load leaves the reader unloaded");
        return 0;
    }
    fuzz::Expect(ms.MemoryUsage() <= 2 * size + 4096, "memory held is about the file size");
    (void)ms.SampleName();
    (void)ms.MiscInfo();
    (void)ms.User();
    (void)ms.AcqMethod();
    (void)ms.AcqTime();

    const Query q = QueryFrom(ms, data, size);
    static const auto signal = std::make_unique<TSignal>();
    // The record is reused between inputs, so the previous input's point count is cleared first.
    signal->size = 0;
    ms.GetEic(*signal, q.t0, q.t1, q.mz); // never throws
    CheckSignal(*signal);
    try {
        (void)ms.GetInterpolatedResponse(q.t0, q.mz);
    } catch (const ReadError&) {
    }
    // The checks below need at least one valid scan index.
    if (ms.NumSpectra() <= 0) {
        return 0;
    }
    fuzz::Expect(ms.GetNearestScan(q.t0) >= 0 && ms.GetNearestScan(q.t0) < ms.NumSpectra(),
                 "nearest scan is a scan");
    try {
        (void)ms.IonAbundance(q.scan, q.mz);
        // Selects the spectrum that the SpecPeakCount, SpecMass and SpecAbundance calls read, as
        // they take no scan number.
        ms.ReadSpectrum(q.scan);
        for (int i = 0; i < ms.SpecPeakCount(); ++i) {
            (void)ms.SpecMass(i);
            (void)ms.SpecAbundance(i);
        }
    } catch (const ReadError&) {
    }
    return 0;
}
