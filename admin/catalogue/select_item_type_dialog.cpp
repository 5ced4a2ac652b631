#include "admin/catalogue/select_item_type_dialog.h"

#include "admin/resources/list_panel_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/messages.h"

namespace {

constexpr int32_t kMargin = 10;
constexpr int32_t kButtonGap = 8;

}  // namespace

CSelectItemTypeDisplay::CSelectItemTypeDisplay()
    : CCatalogueDisplay<ItemTypeCatalogue>(EAdminList::kSelectItemType) {
    SetMultipleSelection(false);
}

CSelectItemTypeDialog::CSelectItemTypeDialog(CMainFrame* frame, std::set<int64_t> excluded,
                                             ui::Window* owner)
    : CAdminResizableDialog(IDD_SELECT_ITEM_TYPE, frame, owner) {
    list_.SetExcludedIds(std::move(excluded));
    BindControl(ui::IDOK, &ok_);
    BindControl(ui::IDCANCEL, &cancel_);
    BindControl(ui::ID_HELP, &help_);
}

bool CSelectItemTypeDialog::OnInitDialog() {
    CAdminResizableDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    if (CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions()
                                                          : nullptr) {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        if (options->GetWindowPosition(kAdminOptionSelectItemTypeDialogPosition, &left, &top,
                                       &width, &height) &&
            width > 0 && height > 0) {
            MoveWindow(left, top, width, height);
        }
    }
    list_.SetMainFrame(frame);
    list_.SetListOwner(this);
    if (list_.CreateDefault(this, ui::Rect{kMargin, kMargin, 200, 100})) {
        list_.SetDlgCtrlID(IDC_SELECT_ITEM_TYPE_LIST);
        list_.RefreshList();
    }
    LayoutChildren();
    UpdateControls();
    list_.SetFocus();
    return false;
}

bool CSelectItemTypeDialog::LayoutChildren() {
    if (!list_.IsWindow() || !ok_.IsWindow()) {
        return false;
    }
    const ui::Rect client = GetLayoutRect();
    const ui::Rect button = ok_.GetWindowRect();
    const int32_t width = button.Width();
    const int32_t height = button.Height();
    const int32_t top = client.bottom - kMargin - height;
    int32_t right = client.right - kMargin;
    for (ui::Button* each : {&help_, &cancel_, &ok_}) {
        each->MoveWindow(ui::Rect{right - width, top, right, top + height});
        right -= width + kButtonGap;
    }
    list_.MoveWindow(ui::Rect{client.left + kMargin, client.top + kMargin,
                              client.right - kMargin, top - kMargin});
    return true;
}

void CSelectItemTypeDialog::UpdateControls() {
    if (!ok_.IsWindow()) {
        return;
    }
    ok_.EnableWindow(!list_.GetRecords().IsEmpty() && list_.GetFirstSelectedRecord() != nullptr);
}

void CSelectItemTypeDialog::OnListRowDoubleClicked() {
    UpdateControls();
    if (ok_.IsWindowEnabled()) {
        OnOK();
    }
}

void CSelectItemTypeDialog::StorePosition() {
    CMainFrame* frame = GetMainFrame();
    CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions() : nullptr;
    if (options != nullptr) {
        const ui::Rect place = GetWindowRect();
        options->SetWindowPosition(kAdminOptionSelectItemTypeDialogPosition, place.left,
                                   place.top, place.Width(), place.Height());
    }
}

void CSelectItemTypeDialog::OnOK() {
    const CKorvaneDataItemType* type = list_.GetFirstSelectedRecord();
    if (type == nullptr) {
        return;
    }
    item_type_id_ = type->ID;
    item_type_name_ = type->Name;
    StorePosition();
    list_.DeleteAllRecords();
    CAdminResizableDialog::OnOK();
}

void CSelectItemTypeDialog::OnCancel() {
    StorePosition();
    item_type_id_ = -1;
    item_type_name_.Empty();
    CAdminResizableDialog::OnCancel();
}

void CSelectItemTypeDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicSelectItemType);
    }
}
