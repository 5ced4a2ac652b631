/*
 * Extends the comment dialog with a list of the users a question goes to. The base class drives
 * the flow and calls back into the overrides: its set-up lays out and restores this dialog, and
 * its OK button follows this HasContent. chosen_users_ holds the choice, and the rows in users_
 * are only its display, rebuilt after each accepted selection. The list window must therefore
 * exist before the base set-up runs.
 */
#include "client/collaboration/add_question_dialog.h"

#include <algorithm>

#include "client/collaboration/dialog_position.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

// ---- The user list ----

CAddQuestionUserDisplay::CAddQuestionUserDisplay() : CSelectUserDisplay(nullptr) {}

// ---- The dialog ----

CAddQuestionDialog::CAddQuestionDialog(CMainFrame* frame)
    : CAddCommentDialog(frame, kDialogAddQuestion) {}

// The base test accepts a shown picture alone, so GetText is asked as well. An empty choice of
// users ends the test before the text is walked.
bool CAddQuestionDialog::HasContent() {
    return !chosen_users_.empty() && CAddCommentDialog::HasContent() &&
           !GetTextEditor().GetText().IsEmpty();
}

bool CAddQuestionDialog::OnInitDialog() {
    users_.SetMainFrame(GetMainFrame());
    // The rectangle is only a placeholder. LayoutChildren gives up when the list has no window, so
    // the list is created before the base set-up calls it.
    users_.CreateDefault(this, ui::Rect{0, 0, 100, 100});
    // The comment dialog's set-up lays the children out, the list among
    // them, and restores the place.
    return CAddCommentDialog::OnInitDialog();
}

bool CAddQuestionDialog::LayoutChildren() {
    ui::Window* label = GetDlgItem(kQuestionSendToLabel);
    ui::Window* ok = GetDlgItem(ui::IDOK);
    ui::Rect label_rect;
    ui::Rect ok_rect;
    if (!GetTextEditor().IsWindow() || !users_.IsWindow() || !GetChildRect(label, &label_rect) ||
        !GetChildRect(ok, &ok_rect)) {
        return false;
    }
    ui::Rect inner = GetLayoutRect();
    GetInnerRect(inner);
    // b is the bottom of the list, and the space above it is halved. With inner from 0 to 400 and
    // OK 25 high, b is 351 and middle 176. A label 16 high then spans 188 to 204 and the list 228
    // to 351, while the buttons stand at 363 to 388.
    const int32_t b = inner.bottom - ok_rect.Height() - kListGap;
    const int32_t middle = b - (b - inner.top) / 2;
    GetTextEditor().MoveWindow(ui::Rect{inner.left, inner.top, inner.right, middle});

    const int32_t label_left = inner.left + (inner.Width() - label_rect.Width()) / 2;
    const int32_t label_top = middle + kGap;
    label->MoveWindow(ui::Rect{label_left, label_top, label_left + label_rect.Width(),
                               label_top + label_rect.Height()});
    users_.MoveWindow(
        ui::Rect{inner.left, label_top + label_rect.Height() + kListGap, inner.right, b});

    int32_t right = inner.right - kGap;
    const int32_t bottom = inner.bottom - kGap;
    // From right to left, each button kGap from the last, so OK ends up leftmost.
    for (int32_t id : {ui::ID_HELP, ui::IDCANCEL, kQuestionSelectUsersButton, ui::IDOK}) {
        ui::Window* button = GetDlgItem(id);
        ui::Rect place;
        if (!GetChildRect(button, &place)) {
            continue;
        }
        button->MoveWindow(ui::Rect{right - place.Width(), bottom - place.Height(), right, bottom});
        right -= place.Width() + kGap;
    }
    Invalidate();
    return true;
}

bool CAddQuestionDialog::SavePlacement() {
    // An option of its own, so this taller layout does not overwrite the place of the comment
    // dialog.
    return SaveDialogPosition(GetMainFrame(), *this, kClientOptionAddQuestionDialogPosition);
}

bool CAddQuestionDialog::RestorePlacement() {
    return RestoreDialogPosition(GetMainFrame(), *this, kClientOptionAddQuestionDialogPosition);
}

void CAddQuestionDialog::OnPaint(ui::DC& dc) {
    CAddCommentDialog::OnPaint(dc);
    if (users_.IsWindow()) {
        users_.Invalidate();
    }
}

void CAddQuestionDialog::OnHelp() {
    if (GetMainFrame() != nullptr) {
        GetMainFrame()->ShowHelpTopic(kHelpAddQuestion);
    }
    Invalidate();
}

bool CAddQuestionDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kQuestionSelectUsersButton) {
        OnSelectUsers();
        return true;
    }
    return CAddCommentDialog::OnCommand(id, code);
}

void CAddQuestionDialog::OnSelectUsers() {
    CMainFrame* frame = GetMainFrame();
    if (frame != nullptr) {
        CSelectUserDialog select(frame);
        select.SetFrame(frame);
        select.SetMultipleSelection(true);
        // The selection dialog works on this vector through the pointer, so chosen_users_ must
        // stay in place until DoModal returns.
        select.SetUserIdList(&chosen_users_);
        // A question is never sent to its asker.
        select.SetIncludeCurrentUser(false);
        if (select.DoModal() == ui::IDOK) {
            FillUserDisplay();
        }
    }
    // A new choice of users does not change the text, so no OnModified would bring OK up to date.
    UpdateOKButton();
}

void CAddQuestionDialog::FillUserDisplay() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || !users_.IsWindow()) {
        return;
    }
    users_.RemoveAllEntries();
    // Redrawing is off while the rows are added, sorted and measured, so the list is not painted
    // half filled. It must be on again before the scroll bars are updated and the list is
    // invalidated.
    users_.SetRedraw(false);
    frame->SetCursorShape(ui::CursorShape::Wait);
    // Ids the cache does not know stay chosen but show no row.
    for (int64_t id : chosen_users_) {
        if (const CClientDataUser* user = frame->FindUser(id)) {
            users_.AddRecord(*user);
        }
    }
    users_.BuildSortArray();
    users_.AutoSizeColumns();
    users_.SetRedraw(true);
    users_.UpdateScrollBarsAndLayout();
    frame->SetCursorShape(ui::CursorShape::Arrow);
    users_.Invalidate();
    Invalidate();
}
