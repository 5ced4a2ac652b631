/*
 * Keeps a UTF-16 text and one font id for each of its units in step. Plain calls give new units
 * kNoFont, while the styled ones carry the ids over from the source. The appending methods save
 * the old ids before calling the base, because a new buffer wipes them through AllocateBuffer, and
 * RebuildIds then fits the saved ids to the length that came out. The free functions at the end
 * cut a text into pieces with MidStyled and so keep the fonts.
 */
#include "client/textedit/text_edit_string.h"

#include <algorithm>
#include <utility>

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

}  // namespace

CTextEditString::CTextEditString(const CBrixString& plain) {
    Assign(plain);
}

CTextEditString::CTextEditString(const char16_t* text) {
    Assign(CBrixString(text));
}

CTextEditString::CTextEditString(const CTextEditString& other) : CBrixString() {
    AssignStyled(other);
}

CTextEditString& CTextEditString::operator=(const CTextEditString& other) {
    AssignStyled(other);
    return *this;
}

// The operand is a copy, so a text can be added to itself without reading from the buffer that is
// growing.
CTextEditString& CTextEditString::operator+=(CTextEditString other) {
    AppendStyled(other);
    return *this;
}

void CTextEditString::RebuildIds(const std::vector<int64_t>& old, int32_t kept) {
    const int32_t length = GetLength();
    // The old ids must be a copy held by the caller, since ids_ is overwritten first. With 5 kept
    // and a length of 8, five ids are restored and three become kNoFont.
    ids_.assign(static_cast<size_t>(std::max(length, 0)), kNoFont);
    const int32_t n = std::min({kept, length, static_cast<int32_t>(old.size())});
    std::copy(old.begin(), old.begin() + std::max(n, 0), ids_.begin());
}

void CTextEditString::EnsureWide() {
    if (!IsWide() && GetBufferSize() > 0) {
        MakeWide();
    }
}

bool CTextEditString::AllocateBuffer(int32_t bytes) {
    if (bytes <= 0) {
        CBrixString::AllocateBuffer(bytes);
        ids_.clear();
        return false;
    }
    if (!CBrixString::AllocateBuffer(bytes)) {
        ids_.clear();
        return false;
    }
    // At least one id is asked for, because AllocateFontIds reports failure for 0 and a good
    // allocation for an empty text would look failed.
    return AllocateFontIds(std::max(GetLength(), 1));
}

bool CTextEditString::FreeBuffer() {
    const bool had = CBrixString::FreeBuffer();
    ids_.clear();
    return had;
}

bool CTextEditString::Assign(const CBrixString& other) {
    // Assigning a text to itself must stop here, or its ids would be wiped.
    if (&other == this) {
        return true;
    }
    const bool done = CBrixString::Assign(other);
    EnsureWide();
    RebuildIds({}, 0);
    return done;
}

bool CTextEditString::AppendWide(const char16_t* text) {
    const std::vector<int64_t> old = ids_;
    const int32_t kept = GetLength();
    const bool done = CBrixString::AppendWide(text);
    RebuildIds(old, kept);
    return done;
}

bool CTextEditString::AppendAnsi(const char* text) {
    // The base would make this text 8-bit; widen the operand instead so
    // that nothing of the line is lost.
    if (text == nullptr || *text == '\0') {
        return false;
    }
    CBrixString wide(text);
    wide.MakeWide();
    return AppendWide(static_cast<const char16_t*>(wide.GetBuffer()));
}

bool CTextEditString::Append(const CBrixString& other) {
    if (other.IsEmpty()) {
        return false;
    }
    // Ids of a styled operand are dropped on this path; AppendStyled keeps them.
    CBrixString wide(other);
    if (!wide.IsWide()) {
        wide.MakeWide();
    }
    return AppendWide(static_cast<const char16_t*>(wide.GetBuffer()));
}

CTextEditString CTextEditString::MidStyled(int32_t first, int32_t last) const {
    CTextEditString result;
    const int32_t length = GetLength();
    if (first < 0 || first >= length) {
        return result;
    }
    // A negative last means the end: of "abcd", MidStyled(1, 2) is "bc" and MidStyled(1) is "bcd".
    // A caller that computes last as 0 - 1 therefore gets the whole text and must handle that case
    // itself.
    if (last < 0 || last >= length) {
        last = length - 1;
    }
    if (last < first) {
        return result;
    }
    result.CBrixString::Assign(Mid(first, last));
    result.EnsureWide();
    // The id slots must exist first, as SetFontId refuses an index without one.
    result.RebuildIds({}, 0);
    for (int32_t i = first; i <= last; ++i) {
        result.SetFontId(i - first, GetFontId(i));
    }
    return result;
}

bool CTextEditString::TrimLeftStyled() {
    int32_t n = 0;
    while (n < GetLength() && IsBlank(GetCharAt(n))) {
        ++n;
    }
    if (n == 0) {
        return false;
    }
    AssignStyled(MidStyled(n));
    return true;
}

bool CTextEditString::TrimRightStyled() {
    int32_t end = GetLength();
    while (end > 0 && IsBlank(GetCharAt(end - 1))) {
        --end;
    }
    if (end == GetLength()) {
        return false;
    }
    // For a text of blanks alone, MidStyled(0, -1) would return it whole.
    if (end == 0) {
        Assign(CBrixString(u""));
        return true;
    }
    AssignStyled(MidStyled(0, end - 1));
    return true;
}

