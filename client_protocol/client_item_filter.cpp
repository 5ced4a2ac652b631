/*
 * Holds the search criteria for items, together with the saved and chart records built on them.
 * Scalar ids use -1 for no choice, and id sets are maps that store each id under itself, with
 * values the filter frees. Reset sets the neutral state that HasCriteria tests against, while
 * CopySelection is the shared core of the three ways to copy a filter, which differ in what they
 * add to it. Date presets are turned into actual times by separate calls, and HasSameSelection
 * allows for times that a preset recomputes. Walking a set moves a cursor inside the map, so even
 * const operations here touch their source.
 */
#include "client_protocol/client_item_filter.h"

#include <initializer_list>
#include <tuple>

#include "foundation/time/date_range.h"
#include "foundation/time/file_time.h"

CClientDataItemFilter::CClientDataItemFilter() : CClientDataItemFilter(kClientDataItemFilter) {}

CClientDataItemFilter::CClientDataItemFilter(int32_t kind) : CClientDataBase(kind) {
    // The table is set up before Reset and before any id can be added.
    ProductIDs.InitHashTable(11);
    Reset();
}

CClientDataItemFilter::~CClientDataItemFilter() {
    ProductIDs.RemoveAllAndFreeValues();
    ReleaseIDs.RemoveAllAndFreeValues();
    TargetReleaseIDs.RemoveAllAndFreeValues();
    StepIDs.RemoveAllAndFreeValues();
}

// Returns the selection to neutral but leaves ID and Tag alone. The clock is read once, so all the
// times start out equal. A field added to the selection needs its neutral value here and a place
// in CopySelection and HasSameSelection too.
void CClientDataItemFilter::Reset() {
    const int64_t now = GetCurrentFileTime();
    CreationStartTime = now;
    CreationEndTime = now;
    CreationRangeType = 0;
    CreationTimeActive = 0;
    ModifiedStartTime = now;
    ModifiedEndTime = now;
    ModifiedRangeType = 0;
    ModifiedTimeActive = 0;
    for (int64_t* id : {&ItemTypeID, &ItemPriorityID, &ItemCategoryID, &WorkflowID, &CreationUserID,
                        &AssignedUserID, &ResolutionUserID, &SprintDefID}) {
        *id = -1;
    }
    ExtraTime = now;
    ExtraValue = 0.0;
    ShowInactive = 0;
    ItemNumber.Empty();
    Text.Empty();
    Filename.Empty();
    ClearProductIDs();
    ClearReleaseIDs();
    ClearTargetReleaseIDs();
    ClearStepIDs();
    ReportChangeData = 0;
    ReportLinks = 0;
    for (uint8_t* flag : {&NegateItemType, &NegateItemPriority, &NegateItemCategory, &NegateProduct,
                          &NegateProductRelease, &NegateTargetProductRelease, &NegateStep,
                          &NegateCreationUser, &NegateAssignedUser, &NegateResolutionUser}) {
        *flag = 0;
    }
}

bool CClientDataItemFilter::AddID(CBrixOptimizedMap& ids, int64_t id) {
    // -1 is refused because it stands for no choice and FirstID returns it for an empty set.
    // Adding 7, 7 and -1 to an empty set gives true, if the map accepts the entry, then false and
    // false, leaving one id.
    if (id == -1 || ids.Lookup(id) != nullptr) {
        return false;
    }
    return ids.SetAt64(id, id);
}

bool CClientDataItemFilter::AddIDs(CBrixOptimizedMap& ids, CBrixOptimizedMap& more) {
    bool added = false;
    for (void* v = more.GetFirst(); v != nullptr; v = more.GetNext()) {
        // AddID stands left of the || so that it runs for every id; the other way round, the walk
        // would stop adding after the first success. Merging 3 and 5 into a set holding 3 gives
        // false, then true, so the result is true.
        added = AddID(ids, *static_cast<int64_t*>(v)) || added;
    }
    more.ResetCursor();
    return added;
}

// Returns whichever id the map's walk yields first, which need not be the smallest or the oldest,
// or -1 when the set is empty.
int64_t CClientDataItemFilter::FirstID(CBrixOptimizedMap& ids) {
    const auto* first = static_cast<int64_t*>(ids.GetFirst());
    ids.ResetCursor();
    return first != nullptr ? *first : -1;
}

void CClientDataItemFilter::CopyIDs(CBrixOptimizedMap& ids, const CBrixOptimizedMap& source) {
    // The old ids go first, so this replaces and does not merge. The source has to be a different
    // map, since a set copied onto itself ends up empty; the callers of CopySelection return early
    // for the same object.
    ids.RemoveAllAndFreeValues();
    if (&ids == &source) {
        return;
    }
    // The map has no const walk; the source's cursor is used and left reset.
    auto& walk = const_cast<CBrixOptimizedMap&>(source);
    for (void* v = walk.GetFirst(); v != nullptr; v = walk.GetNext()) {
        AddID(ids, *static_cast<int64_t*>(v));
    }
    walk.ResetCursor();
}

