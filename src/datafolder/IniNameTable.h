// SPDX-License-Identifier: MIT
#pragma once
// Folded names to positions (an INI text's sections, or a section's lines): open addressing with
// neither a node nor a string per name.  A slot holds the name's hash and its position; a match
// is confirmed against the name where it is written (`same(position)`), so the table holds no
// copy of any name.  The first name added wins.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sorvane {

class IniNameTable {
  public:
    template <class Same>
    std::optional<std::size_t> Find(std::uint32_t hash, const Same& same) const {
        if (slots_.empty()) {
            return std::nullopt;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) {
                return std::nullopt;
            }
            if (static_cast<std::uint32_t>(slot >> 32) == hash) {
                const std::size_t position = static_cast<std::uint32_t>(slot) - 1u;
                if (same(position)) {
                    return position;
                }
            }
        }
    }

    // Adds the name at `position` unless an equal name is there already.
    template <class Same> void Add(std::uint32_t hash, std::size_t position, const Same& same) {
        if (Find(hash, same)) {
            return;
        }
        if (2 * (count_ + 1) > slots_.size()) {
            Grow();
        }
        Place((std::uint64_t{hash} << 32) | (static_cast<std::uint32_t>(position) + 1u));
        ++count_;
    }

    void Clear() {
        slots_.clear();
        count_ = 0;
    }

  private:
    void Place(std::uint64_t slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = static_cast<std::uint32_t>(slot >> 32) & mask;
        while (slots_[at] != 0) {
            at = (at + 1) & mask;
        }
        slots_[at] = slot;
    }

    void Grow() {
        std::vector<std::uint64_t> old(std::max<std::size_t>(8, 2 * slots_.size()), 0);
        old.swap(slots_);
        for (const std::uint64_t slot : old) {
            if (slot != 0) {
                Place(slot);
            }
        }
    }

    std::vector<std::uint64_t> slots_; // 0: empty; else hash << 32 | (position + 1)
    std::size_t count_ = 0;
};

} // namespace sorvane
