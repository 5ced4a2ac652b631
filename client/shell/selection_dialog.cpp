/*
 * Runs the shared course of a dialog built around one list, which the derived class supplies
 * through GetList and fills in Fill. Opening creates the list window, fills it, lays out the
 * controls and then applies the stored position. The list reports selection changes and activated
 * rows to its owner, which updates the buttons or ends the dialog as OK does. Both endings store
 * the position while the window still exists and empty the list; OK reads its results before that.
 */
#include "client/shell/selection_dialog.h"

#include <QImage>
#include <algorithm>
#include <utility>

#include "client/resources/client_list_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/image_list.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/work_area_placement.h"

namespace {

ui::Rect ButtonRect(const ui::Window& parent, ui::Window* child) {
    ui::Rect rect = child->GetWindowRect();
    parent.ScreenToClient(rect);
    return rect;
}

}  // namespace

// ---- The dialog ----

CSelectionDialog::CSelectionDialog(CMainFrame* frame, const SelectionDialogResources& resources)
    : CClientResizableDialog(frame, resources.template_id), resources_(resources) {}

CMainFrame* CSelectionDialog::GetMainFrame() const { return dynamic_cast<CMainFrame*>(GetFrame()); }

bool CSelectionDialog::OnInitDialog() {
    CClientResizableDialog::OnInitDialog();
    const ui::Rect window = GetWindowRect();
    // Taken before the stored position is applied, so the size the dialog is created with becomes
    // the smallest it can be dragged to.
    SetMinTrackSize(window.Width(), window.Height());
    CMainFrame* frame = GetMainFrame();
    options_ = frame != nullptr ? frame->GetClientOptions() : nullptr;
    SetOptions(options_);

    ui::Window* clear = resources_.clear_button != 0 ? GetDlgItem(resources_.clear_button) : nullptr;
    if (clear != nullptr && !IsClearShown()) {
        clear->ShowWindow(ui::SW_HIDE);
        clear->EnableWindow(false);
    }
    CClientColumnViewControl* list = GetList();
    list->SetMainFrame(frame);
    // The 100 by 100 size is provisional; LayoutControls sets the real one. The window has to
    // exist before Fill, which may do nothing without it.
    list->CreateDefault(this, ui::Rect{kSpacing, GetListTop(), kSpacing + 100, GetListTop() + 100});
    Fill();
    LayoutControls();
    RestorePosition();
    // Comes after the stored size is applied, which may be too narrow for the columns. The extra
    // is the margin on both sides, 24 pixels.
    GrowToShowColumns(*list, 2 * kSpacing);
    // The choice made before, filled in while the list was still small, in
    // view at its final size: scrolled from the top only as far as it needs.
    // A dialog not yet shown hears of its new size only as it shows: the
    // list takes it now.
    if (CColumnViewControlEntry* chosen = list->GetFirstSelectedEntry()) {
        LayoutControls();
        list->SetTopRow(0);
        list->ScrollIntoView(chosen->GetDisplayIndex());
    }
    UpdateButtons();
    // Sorts by where the controls stand now, so it has to follow the layout.
    OrderTabsAsShown();
    // The keyboard starts in the list, where the choice is made.
    list->SetFocus();
    // False tells the dialog code that the focus is already set, so it does not move it to the
    // first control.
    return false;
}

void CSelectionDialog::OrderTabsAsShown() {
    std::vector<ui::Window*> controls = GetChildren();
    // Compares tops first and lefts second: controls at top 40, left 12 and at top 300, left 100
    // and 200 are visited in that order. Controls at the same place keep their order.
    std::stable_sort(controls.begin(), controls.end(), [this](ui::Window* a, ui::Window* b) {
        ui::Rect first;
        ui::Rect second;
        GetChildRect(a, &first);
        GetChildRect(b, &second);
        return std::pair(first.top, first.left) < std::pair(second.top, second.left);
    });
    ui::Window::SetTabOrder(controls);
}

// Places the buttons from the right edge inwards, then gives the list the space above. In a 400 by
// 300 client area with 75 by 23 buttons, the first stands at left 313, top 265, the next at left
// 226, and the list ends at 253.
bool CSelectionDialog::LayoutControls() {
    CClientColumnViewControl* list = GetList();
    // A size change can arrive before OnInitDialog has created the list.
    if (!IsWindow() || list == nullptr || !list->IsWindow()) {
        return false;
    }
    const ui::Rect client = GetClientRect();
    int32_t right = client.right - kSpacing;
    const int32_t bottom = client.bottom - kSpacing;
    int32_t buttons_top = bottom;
    // An id of 0 is skipped in the loop, so a hidden Clear button leaves no gap in the row.
    const int32_t order[] = {ui::ID_HELP, ui::IDCANCEL, IsClearShown() ? resources_.clear_button : 0,
                             ui::IDOK};
    for (int32_t id : order) {
        ui::Window* button = id != 0 ? GetDlgItem(id) : nullptr;
        if (button == nullptr) {
            continue;
        }
        const ui::Rect rect = ButtonRect(*this, button);
        button->MoveWindow(right - rect.Width(), bottom - rect.Height(), rect.Width(), rect.Height());
        right -= rect.Width() + kSpacing;
        buttons_top = bottom - rect.Height();
    }
    list->MoveWindow(ui::Rect{client.left + kSpacing, GetListTop(), client.right - kSpacing,
                              buttons_top - kSpacing});
    return true;
}

