/*
 * Gives a self-drawn child window its painting, font, tool bar and Tab handling. Create makes the
 * window with an empty rectangle and a default font; its size then comes from the parent, through
 * FitToParent or the watch set up by the first paint. A paint creates the off-screen buffer, draws
 * into it, copies it out and releases it, and the erase, font and measuring methods check whether
 * that buffer currently has a context. Child controls are held by handles that do not own them, in
 * the order Tab visits them. A shown tool bar takes its height off the top of the content
 * rectangle.
 */
#include "desktop/ui/native_display_control.h"

#include <algorithm>

#include "desktop/ui/ui_utilities.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/resources.h"

namespace {

constexpr uint32_t kControlStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS |
                                   ui::WS_CLIPCHILDREN | ui::WS_TABSTOP;
constexpr uint32_t kStaticEdgeBit = 0x1000;

// The keys that open a drop-down list open a self-drawn field's picker.
bool OpensPicker(const ui::KeyMessage& key) {
    if (key.IsControl() || key.IsShift()) return false;
    // With Alt held only Down counts, so Alt+F4 and Alt+Space keep their usual window meaning.
    if (key.IsAlt()) return key.key == ui::VK_DOWN;
    return key.key == ui::VK_SPACE || key.key == ui::VK_F4;
}

int64_t KeyOf(const ui::Window* window) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(window->GetWidget()));
}

}  // namespace

CNativeDisplayControl::CNativeDisplayControl() {
    SetToolBar(nullptr);
    SetBorder(true);
}

CNativeDisplayControl::~CNativeDisplayControl() {
    // The children live on: the map never owned them.
    children_.clear();
    // The tool bar is a child window of this control, so it goes while its parent window still
    // exists.
    own_tool_bar_.reset();
    DestroyWindow();
    buffer_.Release();
}

void CNativeDisplayControl::OnPaint(ui::DC& dc) {
    if (!IsWindow()) {
        return;
    }
    // Laying out here would move windows, and paint them again, from inside
    // a paint: the control follows its parent's size changes instead.
    if (parent_ != nullptr && !parent_watch_.IsWatching()) {
        parent_watch_.Watch(parent_, [this] { LayoutInParent(); });
    }
    const ui::Rect content = GetPaintRect();
    buffer_.bound_window = this;
    buffer_.background_colour = GetBackgroundColour();
    if (buffer_.Create()) {
        buffer_.FillGradient(false);
        // The buffer's first row lands at content.top, which leaves a tool bar untouched: with a
        // 28-pixel bar in a client area 200 high, 172 rows are copied from row 28 down.
        dc.BitBlt(0, content.top, content.Width(), content.Height(), *buffer_.GetDC(), 0, 0);
    }
    buffer_.Release();
}

void CNativeDisplayControl::OnNcPaint(ui::DC& dc) {
    if (!IsWindow()) {
        return;
    }
    const ui::Rect window = GetWindowRect();
    // The frame is drawn in window coordinates, so the screen rectangle is rebased to start at (0,
    // 0).
    const ui::Rect frame{0, 0, window.Width(), window.Height()};
    // border_ decides first. The bottom-line style has no effect without it, and the white frame
    // is drawn only while the border is off.
    if (border_ && bottom_line_) {
        DrawBottomLineBorder(&dc, frame, kFrameColour);
    } else if (border_) {
        DrawWindowBorder(&dc, frame, kFrameColour, 1);
    } else if (white_frame_) {
        DrawWindowBorder(&dc, frame, ui::RGB(255, 255, 255), 1);
    }
}

int64_t CNativeDisplayControl::OnKickIdle(uint64_t, int64_t) {
    // A bar handed over through SetToolBar alone gets no updates here; CreateCommandBars must have
    // run as well.
    if (has_command_bars_ && tool_bar_ != nullptr) {
        tool_bar_->SetCommandTarget(this);
        tool_bar_->UpdateCommands();
    }
    return 0;
}

const ui::Font* CNativeDisplayControl::OnGetFont() const {
    return control_font_.IsNull() ? nullptr : &control_font_;
}

