/*
 * Asks for a search text and two flags and keeps them in members for the caller to read
 * afterwards. Opening fills the field from the stored find text; each edit reads the field back
 * and sets the OK button by it; OK reads everything once more, stores the text for next time and
 * ends the dialog.
 */
#include "client/items/limit_view_dialog.h"

#include "client/resources/item_filter_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/dialog_position.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

CLimitViewToMatchingTextDialog::CLimitViewToMatchingTextDialog(CMainFrame* frame,
                                                               ui::Window* parent)
    : CClientNonResizableDialog(kDialogLimitView, parent), frame_(frame) {
    SetFrame(frame);
}

bool CLimitViewToMatchingTextDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    CheckDlgButton(kLimitViewCaseSensitive, case_sensitive_ ? 1 : 0);
    CheckDlgButton(kLimitViewSearchComments, search_comments_ ? 1 : 0);
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    if (options != nullptr) {
        text_ = options->GetFindText();
        SetDlgItemText(kLimitViewText, text_);
    }
    // Comes after the field is filled, because it reads text_ back from the field and sets the
    // button by what it finds.
    UpdateOKButton();
    RestoreDialogPosition(frame_, *this, kClientOptionLimitViewDialogPosition);
    return result;
}

void CLimitViewToMatchingTextDialog::UpdateOKButton() {
    text_ = GetDlgItemText(kLimitViewText);
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) {
        ok->EnableWindow(!text_.IsEmpty());
    }
}

bool CLimitViewToMatchingTextDialog::OnCommand(int32_t id, int32_t code) {
    const bool text_changed = id == kLimitViewText && code == ui::EN_CHANGE;
    const bool box_clicked =
        (id == kLimitViewCaseSensitive || id == kLimitViewSearchComments) && code == ui::BN_CLICKED;
    // Changes of the text and clicks on the two boxes end here; other commands go on to the base
    // class.
    if (text_changed || box_clicked) {
        UpdateOKButton();
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}

void CLimitViewToMatchingTextDialog::OnOK() {
    text_ = GetDlgItemText(kLimitViewText);
    // Enter reaches OK even while the button is disabled: an empty text
    // would match every row.
    if (text_.IsEmpty()) {
        return;
    }
    SaveDialogPosition(frame_, *this, kClientOptionLimitViewDialogPosition);
    // The flags are taken only on OK, while text_ follows the typing, so after a cancel it may
    // hold a text nobody confirmed.
    case_sensitive_ = IsDlgButtonChecked(kLimitViewCaseSensitive) != 0;
    search_comments_ = IsDlgButtonChecked(kLimitViewSearchComments) != 0;
    if (CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr) {
        options->SetFindText(text_);
    }
    EndDialog(ui::IDOK);
}

void CLimitViewToMatchingTextDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(kHelpLimitView);
    }
}
