/*
 * Splits text into a keyed list, copies lists of record ids and compares texts with numbers in
 * them. The three functions are independent of each other and keep no state between calls.
 */
#include "foundation/text/text_lists.h"

#include "foundation/text/brix_list.h"

namespace {

int SignOf(int64_t value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

bool BeginsWithDigit(const CBrixString& text) {
    if (text.IsEmpty()) {
        return false;
    }
    // The narrow byte is read as unsigned so that values from 0x80 up do not turn into huge
    // numbers by sign extension.
    unsigned first = text.IsWide() ? *static_cast<const char16_t*>(text.GetBuffer())
                                   : *static_cast<const unsigned char*>(text.GetBuffer());
    return first >= '0' && first <= '9';
}

}  // namespace

bool SplitText(const CBrixString& text, const CBrixString& separator, CBrixList& list) {
    if (text.IsEmpty()) {
        return false;
    }
    list.UseStringKeys();
    CBrixString pattern(separator);
    // The separator takes on the text's width before it is measured, because its length is added
    // to offsets in the text.
    if (text.IsWide() && !pattern.IsWide()) {
        pattern.MakeWide();
    } else if (!text.IsWide() && pattern.IsWide()) {
        pattern.MakeAnsi();
    }
    int32_t step = pattern.GetLength();
    int32_t start = 0;
    int32_t length = text.GetLength();
    while (start < length) {
        int32_t found = step > 0 ? text.Find(pattern, start) : -1;
        if (found < 0) {
            CBrixString rest = text.Mid(start);
            list.AddKey(&rest);
            break;
        }
        // The second argument of Mid is the last index, not a length. For "a,,b" the first piece
        // is Mid(0, 0), the second comma is found right at start and gives an empty piece, and "b"
        // is added as the rest.
        CBrixString piece = found > start ? text.Mid(start, found - 1) : CBrixString();
        list.AddKey(&piece);
        start = found + step;
    }
    return list.GetCount() > 0;
}

bool CopyList(CBrixList& target, CBrixList& source) {
    // The target is emptied before the source is read, so the two must be different lists.
    target.RemoveAllKeys();
    KeyTraitsFunction traits = source.GetKeyTraits();
    if (traits == Int64KeyTraits) {
        target.UseInt64Keys();
    } else {
        target.UseInt32Keys();
    }
    // The values of a keyed list are its key holders, which AddKey copies.
    if (traits == Int64KeyTraits || traits == Int32KeyTraits) {
        for (int32_t i = 0; i < source.GetCount(); ++i) {
            target.AddKey(source.GetAt(i));
        }
    }
    return target.GetCount() == source.GetCount();
}

int CompareTextNatural(const CBrixString& a, const CBrixString& b) {
    if (!a.HasDigit() || !b.HasDigit()) {
        return SignOf(a.CompareNoCase(b));
    }
    int64_t number_a = 0;
    int64_t number_b = 0;
    CBrixString rest_a;
    CBrixString rest_b;
    a.ExtractNumber(number_a, rest_a);
    b.ExtractNumber(number_b, rest_b);
    int n = number_a < number_b ? -1 : (number_a > number_b ? 1 : 0);
    int r = SignOf(rest_a.CompareNoCase(rest_b));
    // Texts alike but for the number, such as "Item 9" and "Item 10", are ordered by the number
    // alone.
    if (r == 0) {
        return n;
    }
    if (b.IsEmpty()) {
        return r;
    }
    // When b starts with a digit the number counts first, so "2 pears" sorts before "10 apples",
    // and the rest decides between equal numbers. Otherwise the whole texts are compared, which
    // puts "A2" before "B1".
    if (!BeginsWithDigit(b)) {
        return SignOf(a.CompareNoCase(b));
    }
    return n == 0 ? r : n;
}
