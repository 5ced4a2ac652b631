// List markers in pasted text: the numbers, letters and bullets followed by
// a TAB that word processors put before list items, turned into the bullet
// settings of the document line.

#include <cstdio>

#include "client/textedit/text_edit_control.h"

namespace {

constexpr int32_t kMarkerLength = 2;
constexpr int32_t kKindNumber = 0;
constexpr int32_t kKindLetter = 1;
constexpr int32_t kKindRoman = 2;

// Bullet markers in the order they are looked for; the index is the kind.
constexpr const char16_t* kBulletMarkers[] = {u"O\t", u"o\t", u"\"\t"};

int32_t CountLeadingTabs(const CTextEditString& text) {
    int32_t count = 0;
    while (count < text.GetLength() && text.GetCharAt(count) == u'\t') {
        ++count;
    }
    return count;
}

bool IsNumberLabel(const CBrixString& label) {
    CBrixString copy(label);
    long number = 0;
    return std::sscanf(copy.GetAnsi(), "%ld", &number) == 1;
}

bool AllOf(const CTextEditString& text, int32_t first, int32_t end, bool (*test)(char16_t)) {
    for (int32_t i = first; i < end; ++i) {
        if (!test(text.GetCharAt(i))) {
            return false;
        }
    }
    return true;
}

bool IsRomanDigit(char16_t c) { return c == u'i' || c == u'I'; }
bool IsNotDigit(char16_t c) { return c < u'0' || c > u'9'; }
bool IsNotBlank(char16_t c) { return c != u' ' && c != u'\t'; }

}  // namespace

CTextEditControl::ListMarker CTextEditControl::FindListMarker(
    const CTextEditDisplayEntryText* line) const {
    ListMarker marker;
    if (line == nullptr || line->text.IsEmpty()) {
        return marker;
    }
    const CTextEditString& text = line->text;
    // A marker counts only right after the line's leading TABs: "\tfoo\tbar"
    // holds no marker, though "o\t" stands inside it.
    const int32_t start = CountLeadingTabs(text);
    for (int32_t kind = 0; kind < 3; ++kind) {
        const int32_t found = text.FindWide(kBulletMarkers[kind]);
        if (found >= 0) {
            if (found == start) {
                marker = ListMarker{found, kMarkerLength, kind, false};
            }
            return marker;
        }
    }
    const int32_t found = text.FindWide(u".\t");
    if (found < 0) {
        return marker;
    }
    if (found == start) {
        return ListMarker{found, kMarkerLength, kKindRoman, false};
    }
    // A label is one word between the leading TABs and the full stop.
    if (!AllOf(text, start, found, IsNotBlank)) {
        return marker;
    }
    const CBrixString label = text.Mid(start, found - 1);
    if (IsNumberLabel(label)) {
        return ListMarker{found, kMarkerLength, kKindNumber, true};
    }
    if (AllOf(text, start, found, IsRomanDigit)) {
        return ListMarker{found, kMarkerLength, kKindRoman, true};
    }
    if (AllOf(text, start, found, IsNotDigit)) {
        return ListMarker{found, kMarkerLength, kKindLetter, true};
    }
    return marker;
}

bool CTextEditControl::ApplyListMarker(CTextEditDisplayEntryText* line) {
    const ListMarker marker = FindListMarker(line);
    if (marker.index < 0) {
        return false;
    }
    const int32_t added = !marker.numbered && marker.index > 0 ? 1 : 0;
    line->bullet.on = true;
    line->bullet.level = marker.kind + added;
    line->bullet.type = marker.numbered ? CTextEditBulletInfo::kTypeNumber
                                        : CTextEditBulletInfo::kTypeBullet;
    const int32_t rest = marker.index + marker.length;
    line->text = rest < line->text.GetLength() ? line->text.MidStyled(rest) : CTextEditString(u"");
    line->text.TrimLeftStyled();
    return true;
}
