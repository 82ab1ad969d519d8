// SPDX-License-Identifier: MIT
#pragma once
// Compound entries shared between results records.  Every results file quantitated with the same
// calibration carries the same compound entries byte for byte, so a data set of thousands of
// files holds each distinct entry once: a record keeps a `TQuant_CpndEntryRef` to an immutable
// entry that `TQuant_CpndEntryPool` hands out per distinct stored content, and gets a copy of its
// own only when something writes to it (`Edit`).
//
// The values an entry derives after loading (the levels' `rf` and `rrf`, `AvgRRF`, `StdRRF` and
// the `istd` link) depend on the entry and on its internal standard's entry only, so a linked
// entry is shared too: one per pair (entry, internal standard's entry).
#include "formats/QuantCpndEntry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

namespace sorvane {

class BinaryReader;
class TQuant_CpndEntryPool;

// A results record's values per calibration level (its `rf`): files of one calibration carry the
// same ones, so they are shared like the entries.  Reads through `[]` / `*`, writes through
// `Edit`, which copies first when the values are shared.  A default reference holds zeros.
using TQuant_LevelValues = std::array<double, QUANT_NUM_CALIB_LEVELS>;

namespace detail {
struct LevelValuesNode {
    TQuant_LevelValues values{};
    bool pooled = false;
};
} // namespace detail

class TQuant_LevelValuesRef {
  public:
    TQuant_LevelValuesRef();
    explicit TQuant_LevelValuesRef(std::shared_ptr<const detail::LevelValuesNode> node)
        : node_(std::move(node)) {}
    TQuant_LevelValuesRef& operator=(const TQuant_LevelValues& values);

    const TQuant_LevelValues& operator*() const { return node_->values; }
    double operator[](std::size_t i) const { return node_->values[i]; }
    static constexpr std::size_t size() { return QUANT_NUM_CALIB_LEVELS; }
    TQuant_LevelValues& Edit();
    bool SharesWith(const TQuant_LevelValuesRef& other) const { return node_ == other.node_; }

  private:
    std::shared_ptr<const detail::LevelValuesNode> node_;
};

namespace detail {
// An entry as shared: pooled ones are never changed once handed out.  A linked entry holds the
// entry it was derived from (`base`) and, when that is pooled, its internal standard's base entry
// (`istdBase`, which its `entry.istd` points at), so that neither goes away before it.
struct CpndEntryNode {
    TQuant_CpndEntry entry;
    bool pooled = false;
    std::shared_ptr<const CpndEntryNode> base;
    std::shared_ptr<const CpndEntryNode> istdBase;
};
} // namespace detail

// A record's compound entry: reads go through `->` / `*`; `Edit` gives a private copy to write to
// (copy on write), so a change never reaches the other records sharing the entry.  Copying a
// reference shares the entry.  A default reference holds a new, private entry.
class TQuant_CpndEntryRef {
  public:
    TQuant_CpndEntryRef();
    explicit TQuant_CpndEntryRef(std::shared_ptr<const detail::CpndEntryNode> node)
        : node_(std::move(node)) {}
    // A private copy of `entry` (tools and tests build records this way).
    TQuant_CpndEntryRef& operator=(const TQuant_CpndEntry& entry);

    const TQuant_CpndEntry& operator*() const { return node_->entry; }
    const TQuant_CpndEntry* operator->() const { return &node_->entry; }
    const TQuant_CpndEntry* get() const { return &node_->entry; }

    // The entry to write to: this reference's own, copied first when it is shared with another
    // reference or handed out by a pool.  Pointers to the previous entry stay valid for the
    // records still holding it.
    TQuant_CpndEntry& Edit();

    // Whether two references hold the very same entry object.
    bool SharesWith(const TQuant_CpndEntryRef& other) const { return node_ == other.node_; }
    // Whether the entry comes from a pool (and is therefore shared by content).
    bool Pooled() const { return node_->pooled; }

    // Links the entry to its internal standard's (`entry.istd`) and derives the levels' RRF,
    // `AvgRRF` and `StdRRF` from it; a pooled entry linked to a pooled one becomes the pool's
    // shared linked entry, anything else is linked in a private copy, whose RRFs the results
    // file computes (SetResponseFactors).
    void LinkIstd(const TQuant_CpndEntryRef& istd, TQuant_CpndEntryPool& pool);
    // Removes the link (a pooled entry goes back to its unlinked base).
    void UnlinkIstd();

