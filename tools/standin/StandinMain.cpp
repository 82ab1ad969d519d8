// SPDX-License-Identifier: MIT
// sorvane-standin-da: a stand-in for ChemStation's Data Analysis that serves the DDE service
// (topic CPWAIT) and announces a window titled "Data Analysis", for tests and demonstrations on
// systems without ChemStation.
#include "standin/StandinInterpreter.h"

#include "platform/CommandLine.h"
#include "platform/DdeTransport.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

namespace {
std::atomic<bool> gStop{false};
extern "C" void OnSignal(int) {
    gStop = true;
}
} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Stand-in for ChemStation Data Analysis (DDE service, topic CPWAIT)"};
    std::string service = "MSDA";
    std::string topic;
    std::string title = "Data Analysis";
    sorvane::standin::StandinOptions options;
    bool neverAck = false;
    app.add_option("SERVICE", service, "DDE service name to serve");
    app.add_option("TOPIC", topic, "ignored (the start command line names CPWAIT)");
    app.add_option("--title", title, "window title to announce");
    app.add_option("--delay-ms", options.delayPerDataFileMs, "wait per data file");
    app.add_option("--log", options.logFile, "file that receives every command and macro line");
    app.add_flag("--never-ack", neverAck, "never acknowledge an execute");
    std::vector<std::string> arguments = sorvane::platform::Utf8Arguments(argc, argv);
    std::vector<char*> utf8Argv = sorvane::platform::ArgvOf(arguments);
    CLI11_PARSE(app, static_cast<int>(arguments.size()), utf8Argv.data());

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    sorvane::standin::StandinInterpreter interpreter(options);
    try {
        sorvane::standin::ServeDataAnalysis(service, title, interpreter, neverAck, gStop);
    } catch (const std::exception& e) {
        std::cerr << "sorvane-standin-da: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
