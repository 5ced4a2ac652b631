/*
 * Keeps untyped pointers in a doubly linked list and serves them by cursor, by index, by value or
 * key, and through iterators. Additions go through Insert and single removals through
 * RemoveElement; both drop the index_ array that GetElementAt builds on demand. With key traits
 * set, the values are holders that one callback creates, compares and frees; without them, values
 * are compared as bare pointers. A list may own two helper lists: a registry of attached
 * iterators, which removals send back to the head, and a stack of open BeginIteration loops,
 * innermost first. Loop iterators sit in both, so teardown ends the loops before the registry
 * goes.
 */
#include "foundation/text/brix_list.h"

#include <new>

#include "foundation/text/brix_string.h"

namespace {

// T must be the type the holder was created with, because each operation casts the untyped slot. A
// null key makes assignment return false, which is how NewKeyHolder comes to reject it.
template <typename T>
bool ScalarKeyTraits(int operation, void** holder, const void* key) {
    if (holder == nullptr) {
        return false;
    }
    switch (operation) {
        case kKeyCreate:
            *holder = new (std::nothrow) T();
            return *holder != nullptr;
        case kKeyFree:
            // Deleting null has no effect, so freeing a slot that is already clear also succeeds.
            delete static_cast<T*>(*holder);
            *holder = nullptr;
            return true;
        case kKeyAssign:
            if (*holder == nullptr || key == nullptr) {
                return false;
            }
            *static_cast<T*>(*holder) = *static_cast<const T*>(key);
            return true;
        case kKeyEqual:
            if (*holder == nullptr || key == nullptr) {
                return false;
            }
            return *static_cast<const T*>(*holder) == *static_cast<const T*>(key);
        default:
            return false;
    }
}

}  // namespace

bool StringKeyTraits(int operation, void** holder, const void* key) {
    if (holder == nullptr) {
        return false;
    }
    switch (operation) {
        case kKeyCreate:
            *holder = new (std::nothrow) CBrixString;
            return *holder != nullptr;
        case kKeyFree:
            delete static_cast<CBrixString*>(*holder);
            *holder = nullptr;
            return true;
        case kKeyAssign:
            if (*holder == nullptr || key == nullptr) {
                return false;
            }
            // The copy can report failure; passing that on makes NewKeyHolder free the new holder
            // instead of listing it.
            return static_cast<CBrixString*>(*holder)->Assign(
                *static_cast<const CBrixString*>(key));
        case kKeyEqual:
            if (*holder == nullptr || key == nullptr) {
                return false;
            }
            return *static_cast<const CBrixString*>(*holder) ==
                   *static_cast<const CBrixString*>(key);
        default:
            return false;
    }
}

bool Int32KeyTraits(int operation, void** holder, const void* key) {
    return ScalarKeyTraits<int32_t>(operation, holder, key);
}

bool Int64KeyTraits(int operation, void** holder, const void* key) {
    return ScalarKeyTraits<int64_t>(operation, holder, key);
}

// NaN compares unequal to itself, so a NaN key can be added but is not found or removed by key.
// 0.0 and -0.0 count as the same key.
bool DoubleKeyTraits(int operation, void** holder, const void* key) {
    return ScalarKeyTraits<double>(operation, holder, key);
}

// ---------------------------------------------------------------------------
// CBrixList

CBrixList::CBrixList()
    : head_(nullptr),
      tail_(nullptr),
      current_(nullptr),
      count_(0),
      key_traits_(nullptr),
      iterator_registry_(nullptr),
      iteration_stack_(nullptr),
      index_(nullptr) {}

CBrixList::~CBrixList() {
    // Holders were made by the list; nobody else can free them once it goes.
    FreeHolders();
    CBrixList::RemoveAll();
    // Each deleted loop iterator unregisters itself from this list, so the registry must still
    // exist here.
    while (EndIteration()) {
    }
    delete iteration_stack_;
    // Iterators still registered are detached so that they never reach back
    // into a list that is gone.
    ClearIteratorRegistry();
    delete iterator_registry_;
    DropIndex();
}

// A null result makes Insert fail. The list destroys elements with plain delete through their
// virtual destructor, so an override must return an object that delete can release.
CBrixListElement* CBrixList::NewElement() {
    return new (std::nothrow) CBrixListElement;
}

// A null index_ means "not built". This must run whenever links change; SetAt and SwapValues
// change only values and leave the index valid.
void CBrixList::DropIndex() {
    delete[] index_;
    index_ = nullptr;
}