    const std::shared_ptr<const detail::CpndEntryNode>& Node() const { return node_; }

  private:
    std::shared_ptr<const detail::CpndEntryNode> node_;
};

// The table of shared entries.  Thread-safe: one mutex guards the table, and the reading of an
// entry happens outside it.  The pool holds its entries weakly: an entry no record uses any more
// goes away (the table forgets it at its next growth).  Only the few hints of the last file read
// (one entry per record position) are held strongly, so that the next file of the set finds its
// entries without a lookup.
class TQuant_CpndEntryPool {
  public:
    TQuant_CpndEntryPool() = default;
    TQuant_CpndEntryPool(const TQuant_CpndEntryPool&) = delete;
    TQuant_CpndEntryPool& operator=(const TQuant_CpndEntryPool&) = delete;

    // The pool the results files load into unless told otherwise; never destroyed.
    static TQuant_CpndEntryPool& Program();

    // Reads the entry of record `position` at the reader's position with `read` (into `scratch`,
    // reused between calls) and returns the shared entry of that content.  `layoutTag` tells apart
    // the layouts and conversions the same bytes may go through.  When the bytes are those of the
    // entry last returned for `position` with the same tag, `read` is not run and the reader skips
    // them.  Whatever `read` throws passes through, the pool unchanged.
    template <class ReadEntry>
    TQuant_CpndEntryRef Read(BinaryReader& br, std::uint64_t layoutTag, std::size_t position,
                             TQuant_CpndEntry& scratch, ReadEntry&& read);

    // The shared entry `base` linked to `istdBase` (both unlinked pooled entries).
    std::shared_ptr<const detail::CpndEntryNode>
    Linked(const std::shared_ptr<const detail::CpndEntryNode>& base,
           const std::shared_ptr<const detail::CpndEntryNode>& istdBase);

    // The shared level values equal to `values`, for record `position` of a file (the values
    // of that position in the last file are compared first).
    TQuant_LevelValuesRef SharedLevelValues(std::size_t position, const TQuant_LevelValues& values);

    // Distinct entries alive in the pool (unlinked and linked).
    std::size_t LiveEntries() const;

  private:
    struct Slot {
        std::uint64_t tag = 0;
        std::vector<std::uint8_t> raw;
        std::weak_ptr<const detail::CpndEntryNode> node;
    };
    struct Hint {
        std::uint64_t tag = 0;
        const Slot* slot = nullptr;
        std::shared_ptr<const detail::CpndEntryNode> node;
    };
    struct PairHash {
        std::size_t operator()(const std::pair<const void*, const void*>& p) const noexcept;
    };

    // Whether the reader's next bytes are the hint's; then skips them and returns its entry.
    std::shared_ptr<const detail::CpndEntryNode> FromHint(BinaryReader& br, std::uint64_t tag,
                                                          std::size_t position);
    std::shared_ptr<const detail::CpndEntryNode> Intern(std::span<const std::uint8_t> raw,
                                                        std::uint64_t tag, std::size_t position,
                                                        const TQuant_CpndEntry& read);
    void PurgeExpired();

    mutable std::mutex mutex_;
    std::unordered_multimap<std::uint64_t, std::unique_ptr<Slot>> byContent_;
    std::unordered_map<std::pair<const void*, const void*>,
                       std::weak_ptr<const detail::CpndEntryNode>, PairHash>
        linked_;
    std::vector<Hint> hints_;
    std::size_t purgeAt_ = 1024;
    std::unordered_multimap<std::uint64_t, std::weak_ptr<const detail::LevelValuesNode>>
        levelValues_;
    std::vector<std::shared_ptr<const detail::LevelValuesNode>> levelHints_;
    std::size_t levelPurgeAt_ = 1024;
};

} // namespace sorvane

#include "formats/BinaryReader.h"

namespace sorvane {

template <class ReadEntry>
TQuant_CpndEntryRef TQuant_CpndEntryPool::Read(BinaryReader& br, std::uint64_t layoutTag,
                                               std::size_t position, TQuant_CpndEntry& scratch,
                                               ReadEntry&& read) {
    if (auto node = FromHint(br, layoutTag, position)) {
        return TQuant_CpndEntryRef(std::move(node));
    }
    const std::uint64_t start = br.Position();
    read(br, scratch);
    return TQuant_CpndEntryRef(
        Intern(br.BytesBetween(start, br.Position()), layoutTag, position, scratch));
}

} // namespace sorvane
