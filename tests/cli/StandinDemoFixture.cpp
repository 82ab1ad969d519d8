// SPDX-License-Identifier: MIT
#include "cli/StandinDemoFixture.h"

#include "formats/BinaryWriter.h"
#include "platform/FileSystem.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <sstream>

namespace sorvane::test {

namespace fs = std::filesystem;

namespace {

// The demo set, generated once per test program by sorvane-cli itself; tests work on copies.
const std::string& PristineDemoSet() {
    // Declared before the set so that the folder exists when the lambda below fills it, and static
    // so that it outlives the call: later tests still copy from it.
    static ScratchDir scratch;
    // The lambda runs on the first call only. A failed demo run is therefore remembered as an
    // empty string, which SetUp asserts against, and is not tried again for the next test.
    static const std::string set = [] {
        const std::string dir = scratch / "demo";
        const CliRun run = RunCli("demo " + Quoted(dir) + " --quiet");
        return run.exitCode == 0 ? dir : std::string();
    }();
    return set;
}

} // namespace

FileSnapshot Snapshot(const std::string& folder) {
    FileSnapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders are passed over, so an empty folder leaves no trace in a snapshot.
        if (entry.is_regular_file()) {
            // The key is the path as the iterator spells it, beginning with `folder` as given. Two
            // snapshots can be compared only when both were taken with the same spelling.
            files[entry.path().string()] = platform::ReadWholeFile(entry.path().string());
        }
    }
    return files;
}

std::set<std::string> ChangedFiles(const FileSnapshot& before, const FileSnapshot& after) {
    std::set<std::string> changed;
    for (const auto& [path, bytes] : after) {
        const auto it = before.find(path);
        if (it == before.end() || it->second != bytes) {
            changed.insert(path);
        }
    }
    // The first loop finds new and altered files; a file that has gone is missing from `after`, so
    // it takes this second pass to find it.
    for (const auto& [path, bytes] : before) {
        if (after.count(path) == 0) {
            changed.insert(path);
        }
    }
    return changed;
}

void Restore(const std::string& folder, const FileSnapshot& files) {
    // The set of paths is complete before the loop starts, so writing and removing files does not
    // disturb a directory walk in progress.
    for (const std::string& path : ChangedFiles(files, Snapshot(folder))) {
        const auto it = files.find(path);
        // A path the snapshot knows was altered or deleted since, and its bytes are written back.
        // Any other path is a file that appeared later.
        if (it != files.end()) {
            WriteBytes(path, it->second);
        } else {
            fs::remove(path);
        }
    }
}

std::vector<std::string> TemporaryWriteFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (platform::IsTemporaryWriteFile(entry.path().filename().string())) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

std::unique_ptr<TQuant_RsltFile_MemMap> LoadResults(const std::string& file) {
    auto image = std::make_unique<TQuant_RsltFile_MemMap>(file);
    image->Load();
    return image;
}

std::unique_ptr<TQuant_RsltFile_MemMap> LoadResults(const std::string& file,
                                                    const std::vector<std::uint8_t>& bytes) {
    auto image = std::make_unique<TQuant_RsltFile_MemMap>(file);
    // The bytes come from memory; `file` only gives the image its name.
    image->LoadFromMemory(bytes);
    return image;
}

TQuant_QDB_MemMap LoadMethodDatabase(const std::string& methodFolder) {
    TQuant_QDB_MemMap method(methodFolder + "/qdb.mth");
    method.Load();
    return method;
}

std::vector<std::uint8_t> RecordBytes(const TQuant_RsltFile_Rec& record) {
    BinaryWriter w;
    record.Serialize(w, 0);
    return w.Bytes();
}

void StandinDemoTest::SetUp() {
    // GTEST_SKIP returns from SetUp, so the members below stay unset and the test body does not
    // run.
    if (!CliBuilt()) {
        GTEST_SKIP() << "sorvane-cli is not built";
    }
    const std::string& pristine = PristineDemoSet();
    ASSERT_FALSE(pristine.empty()) << "sorvane-cli demo failed";
    root_ = env_.Tmp() + "/set";
    // The target is a new folder, so the contents of the pristine set land directly in it, giving
    // `root_/data` and `root_/VOCPAH.M`.
    fs::copy(pristine, root_, fs::copy_options::recursive);
    data_ = root_ + "/data";
    method_ = root_ + "/VOCPAH.M";
    service_ = env_.UniqueService();
    logFile_ = env_.Tmp() + "/standin.log";
    standin_ =
        std::make_unique<StandinProcess>(std::vector<std::string>{service_, "--log", logFile_});
    ASSERT_TRUE(standin_->Started()) << "the stand-in Data Analysis did not start";
}

void StandinDemoTest::TearDown() {
    standin_.reset();
}

CliRun StandinDemoTest::Chemstation(const std::string& args) {
    return RunCli("chemstation " + args + " --data " + Quoted(data_) + " --method " +
                  Quoted(method_) + " --service " + service_);
}

nlohmann::json StandinDemoTest::Dataset() {
    const CliRun run =
        RunCli("dataset --json --data " + Quoted(data_) + " --method " + Quoted(method_));
    // EXPECT and not ASSERT, because the fatal macros can be used only in functions that return
    // void.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
}

std::set<std::string> StandinDemoTest::NeedingRequant() {
    std::set<std::string> names;
    const nlohmann::json set = Dataset();
    for (const auto& file : set["files"]) {
        if (file["needs_requant"].get<bool>()) {
            names.insert(file["name"].get<std::string>());
        }
    }
    return names;
}

std::vector<std::string> StandinDemoTest::StandinLog() const {
    std::vector<std::string> lines;
    // The log is read from its start on every call, so a caller can note the number of lines
    // before an action and look only at those added after it.
    std::istringstream in(ReadText(logFile_));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace sorvane::test
