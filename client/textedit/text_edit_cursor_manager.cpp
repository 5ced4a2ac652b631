/*
 * Blinks a text caret by fading it through greys instead of switching it on and off. A periodic
 * tick flips the target state and starts a fade, and a second timer steps the colour and
 * invalidates a small rectangle of the control. The control's paint then draws the caret over a
 * saved copy of the finished document, so a blink need not lay out or draw text. Moving the caret
 * cancels the fade and holds it solid black for a while. Position, rectangle and drawn state are
 * shared by both timers and the paint.
 */
#include "client/textedit/text_edit_cursor_manager.h"

#include <algorithm>

#include "client/textedit/text_edit_control.h"
#include "foundation/time/file_time.h"

namespace {

constexpr int64_t kFileTimeUnitsPerMs = 10000;
constexpr int32_t kFirstAppearingGrey = 200;
constexpr int32_t kGreyStep = 20;

// Repeats one level in all three colour bytes: 200 (0xC8) becomes 0xC8C8C8.
ui::COLORREF Grey(int32_t g) { return static_cast<ui::COLORREF>(g) * 0x010101u; }

}  // namespace

CTextEditCursorManager::CTextEditCursorManager() {
    timer_.SetInterval(kBlinkPeriodMs);
    timer_.SetCallback([this] { OnTimer(); });
    fade_timer_.SetInterval(kFadeStepMs);
    fade_timer_.SetCallback([this] { FadeStep(); });
    Reset();
}

CTextEditCursorManager::~CTextEditCursorManager() {
    // Both callbacks capture this, so the timers stop before the members they use go away.
    fade_timer_.Enable(false);
    timer_.Enable(false);
}

void CTextEditCursorManager::Reset() {
    // The erase comes before control_ is cleared, because RepaintCaret does nothing without a
    // control.
    if (drawn_) {
        drawn_ = false;
        RepaintCaret();
    }
    fade_timer_.Enable(false);
    fade_step_ = kFadeSteps;
    control_ = nullptr;
    active_ = hold_ = false;
    blink_enabled_ = true;
    move_time_ = GetCurrentFileTime();
    line_ = index_ = 0;
    colour_ = 0;
    UpdateCaretRect();
}

void CTextEditCursorManager::EnableTimer(bool enable) { timer_.Enable(enable); }

void CTextEditCursorManager::SetPeriods(int32_t blink_ms, int32_t fade_step_ms) {
    timer_.SetInterval(blink_ms);
    fade_step_ms_ = fade_step_ms;
    fade_timer_.SetInterval(fade_step_ms);
}

void CTextEditCursorManager::ShowCaret(bool show) {
    // Hiding takes effect at once, without a fade. Showing only sets active_, and a later tick
    // fades the caret in.
    if (!show && drawn_) {
        drawn_ = false;
        hold_ = false;
        fade_timer_.Enable(false);
        fade_step_ = kFadeSteps;
        RepaintCaret();
    }
    active_ = show;
}

bool CTextEditCursorManager::GetCaretPosition(int32_t* line, int32_t* index,
                                              bool only_if_shown) const {
    if (only_if_shown && !active_) {
        return false;
    }
    *line = line_;
    *index = index_;
    return true;
}

bool CTextEditCursorManager::SetCaretPosition(int32_t line, int32_t index) {
    // Negative values become 0; there is no upper check here. Nothing is repainted, which is why
    // MoveCaret does that around this call.
    line_ = std::max(line, 0);
    index_ = std::max(index, 0);
    UpdateCaretRect();
    return true;
}

bool CTextEditCursorManager::MoveCaret(int32_t line, int32_t index) {
    // Erases at the old place first, while caret_rect_ still describes it.
    if (drawn_) {
        drawn_ = false;
        RepaintCaret();
    }
    SetCaretPosition(line, index);
    hold_ = true;
    move_time_ = GetCurrentFileTime();
    fade_timer_.Enable(false);
    fade_step_ = kFadeSteps;
    colour_ = 0;
    drawn_ = active_;
    RepaintCaret();
    return true;
}

