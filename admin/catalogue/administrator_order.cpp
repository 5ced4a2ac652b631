/*
 * Compares account names so that embedded numbers count by value, and sorts record lists with that
 * comparison. A name is copied to UTF-16 and, if both names hold a digit, split into a number and
 * the remaining text; which of these decides depends on whether the texts match and on how the
 * second name begins.
 */
#include "admin/catalogue/administrator_order.h"

#include <cstdint>
#include <limits>
#include <string>

#include "admin_protocol/admin_records.h"
#include "foundation/text/sort_manager.h"

namespace {

// A name's digits as one number (saturating) and its text without them.
struct SplitName {
    int64_t number = 0;
    CBrixString text;
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The result owns its characters, so it outlives the local copy; a null wide pointer becomes an
// empty string.
std::u16string Units(const CBrixString& name) {
    CBrixString copy = name;
    const char16_t* wide = copy.GetWide();
    return wide != nullptr ? std::u16string(wide) : std::u16string();
}

bool HasDigit(const std::u16string& name) {
    for (char16_t c : name) {
        if (IsDigit(c))
            return true;
    }
    return false;
}

bool IsSeparator(char16_t c) {
    return c == u' ' || c == u',' || c == u'.';
}

// Whether the separator at i stands between two digits ("1,000").
bool IsBetweenDigits(const std::u16string& name, size_t i) {
    // Steps over the whole run of separators on both sides, so in "1, 000" the comma and the space
    // both count as inside the number.
    size_t before = i;
    while (before > 0 && IsSeparator(name[before - 1]))
        --before;
    size_t after = i;
    while (after < name.size() && IsSeparator(name[after]))
        ++after;
    return before > 0 && IsDigit(name[before - 1]) && after < name.size() && IsDigit(name[after]);
}

// Digits from anywhere in the name join into one number: "a1b2" gives 12 and "ab", "team 1,000"
// gives 1000 and "team " with its space kept.
SplitName Split(const std::u16string& name) {
    SplitName split;
    std::u16string text;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (IsSeparator(c) && IsBetweenDigits(name, i)) {
            continue;  // part of the number
        }
        if (!IsDigit(c)) {
            text.push_back(c);
            continue;
        }
        // A number too long for 64 bits stays at the largest one.
        const int digit = c - u'0';
        // Tested before multiplying, since signed overflow is undefined. Once at the maximum, the
        // number stays there for further digits.
        if (split.number > (std::numeric_limits<int64_t>::max() - digit) / 10) {
            split.number = std::numeric_limits<int64_t>::max();
        } else {
            split.number = split.number * 10 + digit;
        }
    }
    split.text = CBrixString(text.c_str());
    return split;
}

int Sign(int64_t value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int CompareNumbers(int64_t a, int64_t b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

int CompareAdministratorNames(const CBrixString& a, const CBrixString& b) {
    const std::u16string first = Units(a);
    const std::u16string second = Units(b);
    if (!HasDigit(first) || !HasDigit(second)) {
        return Sign(a.CompareNoCase(b));
    }
    const SplitName x = Split(first);
    const SplitName y = Split(second);
    const int texts = Sign(x.text.CompareNoCase(y.text));
    if (texts == 0) {
        return CompareNumbers(x.number, y.number);
    }
    // front() is valid because second holds a digit and so is not empty. For "b1" against "2a" the
    // numbers decide, 1 before 2.
    if (IsDigit(second.front())) {
        const int numbers = CompareNumbers(x.number, y.number);
        return numbers != 0 ? numbers : texts;
    }
    return Sign(a.CompareNoCase(b));
}

void SortAdministrators(CBrixList& list) {
    CSortManager sort;
    // The list holds untyped pointers, so each entry must really be a CAdminDataAdministrator.
    sort.SetComparisonFunction([](void* a, void* b) {
        return CompareAdministratorNames(static_cast<CAdminDataAdministrator*>(a)->UserName,
                                         static_cast<CAdminDataAdministrator*>(b)->UserName);
    });
    sort.SortList(list);
}
