/*
 * Turns release records into rows of a sortable list and passes what the user does there to an
 * owner that holds the records. AddRelease looks up product and creator through the main frame and
 * fills the cells in the order in which CreateColumns made the columns. The row image comes from
 * the owner's record, so the owner must hold a record before its row is added. Selection,
 * activation, Delete, context menu and reload go to the owner and do nothing while none is set.
 */
#include "client/planning/release_list_display.h"

#include "client/planning/single_line_text.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "foundation/text/text_lists.h"
#include "foundation/time/date_text.h"

CManageProductDefDisplay::CManageProductDefDisplay(int32_t widths_option)
    : CSelectionList(widths_option) {
    SetMultipleSelection(true);
    GetSortManager().SetComparisonFunction([this](void* a, void* b) { return CompareRows(a, b); });
}

int CManageProductDefDisplay::CompareRows(void* a, void* b) {
    const int result = GetSortManager().Compare(a, b);
    // Column 1 is the version only while the product column is shown, so the second comparison is
    // limited to that layout and to sorting by product. Two rows of one product with versions 2
    // and 10 compare as 0 above, and the natural comparison then puts 2 before 10.
    if (result != 0 || !show_product_ || GetSortColumn() != 0 || a == nullptr || b == nullptr) {
        return result;
    }
    // Releases of one product: by their versions, digits as numbers.
    return CompareTextNatural(static_cast<CColumnViewControlEntry*>(a)->GetColumnText(1),
                              static_cast<CColumnViewControlEntry*>(b)->GetColumnText(1));
}

bool CManageProductDefDisplay::CreateColumns() {
    using Column = CColumnViewControlColumnEntry;
    bool ok = !show_product_ || AddColumnByStringId(kStringReleaseProduct, Column::kText);
    // The call stands before "&& ok" here and below, so a column that fails does not keep the
    // later ones from being added; one failure still makes the result false.
    ok = AddColumnByStringId(kStringReleaseVersion, Column::kText) && ok;
    ok = AddColumnByStringId(kStringReleaseDescription, Column::kText) && ok;
    ok = AddColumnByStringId(kStringReleaseCreatedBy, Column::kText) && ok;
    ok = AddColumnByStringId(kStringReleaseCreated, Column::kDate) && ok;
    return AddColumnByStringId(kStringReleaseItemReferences, Column::kNumber) && ok;
}

bool CManageProductDefDisplay::LoadImages() { return LoadRowImages(kBitmapReleaseRows); }

bool CManageProductDefDisplay::AddRelease(const CClientDataProductRelease* record) {
    CMainFrame* frame = GetMainFrame();
    if (record == nullptr || frame == nullptr) {
        return false;
    }
    // Each return from here on has to Unlock first. The new row is not sorted in: the caller runs
    // BuildSortArray once its rows are added.
    Lock();
    const CClientDataProduct* product = frame->FindProduct(record->ProductID);
    if (product == nullptr) {
        Unlock();
        return false;
    }
    const CClientDataUser* creator = frame->FindUser(record->UserID);
    auto* entry = new CManageProductDefDisplayEntry(record->ID);
    UpdateEntryImage(entry);
    if (!AddEntry(entry)) {
        Unlock();
        return false;
    }
    // A running index, because without the product column the version moves from column 1 to 0 and
    // the references from 5 to 4.
    int32_t column = 0;
    if (show_product_) {
        entry->SetColumnText(column++, product->Name);
    }
    entry->SetColumnText(column++, record->Version);
    entry->SetColumnText(column++, MakeSingleLineText(record->Description));
    // An unknown creator leaves the cell blank and, unlike an unknown product, does not refuse the
    // row.
    entry->SetColumnText(column++, creator != nullptr ? creator->FullName : CBrixString());
    entry->SetColumnText(column++, FormatDateText(record->RecordCreationTimestamp, false, false));
    CBrixString references;
    references.Format("%ld", static_cast<long>(record->NumberItemReferences));
    entry->SetColumnText(column, references);
    Unlock();
    return true;
}

int64_t CManageProductDefDisplay::GetSelectedReleaseId() {
    const std::vector<int64_t> ids = SelectedObjectIds(*this);
    return ids.empty() ? -1 : ids.front();
}

bool CManageProductDefDisplay::SelectRelease(int64_t release_id) {
    return SelectObjectRow(*this, release_id);
}

bool CManageProductDefDisplay::UpdateEntryImage(CManageProductDefDisplayEntry* entry) {
    if (entry == nullptr) {
        return false;
    }
    if (owner_control_ == nullptr) {
        entry->SetImage(1);
        return false;
    }
    const CClientDataProductRelease* record = owner_control_->FindRelease(entry->GetReleaseId());
    if (record == nullptr) {
        return false;
    }
    entry->SetImage(record->Active ? 1 : 2);
    return true;
}

void CManageProductDefDisplay::Reload() {
    if (owner_control_ != nullptr) {
        SetCursorShape(ui::CursorShape::Wait);
        owner_control_->LoadReleases();
        SetCursorShape(ui::CursorShape::Arrow);
    }
}

void CManageProductDefDisplay::OnSelectionChanged() {
    if (owner_control_ != nullptr) {
        owner_control_->OnReleaseSelectionChanged();
    }
}

void CManageProductDefDisplay::OnEntryActivated() {
    if (owner_control_ != nullptr) {
        owner_control_->OnReleaseDoubleClicked();
    }
}

void CManageProductDefDisplay::OnDeleteKey() {
    if (owner_control_ != nullptr) {
        owner_control_->DeleteSelectedRelease();
    }
}

void CManageProductDefDisplay::OnContextMenuRequested() {
    if (owner_control_ != nullptr) {
        owner_control_->OnReleaseRightClicked();
    }
}

bool SelectObjectRow(CColumnViewControl& list, int64_t object_id) {
    list.Lock();
    list.DeselectAll();
    bool found = false;
    // -1 stands for no release, so the loop does not start and the list stays deselected. A row
    // that SelectRow refuses does not count as found, and the search goes on.
    for (int32_t row = 0; object_id != -1 && row < list.GetDisplayCount() && !found; ++row) {
        auto* entry = dynamic_cast<CSelectionListEntry*>(list.GetEntryAt(row));
        if (entry != nullptr && entry->GetObjectId() == object_id) {
            found = list.SelectRow(row);
        }
    }
    list.Unlock();
    return found;
}
