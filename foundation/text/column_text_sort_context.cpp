/*
 * Builds sort keys from texts and compares two keys run by run. SetText walks the text once and
 * hands each stretch of digits or non-digits to AddRun, which appends one owned element to
 * elements_; Compare then steps through both lists in parallel until a pair differs. A date key
 * takes another path: SetDate marks it, and Compare looks at time_ alone. That mark outlasts
 * SetText and Clear; ClearKey takes it off.
 */
#include "foundation/text/column_text_sort_context.h"

#include <new>

#include "foundation/time/file_time.h"

namespace {

// ASCII digits only; digits of other scripts fall into text runs.
bool IsSortDigit(uint32_t unit) {
    return unit >= '0' && unit <= '9';
}

uint32_t UnitAt(const CBrixString& text, int32_t index) {
    if (text.IsWide()) {
        return static_cast<const char16_t*>(text.GetBuffer())[index];
    }
    // Read as unsigned, so bytes from 128 up keep their value instead of being sign-extended into
    // huge units.
    return static_cast<const unsigned char*>(text.GetBuffer())[index];
}

}  // namespace

CColumnTextSortContext::CColumnTextSortContext() : time_(GetCurrentFileTime()) {}

CColumnTextSortContext::~CColumnTextSortContext() = default;

const CColumnTextSortContextElementBase* CColumnTextSortContext::GetElement(int32_t index) const {
    if (index < 0 || index >= GetElementCount()) {
        return nullptr;
    }
    return elements_[static_cast<size_t>(index)].get();
}

bool CColumnTextSortContext::Clear() {
    bool had = !elements_.empty();
    elements_.clear();
    hasNumber_ = false;
    return had;
}

void CColumnTextSortContext::ClearKey() {
    time_ = GetCurrentFileTime();
    isDate_ = false;
    Clear();
}

void CColumnTextSortContext::SetDate(int64_t time) {
    time_ = time;
    isDate_ = true;
}

bool CColumnTextSortContext::AddRun(const CBrixString& text, int32_t start, int32_t end,
                                    bool number) {
    std::unique_ptr<CColumnTextSortContextElementBase> element;
    if (number) {
        // A run beyond the signed 64-bit range is held at the largest value,
        // so it still sorts after every smaller number.
        int64_t value = 0;
        for (int32_t i = start; i <= end; ++i) {
            int digit = static_cast<int>(UnitAt(text, i) - '0');
            // Tested before multiplying, so the product cannot overflow. At 922337203685477580 a
            // next digit 7 still fits and gives exactly INT64_MAX, while an 8 lowers the limit to
            // 922337203685477579 and ends the run at the cap.
            if (value > (INT64_MAX - digit) / 10) {
                value = INT64_MAX;
                break;
            }
            value = value * 10 + digit;
        }
        element.reset(new (std::nothrow) CColumnTextSortContextElementNumber(value));
        hasNumber_ = hasNumber_ || element != nullptr;
    } else {
        element.reset(new (std::nothrow) CColumnTextSortContextElementText(text.Mid(start, end)));
    }
    if (element == nullptr) {
        return false;
    }
    try {
        elements_.push_back(std::move(element));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CColumnTextSortContext::SetText(const CBrixString& text) {
    Clear();
    int32_t length = text.GetLength();
    if (length < 1) {
        return false;
    }
    int32_t runStart = 0;
    bool runIsNumber = IsSortDigit(UnitAt(text, 0));
    for (int32_t i = 1; i <= length; ++i) {
        // The end of the text closes the last run, and testing it first keeps UnitAt inside the
        // buffer. For "item10" the run 0 to 3 closes at i = 4 and the run 4 to 5 at i = 6.
        if (i == length || IsSortDigit(UnitAt(text, i)) != runIsNumber) {
            AddRun(text, runStart, i - 1, runIsNumber);
            runStart = i;
            if (i < length) {
                runIsNumber = !runIsNumber;
            }
        }
    }
    return !elements_.empty();
}

int CColumnTextSortContext::Compare(const CColumnTextSortContext& other) const {
    if (this == &other) {
        return 0;
    }
    // One date key is enough to compare by time; a text key then takes part with the time of its
    // construction or last ClearKey.
    if (isDate_ || other.isDate_) {
        return time_ < other.time_ ? -1 : (time_ > other.time_ ? 1 : 0);
    }
    if (elements_.empty() || other.elements_.empty()) {
        return elements_.empty() ? (other.elements_.empty() ? 0 : -1) : 1;
    }
    for (size_t i = 0;; ++i) {
        bool haveA = i < elements_.size();
        bool haveB = i < other.elements_.size();
        if (!haveA || !haveB) {
            return haveA ? 1 : (haveB ? -1 : 0);
        }
        const CColumnTextSortContextElementBase* a = elements_[i].get();
        const CColumnTextSortContextElementBase* b = other.elements_[i].get();
        // Puts "5a" before "a5". Past this point both elements have the same kind, which the casts
        // below rely on.
        if (a->GetKind() != b->GetKind()) {
            return a->GetKind() == 1 ? -1 : 1;
        }
        int result = 0;
        if (a->GetKind() == 1) {
            int64_t x = static_cast<const CColumnTextSortContextElementNumber*>(a)->GetValue();
            int64_t y = static_cast<const CColumnTextSortContextElementNumber*>(b)->GetValue();
            // Compared rather than subtracted, since a difference could overflow. Leading zeros do
            // not count: "007" and "7" tie here.
            result = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            result =
                static_cast<const CColumnTextSortContextElementText*>(a)->GetText().CompareNoCase(
                    static_cast<const CColumnTextSortContextElementText*>(b)->GetText());
        }
        if (result != 0) {
            return result;
        }
    }
}
