// SPDX-License-Identifier: MIT
#pragma once
// A small data set on disk for the value rules: data folders with a results file of three
// compounds (an ISTD, a compound linked to it, a compound without ISTD), PRE_POST.INI, a comment
// file, DATA.MS and KOVATS.MAC, each present or absent as a test needs, read through TDataFile.
#include <memory>
#include <string>
#include <vector>

#include "datafolder/Log.h"
#include "model/DataFile.h"
#include "support/TestSupport.h"

namespace sorvane::test {

struct FolderFiles {
    bool results = true;
    std::string prePost;  // PRE_POST.INI text; empty: no file
    std::string comments; // VOC.inf text; empty: no file
    bool dataMs = true;
    bool kovats = true;
    double envMultiplier = 1.5;
    double envSampleAmount = 0.0;
};

// The PRE_POST.INI of the main sample: level "3" under LevelId (and "2" under Level_ID),
// Multiplier 2, SampleAmount 50, and one of every other key the columns read.
std::string FullPrePost();

class ColumnFixture {
  public:
    ColumnFixture();
    // Creates <scratch>/<name>.D with the files and returns its data file, refreshed.
    TDataFile& AddFolder(const std::string& name, const FolderFiles& files);
    const std::string& Folder() const { return folder_; }

  private:
    ScratchDir scratch_;
    std::string folder_;
    TLog log_;
    std::vector<std::unique_ptr<TDataFile>> files_;
};

} // namespace sorvane::test
