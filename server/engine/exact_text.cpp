#include "server/engine/exact_text.h"

#include <cstring>

namespace {

bool SameTextBytes(const CBrixString& a, const CBrixString& b) {
    if (a.IsWide() != b.IsWide() || a.GetByteLength() != b.GetByteLength()) {
        return false;
    }
    return a.GetByteLength() == 0 ||
           std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetByteLength())) == 0;
}

}  // namespace

bool SameText(const CBrixString& a, const CBrixString& b) {
    if (a.IsEmpty() || b.IsEmpty()) {
        return a.IsEmpty() && b.IsEmpty();
    }
    if (a.IsWide() == b.IsWide()) {
        return SameTextBytes(a, b);
    }
    // Each form taken into the other without blanking: both must come out as
    // the other's very bytes, since either conversion alone can fold two
    // texts into one (a stray byte and the character of that number; a lone
    // surrogate and the replacement character).
    const CBrixString& narrow = a.IsWide() ? b : a;
    const CBrixString& wide = a.IsWide() ? a : b;
    CBrixString widened(narrow);
    CBrixString narrowed(wide);
    return widened.MakeWide() && SameTextBytes(widened, wide) && narrowed.MakeAnsi(false) &&
           SameTextBytes(narrowed, narrow);
}
