#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// Matches whole texts against patterns where "*" stands for any run of
// characters (also none) and "?" for exactly one. Letter case is ignored
// (ASCII letters) unless the parser is case-sensitive. The path separators
// "/", ":" and "\" of the text are passed over everywhere except in its first
// character, so "abc" matches "a/b:c\". An empty text or pattern, or a
// pattern that IsValidPattern refuses, never matches.
class CWildcardParser {
public:
    explicit CWildcardParser(bool caseSensitive = false) : caseSensitive_(caseSensitive) {}
    virtual ~CWildcardParser() = default;

    // Every call starts from a reset state. Runs in O(text x pattern).
    bool Match(const CBrixString& text, const CBrixString& pattern);

    // False for an empty pattern, for any of the characters
    //   " ' , / : ; [ \ ] { | }
    // and for "**", "?*" and "*?". "??" is valid.
    static bool IsValidPattern(const CBrixString& pattern);

    // The pattern characters from the pattern position up to the next "?" or
    // "*" or the end; empty at or past the end.
    CBrixString NextLiteral() const;

    // Text and pattern empty, both positions 0.
    void Reset();

    void SetCaseSensitive(bool caseSensitive) { caseSensitive_ = caseSensitive; }
    bool IsCaseSensitive() const { return caseSensitive_; }
    int32_t GetTextPosition() const { return textPosition_; }
    int32_t GetPatternPosition() const { return patternPosition_; }

private:
    CBrixString text_;
    CBrixString pattern_;
    int32_t textPosition_ = 0;
    int32_t patternPosition_ = 0;
    bool caseSensitive_;
};
