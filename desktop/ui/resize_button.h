#pragma once

#include <cstdint>

#include "platform/ui/colour.h"
#include "platform/ui/window.h"

// The 12 x 12 size grip in the bottom-right corner of a resizable dialog:
// six embossed dots; a drag posts grow-by requests (kMsgGrowBy, dx and dy)
// to the dialog, which resizes itself and puts the grip back in its corner.
class CResizeButton : public ui::Window {
public:
    static constexpr int32_t kSize = 12;

    virtual bool Create(ui::Window* parent, int32_t id);
    // Posts kMsgGrowBy with the last change to the parent.
    virtual void NotifyDrag();

    // Puts the grip in the bottom-right corner of the rectangle (the
    // dialog's client rectangle); false without a window or parent.
    bool SetPlacementRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    bool IsDragging() const { return dragging_; }
    ui::Point GetReferencePoint() const { return reference_; }
    ui::Size GetLastChange() const { return last_change_; }

    void OnPaint(ui::DC& dc) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    // Mouse messages the dialog forwards by number.
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    void ChooseCursor();
    void DrawDots(ui::DC& dc, int32_t offset, ui::COLORREF colour) const;

    ui::Window* parent_ = nullptr;
    ui::Rect placement_;
    int32_t id_ = 100;
    bool dragging_ = false;
    ui::Size last_change_;
    ui::COLORREF background_ = ui::GetSysColor(ui::COLOR_BTNFACE);
    ui::COLORREF shadow_ = ui::RGB(184, 180, 163);
    ui::COLORREF highlight_ = ui::RGB(255, 255, 255);
    ui::Point reference_;
};

// Whether a point in the window's client coordinates lies in the window.
bool PointInWindow(const ui::Window* window, ui::Point point);

