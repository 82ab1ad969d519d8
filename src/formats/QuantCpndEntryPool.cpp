// SPDX-License-Identifier: MIT
#include "formats/QuantCpndEntryPool.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace sorvane {
namespace {

using detail::CpndEntryNode;
using NodePtr = std::shared_ptr<const CpndEntryNode>;

// One node stands in for every default-constructed reference. The static pointer owns a count of
// its own, so `use_count()` exceeds 1 for any reference holding it and `Edit` copies it before a
// write.
const NodePtr& EmptyNode() {
    // Never destroyed: references may outlive static destruction order.
    static const auto* node = new NodePtr(std::make_shared<CpndEntryNode>());
    return *node;
}

// An unlinked node has no `base` and stands for itself. Linking starts from this result, so
// relinking replaces the old link and linked nodes never stack on each other.
const NodePtr& BaseOf(const NodePtr& node) {
    return node->base ? node->base : node;
}

// The tag is mixed in so that equal bytes read through different layouts usually fall in different
// buckets; tag 0 leaves the plain byte hash. Callers still compare the content after a hash match.
std::uint64_t HashBytes(std::span<const std::uint8_t> raw, std::uint64_t tag) {
    const std::string_view view(reinterpret_cast<const char*>(raw.data()), raw.size());
    return std::hash<std::string_view>{}(view) ^ (tag * 0x9E3779B97F4A7C15ull);
}

// A prefix test: `a` may be longer than `b`, as when it is the rest of a file. `Intern` checks for
// equal sizes itself.
bool SameBytes(std::span<const std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    return a.size() >= b.size() && std::memcmp(a.data(), b.data(), b.size()) == 0;
}

} // namespace

// --- TQuant_CpndEntryRef ----------------------------------------------------------------------

TQuant_CpndEntryRef::TQuant_CpndEntryRef() : node_(EmptyNode()) {}

TQuant_CpndEntryRef& TQuant_CpndEntryRef::operator=(const TQuant_CpndEntry& entry) {
    auto node = std::make_shared<CpndEntryNode>();
    node->entry = entry;
    node_ = std::move(node);
    return *this;
}

TQuant_CpndEntry& TQuant_CpndEntryRef::Edit() {
    // `pooled` is tested besides the count because the pool's table holds only weak references: a
    // pooled node with a count of 1 can still be handed out again.
    if (node_->pooled || node_.use_count() > 1) {
        auto copy = std::make_shared<CpndEntryNode>();
        copy->entry = node_->entry;
        copy->istdBase = node_->istdBase; // keeps `entry.istd` alive
        node_ = std::move(copy);
    }
    // Only private nodes get here, and they are created non-const.
    return const_cast<CpndEntryNode&>(*node_).entry;
}

void TQuant_CpndEntryRef::LinkIstd(const TQuant_CpndEntryRef& istd, TQuant_CpndEntryPool& pool) {
    // Both nodes are reduced to their bases, so the shared result does not depend on links made
    // earlier. The RRFs are already derived in it.
    if (node_->pooled && istd.node_->pooled) {
        node_ = pool.Linked(BaseOf(node_), BaseOf(istd.node_));
        return;
    }
    // `Edit` has to run first: it makes `node_` private, which the writes to `istdBase` below rely
    // on.
    TQuant_CpndEntry& entry = Edit();
    if (istd.node_->pooled) {
        // The pooled base stays alive with this entry (the internal standard's own link may be
        // replaced by the next SetIstds).
        const NodePtr& base = BaseOf(istd.node_);
        entry.istd = &base->entry;
        const_cast<CpndEntryNode&>(*node_).istdBase = base;
    } else {
        // A private entry is not held: holding it would make its record's next Edit copy it
        // away from this link.  It stays valid while that record keeps its entry.
        entry.istd = istd.get();
        const_cast<CpndEntryNode&>(*node_).istdBase = nullptr;
    }
}

void TQuant_CpndEntryRef::UnlinkIstd() {
    if (node_->pooled) {
        // Assigning from a pointer stored inside the current node works because `shared_ptr` takes
        // the new reference before it releases the old node.
        node_ = BaseOf(node_);
    } else if (node_->entry.istd != nullptr) {
        // An entry without a link is left alone, so no copy is made for it. The RRF values derived
        // from the link stay as they were.
        Edit().istd = nullptr;
        const_cast<CpndEntryNode&>(*node_).istdBase = nullptr;
    }
}

