#pragma once

#include <cstdint>

#include "foundation/images/geometry.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/geometry.h"

class COffScreenDeviceContext;
class CWorkflowDiagram;

// What every entity of a workflow diagram has: its box on the screen and in
// the drawing (screen plus the scroll offsets, never negative), the special
// step flags, its name with its measured size, and the label box around the
// name.
class CWorkflowEditEntityBase {
public:
    static constexpr int32_t kStep = 0;
    static constexpr int32_t kTransition = 1;
    // Between a label's text and its box.
    static constexpr int32_t kLabelPadding = 5;

    CWorkflowEditEntityBase() = default;
    virtual ~CWorkflowEditEntityBase() = default;
    CWorkflowEditEntityBase(const CWorkflowEditEntityBase&) = delete;
    CWorkflowEditEntityBase& operator=(const CWorkflowEditEntityBase&) = delete;

    virtual int32_t GetKind() const { return kind_; }
    virtual void SetKind(int32_t kind) { kind_ = kind; }
    virtual const ui::Rect& GetScreenRect() const { return screen_rect_; }
    virtual void SetScreenRect(const ui::Rect& rect) { screen_rect_ = rect; }
    virtual const ui::Rect& GetDrawingRect() const { return drawing_rect_; }
    virtual void SetDrawingRect(const ui::Rect& rect) { drawing_rect_ = rect; }
    virtual const ui::Rect& GetLabelRect() const { return label_rect_; }
    virtual void SetLabelRect(const ui::Rect& rect) { label_rect_ = rect; }

    virtual bool IsEntryStep() const { return entry_; }
    virtual void SetEntryStep(bool on) { entry_ = on; }
    virtual bool IsDeferStep() const { return defer_; }
    virtual void SetDeferStep(bool on) { defer_ = on; }
    virtual bool IsTerminalStep() const { return terminal_; }
    virtual void SetTerminalStep(bool on) { terminal_ = on; }
    virtual bool IsResolveStep() const { return resolve_; }
    virtual void SetResolveStep(bool on) { resolve_ = on; }
    virtual bool IsInProgressStep() const { return in_progress_; }
    virtual void SetInProgressStep(bool on) { in_progress_ = on; }
    virtual bool IsHighlighted() const { return highlighted_; }
    virtual void SetHighlighted(bool on) { highlighted_ = on; }
    virtual bool IsDragging() const { return dragging_; }
    virtual void SetDragging(bool on) { dragging_ = on; }
    virtual bool IsPending() const { return pending_; }
    virtual void SetPending(bool on) { pending_ = on; }

    // Draws into the owner's off-screen buffer.
    virtual bool Draw() { return false; }
    virtual bool MoveTo(ui::Point point);
    // The screen rectangle holds the point (left and top inside, right and
    // bottom outside).
    virtual bool HitTest(ui::Point point) const;
    // Screen = drawing rectangle minus the scroll offsets.
    virtual bool UpdateScreenRect();
    // Drawing = screen rectangle plus the scroll offsets, moved right or down
    // so that it does not start before 0.
    virtual bool UpdateDrawingRect();
    // The label box around the measured name at (x, y), 5 pixels out.
    virtual bool PlaceLabelAt(int32_t x, int32_t y);
    virtual bool Detach() { return false; }
    // The screen rectangle as a box in the z = 0 plane; false when empty.
    virtual bool GetBoundingBox(CBrixBBox* box) const;
    virtual ui::Size GetTextExtent() const { return text_extent_; }
    // Trims the name and folds tabs, line breaks and runs of spaces into
    // single spaces.
    virtual bool NormaliseName();
    virtual bool ScrollIntoView();
    // Scrolls the point's 10 x 10 surrounding (drawing coordinates) into view.
    virtual bool ScrollPointIntoView(ui::Point point);
    virtual ui::Point ScreenToDrawing(ui::Point point) const;

    static CBrixString NormalisedText(const CBrixString& text);

    void SetName(const CBrixString& name) { name_ = name; }
    const CBrixString& GetName() const { return name_; }
    // The name's size in the owner's font; false without a name or owner.
    bool MeasureName();
    void SetOwner(CWorkflowDiagram* owner) { owner_ = owner; }
    CWorkflowDiagram* GetOwner() const { return owner_; }
    void SetRecordId(int64_t id) { record_id_ = id; }
    int64_t GetRecordId() const { return record_id_; }

protected:
    // The owner's off-screen buffer when it has a context to draw into;
    // null otherwise.
    COffScreenDeviceContext* GetDrawingBuffer() const;

    CWorkflowDiagram* owner_ = nullptr;
    int64_t record_id_ = -1;
    int32_t kind_ = kStep;
    ui::Rect screen_rect_;
    ui::Rect drawing_rect_;
    bool entry_ = false;
    bool defer_ = false;
    bool terminal_ = false;
    bool resolve_ = false;
    bool in_progress_ = false;
    bool highlighted_ = false;
    bool dragging_ = false;
    CBrixString name_;
    bool pending_ = false;
    ui::Size text_extent_;
    ui::Rect label_rect_;
};
