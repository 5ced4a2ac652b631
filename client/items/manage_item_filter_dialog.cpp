/*
 * Lists the logged-in user's stored item filters and lets the user add, rename and delete them.
 * The dialog holds the list; a command asks its question, sends its requests and, when they
 * succeed, reads the whole list from the server again instead of patching rows. The panel supplies
 * the criteria of a new filter, while editing touches only name and description. Opened to save
 * the current filter, the dialog posts itself a message on its first paint, and that message
 * starts the add.
 */
#include "client/items/manage_item_filter_dialog.h"

#include "client/items/item_filter_name_dialog.h"
#include "client/items/item_filter_panel.h"
#include "client/resources/item_filter_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "desktop/ui/delete_question.h"
#include "foundation/time/date_text.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

const SelectionDialogResources kManageFilters = {
    kDialogManageItemFilters, 0, kClientOptionManageItemFilterDialogPosition,
    kHelpManageItemFilters};

// The one picture of the list's rows.
constexpr int32_t kFilterImage = 1;

// Wait cursor on the frame for the life of a request.
class WaitCursor {
public:
    explicit WaitCursor(CMainFrame& frame) : frame_(frame) {
        frame_.SetCursorShape(ui::CursorShape::Wait);
    }
    // Sets the arrow, not the shape that was there before, so of two nested scopes the inner one
    // would already end the wait cursor.
    ~WaitCursor() { frame_.SetCursorShape(ui::CursorShape::Arrow); }

private:
    CMainFrame& frame_;
};

}  // namespace

// ---- The list ----

CManageItemFilterDisplayEntry::CManageItemFilterDisplayEntry(
    const CClientDataUserItemFilter& filter)
    : CSelectionListEntry(filter.ID) {
    // The row needs a record of its own, since ReloadFilters deletes the one it passes in right
    // after adding the row.
    filter_ = filter;
}

CManageItemFilterDisplay::CManageItemFilterDisplay(CManageItemFilterDialog* dialog)
    : CSelectionList(kClientOptionItemFilterColumnLayout), dialog_(dialog) {
    SetOwner(dialog);
    SetMultipleSelection(true);
}

bool CManageItemFilterDisplay::CreateColumns() {
    bool ok = AddColumnByStringId(kStringFilterName, CColumnViewControlColumnEntry::kText);
    // The call stands before && ok, so the remaining columns are still added after one fails, and
    // the failure is kept in the result.
    ok = AddColumnByStringId(kStringFilterDescription, CColumnViewControlColumnEntry::kText) && ok;
    ok = AddColumnByStringId(kStringFilterCreated, CColumnViewControlColumnEntry::kDate) && ok;
    return ok;
}

bool CManageItemFilterDisplay::LoadImages() { return LoadRowImages(kBitmapItemFilterRows); }

// The column numbers follow the order of CreateColumns: 0 name, 1 description, 2 creation date. A
// column moved there has to move here too.
bool CManageItemFilterDisplay::AddFilterRow(const CClientDataUserItemFilter& filter) {
    auto* entry = new CManageItemFilterDisplayEntry(filter);
    entry->SetColumnText(0, filter.Name);
    entry->SetColumnText(1, filter.Description);
    entry->SetColumnText(2, FormatDateText(filter.RecordCreationTimestamp, true, true));
    entry->SetImage(kFilterImage);
    return AddEntry(entry);
}

void CManageItemFilterDisplay::ReloadFilters() {
    // Comes before the checks, so the list ends up empty when there is no frame or window. Rows
    // are made anew, and a filter pointer taken before a reload no longer stands for a row in the
    // list.
    RemoveAllEntries();
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || dialog_ == nullptr || !IsWindow()) {
        return;
    }
    WaitCursor wait(*frame);
    SetRedraw(false);
    const int64_t user_id = frame->GetLoggedInUserId();
    // Without a logged-in user no request is made, but the empty list is still sorted, sized and
    // drawn.
    if (user_id != -1) {
        CBrixOptimizedMap filters;
        const int32_t result = frame->GetClientInterface()->GetUserItemFilters(user_id, filters);
        // The records are deleted whatever the request answered, as a failed one may have left
        // some in the map; only a result of 0 turns them into rows.
        for (void* value = filters.GetFirst(); value != nullptr; value = filters.GetNext()) {
            auto* filter = static_cast<CClientDataUserItemFilter*>(value);
            if (result == 0) {
                AddFilterRow(*filter);
            }
            delete filter;
        }
        filters.ResetCursor();
        // The values were deleted in the loop, so the map must drop its pointers without freeing
        // them a second time.
        filters.RemoveAll();
    }
    BuildSortArray();
    AutoSizeColumns();
    SetRedraw(true);
    UpdateScrollBarsAndLayout();
    Invalidate();
}

void CManageItemFilterDisplay::Reload() {
    ReloadFilters();
    dialog_->UpdateButtons();
}

