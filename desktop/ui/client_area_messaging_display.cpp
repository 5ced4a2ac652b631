/*
 * Lays out and paints a centred box of message lines over its parent. Refresh, which a subclass
 * extends, supplies the lines and their image places, and it runs at creation and at each change
 * of visibility. Painting goes through an off-screen buffer: LayoutContent measures the lines and
 * sets the content rectangle, then DrawMessage draws the box around it and DrawContent puts images
 * and text inside. All three need the buffer's device context, so outside OnPaint's create and
 * release of it they may do nothing. Layout and drawing step down the lines by the same amounts
 * and must be changed together.
 */
#include "desktop/ui/client_area_messaging_display.h"

#include <algorithm>

#include "desktop/ui/rounded_frame.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr int32_t kLineGap = 8;      // below every line, and again below the heading
constexpr int32_t kFrameMargin = 10;  // between the content and the box
constexpr int32_t kLineIndent = 10;   // of the lines after the heading
constexpr int32_t kTextAfterImage = 25;
constexpr int32_t kImageRaise = 3;
constexpr int32_t kRightMargin = 15;

// Grows rect to take in part; an empty rect becomes part.
void Include(ui::Rect& rect, const ui::Rect& part) {
    if (part.IsEmpty()) {
        return;
    }
    // An empty rectangle is replaced, not merged, because merging its zero corner would stretch
    // the result to the origin.
    if (rect.IsEmpty()) {
        rect = part;
        return;
    }
    rect = ui::Rect{std::min(rect.left, part.left), std::min(rect.top, part.top),
                    std::max(rect.right, part.right), std::max(rect.bottom, part.bottom)};
}

}  // namespace

CClientAreaMessagingDisplay::CClientAreaMessagingDisplay() { Reset(); }

CClientAreaMessagingDisplay::~CClientAreaMessagingDisplay() { RemoveAllImages(); }

void CClientAreaMessagingDisplay::Reset() {
    parent_ = nullptr;
    shown_ = true;
    if (IsWindow()) {
        Refresh();
        ShowWindow(ui::SW_SHOW);
        Invalidate();
    }
    lines_.clear();
    content_ = ui::Rect{};
    position_ = ui::Rect{};
    background_colour_ = ui::GetSysColor(ui::COLOR_WINDOW);
}

bool CClientAreaMessagingDisplay::Create(ui::Window* parent) {
    if (parent == nullptr) {
        return false;
    }
    parent_ = parent;
    // The lines are filled before the window exists, so its first paint already finds them.
    Refresh();
    const uint32_t style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN;
    // The window starts with an empty rectangle; FitToParent below gives it its size.
    if (!CreateEx(parent, kControlId, style, ui::Rect{}, CBrixString(""))) {
        return false;
    }
    LoadImages();
    // Deleting the old font first lets Create run again on the same object.
    message_font_.Delete();
    message_font_.Create(ui::LogFont{16, ui::FW_NORMAL, false, false, false, ui::DEFAULT_CHARSET,
                                     ui::CLEARTYPE_QUALITY, CBrixString("MS Shell Dlg")});
    FitToParent();
    return true;
}

bool CClientAreaMessagingDisplay::FitToParent() {
    if (!IsWindow() || parent_ == nullptr) {
        return false;
    }
    ui::Rect place = position_;
    if (place.IsEmpty()) {
        place = parent_->GetClientRect();
    }
    MoveWindow(place);
    Invalidate();
    RedrawWindow();
    return true;
}

void CClientAreaMessagingDisplay::SetVisible(bool shown) {
    shown_ = shown;
    if (IsWindow()) {
        // The lines are rebuilt on hiding as well as on showing, so lines added from outside
        // Refresh do not survive either.
        Refresh();
        ShowWindow(shown ? ui::SW_SHOW : ui::SW_HIDE);
        Invalidate();
    }
}

bool CClientAreaMessagingDisplay::Refresh() {
    lines_.clear();
    RemoveAllImages();
    return true;
}

bool CClientAreaMessagingDisplay::SetMessageById(int32_t string_id) {
    return SetMessage(ui::Resources::String(string_id));
}

bool CClientAreaMessagingDisplay::SetMessage(const CBrixString& text) {
    if (text.IsEmpty()) {
        return false;
    }
    // A line's index is its place among the accepted lines. A refused empty text takes no index,
    // so the indices given to AddImage must not count it.
    lines_.push_back(text);
    return true;
}

bool CClientAreaMessagingDisplay::AddImage(int32_t line_index, int32_t image_index) {
    if (HasImage(line_index)) {
        return false;
    }
    image_locations_[line_index] = CClientAreaMessagingDisplayImageLocationEntry{line_index, image_index};
    return true;
}

bool CClientAreaMessagingDisplay::HasImage(int32_t line_index) {
    return image_locations_.count(line_index) != 0;
}

int32_t CClientAreaMessagingDisplay::ImageOfLine(int32_t line_index) const {
    const auto found = image_locations_.find(line_index);
    return found != image_locations_.end() ? found->second.image_index : -1;
}

bool CClientAreaMessagingDisplay::LoadImages() { return false; }

int32_t CClientAreaMessagingDisplay::FirstLineTop(int32_t line_height) const {
    const int32_t n = static_cast<int32_t>(lines_.size());
    // The n gaps are the n - 1 between the lines and the extra one below the heading. Three lines
    // of 16 pixels in a client height of 200 start at (200 - 48 - 24) / 2 = 64.
    return (GetClientRect().Height() - n * line_height - n * kLineGap) / 2;
}

