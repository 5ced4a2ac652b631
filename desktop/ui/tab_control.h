#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/dc.h"
#include "platform/ui/window.h"

class CTabControl;

// One tab: a caption and the page window shown while the tab is selected.
class CTabControlTab {
public:
    void Reset();
    void SetCaption(const CBrixString& caption) { caption_ = caption; }
    const CBrixString& GetCaption() const { return caption_; }
    // Shows or hides the page window with the flag.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }
    ui::Window* GetWindow() const { return window_; }
    void SetWindow(ui::Window* window) { window_ = window; }
    int32_t GetId() const { return id_; }
    CTabControl* GetOwner() const { return owner_; }
    const ui::Rect& GetRect() const { return rect_; }

    // Places the tab at x (advanced past it) on the strip.
    void Layout(int32_t& x, int32_t top);
    void Draw(ui::DC& dc);

private:
    friend class CTabControl;

    CTabControl* owner_ = nullptr;
    CBrixString caption_;
    ui::Window* window_ = nullptr;
    int32_t id_ = 0;
    bool visible_ = false;
    ui::Rect rect_;
};

// An owner-drawn tab strip over a page area; each tab's page window shows
// while that tab is selected.
class CTabControl : public ui::Window {
public:
    static constexpr int32_t kControlId = 275;
    static constexpr int32_t kStripHeight = 29;
    static constexpr int32_t kInnerMargin = 12;

    CTabControl();
    ~CTabControl() override;

    bool CreateDefault(ui::Window* parent, const ui::Rect& rect);

    int32_t GetTabCount() const { return static_cast<int32_t>(order_.size()); }
    virtual bool AddTab(ui::Window* page, const CBrixString& caption, int32_t id);
    virtual bool AttachTabWindow(CTabControlTab* tab, int32_t id);
    virtual bool RemoveTab(int32_t id);
    virtual bool RemoveAllTabs();
    ui::Window* GetTabValue(int32_t id) const;
    CTabControlTab* FindTab(int32_t id) const;
    CTabControlTab* GetFirstTab();
    CTabControlTab* GetNextTab();
    void EndTabIteration() { iteration_ = -1; }
    // 0 when no tab has the window.
    int32_t FindTabIdByWindow(const ui::Window* window) const;
    virtual bool SelectTab(int32_t id);
    ui::Window* GetCurrentTabWindow() const;
    CTabControlTab* GetCurrentTab() const { return current_; }
    void SetCurrentTab(CTabControlTab* tab) { current_ = tab; }
    virtual void OnTabSelected(CTabControlTab*) {}
    CTabControlTab* HitTestTab(ui::Point point) const;
    void HideAllPages();
    CBrixString GetTabCaption(int32_t id) const;
    // Orders the tabs by caption (numbers inside by value) and renumbers
    // them 0, 1, 2 ...; false for fewer than two tabs.
    virtual bool SortTabsByCaption();
    virtual bool Relayout() { return LayoutTabs(); }
    virtual void AdjustBodyRect(ui::Rect& rect) const;
    virtual void LayoutTabRects();
    virtual bool LayoutTabs();
    virtual void PositionPages();

    static constexpr ui::COLORREF GetActiveTabColour() { return ui::RGB(233, 236, 243); }
    static constexpr ui::COLORREF GetInactiveTabColour() { return ui::RGB(236, 238, 244); }

    void SetPageMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetInsetMode(bool on) { insetMode_ = on; }
    void SetFlatMode(bool on) { flatMode_ = on; }
    void SetSquareMode(bool on) { squareMode_ = on; }
    bool HasBorder() const { return border_; }
    void SetBorder(bool border) { border_ = border; }
    const ui::Rect& GetStripRect() const { return stripRect_; }
    const ui::Rect& GetPageRect() const { return pageRect_; }
    // The caption's size in the control's font; false without a window.
    bool GetTextExtent(const CBrixString& text, ui::Size& size) const;

    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    // The strip is a stop in the Tab order: with the keyboard it frames the
    // current tab's caption, and Left, Right, Home and End choose a tab.
    void OnSetFocus(ui::Window* oldFocus) override;
    void OnKillFocus(ui::Window* newFocus) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    // Ctrl+PageDown and the like: the next tab, round from the last, with
    // the keyboard on the strip.
    bool ShowAdjacentPage(bool forward) override;
    // Each tab's caption where it is drawn, the current one selected.
    std::vector<ui::ShownPart> GetShownParts() const override;

protected:
    ui::Rect GetInnerRect() const;
    void DrawLine(ui::DC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ui::COLORREF colour);
    void DrawBody(ui::DC& dc);
    void DrawTabs(ui::DC& dc);
    // Shows the tab at the place in the strip's order, pages hidden first.
    void ShowTabAt(int32_t index);
    int32_t GetCurrentIndex() const;

private:
    std::map<int32_t, std::unique_ptr<CTabControlTab>> tabs_;
    // Ids in insertion order.
    std::vector<int32_t> order_;
    CTabControlTab* current_ = nullptr;
    ui::Rect stripRect_;
    ui::Rect pageRect_;
    int32_t marginLeft_ = 0;
    int32_t marginTop_ = 0;
    int32_t marginRight_ = 0;
    int32_t marginBottom_ = 0;
    bool rebuilding_ = false;
    bool insetMode_ = true;
    bool flatMode_ = false;
    bool squareMode_ = false;
    bool border_ = true;
    int32_t iteration_ = -1;
};
