#pragma once

#include <cstdint>

class CBrixList;
class CBrixListIterator;

// One link of a CBrixList.
class CBrixListElement {
public:
    virtual ~CBrixListElement() = default;

    CBrixListElement* prev = nullptr;
    CBrixListElement* next = nullptr;
    void* value = nullptr;
};

// Key traits let a list own small holders of keys instead of plain values.
// The function performs one operation on a holder slot:
//   kKeyCreate  allocate a zero-initialised holder and store it in *holder
//   kKeyFree    delete *holder and clear the slot
//   kKeyAssign  copy *key into the holder
//   kKeyEqual   whether the holder's key equals *key
enum KeyTraitsOperation { kKeyCreate = 0, kKeyFree = 1, kKeyAssign = 2, kKeyEqual = 3 };
typedef bool (*KeyTraitsFunction)(int operation, void** holder, const void* key);

// Holders of int32_t, int64_t, double (exact equality) and CBrixString (a
// copy by Assign, compared with operator==); the key pointer points to a
// value of the holder's type.
bool Int32KeyTraits(int operation, void** holder, const void* key);
bool Int64KeyTraits(int operation, void** holder, const void* key);
bool DoubleKeyTraits(int operation, void** holder, const void* key);
bool StringKeyTraits(int operation, void** holder, const void* key);

// Doubly linked list of non-null pointer-size values with a cursor of its own,
// positional access, optional key traits, nested iterations and a registry of
// external iterators. It never deletes what plain values point to.
//
// The loop idiom (loops may nest on one list; an early exit still ends):
//   for (void* v = list.BeginIteration(); v != nullptr; v = list.NextInIteration()) { ... }
//   list.EndIteration();
// Every removal moves all iterators of the list, the open loops' included, back
// to the head: a loop that removes what it visits starts over and must be
// written so that visiting a value again is harmless.
//
// Not thread-safe: an owner that shares a list guards it with a CBrixLock.
class CBrixList {
public:
    CBrixList();
    virtual ~CBrixList();

    CBrixList(const CBrixList&) = delete;
    CBrixList& operator=(const CBrixList&) = delete;

    // Value at an index (cursor moves there); null outside 0..count-1.
    virtual void* GetAt(int32_t index);
    virtual int32_t GetCount() const { return count_; }
    // Cursor to the head; returns it (null when empty).
    virtual CBrixListElement* MoveFirst();
    virtual CBrixListElement* GetTail() const { return tail_; }
    CBrixListElement* GetHead() const { return head_; }
    // Cursor to its next / previous element; null when there is no cursor.
    virtual CBrixListElement* MoveNext();
    virtual CBrixListElement* MovePrev();
    // First element holding the value (with key traits: whose key equals
    // *value); the cursor is left on it, or null when none.
    virtual CBrixListElement* FindElement(const void* value);
    virtual bool AddTail(void* value);
    virtual bool AddHead(void* value);
    virtual bool InsertAfter(CBrixListElement* element, void* value);
    // Removes the first element holding the value. Iterators go to the head,
    // also when nothing was found.
    virtual bool Remove(void* value);
    // Removes the head and returns its value (null when empty).
    virtual void* RemoveHead();
    // Deletes every element (values untouched); false when already empty.
    virtual bool RemoveAll();
    virtual void* GetHeadValue() const;
    virtual void* GetTailValue() const;
    // Value of the element before / after the one holding the value.
    virtual void* GetPrevValue(const void* value);
    virtual void* GetNextValue(const void* value);
    virtual void* BeginIteration();
    virtual void* NextInIteration();
    virtual bool EndIteration();
    virtual CBrixListElement* GetCurrent() const { return current_; }
    virtual CBrixListElement* GetElementAt(int32_t index);
    virtual int32_t GetIteratorCount() const;
    virtual bool HasKeyTraits() const { return key_traits_ != nullptr; }
    virtual bool SwapValues(void* a, void* b);
    virtual bool SetAt(int32_t index, void* value);
    virtual KeyTraitsFunction GetKeyTraits() const { return key_traits_; }
    // Empties the list (holders freed when traits were set), then installs f.
    virtual void SetKeyTraits(KeyTraitsFunction f);
    // With key traits: append / prepend a holder of a copy of *key.
    virtual bool AddKey(const void* key);
    virtual bool AddKeyHead(const void* key);
    // With key traits: remove and free the first holder whose key equals *key.
    virtual bool RemoveKey(const void* key);
    // With key traits: free every holder, then RemoveAll.
    virtual bool RemoveAllKeys();
    // AddKey / RemoveKey with key traits, AddTail / Remove without.
    virtual bool AddItem(void* value);
    virtual bool RemoveItem(void* value);
    virtual void UseInt32Keys() { SetKeyTraits(Int32KeyTraits); }
    virtual void UseInt64Keys() { SetKeyTraits(Int64KeyTraits); }
    virtual void UseDoubleKeys() { SetKeyTraits(DoubleKeyTraits); }
    virtual void UseStringKeys() { SetKeyTraits(StringKeyTraits); }
    virtual bool HasInt64Keys() const { return key_traits_ == Int64KeyTraits; }
    virtual bool RegisterIterator(CBrixListIterator* iterator);
    virtual bool UnregisterIterator(CBrixListIterator* iterator);
    virtual void ClearIteratorRegistry();
    virtual void SetCurrent(CBrixListElement* element) { current_ = element; }
    virtual int32_t GetIterationDepth() const;

protected:
    // Unlinks and deletes one element, keeping head, tail, cursor and count.
    void RemoveElement(CBrixListElement* element);
    // Moves every registered iterator to the head.
    void ResetIterators();
    // Lets a derived list make its own elements and hear of each removal.
    virtual CBrixListElement* NewElement();
    virtual void OnRemoveElement(CBrixListElement* element) { (void)element; }
    // Frees every key holder (with key traits); the elements stay.
    void FreeHolders();

private:
    bool Insert(CBrixListElement* after, void* value);
    // A holder made by the key traits and assigned the key; null on failure.
    void* NewKeyHolder(const void* key);
    void DropIndex();

