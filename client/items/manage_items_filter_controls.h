/*
 * Declares the filter controls as thin subclasses of shared ones, each holding a plain pointer to
 * the object that hears of its changes. The pointer starts null and is set after construction;
 * changes before that go nowhere. Two small bases carry the header pointer for the date ranges and
 * user selectors, while the other controls each keep a panel pointer.
 */
#pragma once

#include <cstdint>

#include "client/items/set_filter_controls.h"
#include "client/shell/date_range_control.h"
#include "client/shell/single_filter_controls.h"

// Only pointers are held here, so forward declarations are enough; the calls that need the full
// classes are in the .cpp file.
class CManageItemsPanel;
class CManageItemsViewHeader;

// The filter controls of the Manage Items header: each adds to its base
// only where its changes go. The date ranges and user selectors tell the
// header, the set selectors and the sprint tell the panel directly.

class CManageItemsDateRangeControlBase : public CDateRangeControl {
public:
    void SetHeader(CManageItemsViewHeader* header) { header_ = header; }

protected:
    // Not owned: the header must outlive the control, or be taken back with SetHeader(nullptr).
    CManageItemsViewHeader* header_ = nullptr;
};

class CManageItemsCreationDateRange : public CManageItemsDateRangeControlBase {
public:
    bool OnRangeChanged(int64_t start, int64_t end, bool active) override;
};

class CManageItemsModifiedDateRange : public CManageItemsDateRangeControlBase {
public:
    bool OnRangeChanged(int64_t start, int64_t end, bool active) override;
};

class CManageItemsUserFilterControlBase : public CUserFilterControl {
public:
    void SetHeader(CManageItemsViewHeader* header) { header_ = header; }

protected:
    CManageItemsViewHeader* header_ = nullptr;
};

class CManageItemsCreationUserFilter : public CManageItemsUserFilterControlBase {
public:
    void OnSelectionChanged(int64_t user_id) override;
};

class CManageItemsAssignedUserFilter : public CManageItemsUserFilterControlBase {
public:
    void OnSelectionChanged(int64_t user_id) override;
};

class CManageItemsResolutionUserFilter : public CManageItemsUserFilterControlBase {
public:
    void OnSelectionChanged(int64_t user_id) override;
};

// The one set selector whose change reaches the panel as OnProductSelectionChanged instead of the
// general OnFilterChanged.
class CManageItemsProductFilterControl : public CProductFilterControl {
public:
    void SetOwner(CManageItemsPanel* owner) { owner_ = owner; }
    void OnSelectionChanged() override;

private:
    // Not owned, and null until SetOwner is called.
    CManageItemsPanel* owner_ = nullptr;
};

class CManageItemsProductReleaseFilterControl : public CProductReleaseFilterControl {
public:
    void SetOwner(CManageItemsPanel* owner) { owner_ = owner; }
    void OnSelectionChanged() override;

private:
    CManageItemsPanel* owner_ = nullptr;
};

class CManageItemsStepFilterControl : public CStepFilterControl {
public:
    void SetOwner(CManageItemsPanel* owner) { owner_ = owner; }
    void OnSelectionChanged() override;

private:
    CManageItemsPanel* owner_ = nullptr;
};

class CManageItemsSprintFilterControl : public CSprintFilterControl {
public:
    void SetOwner(CManageItemsPanel* owner) { owner_ = owner; }
    void OnSelectionChanged(int64_t sprint_id) override;

private:
    CManageItemsPanel* owner_ = nullptr;
};
