#pragma once

#include <cstdint>
#include <vector>

#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_optimized_map.h"

// Rights levels of a security group on a product.
enum : int32_t {
    kRightsFullControl = 0,
    kRightsReadOnly = 1,
    kRightsCommentOnly = 2,
    kRightsNone = 3,
};

class CKorvaneUserRightsManagerProduct {
public:
    virtual ~CKorvaneUserRightsManagerProduct() = default;

    int64_t product_id = -1;
    int32_t rights = 0;
};

// A group's rights level per product. Its serialised form (little-endian):
// int32 version 1, int64 UTC file time of the serialisation, then 12 bytes per
// entry (int64 product id, int32 level); it is never written without entries.
class CKorvaneUserRightsManager {
public:
    static constexpr uint32_t kHeaderSize = 12;
    static constexpr uint32_t kEntrySize = 12;

    CKorvaneUserRightsManager();
    virtual ~CKorvaneUserRightsManager();
    CKorvaneUserRightsManager(const CKorvaneUserRightsManager&) = delete;
    CKorvaneUserRightsManager& operator=(const CKorvaneUserRightsManager&) = delete;

    CKorvaneUserRightsManagerProduct* FindProduct(int64_t product_id);
    // The existing entry, or a new one at level 0; null when the map refuses it.
    CKorvaneUserRightsManagerProduct* GetOrAddProduct(int64_t product_id);
    // kRightsNone for a product without an entry.
    int32_t GetProductRights(int64_t product_id);
    bool SetProductRights(int64_t product_id, int32_t rights);
    bool RemoveProduct(int64_t product_id);
    // False when there was nothing to remove.
    bool RemoveAll();
    bool HasEntries() const { return GetCount() > 0; }
    int32_t GetCount() const {
        CLockHold hold(lock_);
        return entries_.GetCount();
    }

    // The products that have an entry, in the order of the entries.
    std::vector<int64_t> GetProductIds();
    // Whether both give every product the same level: a product without an
    // entry has kRightsNone, as one with an entry at that level has.
    bool GivesSameRights(CKorvaneUserRightsManager& other);

    // One walk at a time, under the lock throughout.
    CKorvaneUserRightsManagerProduct* BeginIteration() REQUIRES(lock_);
    CKorvaneUserRightsManagerProduct* NextEntry() REQUIRES(lock_);
    void EndIteration() REQUIRES(lock_);

    uint32_t GetSerializedSize();
    // A new[] buffer that the caller deletes; false without entries.
    bool Serialize(unsigned char** buffer, uint32_t* size);
    // Empties the manager first. A blob that is not a header followed by
    // whole entries is refused and leaves the manager empty.
    bool Deserialize(const unsigned char* buffer, uint32_t length);

    int32_t GetVersion() const { return version_; }
    int64_t GetTimeStamp() const { return time_stamp_; }

private:
    CBrixOptimizedMap entries_ GUARDED_BY(lock_);
    // Guards entries_, version_ and time_stamp_.
    mutable CBrixLock lock_;
    int32_t version_ = 1;
    int64_t time_stamp_ = 0;
};
