#pragma once

#include <cstdint>

#include "platform/ui/window.h"

// A thin bar between two panes that the user drags along one axis between
// a minimum and a maximum; it posts kMsgSplitterMoved (position, id) to its
// parent, which lays its panes out. It never moves the panes itself.
class CSplitterWindow : public ui::Window {
public:
    static constexpr int32_t kHorizontal = 0;  // moves up and down
    static constexpr int32_t kVertical = 1;    // moves left and right

    virtual bool Create(ui::Window* parent, int32_t id);
    virtual void NotifyParent();

    // Moves the bar; neither clamps nor notifies.
    void SetPosition(int32_t position);
    int32_t GetPosition() const { return position_; }
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    ui::Rect GetMargins() const { return ui::Rect{margin_left_, margin_top_, margin_right_, margin_bottom_}; }
    // Keeps the position within the limits (swapping inverted limits); true
    // when it changed.
    bool ClampPosition();
    bool GetRectInParent(ui::Rect* rect) const;

    int32_t orientation = kHorizontal;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // The cursor shown over the bar; none leaves the cursor as it is.
    bool has_drag_cursor = false;

    bool IsDragging() const { return dragging_; }

    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;

private:
    void Place();
    void ChooseCursor();

    ui::Window* parent_ = nullptr;
    int32_t margin_left_ = 0;
    int32_t margin_top_ = 0;
    int32_t margin_right_ = 0;
    int32_t margin_bottom_ = 0;
    int32_t id_ = 100;
    bool dragging_ = false;
    int32_t position_ = 0;
};

