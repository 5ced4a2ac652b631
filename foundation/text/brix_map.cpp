/*
 * Adds a chained hash index to an ordered list, so that a value can be found or removed by key
 * without walking the list. An index entry points to its list element and the indexed element
 * points back, so both links must be cut before either object goes away. Insertion appends to the
 * list first and then links an entry at the head of its bucket; removal by key drops the entry
 * first and the element second. The text variants reduce a string to its hash and take the same
 * 64-bit path.
 */
#include "foundation/text/brix_map.h"

#include <new>

#include "foundation/text/brix_string.h"
#include "foundation/text/hash_bucket.h"

namespace {

// The map's list elements know their index entry, so that a removal through
// the list's own operations can drop it instead of leaving it dangling.
class CBrixMapListElement : public CBrixListElement {
public:
    CBrixMapElement* entry = nullptr;
};

CBrixMapListElement* AsMapElement(CBrixListElement* element) {
    return static_cast<CBrixMapListElement*>(element);
}

// The case change is made on a copy, so the caller's text stays as it is. Store and lookup must
// agree on upper_case: with it set, "Ab" is filed under the hash of "AB", which a lookup without
// it does not compute.
int64_t TextKey(const CBrixString& text, bool upper_case) {
    if (!upper_case) {
        return static_cast<int64_t>(text.GetHash());
    }
    CBrixString upper(text);
    upper.MakeUpper();
    return static_cast<int64_t>(upper.GetHash());
}

}  // namespace

CBrixMap::CBrixMap() : buckets_(nullptr), hash_size_(kDefaultHashSize) {}

CBrixMap::~CBrixMap() {
    DeleteEntries();
    delete[] buckets_;
}

CBrixListElement* CBrixMap::NewElement() {
    return new (std::nothrow) CBrixMapListElement;
}

bool CBrixMap::EnsureBuckets() {
    if (buckets_ != nullptr) {
        return true;
    }
    // The trailing parentheses zero the array; every chain walk relies on null marking an empty
    // bucket.
    buckets_ = new (std::nothrow) CBrixMapElement*[hash_size_]();
    return buckets_ != nullptr;
}

void CBrixMap::DeleteEntries() {
    if (buckets_ == nullptr) {
        return;
    }
    for (int32_t i = 0; i < hash_size_; ++i) {
        CBrixMapElement* entry = buckets_[i];
        while (entry != nullptr) {
            CBrixMapElement* next = entry->next;
            // This writes into the list element, so the index has to be cleared while the elements
            // still exist. RemoveAll and the destructor therefore call DeleteEntries before the
            // base class gets its turn.
            AsMapElement(entry->element)->entry = nullptr;
            delete entry;
            entry = next;
        }
        buckets_[i] = nullptr;
    }
}

void CBrixMap::DropEntry(CBrixMapElement* entry) {
    CBrixMapElement** link = &buckets_[HashBucketIndex(entry->key, hash_size_)];
    while (*link != nullptr && *link != entry) {
        link = &(*link)->next;
    }
    if (*link != nullptr) {
        *link = entry->next;
    }
    AsMapElement(entry->element)->entry = nullptr;
    delete entry;
}

void CBrixMap::OnRemoveElement(CBrixListElement* element) {
    CBrixMapElement* entry = AsMapElement(element)->entry;
    if (entry != nullptr) {
        DropEntry(entry);
    }
}

bool CBrixMap::RemoveAll() {
    DeleteEntries();
    return CBrixList::RemoveAll();
}

bool CBrixMap::RemoveAllKeys() {
    DeleteEntries();
    return CBrixList::RemoveAllKeys();
}

bool CBrixMap::SetAt64(int64_t key, void* value) {
    if (!EnsureBuckets()) {
        return false;
    }
    if (!AddItem(value)) {
        return false;
    }
    // The new value is taken to be the tail, so nothing may be added to the list between AddItem
    // and this line.
    CBrixListElement* element = GetTail();
    auto* entry = new (std::nothrow) CBrixMapElement;
    if (entry == nullptr) {
        // Take the value out again so that every element stays indexed.
        void* holder = element->value;
        RemoveElement(element);
        if (HasKeyTraits()) {
            GetKeyTraits()(kKeyFree, &holder, nullptr);
        }
        ResetIterators();
        return false;
    }
    const uint32_t index = HashBucketIndex(key, hash_size_);
    entry->key = key;
    entry->element = element;
    entry->next = buckets_[index];
    buckets_[index] = entry;
    AsMapElement(element)->entry = entry;
    return true;
}

void* CBrixMap::Lookup64(int64_t key) {
    if (buckets_ == nullptr) {
        return nullptr;
    }
    for (CBrixMapElement* entry = buckets_[HashBucketIndex(key, hash_size_)]; entry != nullptr;
         entry = entry->next) {
        if (entry->key == key) {
            return entry->element->value;
        }
    }
    return nullptr;
}

bool CBrixMap::RemoveKey64(int64_t key) {
    if (buckets_ == nullptr) {
        return false;
    }
    CBrixMapElement* entry = buckets_[HashBucketIndex(key, hash_size_)];
    while (entry != nullptr && entry->key != key) {
        entry = entry->next;
    }
    if (entry == nullptr) {
        return false;
    }
    // Remove exactly the element this entry indexes: another element holding
    // an equal value may be indexed by another entry.
    CBrixListElement* element = entry->element;
    // Dropping the entry first also clears the element's back link, so OnRemoveElement finds no
    // entry to delete a second time.
    DropEntry(entry);
    void* holder = element->value;
    RemoveElement(element);
    if (HasKeyTraits()) {
        GetKeyTraits()(kKeyFree, &holder, nullptr);
    }
    ResetIterators();
    return true;
}

bool CBrixMap::SetAtText(const CBrixString& text, void* value, bool upper_case) {
    return SetAt64(TextKey(text, upper_case), value);
}

void* CBrixMap::LookupText(const CBrixString& text, bool upper_case) {
    return Lookup64(TextKey(text, upper_case));
}

bool CBrixMap::RemoveText(const CBrixString& text, bool upper_case) {
    return RemoveKey64(TextKey(text, upper_case));
}

bool CBrixMap::SetHashSizeValue(int32_t n) {
    // Bucket positions depend on hash_size_, so changing it under an existing array would make
    // stored keys unreachable.
    if (n < 1 || buckets_ != nullptr) {
        return false;
    }
    hash_size_ = n;
    return true;
}

bool CBrixMap::SetHashSize(int32_t n) {
    if (n < 1) {
        return false;
    }
    DeleteEntries();
    delete[] buckets_;
    buckets_ = nullptr;
    hash_size_ = n;
    // If this allocation fails, the map stays usable: buckets_ is null, and the next SetAt64 tries
    // again with the new size.
    return EnsureBuckets();
}
