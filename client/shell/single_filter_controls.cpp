/*
 * Keeps one selected id and the cached name shown for it; the user and sprint variants differ in
 * lookup, dialog and reporting. ChooseSelection runs the dialog on a copy of the id and stores an
 * accepted choice before it calls OnSelectionChanged, so the handler already sees the new id and
 * text. SetSelectedId alone reports nothing.
 */
#include "client/shell/single_filter_controls.h"

#include "client/resources/item_view_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/planning_pickers.h"
#include "client/shell/select_user_dialog.h"
#include "platform/ui/messages.h"

bool CSingleFilterControl::UpdateText() {
    text_.Empty();
    // The FindName overrides use GetCaches() unchecked, so the null test has to come first.
    const CBrixString* name = id_ == -1 || GetCaches() == nullptr ? nullptr : FindName(id_);
    if (name == nullptr) {
        return false;
    }
    text_ = *name;
    return true;
}

// True even for an id that is not cached: the id is kept and the text is empty.
bool CSingleFilterControl::SetSelectedId(int64_t id) {
    id_ = id;
    UpdateText();
    Redraw();
    return true;
}

// ---- Users ----

CUserFilterControl::CUserFilterControl() : CSingleFilterControl(kBitmapUserSelector, true) {}

const CBrixString* CUserFilterControl::FindName(int64_t id) const {
    const CClientDataUser* user = GetCaches()->FindUser(id);
    return user == nullptr ? nullptr : &user->FullName;
}

bool CUserFilterControl::RunSelectionDialog(int64_t* user_id) {
    if (GetFrame() == nullptr) {
        return false;
    }
    CSelectUserDialog dialog(GetFrame());
    dialog.SetFrame(GetFrame());
    dialog.SetSelectedUserId(*user_id);
    if (dialog.DoModal() != ui::IDOK) {
        return false;
    }
    *user_id = dialog.GetSelectedUserId();
    return true;
}

void CUserFilterControl::ChooseSelection() {
    int64_t chosen = id_;
    if (!RunSelectionDialog(&chosen)) {
        return;
    }
    SetSelectedId(chosen);
    OnSelectionChanged(id_);
}

// ---- Sprints ----

CSprintFilterControl::CSprintFilterControl() : CSingleFilterControl(kBitmapSprintSelector, false) {}

const CBrixString* CSprintFilterControl::FindName(int64_t id) const {
    const CClientDataSprintDefinition* sprint = GetCaches()->FindSprint(id);
    return sprint == nullptr ? nullptr : &sprint->Name;
}

bool CSprintFilterControl::RunSelectionDialog(int64_t* sprint_id) {
    return PickSprint(GetFrame(), GetDialogOption(), sprint_id);
}

void CSprintFilterControl::ChooseSelection() {
    int64_t chosen = id_;
    if (RunSelectionDialog(&chosen)) SetSelectedId(chosen);
    OnSelectionChanged(id_);
}
