#pragma once

#include <cstdint>

#include "client/items/negate_filter_control.h"
#include "client/items/set_filter_controls.h"
#include "client/shell/date_range_control.h"
#include "client/shell/single_filter_controls.h"
#include "desktop/ui/korvane_radio_button.h"

class CChartFilterControl;

// The row controls of the chart filter header: the item views' selectors,
// date ranges, check box and toggle, each telling the header of every
// change. The header sets itself as their owner before creating them.

// A row control of the header: the base control and the header it reports to.
template <class Control>
class CChartFilterRowControl : public Control {
public:
    void SetOwner(CChartFilterControl* owner) { owner_ = owner; }

protected:
    CChartFilterControl* owner_ = nullptr;
};

class CChartFilterDateRange : public CChartFilterRowControl<CDateRangeControl> {
public:
    bool OnRangeChanged(int64_t start, int64_t end, bool active) override;
};
class CChartFilterCreationDateRange : public CChartFilterDateRange {};
class CChartFilterModifiedDateRange : public CChartFilterDateRange {};

class CChartFilterProductFilterControl : public CChartFilterRowControl<CProductFilterControl> {
public:
    void OnSelectionChanged() override;
};

class CChartFilterProductReleaseFilterControl
    : public CChartFilterRowControl<CProductReleaseFilterControl> {
public:
    void OnSelectionChanged() override;
};

class CChartFilterStepFilterControl : public CChartFilterRowControl<CStepFilterControl> {
public:
    void OnSelectionChanged() override;
};

class CChartFilterUserFilterControlBase : public CChartFilterRowControl<CUserFilterControl> {
public:
    void OnSelectionChanged(int64_t user_id) override;
};
class CChartFilterCreationUserFilter : public CChartFilterUserFilterControlBase {};
class CChartFilterAssignedUserFilter : public CChartFilterUserFilterControlBase {};
class CChartFilterResolutionUserFilter : public CChartFilterUserFilterControlBase {};

class CChartFilterSprintFilterControl : public CChartFilterRowControl<CSprintFilterControl> {
public:
    void OnSelectionChanged(int64_t sprint_id) override;
};

// The Show Trend Line box.
class CChartFilterRadioButton : public CChartFilterRowControl<CKorvaneRadioButton> {
public:
    void OnCheckChanged() override;
};

// An equal / not equal toggle; the header is its host (background picture)
// and hears each flip through OnNegateToggled.
class CChartFilterNegateControl : public CChartFilterRowControl<CNegateFilterControl> {
public:
    void NotifyOwner() override;
};
