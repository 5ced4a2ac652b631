// Item-number lists of an item filter: "12,15,20-30" names single numbers and
// ranges, joined by commas.

#include <cstdlib>

#include "server/productdb/korvane_database_interface.h"

namespace {

const CBrixString kComma(",");
const CBrixString kDash("-");

// Joins the entries of one kind, in list order: from "12", "20-30" and "15" it makes "12,15" when
// ranges is false and "20-30" when it is true. The list holds pointers to CBrixString, which stay
// the list's own.
CBrixString JoinEntries(CBrixList& list, bool ranges) {
    CBrixString joined;
    for (void* value = list.BeginIteration(); value != nullptr; value = list.NextInIteration()) {
        const CBrixString& entry = *static_cast<const CBrixString*>(value);
        if (entry.IsEmpty() || (entry.Find(kDash) >= 0) != ranges) {
            continue;
        }
        if (!joined.IsEmpty()) {
            joined.Append(kComma);
        }
        joined.Append(entry);
    }
    list.EndIteration();
    return joined;
}

}  // namespace

CBrixString CKorvaneDatabaseInterface::JoinSingleItemNumbers(CBrixList& list) {
    return JoinEntries(list, false);
}

CBrixString CKorvaneDatabaseInterface::JoinItemNumberRanges(CBrixList& list) {
    return JoinEntries(list, true);
}

// Takes the entry before the first comma out of the text and returns it, so repeated calls use the
// text up. Without a comma the whole text is the last entry and the text becomes empty, which ends
// such a loop.
CBrixString CKorvaneDatabaseInterface::PopFirstListEntry(CBrixString& text) {
    if (text.IsEmpty()) {
        return CBrixString();
    }
    const int32_t comma = text.Find(kComma);
    if (comma <= 0) {
        CBrixString whole(text);
        text.Empty();
        return whole;
    }
    CBrixString first = text.Mid(0, comma - 1);
    text = text.Mid(comma + 1);
    return first;
}

// Both outputs are emptied first, so nothing from an earlier call survives. After false one of
// them may still be filled, as with "20-", whose second half is empty.
bool CKorvaneDatabaseInterface::SplitItemNumberRange(const CBrixString& text, CBrixString& low,
                                                     CBrixString& high) {
    low.Empty();
    high.Empty();
    if (text.IsEmpty()) {
        return false;
    }
    const int32_t dash = text.Find(kDash);
    if (dash <= 0) {
        return false;
    }
    low = text.Mid(0, dash - 1);
    high = text.Mid(dash + 1);
    return !low.IsEmpty() && !high.IsEmpty();
}

// 0 stands both for a real zero and for text without a number, so a caller cannot tell them apart.
int64_t CKorvaneDatabaseInterface::ParseInt64Text(const CBrixString& text) {
    if (text.IsEmpty()) {
        return 0;
    }
    CBrixString copy(text);
    // Blanks first, then an optional sign and digits; the rest is ignored.
    return std::strtoll(copy.GetAnsi(), nullptr, 10);
}