void CNativeDisplayControl::OnClose() { ui::Window::OnClose(); }

bool CNativeDisplayControl::Redraw() { return IsWindow() && RedrawWindow(); }

bool CNativeDisplayControl::Create(ui::Window* parent, int32_t id) {
    if (parent == nullptr) {
        return false;
    }
    // Stored before the window is made, so parent_ stays set even when CreateEx fails.
    parent_ = parent;
    const uint32_t style = kControlStyle | (HasBorder() ? ui::WS_BORDER : 0);
    if (!CreateEx(parent, id, style, ui::Rect{})) {
        return false;
    }
    // This replaces the control font, so a font chosen before Create does not last; set one
    // afterwards.
    CreateDefaultFont();
    buffer_.bound_window = this;
    return true;
}

bool CNativeDisplayControl::CreateDefault(ui::Window* parent) {
    return Create(parent, kDefaultControlId);
}

bool CNativeDisplayControl::SetStaticEdge() {
    return IsWindow() && ModifyStyle(0, kStaticEdgeBit);
}

bool CNativeDisplayControl::FitToParent() {
    if (parent_ == nullptr || !parent_->IsWindow() || !IsWindow()) {
        return false;
    }
    // The move comes first because the tool bar takes its width from the new client rectangle.
    MoveWindow(parent_->GetClientRect(), true);
    RepositionControlBars();
    return true;
}

bool CNativeDisplayControl::RepaintIfVisible() {
    if (!IsWindow() || !IsWindowVisible()) {
        return false;
    }
    Invalidate(true);
    UpdateWindow();
    return true;
}

ui::COLORREF CNativeDisplayControl::GetBackgroundColour() { return ui::RGB(255, 255, 255); }

ui::Rect CNativeDisplayControl::GetContentRect() {
    ui::Rect content = GetClientRect();
    if (HasShownToolBar()) {
        ui::Rect bar = tool_bar_->GetWindowRect();
        ScreenToClient(bar);
        if (!bar.IsEmpty()) {
            // Only the bar's height counts, not where it stands: a 28-pixel bar moves the top from
            // 0 to 28.
            content.top += bar.Height();
        }
    }
    return content;
}

void CNativeDisplayControl::GetInnerRect(ui::Rect& rect) {
    const ui::Rect content = GetContentRect();
    rect.left = content.left + 12;
    rect.right = content.right - 12;
}

ui::Rect CNativeDisplayControl::GetPaintRect() { return GetContentRect(); }

COptions* CNativeDisplayControl::GetOptions() {
    return owner_frame_ != nullptr ? owner_frame_->GetOptions() : nullptr;
}

bool CNativeDisplayControl::CreateCommandBars() {
    // A new host replaces the old one, and with it its tool bar.
    if (own_tool_bar_) {
        // Only a pointer to the owned bar is cleared, as it would dangle after the reset; a bar
        // set from outside stays in use.
        if (tool_bar_ == own_tool_bar_.get()) tool_bar_ = nullptr;
        own_tool_bar_.reset();
    }
    has_command_bars_ = true;
    return true;
}

bool CNativeDisplayControl::EraseAroundChild(ui::Window* child) {
    // The buffer has a context only between its Create and Release, so this works only during a
    // buffered draw.
    if (!IsWindow() || child == nullptr || !child->IsWindow() || !buffer_.HasDC()) {
        return false;
    }
    const ui::Rect content = GetContentRect();
    ui::Rect around = child->GetWindowRect();
    ScreenToClient(around);
    ui::MemoryDC* dc = buffer_.GetDC();
    const ui::COLORREF colour = GetBackgroundColour();
    // Rectangle outlines with the pen and fills with the brush; giving both the background colour
    // keeps the bands from showing edges.
    const ui::Pen pen = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    const ui::Brush brush = dc->SelectBrush(ui::Brush::Solid(colour));
    bool painted = false;
    // The bands overlap at the corners, which does no harm in a single colour. For content 200 by
    // 100 and a child at (50, 20, 150, 80), they are the top 20 rows, the left 50 columns, the
    // right 50 columns and the bottom 20 rows.
    const ui::Rect bands[] = {
        {content.left, content.top, content.right, around.top},
        {content.left, content.top, around.left, content.bottom},
        {around.right, content.top, content.right, content.bottom},
        {content.left, around.bottom, content.right, content.bottom},
    };
    for (const ui::Rect& band : bands) {
        if (!band.IsEmpty()) {
            // Rectangle stands before the || so that it runs for each band; the other way round,
            // the first success would skip the rest.
            painted = dc->Rectangle(band) || painted;
        }
    }
    dc->SelectPen(pen);
    dc->SelectBrush(brush);
    return painted;
}