// An index outside the list leaves the cursor where it was.
void* CBrixList::GetAt(int32_t index) {
    CBrixListElement* element = GetElementAt(index);
    if (element == nullptr) {
        return nullptr;
    }
    current_ = element;
    return element->value;
}

CBrixListElement* CBrixList::MoveFirst() {
    if (head_ == nullptr) {
        return nullptr;
    }
    current_ = head_;
    return current_;
}

// Stepping past the tail leaves the cursor null, and further calls stay there: unlike the
// iterator's MoveNext, this one does not wrap to the head.
CBrixListElement* CBrixList::MoveNext() {
    if (current_ == nullptr) {
        return nullptr;
    }
    current_ = current_->next;
    return current_;
}

CBrixListElement* CBrixList::MovePrev() {
    if (current_ == nullptr) {
        return nullptr;
    }
    current_ = current_->prev;
    return current_;
}

// The cursor itself is the loop variable, so callers such as GetNextValue and SwapValues move it
// too. A null value or an empty list returns early and leaves it alone.
CBrixListElement* CBrixList::FindElement(const void* value) {
    if (value == nullptr || head_ == nullptr) {
        return nullptr;
    }
    for (current_ = head_; current_ != nullptr; current_ = current_->next) {
        if (key_traits_ != nullptr ? key_traits_(kKeyEqual, &current_->value, value)
                                   : current_->value == value) {
            return current_;
        }
    }
    return nullptr;
}

// A null "after" puts the element before the head. Inserting X after A in [A, B] sets X.prev = A
// and X.next = B, then B.prev and A.next to X. In an empty list both head_ and tail_ become X.
// Cursor and iterators stay put.
bool CBrixList::Insert(CBrixListElement* after, void* value) {
    CBrixListElement* element = NewElement();
    if (element == nullptr) {
        return false;
    }
    DropIndex();
    element->value = value;
    element->prev = after;
    element->next = after != nullptr ? after->next : head_;
    if (element->next != nullptr) {
        element->next->prev = element;
    } else {
        tail_ = element;
    }
    if (after != nullptr) {
        after->next = element;
    } else {
        head_ = element;
    }
    ++count_;
    return true;
}

// Null is refused because loops and lookups return it for "no value". On an empty list tail_ is
// null, so Insert makes the element the head as well.
bool CBrixList::AddTail(void* value) {
    return value != nullptr && Insert(tail_, value);
}

bool CBrixList::AddHead(void* value) {
    return value != nullptr && Insert(nullptr, value);
}

bool CBrixList::InsertAfter(CBrixListElement* element, void* value) {
    return element != nullptr && value != nullptr && Insert(element, value);
}

// The element must be a non-null member of this list. Key holders are not freed and iterators are
// not moved here: callers do both, and must call ResetIterators before an iterator left on the
// deleted element is used.
void CBrixList::RemoveElement(CBrixListElement* element) {
    DropIndex();
    // The hook runs while the element is still linked, so its value and neighbours can be read.
    OnRemoveElement(element);
    if (element->prev != nullptr) {
        element->prev->next = element->next;
    } else {
        head_ = element->next;
    }
    if (element->next != nullptr) {
        element->next->prev = element->prev;
    } else {
        tail_ = element->prev;
    }
    // Stepping back lets a following MoveNext reach the successor: with the cursor on B in [A, B,
    // C], removing B leaves it on A, and MoveNext gives C. Removing the head under the cursor
    // leaves it null.
    if (current_ == element) {
        current_ = element->prev;
    }
    --count_;
    delete element;
}

// Each iterator's MoveFirst calls the list's own MoveFirst, so with an iterator registered the
// list's cursor goes to the head as well.
void CBrixList::ResetIterators() {
    if (iterator_registry_ == nullptr) {
        return;
    }
    for (CBrixListElement* e = iterator_registry_->head_; e != nullptr; e = e->next) {
        static_cast<CBrixListIterator*>(e->value)->MoveFirst();
    }
}

bool CBrixList::Remove(void* value) {
    if (value == nullptr) {
        return false;
    }
    CBrixListElement* element = FindElement(value);
    if (element != nullptr) {
        RemoveElement(element);
    }
    ResetIterators();
    return element != nullptr;
}

// With key traits the returned pointer is the holder itself, which the list no longer tracks or
// frees.
void* CBrixList::RemoveHead() {
    if (head_ == nullptr) {
        return nullptr;
    }
    void* value = head_->value;
    RemoveElement(head_);
    ResetIterators();
    return value;
}

