/*
 * Sorts an array of pointers in place with a heap sort over slots 1 to count_. Sort first has
 * BeginSort record where each element started; CompareStep then turns the chosen comparison, the
 * optional tie-break on those positions and the direction into the one result SiftDown acts on. A
 * heap sort does not keep equal elements in order by itself, so the positions must stay in the map
 * until the last SiftDown; EndSort then forgets them.
 */
#include "foundation/sort_manager.h"

#include <cstdlib>

#include "foundation/column_text_sort_context.h"

namespace {

int Sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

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
    // One slot more than count, because the heap code numbers elements from 1 and leaves slot 0
    // unused. calloc makes the slots null until they are filled.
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

CSortManager::~CSortManager() {
    EndSort();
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
    function_ = [](void* a, void* b) {
        if (a == nullptr || b == nullptr) {
            return 0;
        }
        return static_cast<CColumnTextSortContext*>(a)->Compare(
            *static_cast<CColumnTextSortContext*>(b));
    };
}

int CSortManager::ApplyDirection(int result) const {
    // Reduced to -1, 0 or 1 first, so that the negation cannot overflow when a comparison returns
    // the smallest int.
    result = Sign(result);
    return direction_ == 1 ? -result : result;
}

int CSortManager::CompareStep(void* x, void* y) {
    int result = function_ ? function_(x, y) : Compare(x, y);
    // The tie-break passes through ApplyDirection as well: with normalize_ set and direction_ 1,
    // equal elements come out in reverse of their original order.
    if (result == 0 && tieBreak_) {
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
    // Undoes the plus one of BeginSort, so the element from slot 1 reports 0. An element that was
    // not recorded reports 0 too.
    return value == nullptr ? 0 : static_cast<int64_t>(reinterpret_cast<intptr_t>(value)) - 1;
}

// Sinks a[k] into a heap of n slots, given that the subtrees below k are heaps already. The
// element is held in x while larger children move up, and j / 2 is the open slot whenever the loop
// ends. With k 1, n 3 and the larger child in slot 3, a[3] moves to a[1], j becomes 6 and x lands
// in a[3].
void CSortManager::SiftDown(void** a, int32_t k, int32_t n) {
    void* x = a[k];
    // 64 bits wide, since doubling a slot number can pass the int32_t range.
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
    // Slot n / 2 is the last one with a child: for n 5, slot 2 has children 4 and 5, and slots 3
    // to 5 are leaves.
    for (int32_t k = n / 2; k >= 1; --k) {
        SiftDown(a, k, n);
    }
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