void CNativeDisplayControl::PaintFieldBuffered(ui::DC& dc, const std::function<void()>& draw) {
    if (!IsWindow()) {
        return;
    }
    COffScreenDeviceContext* buffer = GetOffScreenDC();
    buffer->bound_window = this;
    // From now on focus changes repaint the control, since the focus frame drawn below depends on
    // them.
    paints_field_ = true;
    buffer->background_colour = IsWindowEnabled() ? GetBackgroundColour() : kDisabledFieldColour;
    if (buffer->Create() && buffer->FillGradient(false)) {
        BeginBufferedDraw();
        draw();
        const ui::Rect client = GetClientRect();
        if (HasFocus()) {
            // Drawn after the callback, so the frame lies on top of the field's content, one pixel
            // inside the client edge.
            buffer->GetDC()->DrawFocusRect(ui::Rect{1, 1, client.right - 1, client.bottom - 1});
        }
        dc.BitBlt(0, 0, client.Width(), client.Height(), *buffer->GetDC(), 0, 0);
    }
    buffer->Release();
}

bool CNativeDisplayControl::BeginBufferedDraw() {
    // Puts back a font still noted from an earlier draw. Without this, a second call in the same
    // buffer would note the control font itself as the one to restore.
    SelectControlFont();
    if (!buffer_.HasDC()) {
        return false;
    }
    ui::MemoryDC* dc = buffer_.GetDC();
    if (!control_font_.IsNull()) {
        replaced_font_ = dc->SelectFont(control_font_);
    }
    dc->SetBkMode(ui::TRANSPARENT);
    return true;
}

bool CNativeDisplayControl::SelectControlFont() {
    // The noted font is used up by one restore, so a second call returns false and changes
    // nothing.
    if (!buffer_.HasDC() || !replaced_font_) {
        return false;
    }
    buffer_.GetDC()->SelectFont(*replaced_font_);
    replaced_font_.reset();
    return true;
}

bool CNativeDisplayControl::SetFontFace(const CBrixString& face, int32_t height) {
    if (face.IsEmpty()) {
        return false;
    }
    ui::LogFont description;
    description.face = face;
    description.height = height;
    description.weight = ui::FW_NORMAL;
    description.charset = ui::DEFAULT_CHARSET;
    description.quality = ui::CLEARTYPE_QUALITY;
    ui::Font font;
    // The font is built in a local first, so a failure leaves the control font as it was.
    if (!font.Create(description)) {
        return false;
    }
    control_font_ = font;
    SetFont(control_font_);
    return true;
}

bool CNativeDisplayControl::SetFontFrom(const ui::Font* font) {
    if (font == nullptr || font->IsNull()) {
        return false;
    }
    // Going through SetFontHeight with the font's own height also gives the copy ClearType
    // quality.
    return SetFontHeight(font, font->GetLogFont().height);
}

bool CNativeDisplayControl::SetFontHeight(const ui::Font* font, int32_t height) {
    if (font == nullptr || font->IsNull()) {
        return false;
    }
    // The description is copied and the new font finished before control_font_ changes, so the
    // argument may be the control font itself, as OnGetFont returns it.
    ui::LogFont description = font->GetLogFont();
    description.height = height;
    description.quality = ui::CLEARTYPE_QUALITY;
    ui::Font made;
    if (!made.Create(description)) {
        return false;
    }
    control_font_ = made;
    SetFont(control_font_);
    return true;
}

