#include "foundation/text/wildcard_parser.h"

#include <cstddef>

namespace {

bool IsPatternSeparator(uint32_t unit) {
    return unit == '/' || unit == ':' || unit == '\\';
}

bool IsForbidden(uint32_t unit) {
    switch (unit) {
        case '"':
        case '\'':
        case ',':
        case '/':
        case ':':
        case ';':
        case '[':
        case '\\':
        case ']':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
    }
}

uint32_t FoldCase(uint32_t unit) {
    return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
}

// Read access to the characters of a text of either width.
class Units {
public:
    explicit Units(const CBrixString& text)
        : data_(text.GetBuffer()), wide_(text.IsWide()), size_(text.GetLength()) {}
    size_t size() const { return size_ > 0 ? static_cast<size_t>(size_) : 0; }
    uint32_t operator[](size_t i) const {
        return wide_ ? static_cast<const char16_t*>(data_)[i]
                     : static_cast<const unsigned char*>(data_)[i];
    }

private:
    const void* data_;
    bool wide_;
    int32_t size_;
};

// The text position after the character at t: separators that follow are
// passed over (the first character itself always counts).
size_t Advance(const Units& text, size_t t) {
    ++t;
    while (t < text.size() && IsPatternSeparator(text[t])) {
        ++t;
    }
    return t;
}

// Greedy matching that remembers the last star and retries it one text
// character further on each mismatch: at most text x pattern steps.
bool MatchUnits(const Units& text, const Units& pattern, bool caseSensitive) {
    auto same = [caseSensitive](uint32_t a, uint32_t b) {
        return caseSensitive ? a == b : FoldCase(a) == FoldCase(b);
    };
    size_t t = 0, p = 0;
    size_t starPattern = SIZE_MAX, starText = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starText = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], text[t]))) {
            ++p;
            t = Advance(text, t);
        } else if (starPattern != SIZE_MAX) {
            p = starPattern + 1;
            starText = Advance(text, starText);
            t = starText;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool CWildcardParser::IsValidPattern(const CBrixString& pattern) {
    Units units(pattern);
    if (units.size() == 0) {
        return false;
    }
    for (size_t i = 0; i < units.size(); ++i) {
        if (IsForbidden(units[i])) {
            return false;
        }
        if (i > 0) {
            uint32_t before = units[i - 1];
            if ((units[i] == '*' && (before == '*' || before == '?')) ||
                (units[i] == '?' && before == '*')) {
                return false;
            }
        }
    }
    return true;
}

bool CWildcardParser::Match(const CBrixString& text, const CBrixString& pattern) {
    Reset();
    text_ = text;
    pattern_ = pattern;
    if (text_.IsEmpty() || !IsValidPattern(pattern_)) {
        return false;
    }
    // Valid patterns hold no separators, so a separator of the text can only
    // ever be matched as its first character.
    if (!MatchUnits(Units(text_), Units(pattern_), caseSensitive_)) {
        return false;
    }
    textPosition_ = text_.GetLength();
    patternPosition_ = pattern_.GetLength();
    return true;
}

CBrixString CWildcardParser::NextLiteral() const {
    Units units(pattern_);
    if (patternPosition_ < 0 || static_cast<size_t>(patternPosition_) >= units.size()) {
        return CBrixString();
    }
    int32_t end = patternPosition_;
    while (static_cast<size_t>(end) < units.size() && units[static_cast<size_t>(end)] != '*' &&
           units[static_cast<size_t>(end)] != '?') {
        ++end;
    }
    if (end == patternPosition_) {
        return CBrixString();
    }
    return pattern_.Mid(patternPosition_, end - 1);
}

void CWildcardParser::Reset() {
    text_.Empty();
    pattern_.Empty();
    textPosition_ = 0;
    patternPosition_ = 0;
}
