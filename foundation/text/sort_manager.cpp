/*
 * Sorts arrays of pointers by heap sort and ranges of a linked list by quicksort; both ask
 * CompareStep which of two elements comes first. Sort has BeginSort note each element's place
 * before anything moves, so that the tie-break can consult it, and EndSort drops the notes.
 * SortList and SortMapValues copy their values into a temporary array, run Sort on it and write
 * the result back only when it succeeds. The positions and the range stack are members, so one
 * sorter can run only one sort at a time.
 */
#include "foundation/text/sort_manager.h"

#include <cstdlib>
#include <new>
#include <unordered_map>

#include "foundation/text/brix_list.h"

#include "foundation/text/column_text_sort_context.h"

namespace {

int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Elements are recorded by address, so a pointer held in two slots has one key and therefore one
// position.
int64_t KeyOf(void* element) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(element));
}

}  // namespace

CSortManagerElementArray::~CSortManagerElementArray() {
    Free();
}

bool CSortManagerElementArray::Allocate(int32_t count) {
    Free();
    if (count < 1) {
        return false;
    }
    // The extra slot lets the heap count from 1, where the children of k are 2k and 2k + 1. The
    // count is widened before the addition, so the largest int32 does not overflow.
    slots_ = static_cast<void**>(calloc(static_cast<size_t>(count) + 1, sizeof(void*)));
    if (slots_ == nullptr) {
        return false;
    }
    count_ = count;
    return true;
}

bool CSortManagerElementArray::Free() {
    count_ = 0;
    if (slots_ == nullptr) {
        return false;
    }
    free(slots_);
    slots_ = nullptr;
    return true;
}

CSortManager::CSortManager() {
    // Each pending range takes two nodes, so 50 spares cover 25 ranges without allocating. Running
    // short here is no error: PushRange allocates when the spares are used up.
    for (int i = 0; i < kSpareRangeNodes; ++i) {
        RangeNode* node = new (std::nothrow) RangeNode{0, spareNodes_};
        if (node == nullptr) {
            break;
        }
        spareNodes_ = node;
    }
}

CSortManager::~CSortManager() {
    // A virtual call made from a destructor reaches this class's EndSort, not a subclass's
    // override.
    EndSort();
    FreeNodes(ranges_);
    FreeNodes(spareNodes_);
}

void CSortManager::FreeNodes(RangeNode* node) {
    while (node != nullptr) {
        RangeNode* next = node->next;
        delete node;
        node = next;
    }
}

bool CSortManager::PushRange(int32_t value) {
    RangeNode* node = spareNodes_;
    if (node != nullptr) {
        spareNodes_ = node->next;
    } else {
        node = new (std::nothrow) RangeNode;
        if (node == nullptr) {
            return false;
        }
    }
    node->value = value;
    node->next = ranges_;
    ranges_ = node;
    return true;
}

// The stack must not be empty. The node moves to the spare list rather than being freed, so its
// value can still be read after the relinking.
int32_t CSortManager::PopRange() {
    RangeNode* node = ranges_;
    ranges_ = node->next;
    node->next = spareNodes_;
    spareNodes_ = node;
    return node->value;
}

int CSortManager::Compare(void*, void*) {
    return 0;
}

int CSortManager::CompareOriginalPositions(void* a, void* b) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    int64_t first = GetOriginalPosition(a);
    int64_t second = GetOriginalPosition(b);
    return first < second ? -1 : (first > second ? 1 : 0);
}

void CSortManager::UseDefaultCompare() {
    // This fills the same slot as SetComparisonFunction, so it replaces a function set earlier and
    // takes precedence over an overridden Compare.
    function_ = [](void* a, void* b) {
        if (a == nullptr || b == nullptr) {
            return 0;
        }
        return static_cast<CColumnTextSortContext*>(a)->Compare(
            *static_cast<CColumnTextSortContext*>(b));
    };
}