bool CNativeDisplayControl::CreateDefaultFont() {
    return SetFontFace(CBrixString("MS Shell Dlg"), 14);
}

bool CNativeDisplayControl::GetTextExtent(const CBrixString& text, ui::Size* size) {
    if (size == nullptr) {
        return false;
    }
    // During a paint the running buffer is measured as it stands, with whatever font is selected;
    // creating it anew here would disturb that paint.
    if (buffer_.HasDC()) {
        *size = buffer_.GetDC()->GetTextExtent(text);
        return true;
    }
    buffer_.bound_window = this;
    if (!buffer_.Create()) {
        // Without a window there is nothing to measure in; the control font
        // measures the same.
        if (control_font_.IsNull()) return false;
        ui::MemoryDC scratch(1, 1);
        scratch.SelectFont(control_font_);
        *size = scratch.GetTextExtent(text);
        return true;
    }
    BeginBufferedDraw();
    *size = buffer_.GetDC()->GetTextExtent(text);
    // Must come before Release: once the context is gone, SelectControlFont does nothing and the
    // noted font would stay behind.
    SelectControlFont();
    buffer_.Release();
    return true;
}

bool CNativeDisplayControl::AddChildControl(ui::Window* child) {
    if (child == nullptr) {
        return false;
    }
    const int64_t key = KeyOf(child);
    for (const ChildEntry& entry : children_) {
        // The handle is compared, not the stored key. An entry whose window is gone fails to lock
        // and is passed over, so the new child is appended.
        const auto anchor = entry.window.lock();
        if (anchor && anchor->window == child) {
            return true;  // already in its place in the Tab order
        }
    }
    children_.push_back(ChildEntry{key, child->GetHandle()});
    return true;
}

bool CNativeDisplayControl::RemoveChildControl(ui::Window* child) {
    if (child == nullptr || children_.empty()) {
        return false;
    }
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        const auto anchor = it->window.lock();
        if (anchor && anchor->window == child) {
            children_.erase(it);
            return true;
        }
    }
    return false;
}

bool CNativeDisplayControl::RemoveAllChildControls() {
    if (children_.empty()) {
        return false;
    }
    children_.clear();
    return true;
}

void CNativeDisplayControl::PruneChildren() {
    // The test is the exact opposite of the one in GetChildControls, so after pruning both hold
    // the same windows in the same order.
    std::erase_if(children_, [](const ChildEntry& entry) {
        const auto anchor = entry.window.lock();
        return !anchor || anchor->window == nullptr || !anchor->window->IsWindow();
    });
}

std::vector<ui::Window*> CNativeDisplayControl::GetChildControls() const {
    // The list holds plain pointers, good only while the children exist; use it at once and do not
    // keep it.
    std::vector<ui::Window*> live;
    for (const ChildEntry& entry : children_) {
        const auto anchor = entry.window.lock();
        if (anchor && anchor->window != nullptr && anchor->window->IsWindow()) {
            live.push_back(anchor->window);
        }
    }
    return live;
}

namespace {

// A hidden child (the grid behind a box that stands in its place) cannot
// take the keyboard any more than a greyed one.
bool TakesTab(const ui::Window& window) { return window.IsWindowEnabled() && window.IsWindowVisible(); }

}  // namespace

