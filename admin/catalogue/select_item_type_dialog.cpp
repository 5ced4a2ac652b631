/*
 * Picks one item type from a single-selection list that leaves out the ids its caller excluded.
 * The constructor hands those ids over before the list is loaded. OnOK copies the chosen id and
 * name into the dialog, where the caller reads them after the list has been emptied.
 */
#include "admin/catalogue/select_item_type_dialog.h"

#include "admin/resources/list_panel_resource_ids.h"
#include "admin/shell/administrator_options.h"

CSelectItemTypeDisplay::CSelectItemTypeDisplay()
    : CCatalogueDisplay<ItemTypeCatalogue>(EAdminList::kSelectItemType) {
    SetMultipleSelection(false);
}

CSelectItemTypeDialog::CSelectItemTypeDialog(CMainFrame* frame, std::set<int64_t> excluded,
                                             ui::Window* owner)
    : CSelectRecordDialog({IDD_SELECT_ITEM_TYPE, IDC_SELECT_ITEM_TYPE_LIST,
                           kAdminOptionSelectItemTypeDialogPosition, kHelpTopicSelectItemType},
                          frame, owner) {
    list_.SetExcludedIds(std::move(excluded));
}

void CSelectItemTypeDialog::LoadList() {
    list_.RefreshList();
    // An empty list gets no selection, so HasChoice keeps OK disabled.
    if (list_.GetDisplayCount() > 0) {
        list_.SelectRow(0);
        list_.SetCaretRow(0);
    }
}

bool CSelectItemTypeDialog::HasChoice() {
    return !list_.GetRecords().IsEmpty() && list_.GetFirstSelectedRecord() != nullptr;
}

void CSelectItemTypeDialog::ClearChoice() {
    item_type_id_ = -1;
    item_type_name_.Empty();
}

void CSelectItemTypeDialog::OnOK() {
    const CKorvaneDataItemType* type = list_.GetFirstSelectedRecord();
    if (type == nullptr) {
        return;
    }
    // The record belongs to the list, so its values are copied before DeleteAllRecords.
    item_type_id_ = type->ID;
    item_type_name_ = type->Name;
    StorePosition();
    list_.DeleteAllRecords();
    CAdminResizableDialog::OnOK();
}
