#pragma once

#include "platform/ui/window.h"

namespace ui {

// A progress bar over a range (0 to 100 at first).
class ProgressBar : public Window {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;
    void SetRange(int32_t lower, int32_t upper);
    void GetRange(int32_t* lower, int32_t* upper) const;
    // The previous position.
    int32_t SetPos(int32_t position);
    int32_t GetPos() const;
    void SetStep(int32_t step) { step_ = step; }
    // Advances by the step, wrapping to the lower end past the upper.
    int32_t StepIt();
    // A busy bar: a block that keeps running along it, for work whose end
    // cannot be foretold; off, the bar shows its position in its range again.
    void SetMarquee(bool on);
    bool IsMarquee() const { return marquee_; }

private:
    int32_t step_ = 10;
    bool marquee_ = false;
    int32_t lower_ = 0;  // the range while the marquee runs
    int32_t upper_ = 100;
};

}  // namespace ui
