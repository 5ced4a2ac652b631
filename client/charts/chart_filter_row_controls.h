#pragma once

#include <cstdint>

#include "client/items/negate_filter_control.h"
#include "client/items/set_filter_controls.h"
#include "client/items/single_filter_controls.h"
#include "client/shell/date_range_control.h"
#include "client/ui/korvane_radio_button.h"

class CChartFilterControl;

// The row controls of the chart filter header: the item views' selectors,
// date ranges, check box and toggle, each telling the header of every
// change. The header sets itself as their owner before creating them.

class CChartFilterDateRange : public CDateRangeControl {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }
    bool OnRangeChanged(int64_t start, int64_t end, bool active) override;

private:
    CChartFilterControl* owner_ = nullptr;
};
class CChartFilterCreationDateRange : public CChartFilterDateRange {};
class CChartFilterModifiedDateRange : public CChartFilterDateRange {};

class CChartFilterProductFilterControl : public CProductFilterControl {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }
    void OnSelectionChanged() override;

private:
    CChartFilterControl* owner_ = nullptr;
};

class CChartFilterProductReleaseFilterControl : public CProductReleaseFilterControl {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }
    void OnSelectionChanged() override;

private:
    CChartFilterControl* owner_ = nullptr;
};

class CChartFilterStepFilterControl : public CStepFilterControl {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }
    void OnSelectionChanged() override;

private:
    CChartFilterControl* owner_ = nullptr;
};

class CChartFilterUserFilterControlBase : public CUserFilterControl {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }
    void OnSelectionChanged(int64_t user_id) override;

private:
    CChartFilterControl* owner_ = nullptr;
};
class CChartFilterCreationUserFilter : public CChartFilterUserFilterControlBase {};
class CChartFilterAssignedUserFilter : public CChartFilterUserFilterControlBase {};
class CChartFilterResolutionUserFilter : public CChartFilterUserFilterControlBase {};

class CChartFilterSprintFilterControl : public CSprintFilterControl {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }
    void OnSelectionChanged(int64_t sprint_id) override;

private:
    CChartFilterControl* owner_ = nullptr;
};

// The Show Trend Line box.
class CChartFilterRadioButton : public CKorvaneRadioButton {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }
    void OnCheckChanged() override;

private:
    CChartFilterControl* owner_ = nullptr;
};

// An equal / not equal toggle; the header is its host (background picture)
// and hears each flip through OnNegateToggled.
class CChartFilterNegateControl : public CNegateFilterControl {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }
    void NotifyOwner() override;

private:
    CChartFilterControl* owner_ = nullptr;
};
