/*
 * Compares two rows for sorting a column view, by the primary keys of their entries: text and
 * number keys through the key's own Compare, dates by their 64-bit times.
 */
#include "desktop/ui/column_view_sort_manager.h"

#include "desktop/ui/column_view_control.h"
#include "desktop/ui/column_view_entry.h"

int CColumnViewControlSortManager::Compare(void* a, void* b) {
    if (a == nullptr || b == nullptr || owner_ == nullptr) return 0;
    auto* x = static_cast<CColumnViewControlEntry*>(a);
    auto* y = static_cast<CColumnViewControlEntry*>(b);
    switch (primaryKind_) {
    case CColumnViewControlColumnEntry::kText:
    case CColumnViewControlColumnEntry::kNumber:
        return x->GetPrimaryKey().Compare(y->GetPrimaryKey());
    case CColumnViewControlColumnEntry::kDate: {
        const int64_t left = x->GetPrimaryKey().GetTime();
        const int64_t right = y->GetPrimaryKey().GetTime();
        // Compared, not subtracted: a difference of 64-bit times may not fit an int.
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    default:
        // Rows of any other kind count as equal.
        return 0;
    }
}