bool CTextEditString::AllocateFontIds(int32_t count) {
    ids_.clear();
    if (count <= 0) {
        return false;
    }
    ids_.assign(static_cast<size_t>(count), kNoFont);
    return true;
}

bool CTextEditString::FreeFontIds() {
    const bool had = !ids_.empty();
    ids_.clear();
    return had;
}

bool CTextEditString::AssignStyled(const CTextEditString& other) {
    if (&other == this) {
        return true;
    }
    const bool done = CBrixString::Assign(other);
    EnsureWide();
    RebuildIds(other.ids_, other.GetLength());
    return done;
}

bool CTextEditString::AppendStyled(const CTextEditString& other) {
    if (other.IsEmpty()) {
        return false;
    }
    std::vector<int64_t> ids = ids_;
    // An empty text can hold one spare id from AllocateBuffer. Without the resize the appended ids
    // would begin at slot 1 and their fonts would sit one character late.
    ids.resize(static_cast<size_t>(GetLength()), kNoFont);
    for (int32_t i = 0; i < other.GetLength(); ++i) {
        ids.push_back(other.GetFontId(i));
    }
    CBrixString wide(other);
    if (!wide.IsWide()) {
        wide.MakeWide();
    }
    const bool done = CBrixString::AppendWide(static_cast<const char16_t*>(wide.GetBuffer()));
    // If the append failed, the ids are cut back to the length that is really there.
    RebuildIds(ids, static_cast<int32_t>(ids.size()));
    return done;
}

int64_t CTextEditString::GetFontId(int32_t index) const {
    if (index < 0 || index >= GetLength() || index >= static_cast<int32_t>(ids_.size())) {
        return kNoFont;
    }
    return ids_[static_cast<size_t>(index)];
}

bool CTextEditString::SetFontId(int32_t index, int64_t id) {
    if (index < 0 || index >= GetLength() || index >= static_cast<int32_t>(ids_.size())) {
        return false;
    }
    ids_[static_cast<size_t>(index)] = id;
    return true;
}

void CTextEditString::SetAllFontIds(int64_t id) {
    const int32_t length = std::min(GetLength(), static_cast<int32_t>(ids_.size()));
    std::fill(ids_.begin(), ids_.begin() + std::max(length, 0), id);
}

char16_t CTextEditString::GetCharAt(int32_t index) const {
    if (index < 0 || index >= GetLength()) {
        return 0;
    }
    if (IsWide()) {
        return static_cast<const char16_t*>(GetBuffer())[index];
    }
    // The cast to unsigned char keeps 0xE9 as 0x00E9; a signed char would turn it into 0xFFE9.
    return static_cast<unsigned char>(static_cast<const char*>(GetBuffer())[index]);
}

bool CTextEditString::SetCharAt(int32_t index, char16_t c) {
    EnsureWide();
    return SetWideAt(index, c);
}

bool CTextEditString::IsPairStart(int32_t index) const {
    const char16_t c = GetCharAt(index);
    if (c < 0xD800 || c > 0xDBFF) {
        return false;
    }
    // Past the end GetCharAt gives 0, so a high half at the end of the text is no pair.
    const char16_t next = GetCharAt(index + 1);
    return next >= 0xDC00 && next <= 0xDFFF;
}

std::vector<CTextEditString> SplitAtLineBreaks(const CTextEditString& text) {
    std::vector<CTextEditString> pieces;
    const int32_t length = text.GetLength();
    if (length == 0) {
        return pieces;
    }
    int32_t start = 0;
    for (int32_t i = 0; i + 1 < length; ++i) {
        if (text.GetCharAt(i) == u'\r' && text.GetCharAt(i + 1) == u'\n') {
            // "a\r\n\r\nb" gives "a", an empty piece and "b". The test of i > start is needed: a
            // break at index 0 would call MidStyled(0, -1) and take the whole text.
            pieces.push_back(i > start ? text.MidStyled(start, i - 1) : CTextEditString(u""));
            start = i + 2;
            ++i;
        }
    }
    pieces.push_back(start < length ? text.MidStyled(start) : CTextEditString(u""));
    return pieces;
}

namespace {

bool IsLineBreakOrTab(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\t';
}

}  // namespace

CTextEditString WithoutLineBreaksAndTabs(const CTextEditString& text) {
    CTextEditString result(CBrixString(u""));
    int32_t start = 0;
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i <= length; ++i) {
        // The extra round at i == length flushes the run behind the last break.
        if (i == length || IsLineBreakOrTab(text.GetCharAt(i))) {
            if (i > start) {
                result.AppendStyled(text.MidStyled(start, i - 1));
            }
            start = i + 1;
        }
    }
    return result;
}

std::vector<CTextEditString> SplitAtAnyLineBreak(const CTextEditString& text) {
    std::vector<CTextEditString> pieces;
    int32_t start = 0;
    const int32_t length = text.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = text.GetCharAt(i);
        if (c != u'\r' && c != u'\n') {
            continue;
        }
        pieces.push_back(i > start ? text.MidStyled(start, i - 1) : CTextEditString(u""));
        // CR LF counts as one break; without the skip "a\r\nb" would yield an empty piece in the
        // middle.
        if (c == u'\r' && text.GetCharAt(i + 1) == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    pieces.push_back(start < length ? text.MidStyled(start) : CTextEditString(u""));
    return pieces;
}
