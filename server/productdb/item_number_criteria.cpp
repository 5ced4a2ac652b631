/*
 * Turns the text of an item-number criterion into distinct single numbers and a list of ranges,
 * and tests numbers against both. Parse empties the three containers, cuts the text at commas and
 * puts what each usable token yields into one of the two lists. Contains answers from what the
 * latest Parse left, so before a first Parse it matches nothing.
 */
#include "server/productdb/item_number_criteria.h"

#include <cstdlib>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A decimal number after blanks; 0 when none stands there. Out-of-range
// values are held at the int64 limits.
int64_t ReadNumber(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

bool IsAllBlank(const std::string& text) {
    for (char c : text) {
        if (!IsBlank(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void CKorvaneItemNumberCriteria::AddNumber(int64_t number) {
    // seen_ and numbers_ must change together: Contains asks the set, while GetNumbers shows the
    // vector, which keeps the order.
    if (seen_.insert(number).second) {
        numbers_.push_back(number);
    }
}

bool CKorvaneItemNumberCriteria::Parse(const CBrixString& source) {
    numbers_.clear();
    seen_.clear();
    ranges_.clear();
    CBrixString copy(source);
    if (copy.IsEmpty()) {
        return false;
    }
    copy.MakeAnsi(true);  // control characters become blanks
    const std::string text = copy.GetAnsi();
    size_t start = 0;
    // For "5," the last token starts at the very end of the text; substr accepts that position and
    // gives an empty token, which is skipped.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        const std::string token = text.substr(start, comma - start);
        start = comma + 1;
        if (token.empty()) {
            continue;
        }
        const size_t dash = token.find('-');
        if (dash == std::string::npos) {
            AddNumber(ReadNumber(token));
            continue;
        }
        const std::string low_text = token.substr(0, dash);
        const std::string high_text = token.substr(dash + 1);
        // " -4" is a negative number, not a range from 0.
        if (IsAllBlank(low_text) || high_text.empty()) {
            continue;
        }
        const int64_t low = ReadNumber(low_text);
        const int64_t high = ReadNumber(high_text);
        if (low > high) {
            AddNumber(high);
        } else if (low == high) {
            // "15-15" becomes the single number 15, so a stored range has its first bound strictly
            // below its second.
            AddNumber(low);
        } else {
            ranges_.emplace_back(low, high);
        }
    }
    return !IsEmpty();
}

bool CKorvaneItemNumberCriteria::Contains(int64_t number) const {
    if (seen_.count(number) != 0) {
        return true;
    }
    for (const auto& [low, high] : ranges_) {
        if (number >= low && number <= high) {
            return true;
        }
    }
    return false;
}