// Elements are deleted directly, without RemoveElement, so OnRemoveElement is not called. Key
// holders are not freed either; RemoveAllKeys does that first.
bool CBrixList::RemoveAll() {
    DropIndex();
    if (head_ == nullptr) {
        return false;
    }
    CBrixListElement* element = head_;
    while (element != nullptr) {
        CBrixListElement* next = element->next;
        delete element;
        element = next;
    }
    head_ = tail_ = current_ = nullptr;
    count_ = 0;
    // This runs after head_ is cleared, so iterators end with no position instead of one on a
    // deleted element.
    ResetIterators();
    return true;
}

void* CBrixList::GetHeadValue() const {
    return head_ != nullptr ? head_->value : nullptr;
}

void* CBrixList::GetTailValue() const {
    return tail_ != nullptr ? tail_->value : nullptr;
}

// Null means either that the value is absent or that it is at the head.
void* CBrixList::GetPrevValue(const void* value) {
    CBrixListElement* element = FindElement(value);
    return element != nullptr && element->prev != nullptr ? element->prev->value : nullptr;
}

void* CBrixList::GetNextValue(const void* value) {
    CBrixListElement* element = FindElement(value);
    return element != nullptr && element->next != nullptr ? element->next->value : nullptr;
}

// On an empty list the iterator is still pushed although null is returned, so the closing
// EndIteration pops this loop's iterator and not an outer loop's.
void* CBrixList::BeginIteration() {
    if (iteration_stack_ == nullptr) {
        iteration_stack_ = new (std::nothrow) CBrixList;
        if (iteration_stack_ == nullptr) {
            return nullptr;
        }
    }
    auto* iterator = new (std::nothrow) CBrixListIterator;
    if (iterator == nullptr) {
        return nullptr;
    }
    // If the push fails after Attach succeeded, the iterator's destructor takes it out of the
    // registry again.
    if (!iterator->Attach(this) || !iteration_stack_->AddHead(iterator)) {
        delete iterator;
        return nullptr;
    }
    return NextInIteration();
}

void* CBrixList::NextInIteration() {
    if (iteration_stack_ == nullptr || iteration_stack_->head_ == nullptr) {
        return nullptr;
    }
    auto* iterator = static_cast<CBrixListIterator*>(iteration_stack_->head_->value);
    CBrixListElement* element = iterator->current_;
    if (element == nullptr) {
        return nullptr;
    }
    // The iterator runs one element ahead of the value handed out. In [A, B, C], returning A
    // leaves it on B; if A is then removed, the reset puts it on the new head, again B.
    iterator->current_ = element->next;
    current_ = element;
    return element->value;
}

bool CBrixList::EndIteration() {
    if (iteration_stack_ == nullptr || iteration_stack_->head_ == nullptr) {
        return false;
    }
    delete static_cast<CBrixListIterator*>(iteration_stack_->RemoveHead());
    return true;
}

int32_t CBrixList::GetIterationDepth() const {
    return iteration_stack_ != nullptr ? iteration_stack_->count_ : 0;
}

// The first call after a link change costs a full pass to build the index; later calls are plain
// array reads. The list's cursor does not move.
CBrixListElement* CBrixList::GetElementAt(int32_t index) {
    if (index < 0 || index >= count_) {
        return nullptr;
    }
    if (index_ == nullptr) {
        index_ = new (std::nothrow) CBrixListElement*[count_];
        if (index_ == nullptr) {
            // Without memory for the index, walk.
            CBrixListElement* element = head_;
            for (int32_t i = 0; i < index; ++i) {
                element = element->next;
            }
            return element;
        }
        int32_t i = 0;
        // The array has count_ slots and is filled by following links, so count_ must match the
        // number of linked elements exactly.
        for (CBrixListElement* e = head_; e != nullptr; e = e->next) {
            index_[i++] = e;
        }
    }
    return index_[index];
}

int32_t CBrixList::GetIteratorCount() const {
    return iterator_registry_ != nullptr ? iterator_registry_->count_ : 0;
}

// Values trade places while the elements stay linked as they are, so an iterator on the first
// element now sees the second value. With duplicates, the first match of each is used.
bool CBrixList::SwapValues(void* a, void* b) {
    if (a == nullptr || b == nullptr || a == b) {
        return false;
    }
    CBrixListElement* first = FindElement(a);
    CBrixListElement* second = FindElement(b);
    if (first == nullptr || second == nullptr) {
        return false;
    }
    void* value = first->value;
    first->value = second->value;
    second->value = value;
    return true;
}

