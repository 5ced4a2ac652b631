/*
 * Collects a message and a list of users for a request for comment on a topic. The message and the
 * user ids are the shared state: edits and user selection both end in UpdateControls, which reads
 * the message back from its field and decides from the two whether OK is enabled. A confirmed
 * selection also rebuilds the user display from the ids. The display has to be created before
 * Layout can place anything, and the dialog's position is restored on opening and saved on both OK
 * and Cancel.
 */
#include "client/collaboration/request_for_comment_dialog.h"

#include <algorithm>

#include "client/collaboration/dialog_position.h"
#include "client/resources/topic_sharing_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/select_user_dialog.h"
#include "client/shell/trimmed_text.h"
#include "client_protocol/client_conversation_records.h"
#include "platform/ui/messages.h"

namespace {

// A child's rectangle in its parent's client coordinates.
ui::Rect ChildRect(const ui::Window& parent, const ui::Window* child) {
    ui::Rect rect = child->GetWindowRect();
    parent.ScreenToClient(rect);
    return rect;
}

}  // namespace

CRequestForCommentDialog::CRequestForCommentDialog(CMainFrame* frame)
    : CClientResizableDialog(frame, kDialogRequestForComment), frame_(frame) {
    SetFrame(frame);
    user_display_.SetDialog(this);
}

bool CRequestForCommentDialog::OnInitDialog() {
    const bool result = CClientResizableDialog::OnInitDialog();
    const ui::Rect window = GetWindowRect();
    // The size at this point becomes the minimum. It is read before the saved position is
    // restored, so a larger saved size does not become the new lower limit.
    SetMinTrackSize(window.Width(), window.Height());
    user_display_.SetMainFrame(frame_);
    // The rectangle is only a starting value; Layout below gives the display its real place.
    user_display_.CreateDefault(this, ui::Rect{kSpacing, kSpacing, kSpacing + 100, kSpacing + 100});
    if (topic_ != nullptr) SetDlgItemText(kRequestForCommentTopicTitle, topic_->Title);
    // Has to come before UpdateControls, which reads the field back into message_. In the other
    // order a message set beforehand would be replaced by the field's earlier text.
    SetDlgItemText(kRequestForCommentMessage, message_);
    UpdateControls();
    // Restored before Layout, so the children are fitted to the final window size.
    RestoreDialogPosition(frame_, *this, kClientOptionRequestForCommentDialogPosition);
    Layout();
    initialised_ = true;
    return result;
}

void CRequestForCommentDialog::UpdateControls() {
    if (frame_ == nullptr) return;
    ui::Window* ok = GetDlgItem(ui::IDOK);
    if (ok != nullptr) ok->EnableWindow(false);
    if (ui::Window* select = GetDlgItem(kRequestForCommentSelectUsers)) select->EnableWindow(true);
    message_ = GetTrimmedText(GetDlgItem(kRequestForCommentMessage));
    // Both parts are required: a message of blanks with two users chosen leaves OK disabled, and
    // so does a text without users.
    if (ok != nullptr) ok->EnableWindow(!message_.IsEmpty() && !user_ids_.empty());
    EmptyLoneBlank(GetDlgItem(kRequestForCommentMessage));
}

bool CRequestForCommentDialog::OnSelectUsers() {
    bool chosen = false;
    if (frame_ != nullptr) {
        CSelectUserDialog picker(frame_);
        picker.SetFrame(frame_);
        picker.SetMultipleSelection(true);
        // The picker works on the dialog's own list through this pointer, so no result is copied
        // back after DoModal.
        picker.SetUserIdList(&user_ids_);
        picker.SetConversationTopic(topic_);
        picker.SetIncludeCurrentUser(false);
        chosen = picker.DoModal() == ui::IDOK;
        if (chosen) {
            RefreshUserDisplay();
            Invalidate();
        }
    }
    // Runs after a cancelled selection too, so the OK button matches the list whatever the picker
    // did.
    UpdateControls();
    return chosen;
}

