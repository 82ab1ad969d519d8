// SPDX-License-Identifier: MIT
#pragma once
// A small data set on disk for the export tests: data folders whose results file holds one
// record per compound with a chosen response, concentration and Q, with or without
// PRE_POST.INI and a comment file, read through TDataFile; and an export column set over them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "columns/Columns.h"
#include "datafolder/Log.h"
#include "model/DataFile.h"
#include "model/DataFileList.h"
#include "model/Review.h"
#include "support/TestSupport.h"

namespace sorvane::test {

struct CompoundResult {
    double response = 100;
    double conc = 1;
    int q = 2; // identifiedChemStation
};

struct FolderSpec {
    FolderSpec(std::string name_, std::vector<CompoundResult> results_ = {},
               std::string prePost_ = "[Review]\r\nReject=0\r\n", std::string comments_ = {})
        : name(std::move(name_)), results(std::move(results_)), prePost(std::move(prePost_)),
          comments(std::move(comments_)) {}
    std::string name;                    // without ".D"
    std::vector<CompoundResult> results; // empty: no results file
    std::string prePost;                 // empty: no PRE_POST.INI
    std::string comments;                // VOC.inf text; empty: no file
};

class ExportFixture {
  public:
    // The compound names of the method; every folder's results file uses them in this order.
    explicit ExportFixture(std::vector<std::string> compounds);

    // Creates <scratch>/data/<name>.D, reads it and appends it to Files.
    TDataFile& AddFolder(const FolderSpec& desc);
    // Sets the export set's OutputColumns to the catalogue columns of these kinds, in order.
    void Output(const std::vector<TGridColumnType>& types);

    const std::string& DataFolder() const { return data_; }
    std::string Scratch(const std::string& name) const { return scratch_ / name; }

    TColumns Columns;    // the export's own set, also its own main set
    TReviewList Reviews; // the marks the set colours review cells with
    TDataFileList Files; // the data set in export order

  private:
    ScratchDir scratch_;
    std::string data_;
    std::vector<std::string> compounds_;
    TLog log_;
    std::vector<std::unique_ptr<TDataFile>> owned_;
};

} // namespace sorvane::test
