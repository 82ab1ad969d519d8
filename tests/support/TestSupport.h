// SPDX-License-Identifier: MIT
#pragma once
// Helpers shared by the test executables: a scratch folder per test, and the location of the
// real ChemStation files (tests that need them skip when the folder is absent).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sorvane::test {

// A fresh, empty folder under the build tree, removed again when the object goes.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Path of a file or folder inside the scratch folder.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

// ../shared/realdata beside the project, or empty when it is absent.
std::string RealDataDir();

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<std::uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
// Moves a file's last-write time by `seconds` (as a touch would).
void ShiftMTime(const std::string& path, int seconds);

#ifndef _WIN32
// How a write run in a child process ended.
struct ChildWrite {
    bool exited = false; // the child ended normally (not killed by a signal)
    bool threw = false;  // the write threw (what() in `message`)
    std::string message;
};
// Runs `write` in a child process whose files may not grow beyond `limitBytes`: SIGXFSZ is
// ignored there, so a write past the limit is cut short and then fails with EFBIG, as on a disk
// with that much room left.
ChildWrite WriteUnderSizeLimit(std::uint64_t limitBytes, const std::function<void()>& write);
#endif

// A tmpfs of a few kilobytes mounted on `folder` (created), unmounted when the object goes: a
// disk that really fills up.  Only root may mount (and only on Linux); where that is refused,
// Mounted() is false and Reason() says why (tests then skip).
class SmallVolume {
  public:
    SmallVolume(const std::string& folder, std::size_t bytes);
    ~SmallVolume();
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Reason() const { return reason_; }
    // Fills the volume with a file "filler" until the disk is full, then gives back
    // `freePages` pages of it.
    void Fill(std::size_t freePages);

  private:
    std::string folder_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace sorvane::test

#define SORVANE_REQUIRE_REALDATA(dir)                                                              \
    const std::string dir = ::sorvane::test::RealDataDir();                                        \
    if (dir.empty()) {                                                                             \
        GTEST_SKIP() << "../shared/realdata is absent";                                            \
    }

// Skips the rest of a test that writes an Excel workbook when this build has no Excel writer (the
// Windows cross build is made without libxlsxwriter).
#ifdef SORVANE_EXCEL_EXPORT
#define SORVANE_REQUIRE_EXCEL_WRITER() static_cast<void>(0)
#else
#define SORVANE_REQUIRE_EXCEL_WRITER() GTEST_SKIP() << "this build has no Excel writer"
#endif
