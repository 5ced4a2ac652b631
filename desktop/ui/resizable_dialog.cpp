/*
 * Gives a dialog a sizing frame and grip, places its children around an optional tool bar, and
 * keeps that bar's side and visibility in the options. The program enlarges the window through
 * WindowSizeFor and GrowWindowTo, while kMsgGrowBy resizes it through OnGrowBy; OnSize then lays
 * out the children and the grip again. The placement helpers work in the dialog's client
 * coordinates, which GetChildRect supplies, and GetLayoutRect takes off the strip a visible bar
 * occupies. Keys and a lost connection follow the same path as in the fixed-size dialog.
 */
#include "desktop/ui/resizable_dialog.h"

#include <algorithm>
#include <string>

#include "desktop/ui/column_view_control.h"
#include "desktop/ui/dialog_keys.h"
#include "desktop/ui/non_resizable_dialog.h"
#include "desktop/ui/toolkit_messages.h"
#include "foundation/options/options.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/work_area_placement.h"

namespace {

// Indexed by the DockSide value when writing and cast back to it when reading, so the order must
// follow that enum. The words are stored in the options: renaming one makes layouts saved with it
// unreadable.
const char* const kDockNames[] = {"top", "bottom", "left", "right"};

}  // namespace

// Section "Orders" docked left and visible becomes "Orders;left;1".
CBrixString FormatCommandBarLayout(const CBrixString& section, DockSide side, bool visible) {
    CBrixString text(section);
    text.GetAnsi();
    text += ";";
    text += kDockNames[static_cast<int>(side)];
    text += visible ? ";1" : ";0";
    return text;
}

// Reads what FormatCommandBarLayout wrote, from the right. "A;B;left;1" has its last separators at
// 8 and 3, so the name is "A;B", the side "left" and the flag "1". The outputs are written only
// when every field fits, so on false the caller's values stand.
bool ParseCommandBarLayout(const CBrixString& stored, const CBrixString& section, DockSide* side,
                           bool* visible) {
    CBrixString text_copy(stored);
    CBrixString name_copy(section);
    const std::string text = text_copy.IsEmpty() ? std::string() : text_copy.GetAnsi();
    const std::string name = name_copy.IsEmpty() ? std::string() : name_copy.GetAnsi();
    // The section name may itself hold ';': the two fields are the last ones.
    const size_t last = text.rfind(';');
    // A separator at 0 leaves no room for a second one, and last - 1 would wrap round and search
    // the whole text again.
    if (last == std::string::npos || last == 0) {
        return false;
    }
    const size_t middle = text.rfind(';', last - 1);
    if (middle == std::string::npos || text.compare(0, middle, name) != 0 || middle != name.size()) {
        return false;
    }
    const std::string dock = text.substr(middle + 1, last - middle - 1);
    const std::string shown = text.substr(last + 1);
    if (shown != "0" && shown != "1") {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (dock == kDockNames[i]) {
            *side = static_cast<DockSide>(i);
            *visible = shown == "1";
            return true;
        }
    }
    return false;
}

CResizableDialog::~CResizableDialog() {
    // The map only refers to the children, so clearing it destroys no window.
    RemoveAllAnchoredChildren();
    dialog_font_.Delete();
}

// ---- Keyboard and connection loss ----

bool CResizableDialog::PreTranslateKey(const ui::KeyMessage& key) {
    return DialogKeys::PreTranslate(*this, key,
                                    [this](const ui::KeyMessage& k) { return FilterKeyMessage(k); });
}

bool CResizableDialog::FilterKeyMessage(const ui::KeyMessage& key) { return HandleDialogKeys(key); }

bool CResizableDialog::HandleDialogKeys(const ui::KeyMessage& key) {
    ui::Window* target = DialogKeys::Target();
    if (key.message != ui::WM_KEYDOWN || DialogKeys::LeftToDialogWindow(*this, key)) {
        return false;
    }
    switch (key.key) {
    case ui::VK_TAB:
        // When HandlesTab says no, Tab is reported as not handled here.
        return HandlesTab() && DialogKeys::NavigateDialog(*this, key);
    case ui::VK_RETURN:
        // An edit control with this style uses Enter for a new line, so Enter must not reach the
        // dialog navigation.
        if (target != nullptr && (target->GetStyle() & ui::ES_WANTRETURN) != 0) {
            return false;
        }
        return DialogKeys::NavigateDialog(*this, key);
    case ui::VK_ESCAPE:
        return DialogKeys::NavigateDialog(*this, key);
    default:
        return false;
    }
}

