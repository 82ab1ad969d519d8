// SPDX-License-Identifier: MIT
#pragma once
// A file opened for reading, with its size checked against a limit: the common start of the
// Linux readers (whole-file reads and mappings).
#include <cstdint>
#include <string>

namespace sorvane::platform {

class OpenedFile {
  public:
    // Opens `path` read-only (after the simulated share latency, when one is set) and reads its
    // size.  Throws FileError naming the file when it cannot be opened, its size cannot be read
    // or it is larger than `maxBytes`.
    OpenedFile(const std::string& path, std::uint64_t maxBytes);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int Descriptor() const { return fd_; }
    std::uint64_t Size() const { return size_; }
    // A regular file (not a device, pipe or folder).
    bool Regular() const { return regular_; }

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool regular_ = false;
};

} // namespace sorvane::platform
