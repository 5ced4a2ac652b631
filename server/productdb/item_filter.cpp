/*
 * Holds the criteria of an item search on the server and copies them between filters and to and
 * from the client's form. Reset defines the neutral state, and construction and both ways of
 * filling a filter start from it. The four id sets own their stored values, so they are copied id
 * by id and freed explicitly. Walking a set moves a cursor kept inside the set itself, so two
 * walks over one set must not overlap. Open-ended time ranges have to be resolved before their end
 * times are used.
 */
#include "server/productdb/item_filter.h"

#include <initializer_list>

#include "client_protocol/client_item_filter.h"
#include "foundation/time/file_time.h"

namespace {

// Hands every id of a set to `add` in the set's order; the source's cursor is
// used and left reset (the map has no const walk).
template <typename AddFunction>
void CopySet(const CBrixOptimizedMap& from, AddFunction add) {
    // The cast is there only to move the cursor; the ids are not changed. `add` must not walk or
    // alter the set being copied, or the loop would lose its place.
    auto& walk = const_cast<CBrixOptimizedMap&>(from);
    for (void* v = walk.GetFirst(); v != nullptr; v = walk.GetNext()) {
        add(*static_cast<const int64_t*>(v));
    }
    walk.ResetCursor();
}

}  // namespace

CKorvaneDataItemFilter::CKorvaneDataItemFilter() {
    KindCode = 21;
    Reset();
}

CKorvaneDataItemFilter::~CKorvaneDataItemFilter() {
    // The ids were stored as values through SetAt64, so they have to be freed along with their
    // entries.
    for (CBrixOptimizedMap* set : {&Steps, &Products, &ProductReleases, &TargetProductReleases}) {
        set->RemoveAllAndFreeValues();
    }
}

// Returns the criteria to neutral: ids of -1, empty sets and texts, inactive time ranges. ID and
// KindCode are left alone, so the assign methods copy ID themselves.
void CKorvaneDataItemFilter::Reset() {
    // One clock reading serves all four times, so each range starts with equal ends. They have no
    // effect until the matching active flag is set.
    const int64_t now = GetCurrentFileTime();
    CreationStartTime = CreationEndTime = now;
    ModifiedStartTime = ModifiedEndTime = now;
    CreationRangeType = ModifiedRangeType = 0;
    CreationTimeActive = ModifiedTimeActive = false;
    for (int64_t* id : {&ItemTypeID, &ItemPriorityID, &ItemCategoryID, &WorkflowID, &CreationUserID,
                        &AssignedUserID, &ResolutionUserID, &SprintDefID}) {
        *id = -1;
    }
    ReportChangeData = ReportLinks = false;
    // The one flag whose neutral value is true: a fresh filter includes inactive items.
    ShowInactive = true;
    ItemNumber.Empty();
    Text.Empty();
    Filename.Empty();
    for (CBrixOptimizedMap* set : {&Steps, &Products, &ProductReleases, &TargetProductReleases}) {
        set->RemoveAllAndFreeValues();
    }
    for (bool* flag : {&NegateItemType, &NegateItemPriority, &NegateItemCategory, &NegateProduct,
                       &NegateProductRelease, &NegateTargetProductRelease, &NegateStep,
                       &NegateCreationUser, &NegateAssignedUser, &NegateResolutionUser}) {
        *flag = false;
    }
}

