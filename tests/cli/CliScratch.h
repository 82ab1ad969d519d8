// SPDX-License-Identifier: MIT
#pragma once
// A scratch folder with a settings folder, a method without compounds and one data folder
// "run/A.D", and sorvane-cli run with those settings: the common ground of the tests that drive
// the command line into errors and warnings.
#include "cli/CliRunner.h"
#include "fixtures/DataFolderWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sorvane::test {

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CliScratchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!CliBuilt()) {
            GTEST_SKIP() << "sorvane-cli is not built";
        }
        std::filesystem::create_directories(settings);
        std::filesystem::create_directories(data);
        method = fixtures::WriteMethod(scratch.str(), "VOC.M", {});
        fixtures::WriteDataFolder(data, "A.D");
    }

    std::string DataSet() const { return "--data " + Quoted(data) + " --method " + Quoted(method); }

    CliRun Run(const std::string& args, const std::string& environment = {}) const {
        return RunCli(args, "SORVANE_SETTINGS_DIR=" + Quoted(settings) + " " + environment);
    }

    ScratchDir scratch;
    std::string settings = scratch / "settings";
    std::string data = scratch / "run";
    std::string method;
};

} // namespace sorvane::test