ui::Window* CNativeDisplayControl::GetNextTabControl(ui::Window* from, bool backwards) {
    // Destroyed children cannot take the focus: they leave the order.
    PruneChildren();
    if (children_.empty()) {
        return nullptr;
    }
    if (from == nullptr) {
        from = ui::Window::GetFocus();
        if (from == nullptr) {
            return nullptr;
        }
    }
    const std::vector<ui::Window*> order = GetChildControls();
    const auto n = static_cast<int32_t>(order.size());
    int32_t i = -1;
    for (int32_t k = 0; k < n; ++k) {
        if (order[static_cast<size_t>(k)] == from) {
            i = k;
            break;
        }
    }
    // A window that is not a direct entry in the order has no next control; PreTranslateKey then
    // lets the Tab key go on to others.
    if (i < 0) {
        return nullptr;
    }
    auto at = [&order](int32_t k) { return order[static_cast<size_t>(k)]; };
    ui::Window* candidate = nullptr;
    if (!backwards) {
        candidate = i + 1 < n ? at(i + 1) : at(0);
        // i steps along with the candidate. For A, B, C with B greyed, Tab from A first tries B,
        // then i becomes 1 and C is taken.
        while (!TakesTab(*candidate) && i + 1 <= n - 1) {
            ++i;
            candidate = i + 1 < n ? at(i + 1) : at(0);
        }
    } else {
        candidate = i - 1 >= 0 ? at(i - 1) : at(n - 1);
        // The same walk downwards, from the first control round to the last. For A, B, C with B
        // greyed, Shift+Tab from C tries B, then i becomes 1 and A is taken.
        while (!TakesTab(*candidate)) {
            --i;
            if (i < 0) break;
            candidate = i - 1 >= 0 ? at(i - 1) : at(n - 1);
        }
    }
    return candidate;
}

bool CNativeDisplayControl::LayoutInParent() {
    if (parent_ == nullptr || !parent_->IsWindow() || !IsWindow()) {
        return false;
    }
    const ui::Rect window = GetWindowRect();
    const ui::Rect parent_client = parent_->GetClientRect();
    // Only the sizes are compared, not the position. Equal sizes end here without a move, so true
    // means that the control was laid out again.
    if (window.Width() == parent_client.Width() && window.Height() == parent_client.Height()) {
        return false;
    }
    FitToParent();
    return true;
}

void CNativeDisplayControl::LoadToolBarImages(int32_t, int32_t normal_id, int32_t hot_id,
                                              int32_t disabled_id, int32_t image_width) {
    if (!has_command_bars_) {
        return;
    }
    LoadImageListFromBitmap(normal_id, &normal_images_, image_width);
    LoadImageListFromBitmap(hot_id, &hot_images_, image_width);
    LoadImageListFromBitmap(disabled_id, &disabled_images_, image_width);
    // Without a bar window the lists are still filled and can be had from the image getters.
    if (tool_bar_ != nullptr && tool_bar_->IsWindow()) {
        tool_bar_->SetImages(normal_images_, hot_images_, disabled_images_);
    }
}

bool CNativeDisplayControl::RepositionControlBars() {
    if (HasShownToolBar() && IsWindow()) {
        const ui::Rect client = GetClientRect();
        // The bar keeps its own height and spans the client width: 400 pixels wide gives (0, 0,
        // 400, height).
        tool_bar_->MoveWindow(ui::Rect{0, 0, client.right, tool_bar_->GetHeight()});
    }
    return true;
}

// The bar's own shown state, not its ancestors': a control made inside a
// dialog or tab page not shown yet must still place its bar and leave room
// for it, or the content starts under the bar.
bool CNativeDisplayControl::HasShownToolBar() const {
    return tool_bar_ != nullptr && tool_bar_->IsWindow() &&
           (tool_bar_->GetStyle() & ui::WS_VISIBLE) != 0;
}

bool CNativeDisplayControl::CreateToolBar(int32_t title_id, int32_t tool_bar_id, int32_t normal_id,
                                          int32_t hot_id, int32_t disabled_id, int32_t,
                                          int32_t image_width) {
    // CreateCommandBars runs last of the three tests because it already drops the previous owned
    // bar; a missing frame or window leaves that bar alone.
    if (owner_frame_ == nullptr || !IsWindow() || !CreateCommandBars()) {
        return false;
    }
    auto bar = std::make_unique<ui::ToolBar>();
    if (!bar->CreateControl(this, 0xE800, ui::WS_CHILD | ui::WS_VISIBLE, ui::Rect{},
                            ui::Resources::String(title_id))) {
        return false;
    }
    own_tool_bar_ = std::move(bar);
    // The lines below use tool_bar_ directly, so an override of SetToolBar must still pass the
    // pointer to the base version.
    SetToolBar(own_tool_bar_.get());
    if (!tool_bar_->LoadToolBar(tool_bar_id)) {
        return false;
    }
    tool_bar_->SetCommandTarget(this);
    LoadToolBarImages(tool_bar_id, normal_id, hot_id, disabled_id, image_width);
    owner_frame_->ApplyToolBarTheme(tool_bar_);
    // The bar was created with an empty rectangle; this gives it its place and width.
    RepositionControlBars();
    return true;
}

