#pragma once

#include <cstdint>
#include <functional>

#include "foundation/text/brix_optimized_map.h"

class CBrixList;

// A buffer of element pointers for CSortManager. It has count + 1 slots and
// is used from slot 1; slot 0 stays empty. The array owns the buffer, not
// the elements.
class CSortManagerElementArray {
public:
    CSortManagerElementArray() = default;
    ~CSortManagerElementArray();
    CSortManagerElementArray(const CSortManagerElementArray&) = delete;
    CSortManagerElementArray& operator=(const CSortManagerElementArray&) = delete;

    // Frees the old buffer and allocates count + 1 zeroed slots; false for a
    // count below 1 or when memory is short (the array is then empty).
    bool Allocate(int32_t count);
    // The address of slot 1, so that callers fill and read the elements from
    // index 0; null without buffer.
    void** GetElements() { return slots_ != nullptr ? slots_ + 1 : nullptr; }
    int32_t GetCount() const { return count_; }
    // Releases the buffer; false when there was none.
    bool Free();

private:
    friend class CSortManager;
    void** slots_ = nullptr;
    int32_t count_ = 0;
};

// Sorts element pointers by heap sort under a comparison that a subclass
// (Compare) or a caller (SetComparisonFunction) supplies. Equal elements are
// ordered by their positions before the sort, and for descending order every
// result is negated after that tie-break, so descending is the exact reverse
// of ascending.
class CSortManager {
public:
    using ComparisonFunction = std::function<int(void* a, void* b)>;

    CSortManager();
    virtual ~CSortManager();
    CSortManager(const CSortManager&) = delete;
    CSortManager& operator=(const CSortManager&) = delete;

    // Negative, 0 or positive; 0 in the base.
    virtual int Compare(void* a, void* b);
    // The recorded positions of a and b compared: -1, 0 or 1; 0 when either
    // is null.
    virtual int CompareOriginalPositions(void* a, void* b);
    // Compares elements that are CColumnTextSortContext keys.
    virtual void UseDefaultCompare();
    // Sorts the values first ... last (0-based, inclusive) of a list in place
    // by quicksort under the same comparison, without recursion. False for
    // fewer than two values, a bad range or when memory for the ranges runs
    // out (the list then still holds all its values).
    virtual bool QuickSortRange(CBrixList& list, int32_t first, int32_t last);
    // Sorts a whole list of values by heap sort; false for fewer than two.
    virtual bool SortList(CBrixList& list);
    // False when the array has no buffer or fewer than two elements;
    // otherwise sorts it ascending by the comparison step.
    virtual bool Sort(CSortManagerElementArray& array);
    // Records every element's 0-based position in the array.
    virtual bool BeginSort(CSortManagerElementArray& array);
    virtual void EndSort();
    // The recorded position; 0 for null or an element not recorded.
    virtual int64_t GetOriginalPosition(void* element);
    virtual int32_t GetPositionCount() const { return positions_.GetCount(); }

    // Reduces a result to -1, 0 or 1 and negates it for descending order,
    // for comparison functions that apply the direction themselves (paired
    // with SetNormalize(false)).
    int ApplyDirection(int result) const;

    // 0 ascending, 1 descending.
    void SetDirection(int direction) { direction_ = direction; }
    int GetDirection() const { return direction_; }
    // When set, used instead of Compare; an empty function clears it.
    void SetComparisonFunction(ComparisonFunction function) { function_ = std::move(function); }
    void SetNormalize(bool normalize) { normalize_ = normalize; }
    void SetTieBreak(bool tieBreak) { tieBreak_ = tieBreak; }

protected:
    // The comparison of every sort: the function or Compare, then the
    // tie-break, then normalisation and direction.
    int CompareStep(void* x, void* y);

private:
    // A node of the range stack; spare nodes are kept for reuse.
    struct RangeNode {
        int32_t value;
        RangeNode* next;
    };
    static constexpr int kSpareRangeNodes = 50;

    void SiftDown(void** a, int32_t k, int32_t n);
    bool PushRange(int32_t value);
    int32_t PopRange();
    static void FreeNodes(RangeNode* node);

    RangeNode* ranges_ = nullptr;
    RangeNode* spareNodes_ = nullptr;

    int direction_ = 0;
    ComparisonFunction function_;
    CBrixOptimizedMap positions_;
    bool normalize_ = true;
    bool tieBreak_ = true;
};

// Re-inserts the values of a map in the order compare gives (the heap sort
// above; equal values keep their order), each under the key it was held
// under. The values are not touched. False for fewer than two values or
// when memory runs out; a failed sort leaves the order as it was.
bool SortMapValues(CBrixOptimizedMap& map, const CSortManager::ComparisonFunction& compare);
