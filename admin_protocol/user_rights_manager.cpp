/*
 * Keeps a map from product id to a heap-allocated entry holding a rights level, and turns it into
 * a byte blob and back. The map stores plain pointers, so this class owns the entries and deletes
 * them on removal. The public methods that touch the map take lock_ and then call one another, so
 * the lock must be re-entrant for its thread. Walks share the single cursor inside the map: begin,
 * step and end them under one hold of the lock.
 */
#include "admin_protocol/user_rights_manager.h"

#include <cstring>
#include <mutex>

#include "foundation/storage/coding.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"

CKorvaneUserRightsManager::CKorvaneUserRightsManager() : time_stamp_(GetCurrentFileTime()) {}

CKorvaneUserRightsManager::~CKorvaneUserRightsManager() {
    RemoveAll();
}

CKorvaneUserRightsManagerProduct* CKorvaneUserRightsManager::FindProduct(int64_t product_id) {
    CLockHold guard(lock_);
    // The manager keeps ownership: the pointer stays valid until RemoveProduct, RemoveAll,
    // Deserialize or the destructor removes the entry.
    return static_cast<CKorvaneUserRightsManagerProduct*>(entries_.Lookup(product_id));
}

CKorvaneUserRightsManagerProduct* CKorvaneUserRightsManager::GetOrAddProduct(int64_t product_id) {
    CLockHold guard(lock_);
    if (CKorvaneUserRightsManagerProduct* found = FindProduct(product_id)) {
        return found;
    }
    auto* entry = new CKorvaneUserRightsManagerProduct();
    entry->product_id = product_id;
    // A refused entry is in no map, so it is deleted here or it would leak.
    if (!entries_.SetAtPointer(product_id, entry)) {
        delete entry;
        return nullptr;
    }
    return entry;
}

int32_t CKorvaneUserRightsManager::GetProductRights(int64_t product_id) {
    CLockHold guard(lock_);
    CKorvaneUserRightsManagerProduct* entry = FindProduct(product_id);
    return entry != nullptr ? entry->rights : kRightsNone;
}

bool CKorvaneUserRightsManager::SetProductRights(int64_t product_id, int32_t rights) {
    CLockHold guard(lock_);
    CKorvaneUserRightsManagerProduct* entry = GetOrAddProduct(product_id);
    if (entry == nullptr) {
        return false;
    }
    // Adding and assigning share one hold of the lock, so no other locked call sees a new entry at
    // its initial level 0, which is kRightsFullControl.
    entry->rights = rights;
    return true;
}

bool CKorvaneUserRightsManager::RemoveProduct(int64_t product_id) {
    CLockHold guard(lock_);
    auto* entry = static_cast<CKorvaneUserRightsManagerProduct*>(entries_.Lookup(product_id));
    // The entry is deleted only once its key is out of the map; otherwise the map would keep a
    // dangling pointer.
    if (entry == nullptr || !entries_.RemoveKey(product_id)) {
        return false;
    }
    delete entry;
    return true;
}

bool CKorvaneUserRightsManager::RemoveAll() {
    CLockHold guard(lock_);
    if (entries_.GetCount() < 1) {
        return false;
    }
    DeleteOwnedRecords<CKorvaneUserRightsManagerProduct>(entries_);
    entries_.ResetCursor();
    return true;
}

std::vector<int64_t> CKorvaneUserRightsManager::GetProductIds() {
    CLockHold guard(lock_);
    std::vector<int64_t> ids;
    for (auto* entry = BeginIteration(); entry != nullptr; entry = NextEntry()) {
        ids.push_back(entry->product_id);
    }
    EndIteration();
    return ids;
}

bool CKorvaneUserRightsManager::GivesSameRights(CKorvaneUserRightsManager& other) {
    // Ids from both sides are needed: one found only in `other` would be missed by walking this
    // side alone. An entry at level 3 here equals no entry there. Each call releases its lock, so
    // the two locks are never held together here.
    for (CKorvaneUserRightsManager* side : {this, &other}) {
        for (int64_t product_id : side->GetProductIds()) {
            if (GetProductRights(product_id) != other.GetProductRights(product_id)) {
                return false;
            }
        }
    }
    return true;
}

CKorvaneUserRightsManagerProduct* CKorvaneUserRightsManager::BeginIteration() {
    return static_cast<CKorvaneUserRightsManagerProduct*>(entries_.GetFirst());
}

CKorvaneUserRightsManagerProduct* CKorvaneUserRightsManager::NextEntry() {
    return static_cast<CKorvaneUserRightsManagerProduct*>(entries_.GetNext());
}

void CKorvaneUserRightsManager::EndIteration() {
    entries_.ResetCursor();
}

uint32_t CKorvaneUserRightsManager::GetSerializedSize() {
    CLockHold guard(lock_);
    // Three entries give 12 + 3 * 12 = 48 bytes.
    return kHeaderSize + kEntrySize * static_cast<uint32_t>(entries_.GetCount());
}

bool CKorvaneUserRightsManager::Serialize(unsigned char** buffer, uint32_t* size) {
    CLockHold guard(lock_);
    if (buffer == nullptr || size == nullptr) {
        return false;
    }
    uint32_t total = GetSerializedSize();
    if (total <= kHeaderSize) {
        return false;
    }
    auto* out = new unsigned char[total];
    std::memset(out, 0, total);
    version_ = 1;
    // The stamp is also kept in the member, so GetTimeStamp then matches the blob.
    time_stamp_ = GetCurrentFileTime();
    EncodeInt32(out, version_);
    EncodeInt64(out + 4, time_stamp_);
    uint32_t at = kHeaderSize;
    // The bound on `at` keeps writes inside the buffer; entries start at 12, 24, 36 and so on.
    for (auto* entry = BeginIteration(); entry != nullptr && at + kEntrySize <= total;
         entry = NextEntry()) {
        EncodeInt64(out + at, entry->product_id);
        EncodeInt32(out + at + 8, entry->rights);
        at += kEntrySize;
    }
    EndIteration();
    *buffer = out;
    *size = total;
    return true;
}

bool CKorvaneUserRightsManager::Deserialize(const unsigned char* buffer, uint32_t length) {
    CLockHold guard(lock_);
    RemoveAll();
    if (buffer == nullptr || length <= kHeaderSize) {
        return false;
    }
    // A trailing part of an entry means the blob was cut or built wrongly:
    // nothing of it is trusted.
    if ((length - kHeaderSize) % kEntrySize != 0) {
        return false;
    }
    version_ = DecodeInt32(buffer);
    time_stamp_ = DecodeInt64(buffer + 4);
    // A length of 36 reads entries at 12 and 24, while 40 was refused above (28 % 12 = 4). If an
    // id is repeated, the later level wins.
    for (uint32_t at = kHeaderSize; at + kEntrySize <= length; at += kEntrySize) {
        if (!SetProductRights(DecodeInt64(buffer + at), DecodeInt32(buffer + at + 8))) {
            RemoveAll();
            return false;
        }
    }
    return true;
}
