#pragma once

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/text/brix_string.h"

// The item numbers a filter names: "12,15-18" gives the single number 12 and
// the range 15 to 18. A range stays a pair of bounds, so a range of any width
// costs the same; the query turns it into two comparisons.
class CKorvaneItemNumberCriteria {
public:
    // Reads the text, replacing what an earlier call read. Tokens are split
    // at ","; one without "-" is a single number, read as a decimal after
    // blanks (a token that does not convert counts as 0). One with "-" is cut
    // at its first "-": a "-" that stands first (blanks aside) or an empty
    // side leaves the token out, so negative numbers are never taken; a first
    // bound above the second gives the second alone. True when any number or
    // range was taken.
    bool Parse(const CBrixString& text);

    // Single numbers in the order of their first appearance, each once.
    const std::vector<int64_t>& GetNumbers() const { return numbers_; }
    // Ranges, both bounds included, first bound not above the second.
    const std::vector<std::pair<int64_t, int64_t>>& GetRanges() const { return ranges_; }
    bool IsEmpty() const { return numbers_.empty() && ranges_.empty(); }
    bool Contains(int64_t number) const;

private:
    void AddNumber(int64_t number);

    std::vector<int64_t> numbers_;
    std::unordered_set<int64_t> seen_;
    std::vector<std::pair<int64_t, int64_t>> ranges_;
};