bool CBrixList::SetAt(int32_t index, void* value) {
    if (value == nullptr) {
        return false;
    }
    CBrixListElement* element = GetElementAt(index);
    if (element == nullptr) {
        return false;
    }
    element->value = value;
    return true;
}

void CBrixList::SetKeyTraits(KeyTraitsFunction f) {
    // The old holders must be freed by the traits that created them, so the list is emptied before
    // key_traits_ changes.
    if (key_traits_ != nullptr) {
        RemoveAllKeys();
    } else {
        RemoveAll();
    }
    key_traits_ = f;
}

void* CBrixList::NewKeyHolder(const void* key) {
    if (key_traits_ == nullptr) {
        return nullptr;
    }
    void* holder = nullptr;
    if (!key_traits_(kKeyCreate, &holder, nullptr)) {
        return nullptr;
    }
    // A null key or a failed copy ends here, and the empty holder is freed before returning.
    if (!key_traits_(kKeyAssign, &holder, key)) {
        key_traits_(kKeyFree, &holder, nullptr);
        return nullptr;
    }
    return holder;
}

bool CBrixList::AddKey(const void* key) {
    void* holder = NewKeyHolder(key);
    if (holder == nullptr) {
        return false;
    }
    if (!AddTail(holder)) {
        key_traits_(kKeyFree, &holder, nullptr);
        return false;
    }
    return true;
}

bool CBrixList::AddKeyHead(const void* key) {
    void* holder = NewKeyHolder(key);
    if (holder == nullptr) {
        return false;
    }
    if (!AddHead(holder)) {
        key_traits_(kKeyFree, &holder, nullptr);
        return false;
    }
    return true;
}

bool CBrixList::RemoveKey(const void* key) {
    if (key_traits_ == nullptr) {
        return false;
    }
    CBrixListElement* element = FindElement(key);
    if (element == nullptr) {
        return false;
    }
    // The holder is saved because RemoveElement deletes the element that points to it. The key is
    // last read by the search, so it may point at the very holder being removed.
    void* holder = element->value;
    RemoveElement(element);
    key_traits_(kKeyFree, &holder, nullptr);
    ResetIterators();
    return true;
}

// The slots are left null, which breaks the rule that values are non-null, so the elements must be
// deleted next, as both callers here do.
void CBrixList::FreeHolders() {
    if (key_traits_ == nullptr) {
        return;
    }
    for (CBrixListElement* e = head_; e != nullptr; e = e->next) {
        key_traits_(kKeyFree, &e->value, nullptr);
    }
}

bool CBrixList::RemoveAllKeys() {
    DropIndex();
    if (head_ == nullptr || key_traits_ == nullptr) {
        return false;
    }
    FreeHolders();
    RemoveAll();
    return true;
}

// With traits *value is copied and the caller keeps its own; without them the pointer itself is
// stored and must outlive its stay in the list.
bool CBrixList::AddItem(void* value) {
    return key_traits_ != nullptr ? AddKey(value) : AddTail(value);
}

bool CBrixList::RemoveItem(void* value) {
    return key_traits_ != nullptr ? RemoveKey(value) : Remove(value);
}

bool CBrixList::RegisterIterator(CBrixListIterator* iterator) {
    if (iterator == nullptr) {
        return false;
    }
    if (iterator_registry_ == nullptr) {
        iterator_registry_ = new (std::nothrow) CBrixList;
        if (iterator_registry_ == nullptr) {
            return false;
        }
    }
    return iterator_registry_->AddTail(iterator);
}

bool CBrixList::UnregisterIterator(CBrixListIterator* iterator) {
    // The registry has no key traits, so the iterator is matched by address.
    return iterator_registry_ != nullptr && iterator_registry_->Remove(iterator);
}

void CBrixList::ClearIteratorRegistry() {
    if (iterator_registry_ == nullptr) {
        return;
    }
    for (CBrixListElement* e = iterator_registry_->head_; e != nullptr; e = e->next) {
        auto* iterator = static_cast<CBrixListIterator*>(e->value);
        // Clearing list_ keeps the iterator's destructor from calling back into this list.
        iterator->list_ = nullptr;
        iterator->current_ = nullptr;
    }
    iterator_registry_->RemoveAll();
}

// ---------------------------------------------------------------------------
// CBrixListIterator