int CSortManager::ApplyDirection(int result) const {
    // Reducing to -1, 0 or 1 comes first because negating the smallest int would overflow. Any
    // direction other than 1 leaves the order ascending.
    result = Sign(result);
    return direction_ == 1 ? -result : result;
}

int CSortManager::CompareStep(void* x, void* y) {
    int result = function_ ? function_(x, y) : Compare(x, y);
    if (result == 0 && tieBreak_) {
        // Two equal elements from positions 0 and 1 give -1 here; for descending order the next
        // step turns that into 1, so the later one comes first. With normalising off, the result
        // is returned as it stands and the direction is not applied.
        result = CompareOriginalPositions(x, y);
    }
    return normalize_ ? ApplyDirection(result) : result;
}

bool CSortManager::BeginSort(CSortManagerElementArray& array) {
    EndSort();
    if (array.slots_ == nullptr) {
        return false;
    }
    positions_.InitHashTable(array.count_);
    for (int32_t i = 1; i <= array.count_; ++i) {
        // The position is stored as the value itself, plus one because the
        // map refuses null values.
        void* value = reinterpret_cast<void*>(static_cast<intptr_t>(i));
        // Null slots are not recorded. If the map refuses an entry, the positions noted so far are
        // dropped, so no sort runs on a partial record.
        if (array.slots_[i] != nullptr && !positions_.SetAtPointer(KeyOf(array.slots_[i]), value)) {
            EndSort();
            return false;
        }
    }
    return true;
}

void CSortManager::EndSort() {
    positions_.RemoveAll();
}

int64_t CSortManager::GetOriginalPosition(void* element) {
    if (element == nullptr) {
        return 0;
    }
    void* value = positions_.Lookup(KeyOf(element));
    // A stored 1 means position 0, which is also the answer for an element that was never
    // recorded.
    return value == nullptr ? 0 : static_cast<int64_t>(reinterpret_cast<intptr_t>(value)) - 1;
}

// Restores the heap below slot k, where the larger element stands above its children. The value x
// is held aside while larger children move up, and is written once into the gap, which is slot j /
// 2 however the loop ends. With 1, 3, 2 in slots 1 to 3, 3 moves up to slot 1 and 1 lands in slot
// 2. The index is 64-bit because doubling it could pass the int32 range.
void CSortManager::SiftDown(void** a, int32_t k, int32_t n) {
    void* x = a[k];
    int64_t j = 2 * static_cast<int64_t>(k);
    while (j <= n) {
        if (j < n && CompareStep(a[j + 1], a[j]) > 0) {
            ++j;
        }
        if (CompareStep(x, a[j]) > 0) {
            break;
        }
        a[j / 2] = a[j];
        j *= 2;
    }
    a[j / 2] = x;
}

bool CSortManager::Sort(CSortManagerElementArray& array) {
    if (array.slots_ == nullptr || array.count_ < 2) {
        return false;
    }
    if (!BeginSort(array)) {
        return false;
    }
    void** a = array.slots_;
    int32_t n = array.count_;
    // Slots above n / 2 have no children and are heaps already; with five elements only slots 2
    // and 1 need sifting. Going downwards ensures that both subtrees are in order before their
    // parent is sifted.
    for (int32_t k = n / 2; k >= 1; --k) {
        SiftDown(a, k, n);
    }
    // The largest remaining element goes to the end of the heap, the heap shrinks by one and the
    // value swapped into slot 1 sinks to its place. The array thus fills from the back in
    // ascending order.
    while (n > 1) {
        void* top = a[1];
        a[1] = a[n];
        a[n] = top;
        --n;
        SiftDown(a, 1, n);
    }
    EndSort();
    return true;
}

