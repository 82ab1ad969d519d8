// SPDX-License-Identifier: MIT
// `inspect` for MS data files: header texts, acquisition time and the first scans.
#include "CliSupport.h"
#include "Commands.h"

#include "datafolder/DataMs.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>

namespace sorvane::cli {

namespace {

// The length-prefixed text fields of the header: offset of the length byte, field width.
struct TextField {
    std::size_t at;
    unsigned width;
};
constexpr TextField kTextFields[] = {{0, 3},    {4, 19},  {24, 61}, {86, 61}, {148, 29},
                                     {178, 29}, {208, 9}, {218, 9}, {228, 19}};
constexpr std::size_t kFileStringAt = 4;

bool Printable(const char* text, std::size_t n) {
    return std::all_of(text, text + n, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F;
    });
}

} // namespace

// The container is recognised by the shape of its header, not by its file-type text, which
// differs between instruments ("GC / MS DATA FILE", "MSD Spectral File"): every text field's
// length byte fits its field, the file-type text is present, and it and the file number are
// printable.  A damaged scan directory still counts, so that the reader can say what is wrong.
bool LooksLikeDataMs(const std::string& path) {
    std::ifstream in(platform::ToFsPath(path), std::ios::binary);
    char header[kDataMsHeaderSize];
    if (!in.read(header, sizeof header)) {
        return false; // unreadable, or shorter than the header
    }
    for (const TextField& field : kTextFields) {
        if (static_cast<unsigned char>(header[field.at]) > field.width) {
            return false;
        }
    }
    const auto numberLength = static_cast<unsigned char>(header[0]);
    const auto typeLength = static_cast<unsigned char>(header[kFileStringAt]);
    return typeLength > 0 && Printable(header + 1, numberLength) &&
           Printable(header + kFileStringAt + 1, typeLength);
}

int InspectDataMs(const std::string& path, bool json) {
    TDataMs ms(path);
    try {
        ms.Load();
    } catch (const std::exception& e) {
        std::cerr << "inspect: " << OneLine(e.what()) << "\n";
        return kExitError;
    }
    const int n = ms.NumSpectra();
    std::vector<std::uint32_t> tic;
    for (int i = 0; i < std::min(n, 5); ++i) {
        tic.push_back(ms.TotalSignal(i));
    }
    const std::string acqTime = platform::ToIso8601(ms.AcqTime());
    if (json) {
        nlohmann::json j;
        j["sample_name"] = ms.SampleName();
        j["misc_info"] = ms.MiscInfo();
        j["user"] = ms.User();
        j["acq_method"] = ms.AcqMethod();
        j["acq_time"] = acqTime;
        j["num_spectra"] = n;
        j["first_rt_ms"] = n > 0 ? nlohmann::json(ms.RetTime(0)) : nlohmann::json();
        j["last_rt_ms"] = n > 0 ? nlohmann::json(ms.RetTime(n - 1)) : nlohmann::json();
        j["tic_first5"] = tic;
        std::cout << JsonText(j, 2) << "\n";
        return kExitOk;
    }
    std::cout << "MS data file   " << path << "\n"
              << "Sample name    " << ms.SampleName() << "\n"
              << "Misc info      " << ms.MiscInfo() << "\n"
              << "Operator       " << ms.User() << "\n"
              << "Acq. method    " << ms.AcqMethod() << "\n"
              << "Acq. time      " << acqTime << "\n"
              << "Scans          " << n << "\n";
    if (n > 0) {
        std::cout << "First RT       " << ms.RetTime(0) << " ms\n"
                  << "Last RT        " << ms.RetTime(n - 1) << " ms\n"
                  << "TIC, first " << tic.size() << "  ";
        for (std::size_t i = 0; i < tic.size(); ++i) {
            std::cout << (i ? " " : "") << tic[i];
        }
        std::cout << "\n";
    }
    return kExitOk;
}

} // namespace sorvane::cli