// Rebuilds the display from nothing and returns true when at least one user was added. Ids the
// frame cannot find get no row but stay in user_ids_, so they still count towards enabling OK.
bool CRequestForCommentDialog::RefreshUserDisplay() {
    user_display_.RemoveAllEntries();
    bool added = false;
    if (frame_ != nullptr && !user_ids_.empty() && user_display_.IsWindow()) {
        SetCursorShape(ui::CursorShape::Wait);
        // Redrawing is held back while rows are added, and sorting and column sizing wait until
        // all of them are in.
        user_display_.SetRedraw(false);
        for (int64_t id : user_ids_) {
            if (const CClientDataUser* user = frame_->FindUser(id)) {
                // AddRecord stands left of the ||, so it runs for every user found; the other way
                // round, the first success would stop further rows from being added.
                added = user_display_.AddRecord(*user) || added;
            }
        }
        user_display_.BuildSortArray();
        user_display_.AutoSizeColumns();
        user_display_.SetRedraw(true);
        user_display_.UpdateScrollBarsAndLayout();
        SetCursorShape(ui::CursorShape::Arrow);
    }
    user_display_.Invalidate();
    return added;
}

bool CRequestForCommentDialog::Layout() {
    ui::Window* message = GetDlgItem(kRequestForCommentMessage);
    // A size message can arrive before the controls exist, so the layout does nothing until the
    // message field and the user display are there.
    if (!IsWindow() || message == nullptr || !user_display_.IsWindow()) return false;
    const ui::Rect client = GetLayoutRect();
    const int32_t right = client.right - kSpacing;
    for (ui::Window* stretched : {GetDlgItem(kRequestForCommentTopicTitle), message}) {
        if (stretched == nullptr) continue;
        ui::Rect rect = ChildRect(*this, stretched);
        // Keeps the width from going negative when the window is narrower than the control's left
        // edge.
        rect.right = std::max(rect.left, right);
        stretched->MoveWindow(rect);
    }
    // Help, Cancel, Select Users and OK from the right, bottoms in one row.
    int32_t x = right;
    const int32_t bottom = client.bottom - kSpacing;
    int32_t buttons_top = bottom;
    for (int32_t id : {ui::ID_HELP, ui::IDCANCEL, kRequestForCommentSelectUsers, ui::IDOK}) {
        ui::Window* button = GetDlgItem(id);
        if (button == nullptr) continue;
        const ui::Rect rect = ChildRect(*this, button);
        // x is the right edge for the next button. With x at 390, a width of 80 and a spacing of
        // 10, this button covers 310 to 390 and the next one ends at 300. A missing button leaves
        // no gap.
        button->MoveWindow(x - rect.Width(), bottom - rect.Height(), rect.Width(), rect.Height());
        x -= rect.Width() + kSpacing;
        buttons_top = bottom - rect.Height();
    }
    const int32_t top = ChildRect(*this, message).bottom + 27;
    // The display fills the space between the message and the button row. When too little height
    // is left, its bottom is held at its top, giving an empty rectangle instead of an inverted
    // one.
    user_display_.MoveWindow(
        ui::Rect{client.left + kSpacing, top, right, std::max(top, buttons_top - kSpacing)});
    Invalidate();
    return true;
}

void CRequestForCommentDialog::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientResizableDialog::OnSize(type, cx, cy);
    Layout();
}

bool CRequestForCommentDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kRequestForCommentMessage && code == ui::EN_CHANGE) {
        UpdateControls();
        return true;
    }
    if (id == kRequestForCommentSelectUsers && code == ui::BN_CLICKED) {
        OnSelectUsers();
        return true;
    }
    return CClientResizableDialog::OnCommand(id, code);
}

// The caller checks the message and the users before sending.
void CRequestForCommentDialog::OnOK() {
    // Read once more while the control still exists, so message_ holds the final trimmed text
    // after the dialog has closed.
    if (frame_ != nullptr) message_ = GetTrimmedText(GetDlgItem(kRequestForCommentMessage));
    SaveDialogPosition(frame_, *this, kClientOptionRequestForCommentDialogPosition);
    CloseWithOK();
}

void CRequestForCommentDialog::OnCancel() {
    // Saved before the base class closes the dialog, while the window still has a position to
    // read.
    SaveDialogPosition(frame_, *this, kClientOptionRequestForCommentDialogPosition);
    CClientResizableDialog::OnCancel();
}

void CRequestForCommentDialog::OnHelp() {
    if (frame_ != nullptr) frame_->ShowHelpTopic(kHelpRequestForComment);
}
