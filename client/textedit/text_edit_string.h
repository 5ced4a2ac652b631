#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"

// A document line's text: a CBrixString in which every character carries the
// 64-bit id of a font of the document's font table (-1: no font). Lines of
// the editor are UTF-16 so that no character is lost; positions count UTF-16
// units, and a surrogate pair is two positions that measuring and wrapping
// treat as one character.
//
// Invariant: there is one id for every character GetLength admits. Every
// operation of the base that re-makes the buffer is overridden so that the
// ids follow; the base's other editing calls (Truncate, TrimLeft ...) leave
// the ids alone and are not used on styled text.
class CTextEditString : public CBrixString {
public:
    static constexpr int64_t kNoFont = -1;

    CTextEditString() = default;
    CTextEditString(const CBrixString& plain);  // every character -1
    CTextEditString(const char16_t* text);       // every character -1
    CTextEditString(const CTextEditString& other);
    ~CTextEditString() override = default;

    CTextEditString& operator=(const CTextEditString& other);
    CTextEditString& operator+=(CTextEditString other);

    // ---- Overrides of the base that keep the ids in step ----
    bool AllocateBuffer(int32_t bytes) override;  // all ids -1
    bool FreeBuffer() override;
    bool Assign(const CBrixString& other) override;  // all ids -1
    bool AppendWide(const char16_t* text) override;  // new characters -1
    bool AppendAnsi(const char* text) override;      // new characters -1
    bool Append(const CBrixString& other) override;  // new characters -1

    // ---- Styled operations ----
    // Characters first..last (last -1: to the end) with their ids.
    CTextEditString MidStyled(int32_t first, int32_t last = -1) const;
    bool TrimLeftStyled();
    bool TrimRightStyled();
    bool AllocateFontIds(int32_t count);
    bool FreeFontIds();
    bool AssignStyled(const CTextEditString& other);
    // False when the other is empty.
    bool AppendStyled(const CTextEditString& other);

    // -1 outside the text.
    int64_t GetFontId(int32_t index) const;
    // False outside the text.
    bool SetFontId(int32_t index, int64_t id);
    // Every character takes the id.
    void SetAllFontIds(int64_t id);
    bool HasFontIds() const { return !ids_.empty(); }

    // The UTF-16 unit at index (0 outside the text); the text is made UTF-16
    // by every styled operation.
    char16_t GetCharAt(int32_t index) const;
    bool SetCharAt(int32_t index, char16_t c);
    // True when index holds the first half of a surrogate pair whose second
    // half follows.
    bool IsPairStart(int32_t index) const;

private:
    // Ids for the current length: the first `kept` taken from `old`, the
    // rest -1.
    void RebuildIds(const std::vector<int64_t>& old, int32_t kept);
    void EnsureWide();

    std::vector<int64_t> ids_;
};

// The pieces of a styled text between its CR LF pairs, with their fonts; a
// text ending in CR LF ends with an empty piece, an empty text has none.
std::vector<CTextEditString> SplitAtLineBreaks(const CTextEditString& text);
// The pieces between line breaks of every kind: CR LF, a lone CR or a lone
// LF. A text ending in a break ends with an empty piece; an empty text is
// one empty piece.
std::vector<CTextEditString> SplitAtAnyLineBreak(const CTextEditString& text);
// The text without CR, LF and TAB, each character keeping its font.
CTextEditString WithoutLineBreaksAndTabs(const CTextEditString& text);
