/*
 * Shows a name and a description for editing and hands them back through the members, which OnOK
 * alone rewrites from the fields. The button's enabled state carries the rule that a name is
 * needed: UpdateOKButton sets it, and OnOK reads it instead of testing the name again. The add and
 * edit forms differ only in template and help topic.
 */
#include "client/items/item_filter_name_dialog.h"

#include "client/resources/item_filter_resource_ids.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

CAddItemFilterDialog::CAddItemFilterDialog(CMainFrame* frame, ui::Window* parent)
    : CAddItemFilterDialog(frame, parent, kDialogAddItemFilter, kHelpAddItemFilter) {}

CAddItemFilterDialog::CAddItemFilterDialog(CMainFrame* frame, ui::Window* parent,
                                           int32_t template_id, int32_t help_topic)
    : CClientNonResizableDialog(template_id, parent), frame_(frame), help_topic_(help_topic) {
    SetFrame(frame);
}

bool CAddItemFilterDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    // Filling the name field can raise a change notice; ready_ is still false, so OnCommand
    // ignores it, and the direct call below sets OK once both fields are filled.
    SetDlgItemText(kItemFilterName, name_);
    SetDlgItemText(kItemFilterDescription, description_);
    UpdateOKButton();
    if (ui::Window* name = GetDlgItem(kItemFilterName)) {
        name->SetFocus();
    }
    ready_ = true;
    return result;
}

void CAddItemFilterDialog::UpdateOKButton() {
    ui::Window* name = GetDlgItem(kItemFilterName);
    ui::Window* ok = GetDlgItem(ui::IDOK);
    if (name == nullptr || ok == nullptr) {
        return;
    }
    CBrixString text = name->GetWindowText();
    // A name may not start with a blank typed first; one typed later stays.
    if (text == CBrixString(" ")) {
        // The local copy is emptied too, so the test below disables OK. The change notice this may
        // raise finds an empty text and goes no further. A pasted " a" is not equal to one blank
        // and stays as it is.
        text.Empty();
        name->SetWindowText(text);
    }
    ok->EnableWindow(!text.IsEmpty());
}

bool CAddItemFilterDialog::OnCommand(int32_t id, int32_t code) {
    if (id == kItemFilterName && code == ui::EN_CHANGE) {
        if (ready_) {
            UpdateOKButton();
        }
        // Name changes end here even before ready_ is set; the base never sees them.
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}

void CAddItemFilterDialog::OnOK() {
    // Enter reaches OK even while the button is disabled: without a name
    // there is nothing to save.
    const ui::Window* ok = GetDlgItem(ui::IDOK);
    if (ok != nullptr && !ok->IsWindowEnabled()) {
        return;
    }
    // The texts are read before the dialog ends, while its controls still exist; the caller gets
    // them from the members afterwards.
    name_ = GetDlgItemText(kItemFilterName);
    description_ = GetDlgItemText(kItemFilterDescription);
    EndDialog(ui::IDOK);
}

void CAddItemFilterDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(help_topic_);
    }
    Invalidate();
}

CEditItemFilterDialog::CEditItemFilterDialog(CMainFrame* frame, ui::Window* parent)
    : CAddItemFilterDialog(frame, parent, kDialogEditItemFilter, kHelpEditItemFilter) {}
