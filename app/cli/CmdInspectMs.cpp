// SPDX-License-Identifier: MIT
// `inspect` for MS data files: header texts, acquisition time and the first scans.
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

constexpr std::string_view kFileString = "GC / MS DATA FILE";
constexpr std::size_t kFileStringOffset = 5; // after the length byte at 4

} // namespace

bool LooksLikeDataMs(const std::string& path) {
    std::ifstream in(platform::ToFsPath(path), std::ios::binary);
    char header[kDataMsHeaderSize];
    if (!in.read(header, sizeof header)) {
        return false; // unreadable, or shorter than the header
    }
    const std::string_view text(header + kFileStringOffset, kFileString.size());
    return platform::EqualsIgnoreCase(text, kFileString);
}

int InspectDataMs(const std::string& path, bool json) {
    TDataMs ms(path);
    try {
        ms.Load();
    } catch (const std::exception& e) {
        std::cerr << "inspect: " << e.what() << "\n";
        return kExitLoadFailed;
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
        std::cout << j.dump(2) << "\n";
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
