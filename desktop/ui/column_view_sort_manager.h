#pragma once

#include "foundation/text/sort_manager.h"

class CColumnViewControl;

// Orders a column view's rows by the primary keys their entries build from
// the sort column's text (text and number columns) or date (date columns).
class CColumnViewControlSortManager : public CSortManager {
public:
    void SetOwner(CColumnViewControl* owner) { owner_ = owner; }
    CColumnViewControl* GetOwner() const { return owner_; }
    void SetPrimaryKind(int kind) { primaryKind_ = kind; }
    int GetPrimaryKind() const { return primaryKind_; }

    // a and b are CColumnViewControlEntry pointers; 0 when either is null
    // or there is no owner.
    int Compare(void* a, void* b) override;

private:
    CColumnViewControl* owner_ = nullptr;
    int primaryKind_ = 0;
};