bool CResizableDialog::OnConnectionLost() { return CloseForLostConnection(*this); }

int64_t CResizableDialog::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    switch (message) {
    case ui::kMsgConnectionLost:
        return OnConnectionLost() ? 1 : 0;
    case ui::kMsgGrowBy:
        // The casts bring back the sign: a w of 0xFFFFFFFFFFFFFFFB is a dx of -5, which shrinks
        // the dialog.
        OnGrowBy(static_cast<int32_t>(static_cast<int64_t>(w)), static_cast<int32_t>(l));
        return 0;
    default:
        return ui::Dialog::OnMessage(message, w, l);
    }
}

bool CResizableDialog::OnUpdateCommand(ui::CommandState& state) {
    if (state.id == ui::ID_HELP) {
        // Answered without asking the base class, so Help stays enabled whatever the base would
        // decide.
        state.Enable(true);
        return true;
    }
    return ui::Dialog::OnUpdateCommand(state);
}

// ---- Opening and closing ----

bool CResizableDialog::OnInitDialog() {
    const bool result = ui::Dialog::OnInitDialog();
    // The sizing border is added here, so the dialog template need not have it. WS_CLIPCHILDREN
    // keeps the dialog's own painting off its children.
    ModifyStyle(0, ui::WS_THICKFRAME | ui::WS_CLIPCHILDREN);
    if (size_grip_.Create(this, ui::kSizeGripId)) {
        const ui::Rect client = GetClientRect();
        size_grip_.SetPlacementRect(client.left, client.top, client.right, client.bottom);
    }
    return result;
}

void CResizableDialog::OnOK() {
    ShowWindow(ui::SW_HIDE);
    // Saved before the base class ends the dialog, while the window still exists. OnCancel leaves
    // this step out, so a cancelled dialog does not save its placement.
    SavePlacement();
    ReactivateOwnerFrame();
    ui::Dialog::OnOK();
}

void CResizableDialog::OnCancel() {
    ShowWindow(ui::SW_HIDE);
    ReactivateOwnerFrame();
    ui::Dialog::OnCancel();
}

void CResizableDialog::CenterDialog() {
    if (!IsWindow()) {
        return;
    }
    const ui::Rect own = GetWindowRect();
    ui::Window* owner = GetOwner();
    if (owner == nullptr || !owner->IsWindow()) {
        return;
    }
    const ui::Rect area = owner->GetWindowRect();
    // An owner at 100 and 800 wide with a dialog 300 wide gives 100 + 250 = 350. A dialog wider
    // than its owner gets a negative offset and overhangs both sides equally.
    const int32_t x = area.left + (area.Width() - own.Width()) / 2;
    const int32_t y = area.top + (area.Height() - own.Height()) / 2;
    MoveWindow(x, y, own.Width(), own.Height());
}

void CResizableDialog::GrowToFit(int32_t client_width, int32_t client_height) {
    if (!IsWindow()) {
        return;
    }
    const ui::Size needed = WindowSizeFor(client_width, client_height);
    // The minimum rises along with the window, so the user cannot shrink the dialog below this
    // content again. Taking the larger value means that a later call for less does not lower it.
    SetMinTrackSize(std::max(min_track_.cx, needed.cx), std::max(min_track_.cy, needed.cy));
    GrowWindowTo(needed);
}

void CResizableDialog::GrowToShowColumns(const CColumnViewControl& list, int32_t beside_list) {
    if (!IsWindow() || !list.IsWindow()) {
        return;
    }
    // beside_list is the client width needed next to the list. The present client height is passed
    // on, so only the width can grow; unlike GrowToFit this leaves the minimum size alone.
    GrowWindowTo(WindowSizeFor(beside_list + list.GetFittedWidth(), GetClientRect().Height()));
}

ui::Size CResizableDialog::WindowSizeFor(int32_t client_width, int32_t client_height) const {
    const ui::Rect window = GetWindowRect();
    const ui::Rect client = GetClientRect();
    const ui::Rect area = WorkArea();
    // Never more than the work area holds.
    return ui::Size{std::min(client_width + window.Width() - client.Width(), area.Width()),
                    std::min(client_height + window.Height() - client.Height(), area.Height())};
}

ui::Rect CResizableDialog::WorkArea() const {
    const ui::Rect area = ui::Services::Current().GetWorkArea();
    if (area.Width() <= 0 || area.Height() <= 0) {
        // With no usable work area the window's own rectangle stands in. WindowSizeFor is then
        // capped at the present size, and GrowWindowTo finds nothing to do.
        return GetWindowRect();
    }
    // The window manager's frame takes its share of the work area.
    const ui::FrameMargins margins = ui::GetExpectedFrameMargins(*this);
    return ui::Rect{area.left + margins.left, area.top + margins.top, area.right - margins.right,
                    area.bottom - margins.bottom};
}