// --- TQuant_LevelValuesRef --------------------------------------------------------------------

namespace {
const std::shared_ptr<const detail::LevelValuesNode>& ZeroLevels() {
    static const auto* node = new std::shared_ptr<const detail::LevelValuesNode>(
        std::make_shared<detail::LevelValuesNode>());
    return *node;
}
} // namespace

TQuant_LevelValuesRef::TQuant_LevelValuesRef() : node_(ZeroLevels()) {}

TQuant_LevelValuesRef& TQuant_LevelValuesRef::operator=(const TQuant_LevelValues& values) {
    auto node = std::make_shared<detail::LevelValuesNode>();
    node->values = values;
    node_ = std::move(node);
    return *this;
}

TQuant_LevelValues& TQuant_LevelValuesRef::Edit() {
    // Same copy-on-write rule as for entries. The shared zero node is copied too, as its static
    // pointer counts as a second owner.
    if (node_->pooled || node_.use_count() > 1) {
        auto copy = std::make_shared<detail::LevelValuesNode>();
        copy->values = node_->values;
        node_ = std::move(copy);
    }
    return const_cast<detail::LevelValuesNode&>(*node_).values;
}

// --- TQuant_CpndEntryPool ---------------------------------------------------------------------

TQuant_CpndEntryPool& TQuant_CpndEntryPool::Program() {
    // Never destroyed: results files destroyed at exit still release their entries into it.
    static auto* pool = new TQuant_CpndEntryPool();
    return *pool;
}

std::size_t TQuant_CpndEntryPool::PairHash::operator()(
    const std::pair<const void*, const void*>& p) const noexcept {
    // The factor makes the hash depend on order, since (entry, standard) and (standard, entry) are
    // different keys.
    const std::hash<const void*> h;
    return h(p.first) * 31 + h(p.second);
}

NodePtr TQuant_CpndEntryPool::FromHint(BinaryReader& br, std::uint64_t tag, std::size_t position) {
    const std::lock_guard lock(mutex_);
    if (position >= hints_.size()) {
        return nullptr;
    }
    const Hint& hint = hints_[position];
    // The null test comes first because positions skipped by a resize have neither node nor slot.
    // The slot pointer stays usable while the hint holds its node: the purge spares that slot, and
    // a rehash moves only the `unique_ptr`.
    if (hint.node == nullptr || hint.tag != tag || !SameBytes(br.Rest(), hint.slot->raw)) {
        return nullptr;
    }
    // The entry's reading depends only on the bytes it has read so far: the same bytes give
    // the same entry and end at the same place.
    br.Skip(hint.slot->raw.size());
    return hint.node;
}

NodePtr TQuant_CpndEntryPool::Intern(std::span<const std::uint8_t> raw, std::uint64_t tag,
                                     std::size_t position, const TQuant_CpndEntry& read) {
    const std::uint64_t hash = HashBytes(raw, tag);
    // The entry was read without the lock, so another thread may have added the same content
    // meanwhile; the lookup under the lock finds it and `read` is dropped.
    const std::lock_guard lock(mutex_);
    Slot* slot = nullptr;
    NodePtr node;
    const auto [first, last] = byContent_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        Slot& s = *it->second;
        if (s.tag == tag && s.raw.size() == raw.size() && SameBytes(raw, s.raw)) {
            slot = &s;
            // This gives null when the last user of the entry has gone. The slot and its bytes are
            // then reused for a new node instead of adding a duplicate.
            node = s.node.lock();
            break;
        }
    }
    if (node == nullptr) {
        auto made = std::make_shared<CpndEntryNode>();
        made->entry = read;
        // Clearing the link makes `ComputeRrfs` set every RRF to 0, so the base depends on its
        // stored bytes alone. The RFs must be ready here, because `Linked` uses them.
        made->entry.istd = nullptr;
        made->entry.ComputeLevelRfs();
        made->entry.ComputeRrfs();
        made->pooled = true;
        node = made;
        if (slot == nullptr) {
            // Purging happens only when no slot matched; otherwise it could erase the expired slot
            // that `slot` points to.
            if (byContent_.size() >= purgeAt_) {
                PurgeExpired();
            }
            auto fresh = std::make_unique<Slot>();
            fresh->tag = tag;
            fresh->raw.assign(raw.begin(), raw.end());
            slot = fresh.get();
            byContent_.emplace(hash, std::move(fresh));
        }
        slot->node = node;
    }
    if (position >= hints_.size()) {
        hints_.resize(position + 1);
    }
    // The strong reference replaces the one from the previous file, whose entry may expire now if
    // no record uses it.
    hints_[position] = Hint{tag, slot, node};
    return node;
}