// Points into the selected row, so it holds only as long as that row does. Null when nothing is
// selected.
const CClientDataUserItemFilter* CManageItemFilterDisplay::GetFirstSelectedFilter() {
    std::vector<CColumnViewControlEntry*> selected;
    GetSelectedEntries(selected);
    auto* entry = selected.empty() ? nullptr
                                   : dynamic_cast<CManageItemFilterDisplayEntry*>(selected.front());
    return entry != nullptr ? &entry->GetFilter() : nullptr;
}

// ---- The dialog ----

CManageItemFilterDialog::CManageItemFilterDialog(CMainFrame* frame)
    : CManageItemFilterDialog(frame, kManageFilters) {}

// Lets the same list and commands run with another set of dialog resources. The buttons may then
// differ, which is why the code below asks whether each one is there and shown.
CManageItemFilterDialog::CManageItemFilterDialog(CMainFrame* frame,
                                                 const SelectionDialogResources& resources)
    : CSelectionDialog(frame, resources), list_(this) {
    SetFrame(frame);
}

CManageItemFilterDialog::~CManageItemFilterDialog() { list_.RemoveAllEntries(); }

bool CManageItemFilterDialog::OnInitDialog() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ReloadUserCache();
    }
    return CSelectionDialog::OnInitDialog();
}

// With no row selected only Add is enabled, with one all three, with three rows Add and Delete.
// Before the list has its window, nothing counts as selected.
void CManageItemFilterDialog::UpdateButtons() {
    std::vector<CColumnViewControlEntry*> selected;
    if (list_.IsWindow()) {
        list_.GetSelectedEntries(selected);
    }
    const std::pair<int32_t, bool> states[] = {
        {kManageFiltersAdd, true},
        {kManageFiltersDelete, !selected.empty()},
        {kManageFiltersEdit, selected.size() == 1},
    };
    for (const auto& [id, enabled] : states) {
        ui::Window* button = GetButton(id);
        if (button != nullptr && IsButtonShown(id)) {
            button->EnableWindow(enabled);
        }
    }
}

bool CManageItemFilterDialog::LayoutControls() {
    if (!IsWindow() || !list_.IsWindow()) {
        return false;
    }
    const ui::Rect area = GetLayoutRect();
    // Buttons are placed from the right edge leftwards. If kSpacing were 8 and area.right 400, an
    // 80 wide Help button would span 312 to 392 and the next one would end at 304.
    int32_t right = area.right - kSpacing;
    int32_t button_height = 0;
    const int32_t order[] = {ui::ID_HELP,        ui::IDCANCEL,      kManageFiltersDelete,
                             kManageFiltersEdit, kManageFiltersAdd, kSelectFilterSelect};
    for (int32_t id : order) {
        ui::Window* button = GetButton(id);
        // A hidden button takes no room; the next one moves into its place.
        if (button == nullptr || !IsButtonShown(id)) {
            continue;
        }
        ui::Rect rect = button->GetWindowRect();
        ScreenToClient(rect);
        button_height = rect.Height();
        const int32_t top = area.bottom - kSpacing - rect.Height();
        button->MoveWindow(right - rect.Width(), top, rect.Width(), rect.Height());
        right -= rect.Width() + kSpacing;
    }
    // The list gets what is left above the buttons. In an area from 0 to 300 with 24 high buttons
    // and a spacing of 8, the buttons start at 268 and the list ends at 260. The height is that of
    // the last button placed, so the row relies on buttons of equal height.
    list_.MoveWindow(ui::Rect{area.left, area.top, area.right,
                              area.top + area.Height() - button_height - 2 * kSpacing});
    Invalidate();
    return true;
}

bool CManageItemFilterDialog::AddFilter() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || panel_ == nullptr) {
        return false;
    }
    CAddItemFilterDialog names(frame, this);
    // The login is tested after the dialog, not before, because the session can end while the
    // dialog is open.
    if (names.DoModal() != ui::IDOK || !frame->IsLoggedIn()) {
        return false;
    }
    // A record of our own: the panel's filter stays as the header built it.
    CClientDataItemFilter filter;
    if (!panel_->BuildItemFilter(&filter)) {
        return false;
    }
    int32_t result = 0;
    {
        // The inner block ends the wait cursor before TakeNameResult can show a message.
        WaitCursor wait(*frame);
        result = frame->GetClientInterface()->AddUserItemFilter(
            frame->GetLoggedInUserId(), names.GetName(), names.GetDescription(), filter);
    }
    if (!TakeNameResult(result, kStringFilterNameExists, names.GetName())) {
        return false;
    }
    // Only reached when the server stored the filter, so the panel's count is not refreshed for a
    // refused name.
    panel_->RefreshSavedFilterCount();
    return true;
}

