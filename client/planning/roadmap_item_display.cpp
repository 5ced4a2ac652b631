/*
 * Fills a grid with the items of a release and, on request, those of the other releases in its
 * product definition tree, keeping own rows ahead of subcomponent rows. ShowReleaseItems drives
 * the load: query, name lookup, record into items_, row into the grid, then sort and layout.
 * items_ owns the records by item ID and rows find their record through it, so both are cleared
 * together. The release itself is held as a plain pointer and has to outlive its display. Double
 * clicks, the context menu and selection changes are passed to the owner control.
 */
#include "client/planning/roadmap_item_display.h"

#include "client/items/item_display_names.h"
#include "client/planning/message_text.h"
#include "client/planning/roadmap_item_control.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_interface.h"
#include "client_protocol/client_item_filter.h"
#include "foundation/text/owned_records.h"
#include "foundation/text/text_lists.h"
#include "platform/ui/resources.h"

CManageProductRoadmapItemDisplay::CManageProductRoadmapItemDisplay() {
    SetOwner(this);
    // The comparison applies the direction to the sort column alone.
    GetSortManager().SetNormalize(false);
    GetSortManager().SetComparisonFunction([this](void* a, void* b) { return CompareItemRows(a, b); });
}

CManageProductRoadmapItemDisplay::~CManageProductRoadmapItemDisplay() {
    // The comparison captures this; dropping it here keeps the sort manager from calling into an
    // object being destroyed.
    GetSortManager().SetComparisonFunction(nullptr);
}

void CManageProductRoadmapItemDisplay::ClearItems() {
    ClearItemEntries();
    items_.clear();
    subcomponent_items_found_ = false;
}

bool CManageProductRoadmapItemDisplay::ShowReleaseItems(const CClientDataProductRelease* release) {
    CMainFrame* frame = GetMainFrame();
    if (release == nullptr || frame == nullptr) {
        // The old rows and the old release stay in place.
        return false;
    }
    release_ = release;
    Lock();
    ClearItems();
    frame->SetCursorShape(ui::CursorShape::Wait);
    // A release without items of its own on this tab shows none of its
    // components' either.
    const bool own = LoadItems(release->ID, false);
    if (own && include_subcomponents_) {
        LoadSubcomponentItems(release->ProductID, release->ID);
    }
    ResetRoadmapSort();
    BuildSortArray();
    AutoSizeColumns();
    Unlock();
    if (IsWindow()) {
        UpdateScrollBarsAndLayout();
    }
    frame->SetCursorShape(ui::CursorShape::Arrow);
    Invalidate();
    return own;
}

bool CManageProductRoadmapItemDisplay::QueryItems(int64_t release_id, CBrixOptimizedMap& items) {
    CMainFrame* frame = GetMainFrame();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    if (client == nullptr) {
        return false;
    }
    CClientDataItemFilter filter;
    filter.Reset();
    // The mode picks the field to match: the release an item is assigned to, or the one it is
    // targeted at.
    if (mode_ == kAssigned) {
        filter.AddReleaseID(release_id);
    } else {
        filter.AddTargetReleaseID(release_id);
    }
    return client->QueryItems(filter, items) == 0;
}

// Looks up the release versions and the step name for the item's IDs; an ID the frame does not
// find gives an empty text. The main frame must be set.
void CManageProductRoadmapItemDisplay::FillDisplayNames(CClientDataItem& item,
                                                        bool* steps_reloaded) {
    CMainFrame* frame = GetMainFrame();
    auto version = [&](int64_t id) {
        const CClientDataProductRelease* release = frame->FindProductRelease(id);
        return release != nullptr ? release->Version : CBrixString();
    };
    auto step = [&] {
        const CClientDataWorkflowStep* found = frame->FindWorkflowStep(item.StepID);
        return found != nullptr ? found->Name : CBrixString();
    };
    SetReleaseName(item, version(item.ProductReleaseID));
    SetTargetReleaseName(item, version(item.TargetProductReleaseID));
    SetStepName(item, step());
    // An empty step name may mean an outdated cache, so the cache is reloaded and the step looked
    // up once more. The caller's flag limits this to one reload per LoadItems call: 50 items with
    // an unknown step cause one, not 50.
    if (GetStepName(item).IsEmpty() && !*steps_reloaded) {
        *steps_reloaded = true;
        frame->ReloadWorkflowStepCache();
        SetStepName(item, step());
    }
}

bool CManageProductRoadmapItemDisplay::LoadItems(int64_t release_id, bool subcomponent) {
    CBrixOptimizedMap found;
    if (!QueryItems(release_id, found)) {
        // A failed query may already have put records in the map, and they are still owned here.
        DeleteOwnedRecords<CClientDataItem>(found);
        return false;
    }
    bool added = false;
    bool steps_reloaded = false;
    for (void* v = found.GetFirst(); v != nullptr; v = found.GetNext()) {
        std::unique_ptr<CClientDataItem> item(static_cast<CClientDataItem*>(v));
        // An item of the release and of a component is listed once, as the
        // release's own (the release's items load first).
        if (items_.count(item->ID) != 0) {
            continue;
        }
        FillDisplayNames(*item, &steps_reloaded);
        // Taken before the move, which leaves item null.
        const CClientDataItem* record = item.get();
        items_[item->ID] = std::move(item);
        if (AddItemEntry(record, subcomponent ? 1 : 0)) {
            ApplyRowImage(FindEntryByItemId(record->ID));
            added = true;
        }
    }
    // Drops the pointers without deleting: the records belong to items_ by now, and duplicates
    // were freed in the loop by their unique_ptr.
    found.RemoveAll();
    return added;
}