void CResizableDialog::GrowWindowTo(const ui::Size& size) {
    const ui::Rect window = GetWindowRect();
    const ui::Rect area = WorkArea();
    // Only ever grows: a smaller request keeps the present width or height.
    const int32_t width = std::max(window.Width(), size.cx);
    const int32_t height = std::max(window.Height(), size.cy);
    if (width == window.Width() && height == window.Height()) {
        return;
    }
    // Growth is shared between both sides, then pushed back into the work area. From left 900,
    // growing 400 to 600 in an area from 0 to 1280 gives 800, clamped to 680. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires; an oversized
    // window starts at the area's left edge.
    const int32_t left = std::clamp(window.left - (width - window.Width()) / 2, area.left,
                                    std::max(area.right - width, area.left));
    const int32_t top = std::clamp(window.top - (height - window.Height()) / 2, area.top,
                                   std::max(area.bottom - height, area.top));
    MoveWindow(left, top, width, height);
}

bool CResizableDialog::CreateDialogFont() {
    dialog_font_.Delete();
    if (!dialog_font_.Create(CBrixString("MS Shell Dlg"), 14, 400)) {
        return false;
    }
    SetFont(dialog_font_);
    Invalidate();
    return true;
}

// ---- Size, grip and painting ----

void CResizableDialog::GetMinTrackSize(int32_t* width, int32_t* height) const {
    *width = min_track_.cx;
    *height = min_track_.cy;
}

void CResizableDialog::SetMinTrackSize(int32_t width, int32_t height) { min_track_ = ui::Size{width, height}; }

void CResizableDialog::GetMaxTrackSize(int32_t* width, int32_t* height) const {
    *width = max_track_.cx;
    *height = max_track_.cy;
}

void CResizableDialog::SetMaxTrackSize(int32_t width, int32_t height) { max_track_ = ui::Size{width, height}; }

void CResizableDialog::OnMinMaxInfo(ui::MinMaxInfo& info) {
    // A limit that is not set leaves the value already in info.
    if (HasMinTrackSize()) {
        info.min_track_size = min_track_;
    }
    if (HasMaxTrackSize()) {
        info.max_track_size = max_track_;
    }
}

