/*
 * Runs a text search over a list control: the list does the searching, while the dialog keeps the
 * start cell and whether the last search matched. FindNext and FindPrevious first read the edit,
 * then step off the previous match if there was one, then ask the list. A change of the text or
 * the case box goes through Restart, so the next search begins at the caret row. The search text
 * and window position are kept in the list's options, and without a list no search runs.
 */
#include "desktop/ui/find_dialog.h"

#include "desktop/ui/stored_layout_column_view.h"
#include "foundation/options/options.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/work_area_placement.h"

// resources_ is a reference, so the caller's structure must outlive the dialog.
CFindDialog::CFindDialog(const FindDialogResources& resources,
                         CStoredLayoutColumnViewControl* list, ui::Window* owner)
    : CClientNonResizableDialog(resources.template_id, owner), resources_(resources), list_(list) {
    BindControl(resources.text_edit, &edit_);
    BindControl(resources.case_box, &case_box_);
    BindControl(resources.previous_button, &previous_);
    BindControl(resources.next_button, &next_);
}

bool CFindDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    case_box_.SetCheck(ui::BST_UNCHECKED);
    COptions* options = list_ != nullptr ? list_->GetListOptions() : nullptr;
    if (options != nullptr) {
        CBrixString stored;
        if (options->GetString(resources_.find_text_option, &stored)) {
            text_ = stored;
            edit_.SetWindowText(text_);
        }
    }
    Restart();
    if (list_ != nullptr) {
        list_->ClearFindHit();
    }
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (options != nullptr &&
        options->GetWindowPosition(resources_.position_option, &left, &top, &width, &height) &&
        width > 0 && height > 0) {
        // The options hold left, top, width and height, so the far edges are computed: 100, 50,
        // 300, 120 gives right 400 and bottom 170.
        ui::MoveWindowOntoWorkArea(*this, ui::Rect{left, top, left + width, top + height});
    }
    return result;
}

// With found_ false the next search does not step first, so FindNext also looks at column 0 of the
// caret row.
void CFindDialog::Restart() {
    found_ = false;
    row_ = list_ != nullptr ? list_->GetCaretRow() : 0;
    column_ = 0;
}

bool CFindDialog::ReadSearchText() {
    text_ = edit_.GetWindowText();
    if (list_ == nullptr || text_.IsEmpty()) {
        return false;
    }
    if (COptions* options = list_->GetListOptions()) {
        options->SetString(resources_.find_text_option, text_);
    }
    return true;
}

// Called only after ReadSearchText returned true, so list_ is not null here. found_ picks the text
// and is cleared only after that choice.
void CFindDialog::ReportNotFound() {
    CBrixString format = ui::Resources::String(found_ ? resources_.no_more_text
                                                      : resources_.not_found_text);
    CBrixString shown(text_);
    shown.MakeAnsi();
    CBrixString message;
    message.Format(&format, shown.GetAnsi());
    found_ = false;
    list_->ShowListMessage(message, ui::MB_ICONINFORMATION);
}

bool CFindDialog::FindNext() {
    if (!ReadSearchText()) {
        return false;
    }
    if (found_) {
        // The caret row is read again, so the search goes on from wherever the user has moved in
        // the list. The column moves on by one to leave the last match: 2 becomes 3.
        row_ = list_->GetCaretRow();
        ++column_;
    }
    const bool case_sensitive = case_box_.GetCheck() == ui::BST_CHECKED;
    if (list_->FindTextForward(text_, row_, column_, case_sensitive)) {
        found_ = true;
        return true;
    }
    ReportNotFound();
    return false;
}

bool CFindDialog::FindPrevious() {
    if (!ReadSearchText()) {
        return false;
    }
    if (found_) {
        row_ = list_->GetCaretRow();
        // Stepping left from column 0 goes to the row above: caret row 5 in a list of 3 columns
        // gives row 4, column 3.
        if (--column_ < 0) {
            // One past the last column of the row above; never above row 0.
            row_ = row_ > 0 ? row_ - 1 : 0;
            column_ = list_->GetColumnCount();
        }
    }
    const bool case_sensitive = case_box_.GetCheck() == ui::BST_CHECKED;
    if (list_->FindTextBackward(text_, row_, column_, case_sensitive)) {
        found_ = true;
        return true;
    }
    ReportNotFound();
    return false;
}

void CFindDialog::OnCancel() {
    COptions* options = list_ != nullptr ? list_->GetListOptions() : nullptr;
    if (options != nullptr) {
        // The place is read before EndDialog, while the window still has one.
        const ui::Rect place = GetWindowRect();
        options->SetWindowPosition(resources_.position_option, place.left, place.top,
                                   place.Width(), place.Height());
    }
    EndDialog(ui::IDCANCEL);
}

bool CFindDialog::OnCommand(int32_t id, int32_t code) {
    if (id == resources_.next_button && code == ui::BN_CLICKED) {
        FindNext();
        return true;
    }
    if (id == resources_.previous_button && code == ui::BN_CLICKED) {
        FindPrevious();
        return true;
    }
    if ((id == resources_.text_edit && code == ui::EN_CHANGE) ||
        (id == resources_.case_box && code == ui::BN_CLICKED)) {
        Restart();
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}
