#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "client/items/manage_items_display.h"
#include "client/items/manage_items_display_owner.h"
#include "client_protocol/client_item_records.h"

class CBrixOptimizedMap;
class CClientDataProductRelease;
class CManageProductRoadmapItemDisplayControl;

// One tab's item grid of the roadmap: the items targeted for (mode 0) or
// assigned to (mode 1) a release, then, unless turned off, those of the
// releases its product definition includes. It owns the item records.
// Rows of the release itself come first; within each group rows follow the
// product, then the sort column, and the sort direction turns only the
// sort column's order round.
class CManageProductRoadmapItemDisplay : public CManageItemsDisplay,
                                         public CManageItemsDisplayOwner {
public:
    enum Mode : int32_t { kTargeted = 0, kAssigned = 1 };
    // Row images of bitmap 21044.
    static constexpr int32_t kImageOwnItem = 1;
    static constexpr int32_t kImageInactiveItem = 2;
    static constexpr int32_t kImageSubcomponentItem = 3;

    CManageProductRoadmapItemDisplay();
    ~CManageProductRoadmapItemDisplay() override;

    void SetOwnerControl(CManageProductRoadmapItemDisplayControl* control) { control_ = control; }
    void SetMode(int32_t mode) { mode_ = mode; }
    int32_t GetMode() const { return mode_; }
    const CClientDataProductRelease* GetRelease() const { return release_; }
    // The release list is about to free its records.
    void ForgetRelease() { release_ = nullptr; }
    bool IsIncludingSubcomponents() const { return include_subcomponents_; }
    void SetIncludingSubcomponents(bool on) { include_subcomponents_ = on; }
    bool HasSubcomponentItems() const { return subcomponent_items_found_; }

    // The release's items (true when it has any on this tab); null: false.
    bool ShowReleaseItems(const CClientDataProductRelease* release);
    void ClearItems();
    // The items of every release the release's definition includes.
    bool LoadSubcomponentItems(int64_t product_id, int64_t release_id);
    bool QueryItems(int64_t release_id, CBrixOptimizedMap& items);
    // Rows for the release's items not listed yet; true when any was added.
    bool LoadItems(int64_t release_id, bool subcomponent);
    // Column 0 ascending, grouped by product.
    void ResetRoadmapSort();
    // The item's names from the frame's caches.
    void FillDisplayNames(CClientDataItem& item, bool* steps_reloaded);
    // The row's image from its record and whether it came from a component.
    void ApplyRowImage(CManageItemsDisplayEntry* entry);

    // ---- The grid's hooks ----
    bool LoadImages() override;
    bool GetStoredColumnWidths(CBrixString* text) override;
    bool StoreColumnWidths(const CBrixString& text) override;
    CBrixString GetPDFTitle() override;
    bool WritePDFPrologue(CPDFInterface&, platform::PdfContent*, double&) override { return false; }

    // ---- As the grid's owner ----
    CClientDataItem* FindItemRecord(int64_t item_id) override;
    void OnItemsDoubleClicked() override;
    void OnItemsContextMenu() override;
    void OnItemsSelectionChanged() override;

private:
    int CompareItemRows(void* a, void* b);

    CManageProductRoadmapItemDisplayControl* control_ = nullptr;
    std::map<int64_t, std::unique_ptr<CClientDataItem>> items_;
    bool subcomponent_items_found_ = false;
    bool include_subcomponents_ = true;
    const CClientDataProductRelease* release_ = nullptr;
    int32_t mode_ = kTargeted;
};
