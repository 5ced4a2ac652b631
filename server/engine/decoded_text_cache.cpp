#include "server/engine/decoded_text_cache.h"

#include <algorithm>
#include <cstddef>

namespace {

// Records of a few hundred bytes are the usual size: a slot for every 128
// bytes of the ring keeps most of them findable.
constexpr size_t kBytesPerSlot = 128;
// The ring starts at this size and doubles up to the budget as it fills, so
// a table whose texts are seldom read keeps little.
constexpr size_t kFirstRing = 64 * 1024;

}  // namespace

CDecodedTextCache::CDecodedTextCache(size_t budget_bytes) : budget_(budget_bytes) {}

const CDecodedTextCache::Slot& CDecodedTextCache::SlotOf(int64_t id) const {
    const uint64_t mixed = static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull;
    return slots_[static_cast<size_t>(mixed >> 32) % slots_.size()];
}

bool CDecodedTextCache::Find(int64_t id, const uint8_t** record, size_t* size) const {
    if (slots_.empty()) {
        return false;
    }
    const Slot& slot = SlotOf(id);
    // Bytes more than a ring behind the newest have been written over.
    if (slot.id != id || written_ - slot.position > ring_.size()) {
        return false;
    }
    *record = ring_.data() + slot.position % ring_.size();
    *size = slot.size;
    return true;
}

void CDecodedTextCache::Add(int64_t id, const uint8_t* record, size_t size) {
    if (id < 0 || size == 0 || size > budget_ / 8) {
        return;
    }
    // A full ring below the budget grows; what it held is let go.
    if (ring_.empty() || (written_ + size > ring_.size() && ring_.size() < budget_)) {
        const size_t grown = ring_.empty() ? std::min(kFirstRing, budget_)
                                           : std::min(2 * ring_.size(), budget_);
        ring_.assign(grown, 0);
        slots_.assign(grown / kBytesPerSlot + 1, Slot{});
        written_ = 0;
    }
    if (size > ring_.size()) {
        return;  // kept once the ring has grown enough
    }
    // A record never wraps around the end of the ring.
    const size_t at = static_cast<size_t>(written_ % ring_.size());
    if (at + size > ring_.size()) {
        written_ += ring_.size() - at;
    }
    Slot& slot = const_cast<Slot&>(SlotOf(id));
    slot = Slot{id, written_, static_cast<uint32_t>(size)};
    std::copy(record, record + size, ring_.begin() + static_cast<ptrdiff_t>(written_ % ring_.size()));
    written_ += size;
}

void CDecodedTextCache::Clear() {
    std::vector<uint8_t>().swap(ring_);
    std::vector<Slot>().swap(slots_);
    written_ = 0;
}
