#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_timer.h"
#include "platform/ui/window.h"

class CViewHeaderPanel;

// One titled group of filter controls in a view header panel. The panel
// shows, hides, enables and repaints the controls with their group; it does
// not own them.
class CViewHeaderPanelGroup {
public:
    // The band at the group's foot that holds its title.
    static constexpr int32_t kCaptionBandHeight = 21;

    CViewHeaderPanelGroup(CViewHeaderPanel* owner, int32_t stringId, int32_t width, const CBrixString& title)
        : owner_(owner), stringId_(stringId), width_(width), title_(title) {}
    virtual ~CViewHeaderPanelGroup() = default;

    bool AddControl(ui::Window* control);
    // Shown, or hidden. A group scrolled out of view disables its controls
    // and enables them again when it comes back; while the group stays in
    // view, the enabled state its owner gives a control is left alone.
    void ShowControls(bool show);
    void RefreshControls();
    void DrawGroup(ui::DC& dc);

    int32_t GetStringId() const { return stringId_; }
    int32_t GetWidth() const { return width_; }
    void SetWidth(int32_t width) { width_ = width; }
    const CBrixString& GetTitle() const { return title_; }
    const ui::Rect& GetRect() const { return rect_; }
    void SetRect(const ui::Rect& rect) { rect_ = rect; }
    bool IsShown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }
    // A group without its frame and title band: a stretch of the header its
    // owner draws into, which scrolls with the groups.
    void SetFramed(bool framed) { framed_ = framed; }
    const std::vector<ui::Window*>& GetControls() const { return controls_; }

private:
    CViewHeaderPanel* owner_;
    ui::Rect rect_;
    int32_t stringId_;
    int32_t width_;
    CBrixString title_;
    bool shown_ = true;
    bool framed_ = true;
    bool controls_shown_ = true;
    std::vector<ui::Window*> controls_;
};

// The strip above a list that holds a view's filter controls in titled
// groups from left to right, scrolled sideways by two arrows when they do
// not all fit. A tooltip shows over an arrow once the mouse has rested on
// it. The panel paints only in its paint events; the owner adds its labels
// through the OnDrawLabels hook.
class CViewHeaderPanel : public ui::Window {
public:
    static constexpr int32_t kDefaultId = 225;
    static constexpr uint32_t kHoverMessage = 1152;
    static constexpr int32_t kArrowWidth = 14;
    static constexpr int32_t kArrowHeight = 24;
    static constexpr int32_t kHoverPeriodMs = 500;
    // 100-ns units: the cursor must rest 1500 ms.
    static constexpr int64_t kHoverDelay = 1500LL * 10000LL;

    CViewHeaderPanel();
    ~CViewHeaderPanel() override;

    virtual bool CreatePanel(ui::Window* parent, int32_t id);
    bool AddGroup(int32_t stringId) { return AddGroupWithWidth(stringId, 0); }
    bool AddGroupWithWidth(int32_t stringId, int32_t width);
    CViewHeaderPanelGroup* FindGroup(int32_t stringId) const;
    int32_t GetGroupCount() const { return static_cast<int32_t>(groups_.size()); }
    CViewHeaderPanelGroup* GetGroupAt(int32_t index) const;

    virtual bool RefreshGroupControls();
    virtual bool UpdateScrollArrows(ui::DC& dc);
    virtual ui::Rect GetScrollLeftRect() const;
    virtual ui::Rect GetScrollRightRect() const;
    virtual ui::Rect GetGroupsRect() const;
    virtual bool LayoutGroups();
    // The width each group takes when all of them share the groups' area
    // evenly, the gaps between them left out.
    int32_t GetEvenGroupWidth() const;
    // The panel's width at which every group shows side by side at that
    // width.
    int32_t GetWidthForGroups(int32_t group_width) const;
    virtual bool FitHeightToControls();
    virtual bool CreateFonts();
    virtual bool ScrollBackToFill();
    virtual bool ApplyGroupVisibility();
    virtual void OnGroupsScrolled() {}
    virtual void OnArrowHotChanged() { Invalidate(); }
    virtual bool ResetHover();
    bool IsArrowHot() const { return leftHot_ || rightHot_; }
    // Fills the four arrow images (left, right, left hot, right hot).
    virtual bool LoadArrowImages() { return false; }
    void SetArrowImages(std::vector<QImage> images) { arrowImages_ = std::move(images); }
    // The owner's labels, drawn into the panel's buffer during its paint.
    virtual void OnDrawLabels(ui::DC&) {}
    // During OnDrawLabels only; false for an empty text.
    bool DrawLabel(ui::DC& dc, const CBrixString& text, int32_t y, int32_t x, ui::COLORREF colour);
    bool DrawStringIdLabel(ui::DC& dc, int32_t stringId, int32_t y, int32_t x, ui::COLORREF colour);
    // The width of a label as DrawLabel draws it, for owners that place their
    // controls beside their labels.
    int32_t GetLabelWidth(int32_t stringId) const;
    int32_t GetLabelWidth(const CBrixString& text) const;
    virtual bool ShowArrowTooltip(ui::Point* screen);

    // The tooltip over the arrows; a subclass may show it in a window of its
    // own.
    virtual bool ShowTooltip(const CBrixString& text, ui::Point screen);
    virtual void HideTooltip() { tooltipShown_ = false; }
    bool IsTooltipShown() const { return tooltipShown_; }
    const CBrixString& GetTooltipText() const { return tooltipText_; }

    // One tick of the hover timer: posts the hover message once the cursor
    // has rested 1500 ms.
    void OnHoverTimer();
    bool IsHoverTimerEnabled() const { return hoverTimer_.IsEnabled(); }

    void SetLeftTooltip(const CBrixString& text) { leftTooltip_ = text; }
    void SetRightTooltip(const CBrixString& text) { rightTooltip_ = text; }
    void SetHoverTooltips(bool on) { hoverTooltips_ = on; }
    void SetSelfPaint(bool on) { selfPaint_ = on; }
    int32_t GetFirstShownGroup() const { return firstShown_; }
    bool CanScrollLeft() const { return canScrollLeft_; }
    bool CanScrollRight() const { return canScrollRight_; }
    bool IsLeftArrowHot() const { return leftHot_; }
    bool IsRightArrowHot() const { return rightHot_; }

    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

protected:
    void RenderPanel(ui::DC& dc);
    void DrawVerticalGradient(ui::DC& dc, const ui::Rect& rect, ui::COLORREF top, ui::COLORREF bottom);
    void DrawBottomBorder(ui::DC& dc);
    void RestartHoverTracking();

private:
    // The font the labels are drawn in: the panel's, else the dialogs'.
    ui::Font GetLabelFont() const;

    ui::Window* parent_ = nullptr;
    int32_t id_ = kDefaultId;
    std::vector<std::unique_ptr<CViewHeaderPanelGroup>> groups_;
    bool selfPaint_ = true;
    ui::Font font_;
    int32_t firstShown_ = 0;
    bool canScrollLeft_ = false;
    bool canScrollRight_ = false;
    bool leftHot_ = false;
    bool rightHot_ = false;
    ui::UiTimer hoverTimer_;
    ui::Point hoverCursor_;
    int64_t hoverStart_ = 0;
    bool hoverTracking_ = false;
    CBrixString leftTooltip_;
    CBrixString rightTooltip_;
    bool hoverTooltips_ = false;
    ui::Point lastHoverPoint_;
    std::vector<QImage> arrowImages_;
    bool tooltipShown_ = false;
    CBrixString tooltipText_;
    ui::Point tooltipPoint_;
};
