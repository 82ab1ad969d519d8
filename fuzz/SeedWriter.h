// SPDX-License-Identifier: MIT
#pragma once
// The seed corpora of the fuzz targets, written by the fixture writers and Sorvane's own writers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::fuzz {

// Writes one seed file `<corpus>/<target>/<name>` (folders created as needed).
class SeedSink {
  public:
    explicit SeedSink(std::string corpus) : corpus_(std::move(corpus)) {}
    void Add(std::string_view target, std::string_view name, std::string_view bytes);
    void Add(std::string_view target, std::string_view name, const std::vector<std::uint8_t>& b);
    // The path of a seed that a writer of Sorvane's own puts there (folders created, counted).
    std::string Path(std::string_view target, std::string_view name);
    int Count() const { return count_; }

  private:
    std::string corpus_;
    int count_ = 0;
};

// Text-format seeds: INI files, Review.ini, KOVATS.MAC, batch files, patterns, timestamps.
void WriteTextSeeds(SeedSink& sink);

} // namespace sorvane::fuzz