void CSelectionDialog::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientResizableDialog::OnSize(type, cx, cy);
    OnSizeChanged();
}

bool CSelectionDialog::SavePosition() {
    if (options_ == nullptr || !IsWindow()) {
        return false;
    }
    const ui::Rect place = GetWindowRect();
    return options_->SetWindowPosition(resources_.position_option, place.left, place.top,
                                       place.Width(), place.Height());
}

// Width and height are stored rather than the right and bottom edges: 50, 40, 400, 300 becomes a
// rectangle from 50, 40 to 450, 340. An empty size counts as nothing stored.
bool CSelectionDialog::RestorePosition() {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (options_ == nullptr ||
        !options_->GetWindowPosition(resources_.position_option, &left, &top, &width, &height) ||
        width <= 0 || height <= 0) {
        return false;
    }
    return ui::MoveWindowOntoWorkArea(*this, ui::Rect{left, top, left + width, top + height});
}

void CSelectionDialog::EmptyList() {
    if (CClientColumnViewControl* list = GetList()) {
        list->RemoveAllEntries();
    }
}

// The order matters: the results are read from the rows, so they come before the emptying, and the
// position needs the window, so it comes before the close.
void CSelectionDialog::OnOK() {
    TakeResults();
    SavePosition();
    EmptyList();
    CloseWithOK();
}

void CSelectionDialog::OnCancel() {
    SavePosition();
    EmptyList();
    SetNoneResults();
    CClientResizableDialog::OnCancel();
}

void CSelectionDialog::OnHelp() {
    if (GetFrame() != nullptr) {
        GetFrame()->ShowHelpTopic(resources_.help_topic);
    }
}

bool CSelectionDialog::OnCommand(int32_t id, int32_t code) {
    // The test for 0 keeps a dialog without a Clear button from taking a command with id 0 as its
    // click.
    if (resources_.clear_button != 0 && id == resources_.clear_button && code == ui::BN_CLICKED) {
        OnClear();
        return true;
    }
    return CClientResizableDialog::OnCommand(id, code);
}

void CSelectionDialog::OnListDoubleClick() {
    UpdateButtons();
    OnOK();
}

// ---- The list ----

bool CSelectionList::GetStoredColumnWidths(CBrixString* text) {
    // Emptied first, so a list without options hands back an empty text along with false.
    text->Empty();
    COptions* options = GetListOptions();
    return options != nullptr && options->GetString(widths_option_, text);
}

bool CSelectionList::StoreColumnWidths(const CBrixString& text) {
    COptions* options = GetListOptions();
    return options != nullptr && options->SetString(widths_option_, text);
}

// Can be called before the list has a window, as when the mode is set ahead of opening; the redraw
// is then skipped. The images are loaded when the boxes go from hidden to shown.
void CSelectionList::SetCheckBoxMode(bool on) {
    check_boxes_ = on;
    if (on && !AreCheckBoxesShown()) {
        LoadCheckImages(kBitmapCheckImages);
    }
    SetCheckBoxesShown(on);
    if (IsWindow()) {
        Invalidate();
    }
}

void CSelectionList::OnSelectionChanged() {
    if (owner_ != nullptr) {
        owner_->OnListSelectionChanged();
    }
}

void CSelectionList::OnEntryActivated() {
    if (owner_ != nullptr) {
        owner_->OnListDoubleClick();
    }
}

void CSelectionList::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    // While input is disabled, F5 goes to the base class like other keys.
    if (key == ui::VK_F5 && IsInputEnabled()) {
        Reload();
        return;
    }
    CClientColumnViewControl::OnKeyDown(key, repeat, flags);
}

void CSelectionList::OnLButtonDown(uint32_t flags, ui::Point point) {
    // Row -1 stands for list without check boxes, disabled input or a click beside the rows; the
    // base class then handles the click.
    const int32_t row = check_boxes_ && IsInputEnabled() ? HitTestEntry(point) : -1;
    if (row < 0) {
        CClientColumnViewControl::OnLButtonDown(flags, point);
        return;
    }
    // The base class does not see this click, so focus, caret, redraw and the owner's notification
    // are all done here. Toggling changes this row and leaves the other checks alone.
    SetFocus();
    SetCaretRow(row);
    ToggleRowSelection(row);
    InvalidateRows();
    OnSelectionChanged();
}

// Returns copies of the ids, which stay valid after the list is emptied. Entries of another class
// are skipped.
std::vector<int64_t> SelectedObjectIds(CColumnViewControl& list) {
    std::vector<CColumnViewControlEntry*> entries;
    list.GetSelectedEntries(entries);
    std::vector<int64_t> ids;
    for (CColumnViewControlEntry* entry : entries) {
        if (auto* object = dynamic_cast<CSelectionListEntry*>(entry)) {
            ids.push_back(object->GetObjectId());
        }
    }
    return ids;
}