// Loads the items of the other releases in the definition tree. A release that occurs twice adds
// its items once, because LoadItems skips IDs already in items_. True says that the tree was read,
// even if no row came of it.
bool CManageProductRoadmapItemDisplay::LoadSubcomponentItems(int64_t product_id,
                                                             int64_t release_id) {
    CMainFrame* frame = GetMainFrame();
    CClientInterface* client = frame != nullptr ? frame->GetClientInterface() : nullptr;
    CBrixList entries;
    if (client == nullptr || client->GetProductDefinitionTree(product_id, release_id, entries) != 0 ||
        entries.GetHead() == nullptr) {
        DeleteOwnedRecords<CClientDataProductDefinitionTreeEntry>(entries);
        return false;
    }
    for (CBrixListElement* e = entries.GetHead(); e != nullptr; e = e->next) {
        const auto* entry = static_cast<CClientDataProductDefinitionTreeEntry*>(e->value);
        if (entry->ReleaseID != release_id && LoadItems(entry->ReleaseID, true)) {
            subcomponent_items_found_ = true;
        }
    }
    DeleteOwnedRecords<CClientDataProductDefinitionTreeEntry>(entries);
    return true;
}

void CManageProductRoadmapItemDisplay::ApplyRowImage(CManageItemsDisplayEntry* entry) {
    const CClientDataItem* record = entry != nullptr ? FindItemRecord(entry->item_id) : nullptr;
    if (record == nullptr) {
        return;
    }
    // Inactive wins over the own or subcomponent image; extra is 1 for rows loaded from a
    // component and 0 for own rows.
    if (!record->ItemActive) {
        entry->SetImage(kImageInactiveItem);
    } else {
        entry->SetImage(entry->extra != 0 ? kImageSubcomponentItem : kImageOwnItem);
    }
}

void CManageProductRoadmapItemDisplay::ResetRoadmapSort() {
    SetSortColumn(0);
    SetSortDescending(false);
    UpdateHeaderSortMark(0);
    ClearSeparatorColumn();
    SetSeparatorColumn(kProduct);
}

// Orders by three keys: own rows before subcomponent rows, then product, then the sort column.
// Only the last follows the sort direction. With a descending sort on another column, own items
// A/3, A/7 and B/9 come out as A/7, A/3, B/9, and a subcomponent item of A still comes after them.
int CManageProductRoadmapItemDisplay::CompareItemRows(void* a, void* b) {
    auto* x = static_cast<CManageItemsDisplayEntry*>(a);
    auto* y = static_cast<CManageItemsDisplayEntry*>(b);
    if (x == nullptr || y == nullptr) {
        return 0;
    }
    if ((x->extra != 0) != (y->extra != 0)) {
        return x->extra != 0 ? 1 : -1;
    }
    CColumnViewControlSortManager& sort = GetSortManager();
    // When Product is the sort column it is left to the final comparison, so that its direction
    // can be reversed.
    if (GetSortColumn() != kProduct) {
        const int products = CompareTextNatural(x->GetColumnText(kProduct), y->GetColumnText(kProduct));
        if (products != 0) {
            return products;
        }
    }
    return sort.ApplyDirection(sort.Compare(a, b));
}

bool CManageProductRoadmapItemDisplay::LoadImages() { return LoadRowImages(kBitmapRoadmapRows); }

// The option key does not depend on mode_, so the assigned and the targeted tab share one column
// layout.
bool CManageProductRoadmapItemDisplay::GetStoredColumnWidths(CBrixString* text) {
    text->Empty();
    return GetListOptions() != nullptr &&
           GetListOptions()->GetString(kClientOptionRoadmapItemColumnLayout, text);
}

bool CManageProductRoadmapItemDisplay::StoreColumnWidths(const CBrixString& text) {
    return GetListOptions() != nullptr &&
           GetListOptions()->SetString(kClientOptionRoadmapItemColumnLayout, text);
}

CBrixString CManageProductRoadmapItemDisplay::GetPDFTitle() {
    CMainFrame* frame = GetMainFrame();
    const CClientDataProduct* product =
        frame != nullptr && release_ != nullptr ? frame->FindProduct(release_->ProductID) : nullptr;
    if (product == nullptr) {
        return CBrixString();
    }
    const int32_t kind = mode_ == kAssigned ? kStringRoadmapAssignedItems : kStringRoadmapTargetedItems;
    return FormatMessageText(kStringRoadmapPdfTitle, ui::Resources::String(kind), product->Name,
                             release_->Version);
}

// The record stays owned by items_; the pointer is valid until ClearItems, which a new load also
// calls.
CClientDataItem* CManageProductRoadmapItemDisplay::FindItemRecord(int64_t item_id) {
    const auto found = items_.find(item_id);
    return found != items_.end() ? found->second.get() : nullptr;
}

void CManageProductRoadmapItemDisplay::OnItemsDoubleClicked() {
    if (control_ != nullptr) control_->OnEditItem();
}

void CManageProductRoadmapItemDisplay::OnItemsContextMenu() {
    if (control_ != nullptr) control_->ShowContextMenuAtCursor();
}

void CManageProductRoadmapItemDisplay::OnItemsSelectionChanged() {
    if (control_ != nullptr) control_->UpdateToolBar();
}
