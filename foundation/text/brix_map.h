#pragma once

#include <cstdint>

#include "foundation/text/brix_list.h"

class CBrixString;

// One index entry of a CBrixMap: a key and the list element holding its value.
class CBrixMapElement {
public:
    virtual ~CBrixMapElement() = default;

    CBrixMapElement* next = nullptr;
    CBrixListElement* element = nullptr;
    int64_t key = 0;
};

// A CBrixList with a hash index over signed 64-bit keys. Values stay in
// insertion order in the list (iterate with the list's operations); keys are
// not unique: the newest entry of a key shadows the older ones until it is
// removed. Removing a value through the list's own operations also drops its
// index entry. The map never deletes what values point to.
class CBrixMap : public CBrixList {
public:
    static constexpr int32_t kDefaultHashSize = 10009;

    CBrixMap();
    ~CBrixMap() override;

    // Drop every index entry, then empty the list as CBrixList does.
    bool RemoveAll() override;
    bool RemoveAllKeys() override;

    // Adds the value with AddItem (with key traits the value is a key pointer
    // and the list stores a holder of a copy) and indexes it under the key.
    virtual bool SetAt64(int64_t key, void* value);
    // Value (or holder) of the newest entry with the key, or null.
    virtual void* Lookup64(int64_t key);
    // Removes the newest entry with the key and the element it indexes; false
    // when the key is absent.
    virtual bool RemoveKey64(int64_t key);
    // The same under the text's 64-bit hash (of an upper-cased copy when
    // upper_case is set). Texts are not compared: equal hashes are one key,
    // and the 8-bit and UTF-16 forms of a text are different keys.
    virtual bool SetAtText(const CBrixString& text, void* value, bool upper_case);
    virtual void* LookupText(const CBrixString& text, bool upper_case);
    virtual bool RemoveText(const CBrixString& text, bool upper_case);
    virtual int32_t GetHashSize() const { return hash_size_; }
    // Sets the bucket count to use when the array is first made; refused
    // (false) once the array exists or for n < 1.
    virtual bool SetHashSizeValue(int32_t n);

    // Drops the index and makes a new array of n buckets. The list keeps its
    // elements, no longer indexed, so this is meant for empty maps.
    bool SetHashSize(int32_t n);

protected:
    CBrixListElement* NewElement() override;
    void OnRemoveElement(CBrixListElement* element) override;

private:
    bool EnsureBuckets();
    void DeleteEntries();
    // Unlinks an entry from its bucket and deletes it.
    void DropEntry(CBrixMapElement* entry);

    CBrixMapElement** buckets_;
    int32_t hash_size_;
};