// Copies what chooses the items. ID, Tag, the two Extra fields and the two Report fields are left
// out, and each caller adds those it wants.
void CClientDataItemFilter::CopySelection(const CClientDataItemFilter& other) {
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
    ShowInactive = other.ShowInactive;
    ItemNumber = other.ItemNumber;
    Text = other.Text;
    Filename = other.Filename;
    CopyIDs(ProductIDs, other.ProductIDs);
    CopyIDs(ReleaseIDs, other.ReleaseIDs);
    CopyIDs(TargetReleaseIDs, other.TargetReleaseIDs);
    CopyIDs(StepIDs, other.StepIDs);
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

CClientDataItemFilter& CClientDataItemFilter::operator=(const CClientDataItemFilter& other) {
    if (this == &other) {
        return *this;
    }
    CClientDataBase::operator=(other);
    CopySelection(other);
    ExtraTime = other.ExtraTime;
    ExtraValue = other.ExtraValue;
    ReportChangeData = other.ReportChangeData;
    ReportLinks = other.ReportLinks;
    return *this;
}

// Unlike assignment, this takes just ID and Tag from the base part and keeps this filter's own
// ExtraTime and ExtraValue.
void CClientDataItemFilter::CopyCriteria(const CClientDataItemFilter& other) {
    if (this == &other) {
        return;
    }
    ID = other.ID;
    Tag = other.Tag;
    CopySelection(other);
    ReportChangeData = other.ReportChangeData;
    ReportLinks = other.ReportLinks;
}

// Overwrites the stored times of each active range with those of its preset, passing the current
// ones in. An inactive range keeps its times untouched.
void CClientDataItemFilter::ResolveDateRanges() {
    if (CreationTimeActive) {
        GetDateRange(&CreationStartTime, &CreationEndTime, CreationRangeType);
    }
    if (ModifiedTimeActive) {
        GetDateRange(&ModifiedStartTime, &ModifiedEndTime, ModifiedRangeType);
    }
}

// Moves the end of an active open-ended range up to the present and leaves its start alone. The
// result tells the caller whether a time was rewritten; other presets are not handled here.
bool CClientDataItemFilter::ResolveOpenTimeRanges() {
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

// Stops at the first difference from a fresh filter. Times and presets left in an inactive range
// do not count, since only the active flags are examined.
bool CClientDataItemFilter::HasCriteria() const {
    // A fresh filter has id -1, tag 0, both ranges off, every id -1, empty
    // sets and texts and no flag set; an active range alone already differs.
    if (ID != -1 || Tag != 0 || CreationTimeActive != 0 || ModifiedTimeActive != 0) {
        return true;
    }
    for (int64_t id : {ItemTypeID, ItemPriorityID, ItemCategoryID, WorkflowID, CreationUserID,
                       AssignedUserID, ResolutionUserID, SprintDefID}) {
        if (id != -1) {
            return true;
        }
    }
    if (ProductIDs.GetCount() > 0 || ReleaseIDs.GetCount() > 0 || TargetReleaseIDs.GetCount() > 0 ||
        StepIDs.GetCount() > 0) {
        return true;
    }
    if (!ItemNumber.IsEmpty() || !Text.IsEmpty() || !Filename.IsEmpty()) {
        return true;
    }
    for (uint8_t flag : {NegateItemType, NegateItemPriority, NegateItemCategory, NegateProduct,
                         NegateProductRelease, NegateTargetProductRelease, NegateStep,
                         NegateCreationUser, NegateAssignedUser, NegateResolutionUser}) {
        if (flag != 0) {
            return true;
        }
    }
    return ReportLinks != 0;
}

namespace {

// An active range of one preset selects the same times when the times the
// preset keeps agree (0 keeps both, 8 its start; the others are computed).
bool IsSameRange(uint8_t active, int32_t preset, int64_t start, int64_t end, uint8_t other_active,
                 int32_t other_preset, int64_t other_start, int64_t other_end) {
    if (active != other_active) {
        return false;
    }
    // Both ranges are off here, so leftover presets and times make no difference.
    if (active == 0) {
        return true;
    }
    // With preset 8, a start of 100 on both sides and ends of 200 and 300, the ranges are the
    // same, because that end is recomputed. With preset 0 the same numbers differ. For a preset
    // such as 3 neither time is compared.
    const bool keeps_start = preset == 0 || preset == CClientDataItemFilter::kOpenEndedRange;
    return preset == other_preset && (!keeps_start || start == other_start) &&
           (preset != 0 || end == other_end);
}

}  // namespace

bool CClientDataItemFilter::HaveSameIDs(const CBrixOptimizedMap& a, const CBrixOptimizedMap& b) {
    // Ids are unique within a set, so equal counts plus every id of a found in b prove equality.
    // For 1, 2 against 2, 3 the counts agree but 1 is missing, giving false.
    if (a.GetCount() != b.GetCount()) {
        return false;
    }
    auto& walk = const_cast<CBrixOptimizedMap&>(a);
    bool same = true;
    for (void* v = walk.GetFirst(); v != nullptr && same; v = walk.GetNext()) {
        same = b.Lookup(*static_cast<int64_t*>(v)) != nullptr;
    }
    // The walk may have stopped early at a missing id, so the cursor is put back in either case.
    walk.ResetCursor();
    return same;
}

bool CClientDataItemFilter::HasSameSelection(const CClientDataItemFilter& other) const {
    // One lambda lists the fields for both sides, so the two tuples cannot fall out of step when a
    // field is added.
    const auto ids = [](const CClientDataItemFilter& f) {
        return std::make_tuple(f.ItemTypeID, f.ItemPriorityID, f.ItemCategoryID, f.WorkflowID,
                               f.CreationUserID, f.AssignedUserID, f.ResolutionUserID,
                               f.SprintDefID);
    };
    const auto flags = [](const CClientDataItemFilter& f) {
        return std::make_tuple(f.ShowInactive, f.ReportChangeData, f.ReportLinks, f.NegateItemType,
                               f.NegateItemPriority, f.NegateItemCategory, f.NegateProduct,
                               f.NegateProductRelease, f.NegateTargetProductRelease, f.NegateStep,
                               f.NegateCreationUser, f.NegateAssignedUser, f.NegateResolutionUser);
    };
    // The plain values are compared before the strings and the set walks, which are skipped once
    // something differs. ID, Tag, ExtraTime and ExtraValue take no part, so two filters stored
    // under different ids can still match.
    return ids(*this) == ids(other) && flags(*this) == flags(other) &&
           ItemNumber == other.ItemNumber && Text == other.Text && Filename == other.Filename &&
           HaveSameIDs(ProductIDs, other.ProductIDs) && HaveSameIDs(ReleaseIDs, other.ReleaseIDs) &&
           HaveSameIDs(TargetReleaseIDs, other.TargetReleaseIDs) &&
           HaveSameIDs(StepIDs, other.StepIDs) &&
           IsSameRange(CreationTimeActive, CreationRangeType, CreationStartTime, CreationEndTime,
                       other.CreationTimeActive, other.CreationRangeType, other.CreationStartTime,
                       other.CreationEndTime) &&
           IsSameRange(ModifiedTimeActive, ModifiedRangeType, ModifiedStartTime, ModifiedEndTime,
                       other.ModifiedTimeActive, other.ModifiedRangeType, other.ModifiedStartTime,
                       other.ModifiedEndTime);
}

CClientDataUserItemFilter::CClientDataUserItemFilter()
    : CClientDataBase(kClientDataUserItemFilter) {
    // A new record starts with the present time; assignment later replaces it with the time of the
    // record copied from.
    RecordCreationTimestamp = GetCurrentFileTime();
}

CClientDataUserItemFilter& CClientDataUserItemFilter::operator=(
    const CClientDataUserItemFilter& other) {
    if (this == &other) {
        return *this;
    }
    CClientDataBase::operator=(other);
    UserID = other.UserID;
    Name = other.Name;
    Description = other.Description;
    RecordCreationTimestamp = other.RecordCreationTimestamp;
    Criteria = other.Criteria;
    return *this;
}

CClientDataDashboardChartDef::CClientDataDashboardChartDef()
    : CClientDataItemFilter(kClientDataDashboardChartDef) {}

CClientDataDashboardChartDef::~CClientDataDashboardChartDef() {
    // Frees just the two sets this class adds; the base destructor runs afterwards and frees the
    // other four.
    ChartReleaseIDs.RemoveAllAndFreeValues();
    ChartTargetReleaseIDs.RemoveAllAndFreeValues();
}

// Takes over another filter's selection, ID and Tag, while the chart keeps its own Extra and
// Report fields. Its two chart sets are emptied before the self check, so they are cleared even
// when the chart is given itself.
void CClientDataDashboardChartDef::AssignFilterCriteria(const CClientDataItemFilter& filter) {
    ChartReleaseIDs.RemoveAllAndFreeValues();
    ChartTargetReleaseIDs.RemoveAllAndFreeValues();
    if (this == &filter) {
        return;
    }
    ID = filter.ID;
    Tag = filter.Tag;
    CopySelection(filter);
}