void CResizableDialog::OnGrowBy(int32_t dx, int32_t dy) {
    if (!IsWindow()) {
        return;
    }
    const ui::Rect rect = GetWindowRect();
    int32_t width = rect.Width() + dx;
    int32_t height = rect.Height() + dy;
    // The tracking sizes bound a resize as the window manager would.
    if (HasMinTrackSize()) {
        width = std::max(width, min_track_.cx);
        height = std::max(height, min_track_.cy);
    }
    // Applied after the minimum, so the maximum wins if the two conflict; the floor of 1 comes
    // last.
    if (HasMaxTrackSize()) {
        width = std::min(width, max_track_.cx);
        height = std::min(height, max_track_.cy);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The top left corner stays put, so the dialog grows at its right and bottom. Repainting is
    // held back here and done once by RedrawWindow.
    MoveWindow(rect.left, rect.top, width, height, false);
    RedrawWindow();
}

void CResizableDialog::OnSize(int32_t type, int32_t cx, int32_t cy) {
    ui::Dialog::OnSize(type, cx, cy);
    LayoutChildren();
    const ui::Rect client = GetClientRect();
    size_grip_.SetPlacementRect(client.left, client.top, client.right, client.bottom);
    Invalidate();
}

void CResizableDialog::OnPaint(ui::DC& dc) {
    // Nothing of its own on the dialog surface.
    ui::Dialog::OnPaint(dc);
    // The bar is repainted after the base class has painted the dialog surface.
    if (tool_bar_ != nullptr && tool_bar_->IsWindowVisible()) {
        RedrawChild(tool_bar_);
    }
}

bool CResizableDialog::ForwardToGrip(uint32_t message, uint32_t flags, ui::Point point) {
    if (!size_grip_.IsWindow()) {
        return false;
    }
    // point is a copy, converted from the dialog's client coordinates to the screen's and then to
    // the grip's. The caller's own point is unchanged, so it can still go to the base class on
    // false.
    ClientToScreen(point);
    size_grip_.ScreenToClient(point);
    if (!PointInWindow(&size_grip_, point)) {
        return false;
    }
    size_grip_.PostMessage(message, flags, ui::MakePointParam(point.x, point.y));
    return true;
}

void CResizableDialog::OnLButtonDown(uint32_t flags, ui::Point point) {
    if (!ForwardToGrip(ui::WM_LBUTTONDOWN, flags, point)) ui::Dialog::OnLButtonDown(flags, point);
}

void CResizableDialog::OnLButtonUp(uint32_t flags, ui::Point point) {
    if (!ForwardToGrip(ui::WM_LBUTTONUP, flags, point)) ui::Dialog::OnLButtonUp(flags, point);
}

void CResizableDialog::OnMouseMove(uint32_t flags, ui::Point point) {
    if (!ForwardToGrip(ui::WM_MOUSEMOVE, flags, point)) ui::Dialog::OnMouseMove(flags, point);
}

bool CResizableDialog::SetDialogIcon(int32_t icon_id) {
    QIcon icon = ui::Resources::LoadIcon(icon_id);
    if (icon.isNull() || !SetIcon(icon)) {
        return false;
    }
    // Kept only once the window has taken it, so a failed call leaves the earlier icon in place.
    dialog_icon_ = icon;
    return true;
}

bool CResizableDialog::RedrawChild(ui::Window* child) {
    if (child == nullptr || !child->IsWindow() || !child->IsWindowEnabled()) {
        return false;
    }
    child->Invalidate(true);
    // Invalidate only marks the area; UpdateWindow has it painted now and not at the next paint
    // message.
    child->UpdateWindow();
    return true;
}

// ---- Layout ----

bool CResizableDialog::ToolBarDocked() const {
    // The bar's own state: it counts while the dialog is still hidden
    // (laid out in OnInitDialog) or already hidden again (OK, Cancel).
    return tool_bar_ != nullptr && tool_bar_->IsWindow() &&
           (tool_bar_->GetStyle() & ui::WS_VISIBLE) != 0;
}

ui::Rect CResizableDialog::GetLayoutRect() const {
    // Empty before the window exists. With a client 600 wide and a visible bar 40 wide docked
    // left, the result runs from 40 to 600.
    ui::Rect layout = IsWindow() ? GetClientRect() : ui::Rect{};
    ui::Rect bar;
    if (!ToolBarDocked() || !GetChildRect(tool_bar_, &bar)) {
        return layout;
    }
    switch (dock_side_) {
    case DockSide::Top: layout.top += bar.Height(); break;
    case DockSide::Bottom: layout.bottom -= bar.Height(); break;
    case DockSide::Left: layout.left += bar.Width(); break;
    case DockSide::Right: layout.right -= bar.Width(); break;
    }
    return layout;
}

bool CResizableDialog::GetChildRect(ui::Window* child, ui::Rect* rect) const {
    // The null and window check on which the placement helpers rely: they return early when this
    // is false, and rect is then untouched.
    if (child == nullptr || !child->IsWindow()) {
        return false;
    }
    *rect = child->GetWindowRect();
    ScreenToClient(*rect);
    return true;
}

bool CResizableDialog::PlaceBottomRight(ui::Window* child, int32_t& offset) {
    ui::Rect rect;
    if (offset < 1 || !GetChildRect(child, &rect)) {
        return false;
    }
    const ui::Rect layout = GetLayoutRect();
    const int32_t w = rect.Width();
    const int32_t h = rect.Height();
    // Builds a row from right to left. With the layout's right at 600 and offset 12, a button 80
    // wide goes to 508 and offset becomes 92; the next one of that width goes to 428 and touches
    // it, so the caller adds any gap to offset between calls.
    child->MoveWindow(layout.right - offset - w, layout.bottom - 12 - h, w, h, true);
    offset += w;
    return true;
}

bool CResizableDialog::PlaceRightColumn(ui::Window* child, int32_t& offset) {
    ui::Rect rect;
    if (offset < 1 || !GetChildRect(child, &rect)) {
        return false;
    }
    const int32_t w = rect.Width();
    const int32_t h = rect.Height();
    // Builds a column downwards. offset is a y in client coordinates, not measured from the
    // layout's top, so a caller must itself allow for a bar docked at the top.
    child->MoveWindow(GetLayoutRect().right - 12 - w, offset, w, h, true);
    offset += h;
    return true;
}

bool CResizableDialog::MoveChildBelow(ui::Window* child, int32_t y) {
    ui::Rect rect;
    if (tool_bar_ == nullptr || !GetChildRect(child, &rect)) {
        return false;
    }
    int32_t left = rect.left;
    int32_t right = rect.right;
    ui::Rect anchor;
    // The sides come from the recorded anchor and not from where the child is now; otherwise each
    // layout pass would add the bar's width again. An anchor of 12 to 200 with a left bar of 40
    // gives 52 to 240 every time.
    if (ToolBarDocked() && GetChildAnchor(child, &anchor)) {
        left = anchor.left;
        right = anchor.right;
        if (dock_side_ == DockSide::Left) {
            ui::Rect bar;
            GetChildRect(tool_bar_, &bar);
            left += bar.Width();
            right += bar.Width();
        }
    }
    child->MoveWindow(left, y + 12, right - left, rect.Height(), false);
    return true;
}

void CResizableDialog::GetInnerRect(ui::Rect& rect) const {
    const ui::Rect layout = GetLayoutRect();
    // Only the sides are set; top and bottom keep what the caller put there.
    rect.left = layout.left + 12;
    rect.right = layout.right - 12;
}

bool CResizableDialog::AddAnchoredChild(ui::Window* child) {
    ui::Rect rect;
    if (!GetChildRect(child, &rect)) {
        return false;
    }
    // Records where the child stands at this moment; adding it again replaces the earlier
    // rectangle. Call it before the layout moves the child, since MoveChildBelow takes this as the
    // undisturbed position.
    anchors_[child] = rect;
    return true;
}

bool CResizableDialog::RemoveAllAnchoredChildren() {
    const bool had = !anchors_.empty();
    anchors_.clear();
    return had;
}

bool CResizableDialog::GetChildAnchor(ui::Window* child, ui::Rect* rect) const {
    const auto found = anchors_.find(child);
    if (found == anchors_.end()) {
        return false;
    }
    *rect = found->second;
    return true;
}

int32_t CResizableDialog::GetChildBottom(ui::Window* child, bool less6) const {
    ui::Rect rect;
    if (!GetChildRect(child, &rect)) {
        // A missing child counts as bottom 0.
        return 0;
    }
    return less6 ? rect.bottom - 6 : rect.bottom;
}

bool CResizableDialog::MoveChildRightBy(ui::Window* child, int32_t dx) {
    ui::Rect rect;
    // Moves to the right only: zero and negative distances are refused.
    if (dx < 1 || !GetChildRect(child, &rect)) {
        return false;
    }
    return child->MoveWindow(rect.left + dx, rect.top, rect.Width(), rect.Height(), false);
}

bool CResizableDialog::SetChildRight(ui::Window* child, int32_t x) {
    ui::Rect rect;
    if (x < 1 || !GetChildRect(child, &rect)) {
        return false;
    }
    // Stretches or narrows the child with its left edge fixed: left 12 and x 200 give a width of
    // 188.
    return child->MoveWindow(rect.left, rect.top, x - rect.left, rect.Height(), false);
}

// y comes before x here, the reverse of MoveWindow; swapped arguments would compile without
// complaint.
bool CResizableDialog::MoveChildTo(ui::Window* child, int32_t y, int32_t x) {
    ui::Rect rect;
    if (!GetChildRect(child, &rect)) {
        return false;
    }
    return child->MoveWindow(x, y, rect.Width(), rect.Height(), false);
}

// ---- Tool bar layout in the options ----

bool CResizableDialog::SaveCommandBarLayout(int32_t key, int32_t section_id) {
    if (options_ == nullptr || tool_bar_ == nullptr) {
        return false;
    }
    const CBrixString section = ui::Resources::String(section_id);
    const CBrixString text =
        FormatCommandBarLayout(section, dock_side_, ToolBarDocked());
    return options_->SetClientMapValue(text, key, 0);
}

bool CResizableDialog::LoadCommandBarLayout(int32_t key, int32_t section_id) {
    if (options_ == nullptr) {
        return false;
    }
    CBrixString text;
    if (!options_->GetClientMapValue(key, 0, &text) || text.IsEmpty()) {
        return false;
    }
    if (tool_bar_ == nullptr) {
        return false;
    }
    // Locals take the parsed values, so a text that does not fit leaves the present side and
    // visibility alone. That includes one saved under a different section string.
    DockSide side = dock_side_;
    bool visible = true;
    if (!ParseCommandBarLayout(text, ui::Resources::String(section_id), &side, &visible)) {
        return false;
    }
    dock_side_ = side;
    // The side is adopted even when the bar has no window yet. Nothing is moved here:
    // GetLayoutRect reflects the new side and visibility the next time it is called.
    if (tool_bar_->IsWindow()) {
        tool_bar_->ShowWindow(visible ? ui::SW_SHOW : ui::SW_HIDE);
    }
    return true;
}

