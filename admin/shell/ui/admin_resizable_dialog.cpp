/*
 * Gives a resizable dialog its place on the frame's list of open dialogs, the frame's options and
 * an optional tool bar. The dialog registers in OnInitDialog and leaves the list in OnDestroy,
 * which also returns the focus to the owner. AddToolbar needs the dialog's window, so it can only
 * be called once that exists; from then on OnSize fits the bar before the base arranges the
 * content.
 */
#include "admin/shell/ui/admin_resizable_dialog.h"

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

CAdminResizableDialog::CAdminResizableDialog(int32_t template_id, CMainFrame* frame,
                                             ui::Window* owner)
    : CResizableDialog(template_id, owner != nullptr ? owner : frame), main_frame_(frame) {
    SetFrame(frame);
    if (frame != nullptr) {
        SetOptions(frame->GetAdministratorOptions());
    }
}

// Only leaves the list if OnDestroy has not done so; the focus is not touched here.
CAdminResizableDialog::~CAdminResizableDialog() {
    if (registered_ && main_frame_ != nullptr) {
        main_frame_->UnregisterOpenDialog(this);
    }
}

bool CAdminResizableDialog::OnInitDialog() {
    const bool result = CResizableDialog::OnInitDialog();
    if (main_frame_ != nullptr) {
        registered_ = main_frame_->RegisterOpenDialog(this);
    }
    SetDialogIcon(IDR_MAINFRAME);
    return result;
}

// The flag is cleared so that the destructor does not unregister a second time. The owner may have
// lost its window already, hence the check before the focus is set.
void CAdminResizableDialog::LeaveOwner() {
    if (registered_ && main_frame_ != nullptr) {
        main_frame_->UnregisterOpenDialog(this);
    }
    registered_ = false;
    if (ui::Window* owner = GetOwner(); owner != nullptr && owner->IsWindow()) {
        owner->SetFocus();
    }
}

void CAdminResizableDialog::OnDestroy() {
    LeaveOwner();
    CResizableDialog::OnDestroy();
}

bool CAdminResizableDialog::AddToolbar(int32_t caption_id, int32_t toolbar_id,
                                       int32_t normal_bitmap, int32_t disabled_bitmap,
                                       int32_t hot_bitmap, DockSide side, int32_t image_size) {
    // One bar for each dialog: a second call returns false and leaves the first bar as it is.
    if (!IsWindow() || tool_bar_.IsWindow()) {
        return false;
    }
    // The bar is 8 pixels higher than its images, so 16-pixel images give a height of 24.
    if (!tool_bar_.CreateControl(this, kToolBarId, ui::WS_CHILD | ui::WS_VISIBLE,
                                 ui::Rect{0, 0, GetClientRect().Width(), image_size + 8},
                                 ui::Resources::String(caption_id)) ||
        !tool_bar_.LoadToolBar(toolbar_id)) {
        return false;
    }
    normal_images_.LoadFromBitmap(normal_bitmap, image_size);
    disabled_images_.LoadFromBitmap(disabled_bitmap, image_size);
    hot_images_.LoadFromBitmap(hot_bitmap, image_size);
    // SetImages takes the hot images before the disabled ones, the reverse of this method's own
    // parameters.
    tool_bar_.SetImages(normal_images_, hot_images_, disabled_images_);
    tool_bar_.SetCommandTarget(this);
    SetToolBar(&tool_bar_, side);
    LayoutChildren();
    return true;
}

bool CAdminResizableDialog::SetToolbarButtonText(int32_t command_id) {
    if (!tool_bar_.IsWindow()) {
        return false;
    }
    // The short caption, as the panels' bars show it; the description is the
    // tooltip. A bar of descriptions hides its last buttons behind its
    // overflow arrow.
    return tool_bar_.SetButtonText(command_id, ui::Resources::StringPart(command_id, 0),
                                   ui::Resources::StringPart(command_id, 1));
}

// Only the bar's thickness is taken from its present rectangle; its length and place come from the
// client area. For a client area of 400 by 300 and a bar 24 high, Bottom gives the rectangle from
// (0, 276) to (400, 300).
void CAdminResizableDialog::FitToolBar(int32_t cx, int32_t cy) {
    if (!tool_bar_.IsWindow()) {
        return;
    }
    const ui::Rect bar = tool_bar_.GetWindowRect();
    switch (GetDockSide()) {
    case DockSide::Top: tool_bar_.MoveWindow(ui::Rect{0, 0, cx, bar.Height()}); break;
    case DockSide::Bottom: tool_bar_.MoveWindow(ui::Rect{0, cy - bar.Height(), cx, cy}); break;
    case DockSide::Left: tool_bar_.MoveWindow(ui::Rect{0, 0, bar.Width(), cy}); break;
    case DockSide::Right: tool_bar_.MoveWindow(ui::Rect{cx - bar.Width(), 0, cx, cy}); break;
    }
}

void CAdminResizableDialog::OnSize(int32_t type, int32_t cx, int32_t cy) {
    // Before the base lays out the content below the bar.
    FitToolBar(cx, cy);
    CResizableDialog::OnSize(type, cx, cy);
}
