// SPDX-License-Identifier: MIT
#pragma once
// End-to-end tests of the ChemStation commands: a fresh copy of the demo set, a private TMP and
// DDE runtime folder, and the stand-in Data Analysis executable serving a service of its own,
// driven through the built sorvane-cli.
#include "chemstation/DdeTestSupport.h"
#include "cli/CliRunner.h"
#include "formats/QuantQdb.h"
#include "formats/QuantRsltFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sorvane::test {

// Every file under a folder, by path, with its bytes.
using FileSnapshot = std::map<std::string, std::vector<std::uint8_t>>;
FileSnapshot Snapshot(const std::string& folder);
// The paths whose bytes differ between the two snapshots, or that only one of them holds.
std::set<std::string> ChangedFiles(const FileSnapshot& before, const FileSnapshot& after);
// Puts the files under `folder` back as the snapshot holds them (writing only those that differ,
// removing those it does not hold).
void Restore(const std::string& folder, const FileSnapshot& files);
// Leftovers of an interrupted atomic write anywhere under `folder`.
std::vector<std::string> TemporaryWriteFiles(const std::string& folder);

std::unique_ptr<TQuant_RsltFile_MemMap> LoadResults(const std::string& file);
// A results file's image from bytes held in memory.
std::unique_ptr<TQuant_RsltFile_MemMap> LoadResults(const std::string& file,
                                                    const std::vector<std::uint8_t>& bytes);
TQuant_QDB_MemMap LoadMethodDatabase(const std::string& methodFolder);
// One record as the 2009 layout stores it.
std::vector<std::uint8_t> RecordBytes(const TQuant_RsltFile_Rec& record);

class StandinDemoTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // sorvane-cli chemstation <args> on the demo set against the stand-in.
    CliRun Chemstation(const std::string& args);
    // sorvane-cli dataset --json on the demo set.
    nlohmann::json Dataset();
    // Data folder names whose results were quantitated against another calibration.
    std::set<std::string> NeedingRequant();

    std::string Folder(const std::string& name) const { return data_ + "/" + name; }
    std::string Results(const std::string& name) const { return Folder(name) + "/VOCPAH.res"; }
    std::string MethodFile() const { return method_ + "/qdb.mth"; }
    // The stand-in's log so far, one entry per line.
    std::vector<std::string> StandinLog() const;

    DdeEnvironment env_;
    std::string root_;   // the copy of the demo set
    std::string data_;   // its folder of data folders
    std::string method_; // its method folder
    std::string service_;
    std::string logFile_;
    std::unique_ptr<StandinProcess> standin_;
};

} // namespace sorvane::test