void TQuant_CpndEntryPool::PurgeExpired() {
    // Hints hold their entries, so a slot a hint refers to is never expired.
    std::erase_if(byContent_, [](const auto& kv) { return kv.second->node.expired(); });
    std::erase_if(linked_, [](const auto& kv) { return kv.second.expired(); });
    // The limit doubles with the survivors to keep purges rare: 3000 left gives 6000, while 100
    // left gives the minimum of 1024.
    purgeAt_ = std::max<std::size_t>(1024, 2 * byContent_.size());
}

NodePtr TQuant_CpndEntryPool::Linked(const NodePtr& base, const NodePtr& istdBase) {
    const std::lock_guard lock(mutex_);
    // Both keys stay alive as long as the linked entry does (it holds them), so a live entry
    // found under them was made from them.
    std::weak_ptr<const CpndEntryNode>& slot = linked_[{base.get(), istdBase.get()}];
    // A new key starts with an empty weak pointer, so a missing pair and an expired one take the
    // same path. That also covers a key whose addresses were reused by later nodes.
    if (NodePtr node = slot.lock()) {
        return node;
    }
    auto made = std::make_shared<CpndEntryNode>();
    made->entry = base->entry;
    // A plain pointer into the standard's node; `istdBase` below is what keeps it valid.
    made->entry.istd = &istdBase->entry;
    made->entry.ComputeRrfs();
    made->pooled = true;
    made->base = base;
    made->istdBase = istdBase;
    slot = made;
    return made;
}

TQuant_LevelValuesRef TQuant_CpndEntryPool::SharedLevelValues(std::size_t position,
                                                              const TQuant_LevelValues& values) {
    const std::lock_guard lock(mutex_);
    // Compares by value before any hashing. Values containing NaN never compare equal, so they get
    // a new node on every call.
    if (position < levelHints_.size() && levelHints_[position] != nullptr &&
        levelHints_[position]->values == values) {
        return TQuant_LevelValuesRef(levelHints_[position]);
    }
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(values.data()),
                                            sizeof values);
    const std::uint64_t hash = HashBytes(raw, 0);
    std::shared_ptr<const detail::LevelValuesNode> node;
    const auto [first, last] = levelValues_.equal_range(hash);
    for (auto it = first; it != last && node == nullptr; ++it) {
        auto candidate = it->second.lock();
        if (candidate != nullptr && candidate->values == values) {
            node = std::move(candidate);
        }
    }
    if (node == nullptr) {
        if (levelValues_.size() >= levelPurgeAt_) {
            // The iterators of the search above are not used again, so erasing here is harmless to
            // them.
            std::erase_if(levelValues_, [](const auto& kv) { return kv.second.expired(); });
            levelPurgeAt_ = std::max<std::size_t>(1024, 2 * levelValues_.size());
        }
        auto made = std::make_shared<detail::LevelValuesNode>();
        made->values = values;
        made->pooled = true;
        node = made;
        levelValues_.emplace(hash, node);
    }
    if (position >= levelHints_.size()) {
        levelHints_.resize(position + 1);
    }
    // The hint takes its copy before `node` is moved into the result.
    levelHints_[position] = node;
    return TQuant_LevelValuesRef(std::move(node));
}

std::size_t TQuant_CpndEntryPool::LiveEntries() const {
    const std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& kv : byContent_) {
        // Expired slots remain in the table until a purge, so they are skipped. A base with two
        // live linked versions counts as three, and entries held only by hints count too.
        n += kv.second->node.expired() ? 0 : 1;
    }
    for (const auto& kv : linked_) {
        n += kv.second.expired() ? 0 : 1;
    }
    return n;
}

} // namespace sorvane