bool CTextEditCursorManager::UpdateCaretRect() {
    // The rectangle stays empty when there is no control or the position has no height, and
    // PaintCaret then draws nothing.
    caret_rect_ = ui::Rect{};
    if (control_ == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(control_->GetDocumentLock());
    const ui::Rect box = control_->GetCaretRectangle(line_, index_);
    if (box.Height() <= 0) {
        return false;
    }
    caret_rect_ = ui::Rect{box.left, box.top, box.left + 1, box.bottom};
    return true;
}

void CTextEditCursorManager::CopyFrom(const CTextEditCursorManager& other) {
    control_ = other.control_;
    ShowCaret(other.active_);
    drawn_ = other.drawn_;
    blink_enabled_ = other.blink_enabled_;
    move_time_ = other.move_time_;
    hold_ = other.hold_;
    line_ = other.line_;
    index_ = other.index_;
    UpdateCaretRect();
}

void CTextEditCursorManager::SaveBackground(const QImage& painted) {
    // A deep copy, so later drawing into the caller's image leaves it unchanged.
    background_ = painted.copy();
    caret_only_ = false;
    UpdateCaretRect();
}

bool CTextEditCursorManager::CanPaintFromBackground(const ui::Size& client) const {
    // The size test forces a full paint after a resize, when the copy no longer fits the client
    // area.
    return caret_only_ && !background_.isNull() && background_.width() == client.cx &&
           background_.height() == client.cy;
}

void CTextEditCursorManager::PaintCaret(ui::DC& dc) {
    caret_only_ = false;  // the next paint makes a new copy unless a blink asks again
    // drawn_ is already false while a caret fades out, so the running fade must also count as a
    // reason to draw.
    const bool fading = fade_step_ > 0 && fade_step_ <= kFadeSteps && fade_timer_.IsEnabled();
    if ((!drawn_ && !fading) || caret_rect_.IsEmpty()) {
        painted_rect_ = ui::Rect{};
        return;
    }
    // With left 40 and right 41 the integer division gives 40, the left edge.
    const int32_t x = (caret_rect_.left + caret_rect_.right) / 2;
    const ui::Pen pen = dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, colour_});
    dc.MoveTo(x, caret_rect_.top);
    dc.LineTo(x, caret_rect_.bottom);
    dc.SelectPen(pen);
    painted_rect_ = caret_rect_;
}

bool CTextEditCursorManager::IsDocumentBusy() const {
    if (control_ == nullptr) {
        // Counting a missing control as busy keeps OnTimer from dereferencing null.
        return true;
    }
    CBrixLock& lock = control_->GetDocumentLock();
    if (!lock.TryLock()) {
        return true;
    }
    lock.Unlock();
    return false;
}

void CTextEditCursorManager::OnTimer() {
    if (IsDocumentBusy()) {
        return;  // a tick that finds the document in use is skipped
    }
    std::lock_guard<CBrixLock> hold(control_->GetDocumentLock());
    if (!blink_enabled_ || control_->IsCursorOverScrollBars()) {
        return;
    }
    const int64_t now = GetCurrentFileTime();
    // Intervals are compared in 100 ns units. If the clock was set back, now lies before
    // move_time_ and the hold ends instead of lasting until the clock catches up.
    if (hold_ && now >= move_time_ && now - move_time_ < kHoldMs * kFileTimeUnitsPerMs) {
        return;
    }
    hold_ = false;
    if (active_) {
        Blink();
    }
}

void CTextEditCursorManager::Blink() {
    if (!drawn_ || hold_) {
        if (blink_enabled_) {
            drawn_ = true;
            StartFade(true);
        }
    } else {
        drawn_ = false;
        StartFade(false);
    }
}

void CTextEditCursorManager::StartFade(bool appear) {
    appearing_ = appear;
    fade_step_ = 0;
    fade_timer_.Enable(true);  // the first step comes at once
}

void CTextEditCursorManager::FadeStep() {
    if (fade_step_ >= kFadeSteps) {
        // The end of the fade: an appearing caret keeps its last grey, a
        // disappearing one is erased.
        fade_timer_.Enable(false);
        RepaintCaret();
        return;
    }
    // Step 3 gives 200 - 60 = 140 when appearing, and 60 when disappearing.
    const int32_t g = appearing_ ? kFirstAppearingGrey - kGreyStep * fade_step_
                                 : kGreyStep * fade_step_;
    colour_ = Grey(g);
    ++fade_step_;
    RepaintCaret();
}

void CTextEditCursorManager::RepaintCaret() {
    if (control_ == nullptr || !control_->IsWindow()) {
        return;
    }
    caret_only_ = true;
    // Joins the place last painted with the current one, so a moved caret leaves no trace behind.
    ui::Rect dirty = painted_rect_.IsEmpty() ? caret_rect_ : painted_rect_;
    if (!caret_rect_.IsEmpty()) {
        dirty = ui::Rect{std::min(dirty.left, caret_rect_.left), std::min(dirty.top, caret_rect_.top),
                         std::max(dirty.right, caret_rect_.right),
                         std::max(dirty.bottom, caret_rect_.bottom)};
    }
    if (!dirty.IsEmpty()) {
        control_->InvalidateRect(dirty);
    }
}
