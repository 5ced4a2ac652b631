#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "client/planning/view_sprint_card.h"
#include "desktop/ui/client_native_display_control.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/image_list.h"
#include "platform/ui/scroll_bar.h"

class CClientDataItem;
class CClientDataSprintDefinition;
class CMainFrame;
class CPDFInterface;
class CViewSprintPanel;
namespace platform {
class PdfContent;
class PdfPage;
}  // namespace platform

// The sprint board: one card per item of the panel's sprint, laid out in
// the sprint's order (priority view) or in a completed and a not-completed
// group (completion view). In the priority view a user with full rights
// drags a card between two others; the new order goes to the server at
// once. The board works the selected card's item (edit, transition, assign,
// remove) and publishes itself to PDF.
//
// Cards lie in board coordinates: the board's client area is the board
// area, cards start 12 pixels inside it, 255 apart sideways and 220 down.
class CViewSprintControl : public CClientNativeDisplayControl {
public:
    enum ViewMode : int32_t { kPriorityView = 0, kCompletionView = 1 };
    static constexpr int32_t kMargin = 12;
    static constexpr int32_t kColumnStep = 255;
    static constexpr int32_t kRowStep = 220;
    // A row takes another card while x + this fits the width.
    static constexpr int32_t kCardReach = 267;
    static constexpr int32_t kGroupTop = 37;
    static constexpr int32_t kGroupGap = 24;
    static constexpr int32_t kCaptionHeight = 24;
    static constexpr int32_t kScrollBarWidth = 30;
    static constexpr int32_t kScrollStep = 50;
    static constexpr int32_t kWheelStep = 70;
    static constexpr int32_t kDragScrollStep = 15;
    static constexpr ui::COLORREF kRuleColour = ui::RGB(116, 118, 126);

    CViewSprintControl();
    ~CViewSprintControl() override;

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    void SetPanel(CViewSprintPanel* panel) { panel_ = panel; }
    CViewSprintPanel* GetPanel() const { return panel_; }
    // The panel's sprint; null until one is chosen.
    CClientDataSprintDefinition* GetSprint() const;

    bool Create(ui::Window* parent, int32_t id) override;
    bool LayoutInParent() override { return false; }

    // ---- Cards ----
    bool LoadCards();
    bool RebuildDisplayList();
    bool RemoveCard(CViewSprintControlDisplayEntry* card);
    CViewSprintControlDisplayEntry* GetSelectedCard() const;
    void DeselectAll();
    // The card's completed, resolved and deferred flags from the panel.
    void UpdateCardFlags(CViewSprintControlDisplayEntry& card);
    const std::vector<CViewSprintControlDisplayEntry*>& GetDisplayList() const { return display_; }
    CViewSprintControlDisplayEntry* FindCard(int64_t item_id) const;
    int32_t GetCardCount() const { return static_cast<int32_t>(display_.size()); }
    // The first card in display order whose drawing rectangle holds the point.
    CViewSprintControlDisplayEntry* CardAt(ui::Point point) const;
    int32_t DisplayIndexOf(const CViewSprintControlDisplayEntry* card) const;
    // Completed cards after the others in the stored order; true when any
    // order changed (and was sent).
    bool NormaliseOrder();
    // Request 309 with the cards' orders in display order.
    bool SaveItemOrder();
    int32_t GetRightsLevel() const { return rights_level_; }
    void LoadProductRights();
    bool CanReorder() const;

    // ---- Layout and scrolling ----
    ui::Rect GetBoardArea() const;
    void Relayout(bool reset_scroll);
    bool LayoutPriorityView();
    bool LayoutCompletionView();
    void GetMaxCardExtent(int32_t* right, int32_t* bottom) const;
    void EnsureSelectedVisible();
    void RefreshStatistics();
    int32_t GetViewMode() const { return view_mode_; }
    int32_t GetScrollPosition() const { return scroll_pos_; }
    int32_t GetScrollMaximum() const { return scroll_max_; }
    ui::ScrollBar& GetScrollBar() { return scroll_bar_; }
    void SetScrollPosition(int32_t position);

    // ---- Drawing ----
    // Draws a card into dc at its drawing rectangle; false without an item.
    bool DrawCard(ui::DC& dc, CViewSprintControlDisplayEntry& card);
    void DrawCards(ui::DC& dc);
    // The next line of text that fits the width in dc's font; the rest is
    // left in remaining. A word wider than the width comes one character a
    // line.
    static CBrixString WrapLine(ui::DC& dc, CBrixString& remaining, int32_t width);
    // The same with the text measured by measure, in the width's unit.
    static CBrixString WrapLine(CBrixString& remaining, double width,
                                const std::function<double(const QString&)>& measure);
    // A card's number, then its type, priority, assignee, step and hours
    // lines (empty where the name is unknown).
    CBrixString GetCardNumber(const CClientDataItem& item) const;
    std::vector<CBrixString> GetCardLines(const CClientDataItem& item) const;
    // The horizontal span of the group's cards among these; false when none
    // is of the group.
    static bool GetGroupSpan(const std::vector<CViewSprintControlDisplayEntry*>& cards,
                             bool completed_group, int32_t* left, int32_t* right);
    const ui::ImageList& GetCardImages() const { return card_images_; }

