/*
 * Gives the administrator lists their common behaviour. Columns, row images and the layout option
 * are looked up by list_ in the list table, rows are found and selected by record id, and keys and
 * clicks are passed on to the owner, or dropped when none is set. Layout work that the list does
 * itself runs inside a depth counter, which SetColumnLayout reads to tell it from the
 * administrator's own changes.
 */
#include "admin/catalogue/admin_list_display.h"

#include <vector>

#include "platform/ui/image_list.h"
#include "platform/ui/key_codes.h"

CAdminListDisplay::CAdminListDisplay(EAdminList list) : list_(list) {}

int32_t CAdminListDisplay::GetColumnLayoutOptionId() const {
    return GetAdminList(list_).layout_option;
}

namespace {

// Counts the list's own layout work while it lives.
class OwnLayout {
public:
    // A count and not a flag, because these calls may nest: if OnSize leads to LayoutChildren and
    // that to StretchLastColumn, the depth goes 1, 2, 3 and back to 0. A flag would be cleared by
    // the innermost call while the outer ones still run.
    explicit OwnLayout(int32_t* depth) : depth_(depth) { ++*depth_; }
    ~OwnLayout() { --*depth_; }
    OwnLayout(const OwnLayout&) = delete;
    OwnLayout& operator=(const OwnLayout&) = delete;

private:
    int32_t* depth_;
};

}  // namespace

// With the depth above 0 the base is not called and the text is dropped with false; at 0 it goes
// through as usual.
bool CAdminListDisplay::SetColumnLayout(const CBrixString& text) {
    return own_layout_ == 0 && CAdminColumnViewControl::SetColumnLayout(text);
}

bool CAdminListDisplay::LayoutChildren() {
    OwnLayout own(&own_layout_);
    return CAdminColumnViewControl::LayoutChildren();
}

bool CAdminListDisplay::StretchLastColumn() {
    OwnLayout own(&own_layout_);
    return CAdminColumnViewControl::StretchLastColumn();
}

void CAdminListDisplay::OnSize(int32_t type, int32_t cx, int32_t cy) {
    OwnLayout own(&own_layout_);
    CAdminColumnViewControl::OnSize(type, cx, cy);
}

bool CAdminListDisplay::CreateColumns() {
    const AdminListDefinition& definition = GetAdminList(list_);
    for (int32_t i = 0; i < definition.column_count; ++i) {
        if (!AddColumn(CBrixString(definition.columns[i].title), definition.columns[i].kind)) {
            return false;
        }
    }
    return true;
}

bool CAdminListDisplay::LoadImages() { return LoadRowImages(GetAdminList(list_).image_bitmap); }

// The images keep their order in the bitmap. A bitmap that fails to load leaves the present row
// images in place, since they are replaced only at the end.
bool CAdminListDisplay::LoadRowImages(int32_t bitmap) {
    ui::ImageList images;
    if (!images.LoadFromBitmap(bitmap, kRowImageSize)) {
        return false;
    }
    std::vector<QImage> rows;
    for (int32_t i = 0; i < images.GetImageCount(); ++i) {
        rows.push_back(images.GetImage(i));
    }
    SetRowImages(std::move(rows));
    return true;
}

bool CAdminListDisplay::RefreshListWithWaitCursor() {
    CWaitCursorScope wait(this);
    return RefreshList();
}

// Also null when the selected entry is not a CAdminListEntry.
CAdminListEntry* CAdminListDisplay::GetFirstSelectedRow() {
    return dynamic_cast<CAdminListEntry*>(GetFirstSelectedEntry());
}

int64_t CAdminListDisplay::GetFirstSelectedRecordId() {
    CAdminListEntry* row = GetFirstSelectedRow();
    return row != nullptr ? row->GetRecordId() : -1;
}

// Scans in display order under the list's lock and returns the first match. The lock is released
// before the return, so the row is good only until the rows are next rebuilt. An id of -1 matches
// a row whose id was never set.
CAdminListEntry* CAdminListDisplay::FindRowByRecordId(int64_t id) {
    Lock();
    CAdminListEntry* found = nullptr;
    for (int32_t i = 0; i < GetDisplayCount() && found == nullptr; ++i) {
        auto* row = dynamic_cast<CAdminListEntry*>(GetEntryAt(i));
        if (row != nullptr && row->GetRecordId() == id) {
            found = row;
        }
    }
    Unlock();
    return found;
}

// The lookup comes before DeselectAll, so an unknown id leaves the present selection alone.
bool CAdminListDisplay::SelectRecordRow(int64_t id) {
    CAdminListEntry* row = FindRowByRecordId(id);
    if (row == nullptr) {
        return false;
    }
    DeselectAll();
    const bool selected = SelectRow(row->GetDisplayIndex());
    SetCaretRow(row->GetDisplayIndex());
    EnsureVisible(row->GetDisplayIndex());
    Invalidate();
    return selected;
}

void CAdminListDisplay::RelayoutRows() {
    RecalcEntryLayouts();
    UpdateScrollBarsAndLayout();
    Invalidate();
}

void CAdminListDisplay::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    // With input disabled F5 does not reload and goes on to the base class.
    if (key == ui::VK_F5 && IsInputEnabled()) {
        RefreshListWithWaitCursor();
        return;
    }
    if (key == ui::VK_ESCAPE && owner_ != nullptr) {
        owner_->OnListEscapeKey();
    }
    CAdminColumnViewControl::OnKeyDown(key, repeat, flags);
}

void CAdminListDisplay::OnDeleteKey() {
    if (owner_ != nullptr) owner_->OnListDeleteKey();
}

void CAdminListDisplay::OnInsertKey() {
    if (owner_ != nullptr) owner_->OnListInsertKey();
}

void CAdminListDisplay::OnEntryClicked() {
    if (owner_ != nullptr) owner_->OnListRowClicked();
}

void CAdminListDisplay::OnSelectionChanged() {
    if (owner_ != nullptr) owner_->OnListSelectionChanged();
}

void CAdminListDisplay::OnEntryActivated() {
    if (owner_ != nullptr) owner_->OnListRowDoubleClicked();
}

void CAdminListDisplay::OnContextMenuRequested() {
    if (owner_ != nullptr) owner_->OnListRowRightClicked();
}

CWaitCursorScope::CWaitCursorScope(ui::Window* window) : window_(window) {
    if (window_ != nullptr && window_->IsWindow()) {
        window_->SetCursorShape(ui::CursorShape::Wait);
    }
}

// Sets the arrow, not the shape that was there before. The window is tested again because it may
// have been destroyed meanwhile, but the ui::Window object itself must outlive this scope.
CWaitCursorScope::~CWaitCursorScope() {
    if (window_ != nullptr && window_->IsWindow()) {
        window_->SetCursorShape(ui::CursorShape::Arrow);
    }
}
