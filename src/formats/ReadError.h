// SPDX-License-Identifier: MIT
#pragma once
// The one error every binary reader throws: it names the file and the byte offset where the
// content stopped making sense ("VOC.res: record 12 ends at byte 48113, past the end of the
// file (40960 bytes)").  The watched-file layer catches it and reports it.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sorvane {

class ReadError : public std::runtime_error {
  public:
    ReadError(std::string file, std::uint64_t offset, const std::string& what)
        : std::runtime_error(file + ": " + what), file_(std::move(file)), offset_(offset) {}
    const std::string& file() const { return file_; }
    std::uint64_t offset() const { return offset_; }

  private:
    std::string file_;
    std::uint64_t offset_;
};

} // namespace sorvane
