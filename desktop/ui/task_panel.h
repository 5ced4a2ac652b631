#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/ui/task_panel_container_seams.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/ui_timer.h"
#include "platform/ui/window.h"

class CTaskPanelBase;
class CTaskPanelGroup;
class CTaskPanelControlContainer;

// One command of a task panel group: an image and a text.
class CTaskPanelItem {
public:
    virtual ~CTaskPanelItem() = default;
    bool Draw(ui::DC& dc, int32_t x, int32_t y);

    CTaskPanelGroup* group = nullptr;
    CBrixString text;
    ui::Rect rect;
    bool selected = false;
    bool hot = false;
    bool enabled = true;
    bool visible = true;
    int32_t height = 20;
    int32_t image = -1;
    int32_t command = 0;
};

// A titled group of items, with optional nested sub-groups.
class CTaskPanelGroup {
public:
    CTaskPanelGroup(CTaskPanelBase* panel, CTaskPanelGroup* parent, const CBrixString& title, int32_t headerHeight)
        : panel_(panel), parent_(parent), title_(title), headerHeight_(headerHeight) {}
    virtual ~CTaskPanelGroup() = default;

    virtual bool DrawHeader(ui::DC& dc, int32_t x, int32_t y);
    virtual bool Draw(ui::DC& dc, int32_t x, int32_t y);
    virtual void DrawConnector(ui::DC& dc, const CTaskPanelGroup& sub);

    // The existing item when the group has one of that command; null for
    // an empty text.
    CTaskPanelItem* AddItem(const CBrixString& text, int32_t command, int32_t image);
    CTaskPanelItem* AddItemByStringId(int32_t command, int32_t image);
    CTaskPanelGroup* AddSubGroup(const CBrixString& title);
    CTaskPanelGroup* AddSubGroupByStringId(int32_t stringId);
    void SetExpanded(bool expanded, bool recursive);
    CTaskPanelItem* FindSelectedItem(bool recursive) const;
    int32_t GetContentHeight() const;
    int32_t GetDepth() const;
    void RemoveAllItems() { items_.clear(); }
    void RemoveAllSubGroups() { subGroups_.clear(); }

    const CBrixString& GetTitle() const { return title_; }
    bool IsExpanded() const { return expanded_; }
    void SetExpandedFlag(bool on) { expanded_ = on; }
    bool IsActive() const { return active_; }
    void SetActive(bool on) { active_ = on; }
    int32_t GetHeaderHeight() const { return headerHeight_; }
    const ui::Rect& GetHeaderRect() const { return headerRect_; }
    const ui::Rect& GetExtentRect() const { return extentRect_; }
    CTaskPanelGroup* GetParent() const { return parent_; }
    CTaskPanelBase* GetPanel() const { return panel_; }
    const std::vector<std::unique_ptr<CTaskPanelItem>>& GetItems() const { return items_; }
    const std::vector<std::unique_ptr<CTaskPanelGroup>>& GetSubGroups() const { return subGroups_; }
    CTaskPanelItem* FindItem(int32_t command) const;

private:
    friend class CTaskPanelBase;

    CTaskPanelBase* panel_;
    CTaskPanelGroup* parent_;
    CBrixString title_;
    ui::Rect headerRect_;
    ui::Rect extentRect_;
    std::vector<std::unique_ptr<CTaskPanelGroup>> subGroups_;
    std::vector<std::unique_ptr<CTaskPanelItem>> items_;
    bool expanded_ = true;
    bool active_ = false;
    int32_t headerHeight_;
};

// The navigation panel on the left of the main window: titled groups of
// command items, expanded and collapsed with a short animation, scrolled
// by a bar that widens the container's strip while it shows. A click on an
// item fires its command (OnItemCommand); the chosen item stays selected.
// With the keyboard, Up and Down move a focus rectangle over the group
// headers and the enabled items shown, and Enter does what a click there
// does.
class CTaskPanelBase : public ui::Window, public CTaskPanelNavigation {
public:
    static constexpr int32_t kScrollBarId = 394;
    static constexpr int32_t kScrollBarWidth = 17;
    static constexpr int32_t kAnimationPeriodMs = 30;

    CTaskPanelBase();
    ~CTaskPanelBase() override;

    void SetContainer(CTaskPanelControlContainer* container) { container_ = container; }
    CTaskPanelControlContainer* GetContainer() const { return container_; }

    virtual bool Create(ui::Window* parent, int32_t id);
    virtual bool BuildGroups() { return false; }
    virtual bool OnItemCommand(int32_t) { return false; }
    virtual void ShowContextMenu() {}

    bool FitToDisplayArea() override { return false; }
    bool OnMouseWheel(int32_t delta) override;
    bool SelectItem(int32_t command) override;
    bool ClearSelectedItem() override;
    bool SetItemEnabled(int32_t groupKey, int32_t command, bool enabled) override;