bool CNativeDisplayControl::SetToolBarButtonText(int32_t command_id) {
    if (tool_bar_ == nullptr || !tool_bar_->HasButton(command_id)) {
        return false;
    }
    // The command id doubles as the string id: part 0 of that string is the caption, part 1 the
    // tooltip.
    const CBrixString caption = ui::Resources::StringPart(command_id, 0);
    const CBrixString tooltip = ui::Resources::StringPart(command_id, 1);
    return tool_bar_->SetButtonText(command_id, caption, tooltip);
}

bool CNativeDisplayControl::OnCommand(int32_t id, int32_t code) {
    if (id == ui::ID_HELP) {
        ui::Window* holder = GetParent();
        // A holder of this class runs the same test on its own parent, so the request climbs one
        // level per call. With no parent both casts give null and the base handles the command.
        if (dynamic_cast<CNativeDisplayControl*>(holder) != nullptr ||
            dynamic_cast<ui::Dialog*>(holder) != nullptr) {
            return holder->OnCommand(id, code);
        }
    }
    return ui::Window::OnCommand(id, code);
}

void CNativeDisplayControl::OnSetFocus(ui::Window* old_focus) {
    // No erase is asked for, because PaintFieldBuffered covers the whole client area from the
    // buffer.
    if (paints_field_) Invalidate(false);
    ui::Window::OnSetFocus(old_focus);
}

void CNativeDisplayControl::OnKillFocus(ui::Window* new_focus) {
    if (paints_field_) Invalidate(false);
    ui::Window::OnKillFocus(new_focus);
}

bool CNativeDisplayControl::PreTranslateKey(const ui::KeyMessage& key) {
    // Stands before the WM_KEYDOWN test because Windows sends Alt+Down as WM_SYSKEYDOWN, which
    // that test turns away. When OpenPicker returns false the key goes on.
    if (OpensPicker(key) && HasFocus() && IsWindowEnabled() && OpenPicker()) {
        return true;
    }
    if (key.message != ui::WM_KEYDOWN) {
        return false;
    }
    if (key.key == ui::VK_F1) {
        // Posted, not called, so the key is finished with before OnCommand receives the help
        // request.
        PostMessage(ui::WM_COMMAND, ui::MAKELONG(ui::ID_HELP, 0), 0);
        return true;
    }
    // Ctrl+Tab is the desktop's (the pages of a tab strip around).
    if (key.key != ui::VK_TAB || key.IsControl() || key.IsAlt()) {
        return false;
    }
    ui::Window* focus = ui::Window::GetFocus();
    ui::Window* next = GetNextTabControl(focus, key.IsShift());
    if (next == nullptr) {
        return false;
    }
    // Past its last control (its first, backwards) Tab leaves the control
    // for what follows it in the window; only a window with nothing else
    // to reach goes round its own controls.
    const std::vector<ui::Window*> order = GetChildControls();
    const auto place = [&order](const ui::Window* w) { return std::find(order.begin(), order.end(), w); };
    // A next control that does not lie further on in the direction of travel means the order
    // wrapped. For A, B, C, Tab from C gives A, and place 0 <= 2 is a wrap; from A to B, 1 <= 0 is
    // not. A lone child comes back as its own next and counts as a wrap both ways. The focus
    // window is in the list, or next would have been null.
    const bool round = key.IsShift() ? place(next) >= place(focus) : place(next) <= place(focus);
    if (round && FocusNextOutside(!key.IsShift())) {
        return true;
    }
    // Reached on an ordinary step or when nothing outside took the focus. The key counts as
    // handled even if the focus stays where it is.
    if (next != focus) {
        next->SetFocusByKey();
    }
    return true;
}
