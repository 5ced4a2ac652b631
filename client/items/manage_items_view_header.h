#pragma once

#include <QImage>
#include <cstdint>

#include "client/items/negate_filter_control.h"
#include "desktop/ui/client_view_header_panel.h"

class CManageItemsPanel;

// The filter header of the Manage Items panel: six titled groups whose
// controls are the panel's children. It hands every change of a date range
// or a chosen user, every flip of an equal / not equal toggle and every
// request to lay out or repaint to the panel, and keeps its last painted
// picture for the toggles, which show it behind their icons.
class CManageItemsViewHeader : public CClientViewHeaderPanel, public CNegateFilterHost {
public:
    // The header reaches this far beyond the panel's content on each side;
    // its arrows stay within the content, the groups between them.
    static constexpr int32_t kOverhang = 12;

    void SetOwner(CManageItemsPanel* owner) { owner_ = owner; }

    virtual void OnRelayoutRequest();
    virtual void OnRepaintRequest();
    virtual void OnNegateToggled(CNegateFilterControl* toggle);
    virtual void OnCreationRangeChanged(int64_t start, int64_t end, bool active);
    virtual void OnModifiedRangeChanged(int64_t start, int64_t end, bool active);
    virtual void OnCreationUserChosen(int64_t user_id);
    virtual void OnAssignedUserChosen(int64_t user_id);
    virtual void OnResolutionUserChosen(int64_t user_id);

    // ---- CNegateFilterHost ----
    ui::Window* GetHostWindow() override { return this; }
    const QImage* GetHostImage() override { return image_.isNull() ? nullptr : &image_; }
    void OnNegateToggleChanged(CNegateFilterControl* toggle) override { OnNegateToggled(toggle); }

    ui::Rect GetScrollLeftRect() const override;
    ui::Rect GetScrollRightRect() const override;
    ui::Rect GetGroupsRect() const override;
    void OnGroupsScrolled() override { OnRelayoutRequest(); }
    void OnDrawLabels(ui::DC& dc) override;
    void OnPaint(ui::DC& dc) override;

private:
    CManageItemsPanel* owner_ = nullptr;
    QImage image_;
};