bool CManageItemFilterDialog::EditFilter() {
    CMainFrame* frame = GetMainFrame();
    const CClientDataUserItemFilter* row = list_.GetFirstSelectedFilter();
    if (frame == nullptr || panel_ == nullptr || row == nullptr) {
        return false;
    }
    // Copied before the name dialog runs, like the name and description, so that row is not read
    // again once other messages have been handled.
    const int64_t filter_id = row->ID;
    CEditItemFilterDialog names(frame, this);
    names.SetName(row->Name);
    names.SetDescription(row->Description);
    if (names.DoModal() != ui::IDOK || !frame->IsLoggedIn()) {
        return false;
    }
    int32_t result = 0;
    {
        WaitCursor wait(*frame);
        // Sends no criteria: renaming leaves what the filter selects untouched.
        result = frame->GetClientInterface()->UpdateUserItemFilter(
            frame->GetLoggedInUserId(), filter_id, names.GetName(), names.GetDescription());
    }
    return TakeNameResult(result, kStringRenamedFilterExists, names.GetName());
}

bool CManageItemFilterDialog::DeleteFilters() {
    CMainFrame* frame = GetMainFrame();
    std::vector<CColumnViewControlEntry*> selected;
    list_.GetSelectedEntries(selected);
    if (frame == nullptr || panel_ == nullptr || selected.empty()) {
        return false;
    }
    const CBrixString question =
        DeleteSelectedQuestion(list_, kStringConfirmDeleteFilter, kStringConfirmDeleteFilters);
    if (frame->ShowMessageBox(this, question, ui::MB_YESNO | ui::MB_ICONERROR) != ui::IDYES) {
        return false;
    }
    // One request for each row, stopping at the first refusal: with A, B and C selected and B
    // refused, C is never sent. The list is reloaded only after the loop, because selected points
    // at its rows.
    for (CColumnViewControlEntry* entry : selected) {
        // The cast is unchecked and relies on rows being made by AddFilterRow, which creates this
        // type.
        const CClientDataUserItemFilter& filter =
            static_cast<CManageItemFilterDisplayEntry*>(entry)->GetFilter();
        bool deleted = false;
        {
            WaitCursor wait(*frame);
            // Answers true on success, unlike the add and update requests, where 0 is success.
            deleted = frame->GetClientInterface()->DeleteUserItemFilter(frame->GetLoggedInUserId(),
                                                                        filter.ID);
        }
        if (!deleted) {
            // The rows stay as they were, those already deleted too.
            ShowFilterMessage(kStringDeleteFilterFailed, filter.Name, ui::MB_ICONERROR);
            return false;
        }
    }
    list_.ReloadFilters();
    UpdateButtons();
    return true;
}

// The shared end of adding and renaming. 0 reloads the list and answers true; 3 means the name is
// taken, shows the caller's message with that name and then answers false like other non-zero
// results.
bool CManageItemFilterDialog::TakeNameResult(int32_t result, int32_t exists_string_id,
                                             const CBrixString& name) {
    // Other failures show nothing; the list stays as it was.
    if (result == 3) {
        ShowFilterMessage(exists_string_id, name, ui::MB_ICONERROR);
    }
    if (result != 0) {
        return false;
    }
    list_.ReloadFilters();
    UpdateButtons();
    return true;
}

void CManageItemFilterDialog::ShowFilterMessage(int32_t string_id, const CBrixString& name,
                                                uint32_t style) {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowMessageBox(this, FormatMessageText(string_id, name), style);
    }
}

void CManageItemFilterDialog::OnListDoubleClick() {
    // The click may have changed the selection, so the buttons are brought up to date before the
    // edit dialog covers them. EditFilter itself does nothing when no row is selected.
    UpdateButtons();
    EditFilter();
}

bool CManageItemFilterDialog::OnCommand(int32_t id, int32_t code) {
    if (code == ui::BN_CLICKED) {
        switch (id) {
        // The command counts as handled even when the user cancels or the server refuses, so the
        // result is dropped.
        case kManageFiltersAdd: AddFilter(); return true;
        case kManageFiltersEdit: EditFilter(); return true;
        case kManageFiltersDelete: DeleteFilters(); return true;
        default: break;
        }
    }
    return CSelectionDialog::OnCommand(id, code);
}

void CManageItemFilterDialog::OnPaint(ui::DC& dc) {
    CSelectionDialog::OnPaint(dc);
    // Save Filter: the list shows first, then Add opens over it, once.
    if (save_current_filter_ && !add_posted_) {
        // Set before posting, so that paints arriving while the message waits, or while the add
        // dialog is open, do not queue a second one.
        add_posted_ = true;
        // Posted instead of calling AddFilter directly, because a modal dialog runs its own
        // message loop and must not start in the middle of a paint.
        ui::PostMessage(this, kMsgStartAddFilter, 0, 0);
    }
}

int64_t CManageItemFilterDialog::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    if (message == kMsgStartAddFilter) {
        if (save_current_filter_) {
            AddFilter();
        }
        return 0;
    }
    return CSelectionDialog::OnMessage(message, w, l);
}