void CKorvaneDataItemFilter::Assign(const CKorvaneDataItemFilter& other) {
    // Needed because Reset below would free the sets of `other` before they were copied if both
    // were the same object.
    if (this == &other) {
        return;
    }
    // Empties the sets first, because the Add calls below only add. Without it, assigning a filter
    // with step 3 to one with steps 1 and 2 would leave all three.
    Reset();
    ID = other.ID;
    CreationStartTime = other.CreationStartTime;
    CreationEndTime = other.CreationEndTime;
    CreationRangeType = other.CreationRangeType;
    CreationTimeActive = other.CreationTimeActive;
    ModifiedStartTime = other.ModifiedStartTime;
    ModifiedEndTime = other.ModifiedEndTime;
    ModifiedRangeType = other.ModifiedRangeType;
    ModifiedTimeActive = other.ModifiedTimeActive;
    ItemTypeID = other.ItemTypeID;
    ItemPriorityID = other.ItemPriorityID;
    ItemCategoryID = other.ItemCategoryID;
    WorkflowID = other.WorkflowID;
    CreationUserID = other.CreationUserID;
    AssignedUserID = other.AssignedUserID;
    ResolutionUserID = other.ResolutionUserID;
    SprintDefID = other.SprintDefID;
    ReportChangeData = other.ReportChangeData;
    ReportLinks = other.ReportLinks;
    ShowInactive = other.ShowInactive;
    ItemNumber = other.ItemNumber;
    Text = other.Text;
    Filename = other.Filename;
    // Adding the ids one at a time gives this filter its own values, so either filter can be
    // destroyed without harming the other.
    CopySet(other.Steps, [this](int64_t id) { AddStepID(id); });
    CopySet(other.Products, [this](int64_t id) { AddProductID(id); });
    CopySet(other.ProductReleases, [this](int64_t id) { AddProductReleaseID(id); });
    CopySet(other.TargetProductReleases, [this](int64_t id) { AddTargetProductReleaseID(id); });
    NegateItemType = other.NegateItemType;
    NegateItemPriority = other.NegateItemPriority;
    NegateItemCategory = other.NegateItemCategory;
    NegateProduct = other.NegateProduct;
    NegateProductRelease = other.NegateProductRelease;
    NegateTargetProductRelease = other.NegateTargetProductRelease;
    NegateStep = other.NegateStep;
    NegateCreationUser = other.NegateCreationUser;
    NegateAssignedUser = other.NegateAssignedUser;
    NegateResolutionUser = other.NegateResolutionUser;
}

// True only when the id is new. Each id is stored under itself as key, and Lookup gives a pointer
// to the value, so even id 0 is recognised as present.
bool CKorvaneDataItemFilter::AddToSet(CBrixOptimizedMap& set, int64_t id) {
    if (id == -1 || set.Lookup(id) != nullptr) {
        return false;
    }
    return set.SetAt64(id, id);
}

// Starts a walk that Next continues. -1 can serve as the end mark because AddToSet refuses to
// store it.
int64_t CKorvaneDataItemFilter::First(CBrixOptimizedMap& set) {
    const auto* id = static_cast<const int64_t*>(set.GetFirst());
    return id != nullptr ? *id : -1;
}

// Carries on from the set's cursor, so First must have been called on the same set with no other
// walk in between.
int64_t CKorvaneDataItemFilter::Next(CBrixOptimizedMap& set) {
    const auto* id = static_cast<const int64_t*>(set.GetNext());
    return id != nullptr ? *id : -1;
}

// For callers that want one id and no walk: the cursor is reset, so no half-finished walk is left
// behind.
int64_t CKorvaneDataItemFilter::FirstOf(CBrixOptimizedMap& set) {
    const int64_t id = First(set);
    set.ResetCursor();
    return id;
}

// Moves the end of each active open-ended range to the current time, so a filter built earlier
// also covers what happened since. A range ending at 1000 and resolved at time 5000 ends at 5000.
// Inactive and fixed ranges stay as they are, and the result tells whether an end time was set.
bool CKorvaneDataItemFilter::ResolveOpenTimeRanges() {
    bool changed = false;
    if (CreationTimeActive && CreationRangeType == kOpenEndedRange) {
        CreationEndTime = GetCurrentFileTime();
        changed = true;
    }
    if (ModifiedTimeActive && ModifiedRangeType == kOpenEndedRange) {
        ModifiedEndTime = GetCurrentFileTime();
        changed = true;
    }
    return changed;
}

