#pragma once

#include <cstdint>

#include "client/shell/selection_dialog.h"

class CClientDataProductRelease;
class CColumnViewControl;

// What a panel's release list reports to the control that owns its records
// and commands.
class CReleaseListOwner {
public:
    virtual ~CReleaseListOwner() = default;
    // The owner's record of a release; null when it holds none.
    virtual CClientDataProductRelease* FindRelease(int64_t release_id) = 0;
    virtual void OnReleaseSelectionChanged() = 0;
    virtual void OnReleaseDoubleClicked() = 0;
    virtual void OnReleaseRightClicked() = 0;
    // The Delete key.
    virtual void DeleteSelectedRelease() = 0;
    // F5.
    virtual bool LoadReleases() = 0;
};

// One row: a release, under its id.
class CManageProductDefDisplayEntry : public CSelectionListEntry {
public:
    explicit CManageProductDefDisplayEntry(int64_t release_id) : CSelectionListEntry(release_id) {}
    int64_t GetReleaseId() const { return GetObjectId(); }
};

// The release list: one row per release with its product, version,
// description on one line, creator, creation date and item references; row
// image 1 for an active release, 2 for an inactive one. Several rows may be
// selected. Sorted by Product, the releases of one product follow their
// versions' natural order (2 before 10), and the sort direction turns the
// whole order round.
//
// Its notifications go to its owner control (the panel's); the pickers'
// CSelectProductReleaseDisplay sends them to its dialog instead, and may
// leave the Product column out.
class CManageProductDefDisplay : public CSelectionList {
public:
    // widths_option: the String option of the column widths.
    explicit CManageProductDefDisplay(int32_t widths_option);

    void SetOwnerControl(CReleaseListOwner* owner) { owner_control_ = owner; }
    CReleaseListOwner* GetOwnerControl() const { return owner_control_; }
    // Before the list is made: whether the first column names the product.
    void SetShowProductColumn(bool show) { show_product_ = show; }
    bool IsProductColumnShown() const { return show_product_; }

    // One row for the record; false when it is null, there is no main
    // frame, its product is not in the frame's cache or the list refused it.
    bool AddRelease(const CClientDataProductRelease* record);
    // The release of the first selected row; -1 when none.
    int64_t GetSelectedReleaseId();
    // Selects the row of the release alone; false (nothing selected) when no
    // row shows it.
    bool SelectRelease(int64_t release_id);
    // Image 1 or 2 from the owner's record; false (image 1 without an owner,
    // unchanged otherwise) when the owner holds no record of it.
    bool UpdateEntryImage(CManageProductDefDisplayEntry* entry);

    bool CreateColumns() override;
    bool LoadImages() override;
    void Reload() override;
    void OnSelectionChanged() override;
    void OnEntryActivated() override;
    void OnDeleteKey() override;
    void OnContextMenuRequested() override;

private:
    int CompareRows(void* a, void* b);

    CReleaseListOwner* owner_control_ = nullptr;
    bool show_product_ = true;
};

// Selects the row whose entry shows object_id, alone; false, with nothing
// selected, when no row shows it or it is -1.
bool SelectObjectRow(CColumnViewControl& list, int64_t object_id);