    // ---- Dragging ----
    bool IsDragging() const { return dragging_; }
    CViewSprintControlDisplayEntry* GetDraggedCard() const { return dragged_; }
    CViewSprintControlDisplayEntry* GetDropTarget() const { return drop_target_; }
    void CancelDrag();

    // ---- Commands ----
    bool CanEditSelectedItem() const;
    void OnEditItem();
    void OnTransitionItem();
    void OnAssignUser();
    void OnRemoveItem();
    void OnPriorityView() { SetViewMode(kPriorityView); }
    void OnCompletionView() { SetViewMode(kCompletionView); }
    void OnPublishToPDF();
    // Whether the command of the board is enabled; in_menu: the context
    // menu's rule, which never greys the two views.
    bool IsCommandEnabled(int32_t command, bool in_menu) const;
    void ShowContextMenu(ui::Point client_point);

    // ---- Publishing (view_sprint_pdf.cpp) ----
    // Writes every card wholly inside (0, 0, board width, height) of the
    // board onto the page as text and lines, the slice's top left at
    // (left, top) points and scale points a pixel; counts and marks them
    // drawn.
    int32_t WriteSlice(CPDFInterface& pdf, platform::PdfContent* content, int32_t width,
                       int32_t height, double left, double top, double scale);
    // Moves the drawing rectangles so the topmost card not yet drawn starts
    // at the top of the slice (below the captions in the completion view).
    void ShiftCardsToTop();
    bool WriteSummaryBlock(CPDFInterface& pdf, platform::PdfContent* content, double* y);
    // Writes the document; false when it could not be started, a page
    // failed, no card could be drawn or it could not be ended.
    bool WritePdf(const CBrixString& path);

    // ---- Handlers ----
    // The cards in view, each by its item's summary.
    std::vector<ui::ShownPart> GetShownParts() const override;
    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;
    void OnVScroll(int32_t code, int32_t position, ui::Window* bar) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

private:
    // One card on a page, placed as WriteSlice places the slice.
    bool WriteCard(CPDFInterface& pdf, platform::PdfContent* content,
                   const CViewSprintControlDisplayEntry& card, double left, double top,
                   double scale);
    void DeleteCards();
    bool AddCard(CClientDataItem* item);
    void SetViewMode(int32_t mode);
    void UpdateScrollRange();
    // The width the layouts fill: the board area's less a shown scroll bar;
    // 0 when there is nothing to lay out.
    int32_t GetLayoutWidth() const;
    void PlaceScrollBar();
    void MarkDropTarget(CViewSprintControlDisplayEntry* card, ui::Point point);
    void ClearDropFlags();
    void DropDraggedCard();
    void EndDrag();
    // The completion view's group captions at y, each centred over its
    // group's cards among these (all on the screen, a slice's on a page).
    void DrawGroupCaptions(ui::DC& dc, int32_t y,
                           const std::vector<CViewSprintControlDisplayEntry*>& cards);
    // After a command changed the card's item: flags, layout from the top,
    // statistics.
    void FinishItemCommand(CViewSprintControlDisplayEntry* card);
    void ShowItemMessage(int32_t string_id, int64_t item_number);
    // The selected card an item command works on: null without a frame, a
    // panel, a connection or a selected item, or (refetch) when request 179
    // could not read the item again; the commands then end silently.
    CViewSprintControlDisplayEntry* GetCommandCard(bool refetch);
    // Request 209; moved when the item went into a new step (its step id
    // then set). The request's result.
    int32_t SendTransition(CClientDataItem& item, int64_t transition, bool* moved);
    void SetCardStepName(CClientDataItem& item);

    CMainFrame* frame_ = nullptr;
    CViewSprintPanel* panel_ = nullptr;
    // Item id -> card, in the item map's order.
    std::vector<std::unique_ptr<CViewSprintControlDisplayEntry>> cards_;
    // Loading, layout, painting, reordering and publishing nest.
    mutable std::recursive_mutex lock_;
    ui::ImageList card_images_;
    ui::ImageList marker_images_;
    int32_t view_mode_ = kPriorityView;
    ui::ScrollBar scroll_bar_;
    int32_t scroll_pos_ = 0;
    int32_t scroll_max_ = 0;
    bool captured_ = false;
    bool dragging_ = false;
    bool button_down_ = false;
    CViewSprintControlDisplayEntry* dragged_ = nullptr;
    CViewSprintControlDisplayEntry* drop_target_ = nullptr;
    ui::Point drag_point_;
    int32_t rights_level_ = 3;
    bool in_context_menu_ = false;
    std::vector<CViewSprintControlDisplayEntry*> display_;
};