// Unites the rectangles of all lines, each centred in the client area, then moves the union to the
// middle. Text widths come from the font selected in the buffer, so the message font must be
// selected before the call.
void CClientAreaMessagingDisplay::LayoutContent() {
    ui::MemoryDC* dc = buffer_.HasDC() ? buffer_.GetDC() : nullptr;
    const int32_t n = static_cast<int32_t>(lines_.size());
    if (n == 0 || dc == nullptr) {
        return;
    }
    content_ = ui::Rect{};
    const ui::Rect client = GetClientRect();
    const int32_t width = client.Width();
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t i = 0; i < n; ++i) {
        const ui::Size extent = dc->GetTextExtent(lines_[i]);
        if (extent.cx < width) {
            x = (width - extent.cx) / 2;
        }
        if (i == 0) {
            y = FirstLineTop(extent.cy);
        }
        // The last line has no gap below it, which keeps the box from reaching lower than the text
        // needs.
        const int32_t gap = i < n - 1 ? kLineGap : 0;
        Include(content_, ui::Rect{x, y, x + extent.cx, y + extent.cy + gap});
        if (HasImage(i)) {
            // An image pushes its text 25 pixels to the right and is 20 pixels high, which can be
            // taller than the line, so the content grows by both.
            Include(content_, ui::Rect{x, y, x + extent.cx + kTextAfterImage, y + kImageWidth});
        }
        y += extent.cy + kLineGap + (i == 0 ? kLineGap : 0);
    }
    // The margin is added before centring, so the widened rectangle is what ends up in the middle.
    content_.right += kRightMargin;
    const int32_t dx = (width - content_.Width()) / 2 - content_.left;
    const int32_t dy = (client.Height() - content_.Height()) / 2 - content_.top;
    content_.Offset(dx, dy);
}

bool CClientAreaMessagingDisplay::DrawMessage() {
    ui::MemoryDC* dc = buffer_.HasDC() ? buffer_.GetDC() : nullptr;
    if (content_.IsEmpty() || dc == nullptr) {
        return false;
    }
    const ui::Rect frame = GetFrameRect();
    ui::Rect grown1 = frame;
    grown1.Inflate(1, 1);
    ui::Rect grown2 = frame;
    grown2.Inflate(2, 2);
    // The order matters: the larger shade fill goes first and the box fill covers its middle,
    // leaving a two-pixel rim. The outlines follow from the inside out, since a fill drawn later
    // would cover them.
    bool drawn = DrawRoundedFrame(dc, grown2, colours_.shade, true);
    drawn |= DrawRoundedFrame(dc, frame, colours_.fill, true);
    drawn |= DrawRoundedFrame(dc, frame, colours_.shade, false);
    drawn |= DrawRoundedFrame(dc, grown1, colours_.outline, false);
    drawn |= DrawRoundedFrame(dc, grown2, colours_.outer_outline, false);
    return drawn;
}

bool CClientAreaMessagingDisplay::DrawContent() {
    ui::MemoryDC* dc = buffer_.HasDC() ? buffer_.GetDC() : nullptr;
    const int32_t n = static_cast<int32_t>(lines_.size());
    if (n == 0 || dc == nullptr) {
        return false;
    }
    dc->SetBkMode(ui::TRANSPARENT);
    dc->SetTextColor(colours_.text);
    bool drawn = false;
    int32_t y = 0;
    for (int32_t i = 0; i < n; ++i) {
        const ui::Size extent = dc->GetTextExtent(lines_[i]);
        int32_t x = content_.left + kLineIndent;
        if (i == 0) {
            // The heading is centred in the content, not the client area: with content from 100 to
            // 315 and a heading 100 wide, x is 100 + 115 / 2 = 157. A heading too wide for the
            // content starts at its left edge.
            x = extent.cx < content_.Width() ? content_.left + (content_.Width() - extent.cx) / 2 : content_.left;
            y = FirstLineTop(extent.cy);
        }
        const int32_t image = ImageOfLine(i);
        if (image >= 0) {
            images_.Draw(*dc, image, ui::Point{x, y - kImageRaise});
            x += kTextAfterImage;
        }
        drawn |= dc->TextOut(x, y, lines_[i]);
        // The same step as in LayoutContent: with 16-pixel lines the second starts 32 below the
        // heading, and later ones follow every 24.
        y += extent.cy + kLineGap + (i == 0 ? kLineGap : 0);
    }
    return drawn;
}

ui::Rect CClientAreaMessagingDisplay::GetFrameRect() {
    ui::Rect frame = content_;
    // Without this test an empty content would grow into a 20-pixel box.
    if (!frame.IsEmpty()) {
        frame.Inflate(kFrameMargin, kFrameMargin);
    }
    return frame;
}

ui::Rect CClientAreaMessagingDisplay::GetContentRect() { return content_; }

void CClientAreaMessagingDisplay::SetContentRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    content_ = ui::Rect{left, top, right, bottom};
}

ui::Rect CClientAreaMessagingDisplay::GetPositionRect() { return position_; }

void CClientAreaMessagingDisplay::SetPositionRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    position_ = ui::Rect{left, top, right, bottom};
}

void CClientAreaMessagingDisplay::OnPaint(ui::DC& dc) {
    if (!IsWindow() || !shown_) {
        return;
    }
    buffer_.bound_window = this;
    buffer_.background_colour = background_colour_;
    if (!buffer_.Create()) {
        return;
    }
    buffer_.FillGradient(false);
    ui::MemoryDC* memory = buffer_.GetDC();
    // Selected before LayoutContent, which measures with it; the previous font goes back before
    // the buffer is released.
    const ui::Font previous = memory->SelectFont(message_font_);
    LayoutContent();
    DrawMessage();
    DrawContent();
    memory->SelectFont(previous);
    const ui::Rect client = GetClientRect();
    dc.BitBlt(0, 0, client.Width(), client.Height(), *memory, 0, 0);
    buffer_.Release();
}
