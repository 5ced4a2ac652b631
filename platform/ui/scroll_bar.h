#pragma once

#include "platform/ui/window.h"

namespace ui {

// A scroll bar (SBS_HORZ or SBS_VERT). The user's actions go to the parent's
// OnHScroll / OnVScroll with the scroll codes; the bar itself moves only
// while its thumb is dragged, as the parent sets its position.
class ScrollBar : public Window {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;
    void SetScrollRange(int32_t minimum, int32_t maximum);
    void GetScrollRange(int32_t* minimum, int32_t* maximum) const;
    // The page: the thumb's size; the highest position is maximum - page + 1.
    void SetPageSize(int32_t page);
    int32_t GetPageSize() const { return page_; }
    // The previous position.
    int32_t SetScrollPos(int32_t position);
    int32_t GetScrollPos() const;
    bool IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }

private:
    void Apply();
    void Report(int32_t code, int32_t position);

    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t page_ = 0;
};

}  // namespace ui