CBrixListIterator::~CBrixListIterator() {
    if (list_ != nullptr) {
        list_->UnregisterIterator(this);
    }
}

// A null list only detaches and counts as success. If registration fails, the iterator ends up
// detached, not on its old list.
bool CBrixListIterator::Attach(CBrixList* list) {
    if (list_ != nullptr) {
        list_->UnregisterIterator(this);
    }
    list_ = nullptr;
    current_ = nullptr;
    if (list == nullptr) {
        return true;
    }
    if (!list->RegisterIterator(this)) {
        return false;
    }
    // Set only once registered, and before MoveFirst, which reads it.
    list_ = list;
    MoveFirst();
    return true;
}

void* CBrixListIterator::MoveTo(int32_t index) {
    if (list_ == nullptr) {
        return nullptr;
    }
    current_ = list_->GetElementAt(index);
    return GetValue();
}

bool CBrixListIterator::MoveNext() {
    if (list_ == nullptr) {
        return false;
    }
    // Running off the end gives false once, and the next call wraps: on B in [A, B], MoveNext
    // returns false, then the following call lands on A.
    current_ = current_ != nullptr ? current_->next : list_->GetHead();
    return current_ != nullptr;
}

// Attach already stands on the head, so in [A, B] the first Next returns B; read A with GetValue
// beforehand.
void* CBrixListIterator::Next() {
    MoveNext();
    return GetValue();
}

bool CBrixListIterator::MovePrev() {
    if (list_ == nullptr) {
        return false;
    }
    current_ = current_ != nullptr ? current_->prev : list_->GetTail();
    return current_ != nullptr;
}

void* CBrixListIterator::Prev() {
    MovePrev();
    return GetValue();
}

bool CBrixListIterator::CopyPosition(const CBrixListIterator& other) {
    // Without this check, Attach would move the iterator to the head and the position to copy
    // would be lost.
    if (&other == this) {
        return true;
    }
    if (!Attach(other.list_)) {
        return false;
    }
    current_ = other.current_;
    return true;
}

int32_t CBrixListIterator::GetCount() const {
    return list_ != nullptr ? list_->GetCount() : 0;
}

bool CBrixListIterator::MoveFirst() {
    // This also moves the list's own cursor to the head, whereas MoveLast leaves that cursor
    // alone.
    current_ = list_ != nullptr ? list_->MoveFirst() : nullptr;
    return current_ != nullptr;
}

bool CBrixListIterator::MoveLast() {
    current_ = list_ != nullptr ? list_->GetTail() : nullptr;
    return current_ != nullptr;
}

bool CBrixListIterator::AddTail(void* value) {
    return list_ != nullptr && list_->AddTail(value);
}

bool CBrixListIterator::AddHead(void* value) {
    return list_ != nullptr && list_->AddHead(value);
}

bool CBrixListIterator::InsertAfter(void* value) {
    if (list_ == nullptr) {
        return false;
    }
    // On an empty list there is still no current element afterwards, and the list's InsertAfter
    // then returns false.
    if (current_ == nullptr) {
        MoveFirst();
    }
    return list_->InsertAfter(current_, value);
}

void CBrixListIterator::StepOff(CBrixListElement* element) {
    if (element != nullptr && element == current_) {
        current_ = element->next != nullptr ? element->next : element->prev;
    }
}

bool CBrixListIterator::Remove(void* value) {
    if (list_ == nullptr) {
        return false;
    }
    // The iterator leaves the element before it is deleted. The position chosen is brief, since
    // the list's Remove then sends its registered iterators to the head.
    StepOff(list_->FindElement(value));
    return list_->Remove(value);
}

void* CBrixListIterator::RemoveHead() {
    return list_ != nullptr ? list_->RemoveHead() : nullptr;
}

bool CBrixListIterator::RemoveAll() {
    return list_ != nullptr && list_->RemoveAll();
}

bool CBrixListIterator::AddKey(const void* key) {
    return list_ != nullptr && list_->AddKey(key);
}

bool CBrixListIterator::AddKeyHead(const void* key) {
    return list_ != nullptr && list_->AddKeyHead(key);
}

bool CBrixListIterator::RemoveKey(const void* key) {
    if (list_ == nullptr) {
        return false;
    }
    StepOff(list_->FindElement(key));
    return list_->RemoveKey(key);
}

bool CBrixListIterator::RemoveAllKeys() {
    return list_ != nullptr && list_->RemoveAllKeys();
}
