#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/ui/tooltip_window.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/geometry.h"
#include "platform/ui/ui_timer.h"

namespace ui {
class Window;
}

// The hover tooltip of a filter selector: after a mouse move over the
// control a timer watches the cursor; once it has rested at one screen point
// for 1.5 seconds the control is sent message 1152 with that point, and the
// control's handler shows the text in a tooltip 20 pixels below the cursor.
// The next move to another point hides it, and so does the pointer's
// leaving the control or another window's coming in front (the timer keeps
// watching while the tooltip shows). Timer, cursor and clock are all
// read on the GUI thread (the layer's timer), so the tracking needs no lock.
class CSelectorHover {
public:
    static constexpr uint32_t kHoverMessage = 1152;
    static constexpr int32_t kPeriodMs = 500;
    static constexpr int64_t kRestMs = 1500;
    static constexpr int32_t kBelowCursor = 20;
    static constexpr int32_t kLineLength = 60;

    // text gives what the tooltip shows at the moment it shows.
    CSelectorHover(ui::Window* control, std::function<CBrixString()> text);
    ~CSelectorHover();
    CSelectorHover(const CSelectorHover&) = delete;
    CSelectorHover& operator=(const CSelectorHover&) = delete;

    // The control's mouse move at a client point.
    void OnMouseMove(ui::Point point);
    // One tick: tracks the cursor and posts the hover message after a rest.
    void OnTick();
    // Message 1152 with the packed screen point: shows the tooltip unless it
    // shows already, the control's window is not the active one (a dialog is
    // in front) or the point lies outside the control.
    void OnHoverMessage(int64_t packed_point);
    // Hides the tooltip and stops the timer.
    void Stop();

    // Tests shorten the period.
    void SetPeriod(int32_t milliseconds) { timer_.SetInterval(milliseconds); }
    bool IsTimerEnabled() const { return timer_.IsEnabled(); }
    // The cursor is being watched for a rest.
    bool IsTracking() const { return tracking_; }
    bool IsShown() const { return tooltip_ != nullptr && tooltip_->IsShown(); }
    // Null until the tooltip first shows.
    CTooltipWindow* GetTooltip() const { return tooltip_.get(); }

private:
    void StopTracking();
    // Whether the screen point lies on the control while its window is the
    // active one.
    bool IsOverActiveControl(ui::Point screen) const;
    bool Show(ui::Point screen);

    ui::Window* control_;
    std::function<CBrixString()> text_;
    std::unique_ptr<CTooltipWindow> tooltip_;
    ui::UiTimer timer_;
    bool tracking_ = false;
    ui::Point tracked_;
    int64_t tracking_start_ = 0;
    ui::Point last_hover_point_;
};
