/*
 * Joins a list that stores its column layout to the administrator's frame. The layout text is read
 * from and written to the frame's options under the id the derived list names, and messages go
 * through the frame. Without a frame, layout calls return false and messages take the base class's
 * way.
 */
#include "admin/shell/ui/admin_column_view_control.h"

#include "admin/resources/admin_resource_ids.h"
#include "admin/resources/admin_resources.h"
#include "admin/shell/ui/main_frame.h"

CAdminColumnViewControl::CAdminColumnViewControl()
    : CStoredLayoutColumnViewControl(kAdminFindDialog) {
    SetNegativeWidthStoredAs(kNegativeWidthStoredAs);
    ForwardToHeader(IDR_LIST_HEADER_MENU, 0);
}

// The text is emptied first, so a caller without a frame or options does not keep an old layout.
bool CAdminColumnViewControl::GetColumnLayout(CBrixString* text) {
    text->Empty();
    CAdministratorOptions* options = frame_ != nullptr ? frame_->GetAdministratorOptions() : nullptr;
    return options != nullptr && options->GetColumnLayout(GetColumnLayoutOptionId(), text);
}

bool CAdminColumnViewControl::SetColumnLayout(const CBrixString& text) {
    CAdministratorOptions* options = frame_ != nullptr ? frame_->GetAdministratorOptions() : nullptr;
    return options != nullptr && options->SetColumnLayout(GetColumnLayoutOptionId(), text);
}

CApplicationMainFrame* CAdminColumnViewControl::GetDialogFrame() { return frame_; }

COptions* CAdminColumnViewControl::GetListOptions() {
    return frame_ != nullptr ? frame_->GetAdministratorOptions() : nullptr;
}

int32_t CAdminColumnViewControl::ShowListMessage(const CBrixString& text, uint32_t flags) {
    if (frame_ == nullptr) {
        return CStoredLayoutColumnViewControl::ShowListMessage(text, flags);
    }
    return frame_->ShowMessageBox(GetTopLevel(), text, flags);
}

// Column and direction are set before BuildSortArray, which takes no arguments and works from the
// list's state. The list is unlocked and redrawn even when sorting fails.
bool CAdminColumnViewControl::ResetSort(bool descending) {
    Lock();
    DeselectAll();
    SetSortColumn(0);
    SetSortDescending(descending);
    UpdateHeaderSortMark(0);
    const bool sorted = BuildSortArray();
    Unlock();
    Invalidate();
    return sorted;
}

bool CAdminColumnViewControl::OnCommand(int32_t id, int32_t code) {
    if (id == ID_FIND) {
        ShowFindDialog();
        return true;
    }
    return CStoredLayoutColumnViewControl::OnCommand(id, code);
}
