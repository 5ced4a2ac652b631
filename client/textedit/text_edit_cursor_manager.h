#pragma once

#include <QImage>
#include <cstdint>

#include "platform/ui/colour.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"
#include "platform/ui/ui_timer.h"

class CTextEditControl;

// The caret of a rich text edit control: its position (display line and
// character index), a one-pixel line that blinks, and a copy of the painted
// window it is erased from. The blink runs on a timer of the GUI thread,
// since widgets are painted only there; each blink repaints the caret's
// rectangle alone, from the copy.
//
// After a move the caret stays shown for a while before it blinks again;
// it fades in and out in ten grey steps.
class CTextEditCursorManager {
public:
    static constexpr int32_t kBlinkPeriodMs = 500;
    static constexpr int32_t kHoldMs = 1000;
    static constexpr int32_t kFadeSteps = 10;
    static constexpr int32_t kFadeStepMs = 15;

    CTextEditCursorManager();
    ~CTextEditCursorManager();
    CTextEditCursorManager(const CTextEditCursorManager&) = delete;
    CTextEditCursorManager& operator=(const CTextEditCursorManager&) = delete;

    // No control, hidden, not held, at (0, 0), blinking allowed.
    void Reset();
    void SetControl(CTextEditControl* control) { control_ = control; }
    CTextEditControl* GetControl() const { return control_; }
    // Starts or stops the blink timer (the control starts it when created).
    void EnableTimer(bool enable);
    // Tests shorten the periods.
    void SetPeriods(int32_t blink_ms, int32_t fade_step_ms);

    // Hiding a drawn caret erases it.
    void ShowCaret(bool show);
    bool IsActive() const { return active_; }
    bool IsDrawn() const { return drawn_; }
    bool IsHeld() const { return hold_; }
    // False only when only_if_shown is asked and the caret is hidden.
    bool GetCaretPosition(int32_t* line, int32_t* index, bool only_if_shown) const;
    // Negative values become 0; the caret rectangle follows.
    bool SetCaretPosition(int32_t line, int32_t index);
    // As SetCaretPosition, then the caret is drawn at once and held.
    bool MoveCaret(int32_t line, int32_t index);
    bool UpdateCaretRect();
    ui::Rect GetCaretRect() const { return caret_rect_; }
    void CopyFrom(const CTextEditCursorManager& other);

    // The control hands over every finished paint; the blink erases the
    // caret from this copy.
    void SaveBackground(const QImage& painted);
    // Something changed that the copy does not show.
    void InvalidateBackground() { caret_only_ = false; }
    // Called by the control's paint: true when only the caret changed since
    // the copy was made, so the copy stands for a full paint.
    bool CanPaintFromBackground(const ui::Size& client) const;
    const QImage& GetBackground() const { return background_; }
    // Draws the caret line in its present grey when it is on the screen.
    void PaintCaret(ui::DC& dc);

    // One blink tick: nothing while the document is busy or the caret held.
    void OnTimer();
    // Fades a drawn caret out, a hidden one in.
    void Blink();

private:
    void StartFade(bool appear);
    void FadeStep();
    void RepaintCaret();
    bool IsDocumentBusy() const;

    CTextEditControl* control_ = nullptr;
    bool active_ = false;
    bool drawn_ = false;
    bool hold_ = false;
    bool blink_enabled_ = true;
    int32_t line_ = 0;
    int32_t index_ = 0;
    int64_t move_time_ = 0;
    ui::Rect caret_rect_;
    ui::Rect painted_rect_;
    QImage background_;
    bool caret_only_ = false;
    ui::COLORREF colour_ = 0;
    bool appearing_ = true;
    int32_t fade_step_ = kFadeSteps;
    int32_t fade_step_ms_ = kFadeStepMs;
    ui::UiTimer timer_;
    ui::UiTimer fade_timer_;
};
