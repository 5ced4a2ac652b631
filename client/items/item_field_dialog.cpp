/*
 * Carries the shared course of a one-field dialog: fill the controls at opening, re-run the OK
 * rule on each new list choice, and offer helpers for lists whose entries carry record ids.
 * Derived dialogs supply FillControls and UpdateOKButton, called in that order because the rule
 * judges the filled controls. SetMainFrame has to come before the dialog opens, or the release
 * list stays empty.
 */
#include "client/items/item_field_dialog.h"

#include "client/shell/main_frame.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"

CItemFieldDialog::CItemFieldDialog(int32_t template_id, ui::Window* parent, int32_t help_topic)
    : CClientNonResizableDialog(template_id, parent), help_topic_(help_topic) {}

void CItemFieldDialog::SetMainFrame(CMainFrame* frame) {
    frame_ = frame;
    SetFrame(frame);
}

bool CItemFieldDialog::OnInitDialog() {
    CClientNonResizableDialog::OnInitDialog();
    SetCursorShape(ui::CursorShape::Wait);
    FillControls();
    UpdateOKButton();
    SetCursorShape(ui::CursorShape::Arrow);
    return TakesFirstFocus();
}

bool CItemFieldDialog::OnCommand(int32_t id, int32_t code) {
    // The id is not looked at, so a new choice in any combo box re-runs the rule.
    if (code == ui::CBN_SELCHANGE)
        UpdateOKButton();
    return CClientNonResizableDialog::OnCommand(id, code);
}

void CItemFieldDialog::OnHelp() {
    if (frame_ != nullptr) {
        frame_->ShowHelpTopic(help_topic_);
    }
    Invalidate();
}

void CItemFieldDialog::EnableOK(bool enabled) {
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) {
        ok->EnableWindow(enabled);
    }
}

bool CItemFieldDialog::IsOKAllowed() {
    // The rule runs again first, so the answer does not rest on the button's state after the last
    // notice.
    UpdateOKButton();
    const ui::Window* ok = GetDlgItem(ui::IDOK);
    return ok != nullptr && ok->IsWindowEnabled();
}

int64_t CItemFieldDialog::GetSelectedId(const ui::ComboBox& list) {
    const int32_t index = list.GetCurSel();
    return index >= 0 ? list.GetItemData(index) : -1;
}

int32_t CItemFieldDialog::AddEntry(ui::ComboBox& list, const CBrixString& text, int64_t id) {
    const int32_t index = list.AddString(text);
    list.SetItemData(index, id);
    return index;
}

void CItemFieldDialog::FillActiveReleases(ui::ComboBox& list, int64_t product_id) {
    list.ResetContent();
    if (frame_ != nullptr && product_id != -1) {
        // The walk's position is held by the frame, so a return from inside this loop would skip
        // the call that ends it.
        for (auto* release = frame_->GetFirstProductRelease(); release != nullptr;
             release = frame_->GetNextProductRelease()) {
            if (release->Active != 0 && release->ProductID == product_id) {
                AddEntry(list, release->Version, release->ID);
            }
        }
        frame_->EndProductReleaseIteration();
    }
    list.SetCurSel(0);
}
