// SPDX-License-Identifier: MIT
// `eic FILE --mz M --from MIN --to MIN [--json]`: the extracted-ion chromatogram of an MS data
// file between two retention times.
#include "CliSupport.h"
#include "Commands.h"

#include "datafolder/DataMs.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>
#include <memory>

namespace sorvane::cli {

namespace {

// Prints the chromatogram of one ion from an MS data file as a table or a JSON object. RunEic
// loads the file, converts the command line's minutes and m/z to the integer units GetEic takes,
// and passes the filled TSignal to PrintEic. A load failure is reported on stderr and comes back
// as an exit code, which the callback turns into an exception for CLI11.
struct EicOptions {
    std::string file;
    double mz = 0;
    double fromMin = 0;
    double toMin = 0;
    bool json = false;
};

// Nearest integer, halves to even (the default rounding mode).
std::int64_t RoundEven(double v) {
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int64_t>(std::nearbyint(v));
}

void PrintEic(const TSignal& s, bool json) {
    // Only the first s.size entries of Time and Resp are read, so both must hold at least that
    // many.
    const auto n = static_cast<std::size_t>(s.size);
    if (json) {
        // Plain json sorts its keys by name, so the order of these assignments does not show in
        // the output.
        nlohmann::json j;
        j["description"] = s.Description;
        j["size"] = s.size;
        j["x0"] = s.X0;
        j["x1"] = s.X1;
        j["y0"] = s.Y0;
        j["y1"] = s.Y1;
        j["time_ms"] = std::vector<std::uint32_t>(s.Time.begin(), s.Time.begin() + n);
        j["response"] = std::vector<std::uint32_t>(s.Resp.begin(), s.Resp.begin() + n);
        std::cout << JsonText(j) << "\n";
        return;
    }
    std::cout << s.Description << "\n"
              << "points " << s.size << "  time " << s.X0 << " .. " << s.X1 << " ms"
              << "  response " << s.Y0 << " .. " << s.Y1 << "\n"
              << "time_ms\tresponse\n";
    for (std::size_t i = 0; i < n; ++i) {
        std::cout << s.Time[i] << "\t" << s.Resp[i] << "\n";
    }
}

int RunEic(const EicOptions& o) {
    TDataMs ms(o.file);
    try {
        ms.Load();
    } catch (const std::exception& e) {
        std::cerr << "eic: " << e.what() << "\n";
        return kExitError;
    }
    auto signal = std::make_unique<TSignal>();
    // Times go in as milliseconds and m/z as twentieths: 1.5 minutes become 90000, and m/z 91.07
    // becomes 1821.4, rounded to 1821, which stands for 91.05.
    ms.GetEic(*signal, RoundEven(o.fromMin * 60000.0), RoundEven(o.toMin * 60000.0),
              static_cast<int>(RoundEven(o.mz * 20.0)));
    PrintEic(*signal, o.json);
    return kExitOk;
}

} // namespace

void AddEicCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("eic", "Extracted-ion chromatogram of an MS data file");
    auto o = std::make_shared<EicOptions>();
    cmd->add_option("FILE", o->file, "the MS data file (DATA.MS)")->required();
    // The upper limit is 3276.75, which scales to 65535, the largest unsigned 16-bit value.
    cmd->add_option("--mz", o->mz, "ion m/z (0 for the total signal); rounded to 0.05")
        ->required()
        ->check(CLI::Range(0.0, 65535.0 / 20.0));
    // A million minutes are 6e10 milliseconds, beyond 32 bits, which is why RoundEven returns a
    // 64-bit integer.
    cmd->add_option("--from", o->fromMin, "first retention time, minutes")
        ->required()
        ->check(CLI::Range(-1e6, 1e6));
    cmd->add_option("--to", o->toMin, "last retention time, minutes")
        ->required()
        ->check(CLI::Range(-1e6, 1e6));
    cmd->add_flag("--json", o->json, "print one JSON object");
    cmd->callback([o] {
        const int rc = RunEic(*o);
        if (rc != kExitOk) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace sorvane::cli