    CTaskPanelGroup* AddGroup(const CBrixString& title);
    CTaskPanelGroup* AddGroupByStringId(int32_t stringId);
    bool AddItem(CTaskPanelGroup* group, int32_t command, int32_t image);
    CTaskPanelGroup* FindGroup(uint64_t key) const;
    CTaskPanelGroup* FindGroupByTitle(const CBrixString& title) const;
    int32_t GetGroupCount() const { return static_cast<int32_t>(groups_.size()); }
    CTaskPanelGroup* GetGroupAt(int32_t index) const;
    bool RemoveAllGroups();
    CTaskPanelItem* FindItem(int32_t command) const;
    CTaskPanelItem* HitTestItem(ui::Point point) const;
    CTaskPanelGroup* HitTestGroupHeader(ui::Point point) const;
    bool ClearSelection();
    virtual bool ExpandAll();
    virtual bool CollapseAll();
    virtual bool ExpandGroup(CTaskPanelGroup* group);
    virtual bool CollapseGroup(CTaskPanelGroup* group);
    virtual bool AnimateGroupStep(CTaskPanelGroup* group, bool expanding, int32_t remaining);
    // One tick of the animation timer, on this thread.
    void OnAnimationTimer();
    void SetAnimationPeriod(int32_t ms) { animationTimer_.SetInterval(ms); }
    bool IsAnimating() const { return animationTimer_.IsEnabled(); }
    void SetAnimate(bool on) { animate_ = on; }

    void Recalc();
    void UpdateScrollBar();
    int32_t GetAvailableWidth() const;
    int32_t GetContentHeight() const { return contentHeight_; }
    int32_t GetScrollPosition() const { return scrollPosition_; }
    ui::ScrollBar& GetScrollBar() { return scrollBar_; }
    bool IsScrollBarShown() const { return scrollBarShown_; }
    bool Redraw();

    CTaskPanelItem* GetSelectedItem() const { return selectedItem_; }
    CTaskPanelItem* GetHotItem() const { return hotItem_; }
    // Item images (20 pixels) and the two 9-pixel group glyphs.
    void SetItemImages(std::vector<QImage> images) { itemImages_ = std::move(images); }
    void SetGroupGlyphs(std::vector<QImage> glyphs) { glyphs_ = std::move(glyphs); }
    const std::vector<QImage>& GetGroupGlyphs() const { return glyphs_; }
    bool DrawItemImage(ui::DC& dc, int32_t x, int32_t y, int32_t index);
    ui::Font MakeFont(bool bold, bool underline) const;

    int32_t GetImageHeight() const { return imageHeight_; }
    int32_t GetImageWidth() const { return imageWidth_; }
    int32_t GetMargin() const { return margin_; }
    int32_t GetGroupSpacing() const { return groupSpacing_; }
    int32_t GetFirstItemGap() const { return firstItemGap_; }
    int32_t GetItemGap() const { return itemGap_; }
    int32_t GetItemIndent() const { return itemIndent_; }
    ui::COLORREF itemTextColour = ui::RGB(0, 0, 0);
    ui::COLORREF selectedItemTextColour = ui::RGB(0, 0, 0);
    ui::COLORREF hotItemTextColour = ui::RGB(0, 0, 200);
    ui::COLORREF disabledItemTextColour = ui::RGB(172, 168, 153);
    ui::COLORREF backgroundColour = ui::RGB(255, 255, 255);
    bool boldSelected = true;
    bool underlineHot = true;

    void OnPaint(ui::DC& dc) override;
    void OnNcPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    // Shift+F10 and the Menu key: the right click's menu, under the
    // keyboard's place.
    void OnContextMenuKey() override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnSetFocus(ui::Window* old_focus) override;
    void OnKillFocus(ui::Window* new_focus) override;
    // The group headers and the items of open groups, where they are drawn.
    std::vector<ui::ShownPart> GetShownParts() const override;
    void OnVScroll(int32_t code, int32_t position, ui::Window* bar) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;

private:
    // A place the panel shows: a group's header (item null) or an item.
    struct Place {
        CTaskPanelGroup* group = nullptr;
        CTaskPanelItem* item = nullptr;
        bool operator==(const Place&) const = default;
    };
    // The headers and the items of open groups, top to bottom.
    std::vector<Place> ShownPlaces() const;
    // Where the keyboard stands among the places it may go: the caret's
    // place, else the selected item, else the first.
    size_t CaretIndex(const std::vector<Place>& places) const;
    ui::Rect PlaceRect(const Place& place) const;
    // A click's or Enter's work: an item runs its command, a header opens
    // or closes its group. True when the command ran.
    bool ChooseItem(CTaskPanelItem* item);
    void ToggleGroup(CTaskPanelGroup* group);
    void ScrollIntoView(const ui::Rect& rect);
    bool LayoutAndDraw(ui::DC& dc);
    void MeasureContent();
    void PlaceScrollBar();
    int32_t GetScrollMax() const;

    CTaskPanelControlContainer* container_ = nullptr;
    std::vector<std::unique_ptr<CTaskPanelGroup>> groups_;
    int32_t imageWidth_ = 20;
    int32_t imageHeight_ = 20;
    int32_t margin_ = 5;
    int32_t groupSpacing_ = 15;
    int32_t firstItemGap_ = 8;
    int32_t itemGap_ = 4;
    int32_t itemIndent_ = 5;
    int32_t fontHeight_ = 12;
    std::vector<QImage> itemImages_;
    std::vector<QImage> glyphs_;
    bool pressed_ = false;
    bool animate_ = true;
    ui::UiTimer animationTimer_;
    CTaskPanelGroup* animationGroup_ = nullptr;
    int32_t animationSteps_ = 0;
    bool animationExpanding_ = true;
    CTaskPanelItem* selectedItem_ = nullptr;
    CTaskPanelItem* hotItem_ = nullptr;
    // The keyboard's place; only compared with the places shown, as the
    // groups it names may have gone.
    Place caret_;
    ui::ScrollBar scrollBar_;
    bool scrollBarShown_ = false;
    int32_t contentHeight_ = 0;
    int32_t scrollPosition_ = 0;
    int32_t baseWidth_ = 0;
};
