// SPDX-License-Identifier: MIT
#pragma once
// Helpers shared by the test executables: a scratch folder per test, and the location of the
// real ChemStation files (tests that need them skip when the folder is absent).
#include <cstdint>
#include <filesystem>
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