// Replaces the whole content with the client's. A criterion added to this class needs a line here
// and in Reset, Assign and AssignToClient, or it is lost on one of the ways.
void CKorvaneDataItemFilter::AssignFromClient(const CClientDataItemFilter& client) {
    Reset();
    ID = client.ID;
    CreationStartTime = client.CreationStartTime;
    CreationEndTime = client.CreationEndTime;
    CreationRangeType = client.CreationRangeType;
    // The client's flags are numbers: any nonzero value becomes true, and AssignToClient writes it
    // back as 1.
    CreationTimeActive = client.CreationTimeActive != 0;
    ModifiedStartTime = client.ModifiedStartTime;
    ModifiedEndTime = client.ModifiedEndTime;
    ModifiedRangeType = client.ModifiedRangeType;
    ModifiedTimeActive = client.ModifiedTimeActive != 0;
    ItemTypeID = client.ItemTypeID;
    ItemPriorityID = client.ItemPriorityID;
    ItemCategoryID = client.ItemCategoryID;
    WorkflowID = client.WorkflowID;
    CreationUserID = client.CreationUserID;
    AssignedUserID = client.AssignedUserID;
    ResolutionUserID = client.ResolutionUserID;
    SprintDefID = client.SprintDefID;
    ReportChangeData = client.ReportChangeData != 0;
    ReportLinks = client.ReportLinks != 0;
    ShowInactive = client.ShowInactive != 0;
    ItemNumber = client.ItemNumber;
    Text = client.Text;
    Filename = client.Filename;
    // The set names differ between the two forms: StepIDs fills Steps, ReleaseIDs fills
    // ProductReleases and TargetReleaseIDs fills TargetProductReleases.
    CopySet(client.StepIDs, [this](int64_t id) { AddStepID(id); });
    CopySet(client.ProductIDs, [this](int64_t id) { AddProductID(id); });
    CopySet(client.ReleaseIDs, [this](int64_t id) { AddProductReleaseID(id); });
    CopySet(client.TargetReleaseIDs, [this](int64_t id) { AddTargetProductReleaseID(id); });
    NegateItemType = client.NegateItemType != 0;
    NegateItemPriority = client.NegateItemPriority != 0;
    NegateItemCategory = client.NegateItemCategory != 0;
    NegateProduct = client.NegateProduct != 0;
    NegateProductRelease = client.NegateProductRelease != 0;
    NegateTargetProductRelease = client.NegateTargetProductRelease != 0;
    NegateStep = client.NegateStep != 0;
    NegateCreationUser = client.NegateCreationUser != 0;
    NegateAssignedUser = client.NegateAssignedUser != 0;
    NegateResolutionUser = client.NegateResolutionUser != 0;
}

// Mirror image of AssignFromClient. Although const, it moves the cursors of this filter's sets
// while copying, so it must not be called in the middle of a walk with First and Next.
void CKorvaneDataItemFilter::AssignToClient(CClientDataItemFilter& client) const {
    // Comes first so that the ids added below do not join ones the client object already held.
    client.Reset();
    client.ID = ID;
    client.CreationStartTime = CreationStartTime;
    client.CreationEndTime = CreationEndTime;
    client.CreationRangeType = CreationRangeType;
    client.CreationTimeActive = CreationTimeActive ? 1 : 0;
    client.ModifiedStartTime = ModifiedStartTime;
    client.ModifiedEndTime = ModifiedEndTime;
    client.ModifiedRangeType = ModifiedRangeType;
    client.ModifiedTimeActive = ModifiedTimeActive ? 1 : 0;
    client.ItemTypeID = ItemTypeID;
    client.ItemPriorityID = ItemPriorityID;
    client.ItemCategoryID = ItemCategoryID;
    client.WorkflowID = WorkflowID;
    client.CreationUserID = CreationUserID;
    client.AssignedUserID = AssignedUserID;
    client.ResolutionUserID = ResolutionUserID;
    client.SprintDefID = SprintDefID;
    client.ReportChangeData = ReportChangeData ? 1 : 0;
    client.ReportLinks = ReportLinks ? 1 : 0;
    client.ShowInactive = ShowInactive ? 1 : 0;
    client.ItemNumber = ItemNumber;
    client.Text = Text;
    client.Filename = Filename;
    CopySet(Steps, [&client](int64_t id) { client.AddStepID(id); });
    CopySet(Products, [&client](int64_t id) { client.AddProductID(id); });
    CopySet(ProductReleases, [&client](int64_t id) { client.AddReleaseID(id); });
    CopySet(TargetProductReleases, [&client](int64_t id) { client.AddTargetReleaseID(id); });
    client.NegateItemType = NegateItemType ? 1 : 0;
    client.NegateItemPriority = NegateItemPriority ? 1 : 0;
    client.NegateItemCategory = NegateItemCategory ? 1 : 0;
    client.NegateProduct = NegateProduct ? 1 : 0;
    client.NegateProductRelease = NegateProductRelease ? 1 : 0;
    client.NegateTargetProductRelease = NegateTargetProductRelease ? 1 : 0;
    client.NegateStep = NegateStep ? 1 : 0;
    client.NegateCreationUser = NegateCreationUser ? 1 : 0;
    client.NegateAssignedUser = NegateAssignedUser ? 1 : 0;
    client.NegateResolutionUser = NegateResolutionUser ? 1 : 0;
}