    CBrixListElement* head_;
    CBrixListElement* tail_;
    CBrixListElement* current_;
    int32_t count_;
    KeyTraitsFunction key_traits_;
    CBrixList* iterator_registry_;
    CBrixList* iteration_stack_;
    CBrixListElement** index_;
};

// An external position in a CBrixList. It registers with its list, which moves
// it to the head after every removal; it must be destroyed or detached
// (Attach(nullptr)) before its list, which otherwise detaches it.
class CBrixListIterator {
public:
    CBrixListIterator() = default;
    explicit CBrixListIterator(CBrixList* list) { Attach(list); }
    virtual ~CBrixListIterator();

    CBrixListIterator(const CBrixListIterator&) = delete;
    CBrixListIterator& operator=(const CBrixListIterator&) = delete;

    virtual CBrixList* GetList() const { return list_; }
    // Leaves the old list, registers with the new one and moves to its head.
    virtual bool Attach(CBrixList* list);
    // Goes to the element at the index and returns its value (null outside).
    virtual void* MoveTo(int32_t index);
    // To the next element, or to the head when none is current; true when an
    // element is current afterwards. Next returns its value.
    virtual bool MoveNext();
    virtual void* Next();
    // To the previous element, or to the tail when none is current.
    virtual bool MovePrev();
    virtual void* Prev();
    virtual void* GetValue() const { return current_ != nullptr ? current_->value : nullptr; }
    // Attaches to the other iterator's list at its element.
    virtual bool CopyPosition(const CBrixListIterator& other);
    virtual int32_t GetCount() const;
    virtual bool MoveFirst();
    virtual bool MoveLast();
    virtual bool AddTail(void* value);
    virtual bool AddHead(void* value);
    // After the current element (after moving to the head when none is).
    virtual bool InsertAfter(void* value);
    virtual bool Remove(void* value);
    virtual void* RemoveHead();
    virtual bool RemoveAll();
    virtual bool AddKey(const void* key);
    virtual bool AddKeyHead(const void* key);
    virtual bool RemoveKey(const void* key);
    virtual bool RemoveAllKeys();
    virtual CBrixListElement* GetCurrentElement() const { return current_; }

private:
    friend class CBrixList;

    // Moves off the element about to be removed: to its next, else previous.
    void StepOff(CBrixListElement* element);

    CBrixList* list_ = nullptr;
    CBrixListElement* current_ = nullptr;
};