bool CSortManager::QuickSortRange(CBrixList& list, int32_t first, int32_t last) {
    if (list.GetCount() < 2 || first < 0 || last >= list.GetCount() || first >= last) {
        return false;
    }
    auto value = [&list](int32_t i) { return list.GetElementAt(i)->value; };
    auto swap = [&list](int32_t i, int32_t j) {
        CBrixListElement* a = list.GetElementAt(i);
        CBrixListElement* b = list.GetElementAt(j);
        void* held = a->value;
        a->value = b->value;
        b->value = held;
    };
    // Ranges are pushed low then high, so they pop in reverse. No positions are recorded here: the
    // tie-break knows only those a caller noted through BeginSort.
    bool complete = PushRange(first) && PushRange(last);
    while (complete && ranges_ != nullptr) {
        int32_t high = PopRange();
        int32_t low = PopRange();
        // Hoare partition around the middle value: runs of equal values
        // split evenly instead of degrading to quadratic time.
        void* pivot = value(low + (high - low) / 2);
        // Both indexes start one step outside the range because the loops below move before they
        // compare. Sorting 3, 1, 2 takes 1 as the pivot, swaps it with 3, and stops with j at 0;
        // only places 1 to 2 are then left to sort.
        int32_t i = low - 1;
        int32_t j = high + 1;
        for (;;) {
            // The bounds only matter for a comparison that contradicts
            // itself; they keep every access inside the range.
            do {
                ++i;
            } while (i < high && CompareStep(value(i), pivot) < 0);
            do {
                --j;
            } while (j > low && CompareStep(value(j), pivot) > 0);
            if (i >= j) {
                break;
            }
            swap(i, j);
        }
        if (j >= high) {
            j = high - 1;  // always make progress
        }
        if (j > low) {
            complete = PushRange(low) && PushRange(j);
        }
        if (complete && j + 1 < high) {
            complete = PushRange(j + 1) && PushRange(high);
        }
    }
    // After a failed push the stack may still hold ranges, or half of one. They go back to the
    // spares so that the next call does not take them for its own.
    while (ranges_ != nullptr) {
        PopRange();
    }
    return complete;
}

bool CSortManager::SortList(CBrixList& list) {
    int32_t count = list.GetCount();
    if (count < 2) {
        return false;
    }
    CSortManagerElementArray array;
    if (!array.Allocate(count)) {
        return false;
    }
    int32_t i = 0;
    for (CBrixListElement* element = list.GetHead(); element != nullptr && i < count;
         element = element->next) {
        array.GetElements()[i++] = element->value;
    }
    if (!Sort(array)) {
        return false;
    }
    // The sorted values go back into the list's own links, so no value can
    // be lost to a failed allocation.
    i = 0;
    for (CBrixListElement* element = list.GetHead(); element != nullptr && i < count;
         element = element->next) {
        element->value = array.GetElements()[i++];
    }
    return true;
}

bool SortMapValues(CBrixOptimizedMap& map, const CSortManager::ComparisonFunction& compare) {
    const int32_t count = map.GetCount();
    if (count < 2) {
        return false;
    }
    CSortManagerElementArray array;
    if (!array.Allocate(count)) {
        return false;
    }
    void** elements = array.GetElements();
    // The array carries bare values, so this remembers the key each one was held under while the
    // sort moves them.
    std::unordered_map<void*, int64_t> keys;
    int32_t n = 0;
    for (void* value = map.GetFirst(); value != nullptr && n < count; value = map.GetNext()) {
        int64_t key = 0;
        map.GetCurrentKey(&key);
        keys.emplace(value, key);
        elements[n++] = value;
    }
    map.ResetCursor();
    CSortManager sorter;
    sorter.SetComparisonFunction(compare);
    if (!sorter.Sort(array)) {
        return false;
    }
    // Each earlier return leaves the map untouched. It is walked in insertion order, so adding the
    // values again in sorted order is what reorders it.
    map.RemoveAll();
    for (int32_t i = 0; i < n; ++i) {
        map.SetAtPointer(keys[elements[i]], elements[i]);
    }
    return true;
}
