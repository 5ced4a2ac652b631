/*
 * Lets the user enter a sprint's name, description, product, target release, dates and members,
 * and keeps the results in fields the caller reads after OK. OnInitDialog builds the date fields
 * and member list, fills the combo boxes, loads a given record and lays everything out;
 * initialised_ then lets change notifications through. From there a changed product flows down to
 * the releases, the members and the button states, while UpdateControls re-reads texts and dates.
 * The lists hold IDs as item data, and product_id_, release_id_ and user_ids_ are what counts, the
 * controls merely showing them.
 */
#include "client/planning/sprint_dialog.h"

#include <algorithm>

#include "client/resources/client_list_resource_ids.h"
#include "client/resources/planning_resource_ids.h"
#include "client/shell/application_options.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/select_user_dialog.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/time/file_time.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/work_area_placement.h"

namespace {

constexpr int32_t kSpacing = 12;
constexpr int32_t kStartFieldId = 1022030;
constexpr int32_t kEndFieldId = 1022026;
constexpr int32_t kMemberListId = 1022032;

// The help topic of each caption; others show none.
int32_t HelpTopicFor(int32_t caption_id) {
    switch (caption_id) {
    case kStringAddSprintCaption:
        return kHelpAddSprint;
    case kStringCopySprintCaption:
        return kHelpCopySprint;
    case kStringEditSprintCaption:
        return kHelpEditSprint;
    default:
        return 0;
    }
}

// GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of the
// parent's client area; LayoutControls needs the converted form.
ui::Rect ChildRect(const ui::Window& parent, const ui::Window* child) {
    ui::Rect rect = child->GetWindowRect();
    parent.ScreenToClient(rect);
    return rect;
}

}  // namespace

int32_t FindComboItemByData(const ui::ComboBox* combo, int64_t data) {
    for (int32_t i = 0; combo != nullptr && i < combo->GetCount(); ++i) {
        if (combo->GetItemData(i) == data) {
            return i;
        }
    }
    return -1;
}

// Going through UpdateControls means that picking a start after the end swaps the two fields at
// once.
void CAddSprintDateSelection::OnTimeSelected() { owner_->UpdateControls(); }

CAddSprintUserDisplay::CAddSprintUserDisplay()
    : CSelectionList(kClientOptionQuestionUserColumnLayout) {
    SetBorder(true);
}

bool CAddSprintUserDisplay::CreateColumns() {
    return AddColumnByStringId(kStringUserName, CColumnViewControlColumnEntry::kText);
}

bool CAddSprintUserDisplay::LoadImages() { return LoadRowImages(kBitmapSelectUser); }

// ---- The dialog ----

CAddSprintDialog::CAddSprintDialog(CMainFrame* frame, int32_t caption_id)
    : CClientResizableDialog(frame, kDialogAddSprint),
      frame_(frame),
      caption_id_(caption_id),
      start_field_(this),
      end_field_(this),
      start_time_(GetCurrentFileTime()),
      end_time_(start_time_) {
    SetFrame(frame);
}

ui::ComboBox* CAddSprintDialog::GetProductList() const {
    return dynamic_cast<ui::ComboBox*>(GetDlgItem(kAddSprintProduct));
}

ui::ComboBox* CAddSprintDialog::GetReleaseList() const {
    return dynamic_cast<ui::ComboBox*>(GetDlgItem(kAddSprintRelease));
}

bool CAddSprintDialog::OnInitDialog() {
    const bool result = CClientResizableDialog::OnInitDialog();
    const ui::Rect window = GetWindowRect();
    // Taken before RestorePlacement, so the size the dialog is created with is the minimum, not
    // the larger size a user may have stored.
    SetMinTrackSize(window.Width(), window.Height());
    if (frame_ != nullptr) {
        // Both caches are reloaded before FillProducts reads them, so products and releases
        // offered are current as of opening.
        frame_->ReloadProductCache();
        frame_->ReloadProductReleaseCache();
    }
    SetWindowText(ui::Resources::String(caption_id_));
    const int64_t now = GetCurrentFileTime();
    // A sprint runs from the start of its first day to the end of its last:
    // the fields show, and their calendars ask for, the day alone.
    start_field_.Create(this, kStartFieldId);
    start_field_.ReplaceDialogItem(kAddSprintStartDate);
    start_field_.SetDateOnly(true);
    start_field_.SetTime(now);
    end_field_.Create(this, kEndFieldId);
    end_field_.ReplaceDialogItem(kAddSprintEndDate);
    end_field_.SetDateOnly(true);
    // The default for a new sprint: opened on 3 March, the field shows 17 March. LoadFromRecord
    // replaces both dates when there is a record.
    end_field_.SetTime(AddDays(now, 14));
    members_.SetMainFrame(frame_);
    // This rectangle is temporary; LayoutControls gives the list its real place below the end
    // date.
    members_.CreateDefault(this, ui::Rect{kSpacing, 0, kSpacing + 100, 100});
    members_.SetDlgCtrlID(kMemberListId);
    // The returned values remember what was shown, and ReadTexts needs them to tell an untouched
    // field from an edited one. LoadFromRecord sets both again for a record.
    shown_name_ = ShowFieldText(GetDlgItem(kAddSprintName), name_);
    shown_description_ = ShowFieldText(GetDlgItem(kAddSprintDescription), description_);
    // Has to come before LoadFromRecord, which looks for the record's product among the entries
    // added here.
    FillProducts();
    if (record_ != nullptr && !new_sprint_) {
        LoadFromRecord();
    }
    UpdateControls();
    // The stored size is applied first, so the layout below works with the final client area.
    // LayoutControls is still called directly, since without a stored placement nothing is moved.
    RestorePlacement();
    LayoutControls();
    // Tab follows the layout, the fields made here included.
    ui::Window::SetTabOrder({GetDlgItem(kAddSprintName), GetDlgItem(kAddSprintDescription),
                             GetProductList(), GetReleaseList(), &start_field_, &end_field_,
                             &members_, GetDlgItem(ui::IDOK), GetDlgItem(kAddSprintSelectUsers),
                             GetDlgItem(ui::IDCANCEL), GetDlgItem(ui::ID_HELP)});
    // Set last: filling the name field raises EN_CHANGE, and the handlers ignore what arrives
    // before this point, while the controls are still being filled.
    initialised_ = true;
    return result;
}

void CAddSprintDialog::FillProducts() {
    ui::ComboBox* products = GetProductList();
    if (frame_ == nullptr || products == nullptr) {
        return;
    }
    products->ResetContent();
    // The products are gathered first so that their iteration is ended before the release
    // iterations start, one for each product.
    std::vector<const CClientDataProduct*> offered;
    for (CClientDataProduct* p = frame_->GetFirstProduct(); p != nullptr; p = frame_->GetNextProduct()) {
        if (p->ProductActive && p->WorkflowSchemaID != -1 && p->AccessLevel == 0) {
            offered.push_back(p);
        }
    }
    frame_->EndProductIteration();
    for (const CClientDataProduct* product : offered) {
        bool has_active_release = false;
        for (CClientDataProductRelease* r = frame_->GetFirstProductRelease(); r != nullptr;
             r = frame_->GetNextProductRelease()) {
            // No early exit: the loop runs to the end of the releases, and the flag stays true
            // once one active release of the product has been seen.
            has_active_release = has_active_release || (r->ProductID == product->ID && r->Active);
        }
        frame_->EndProductReleaseIteration();
        if (has_active_release) {
            // AddString returns the index where the entry landed, which in a sorted combo box need
            // not be the last, so the ID is attached at that index.
            products->SetItemData(products->AddString(product->Name), product->ID);
        }
    }
    if (products->GetCount() > 0) {
        products->SetCurSel(0);
    }
    // No release ID to keep, so just active ones are listed. FillReleases also stores the selected
    // product, and the release is taken right after it.
    FillReleases(-1);
    TakeSelectedRelease();
}

// Rebuilds the release list for the product selected in the combo box. An inactive release is
// listed only when it is keep_release_id, so an existing sprint can keep its target: with release
// 1 inactive and 2 active, keeping 1 lists both and keeping -1 lists just 2. False means nothing
// could be listed. release_id_ is not touched; the callers follow with TakeSelectedRelease or set
// the selection themselves.
bool CAddSprintDialog::FillReleases(int64_t keep_release_id) {
    ui::ComboBox* releases = GetReleaseList();
    if (releases == nullptr) {
        return false;
    }
    TakeSelectedProduct();
    releases->ResetContent();
    ui::ComboBox* products = GetProductList();
    if (frame_ == nullptr || products == nullptr || products->GetCurSel() < 0) {
        return false;
    }
    const int64_t product = products->GetItemData(products->GetCurSel());
    for (CClientDataProductRelease* r = frame_->GetFirstProductRelease(); r != nullptr;
         r = frame_->GetNextProductRelease()) {
        if (r->ProductID == product && (r->Active || r->ID == keep_release_id)) {
            releases->SetItemData(releases->AddString(r->Version), r->ID);
        }
    }
    frame_->EndProductReleaseIteration();
    if (releases->GetCount() == 0) {
        return false;
    }
    releases->SetCurSel(0);
    return true;
}

// Without a selection the earlier product_id_ stands; it is not reset to -1. TakeSelectedRelease
// treats release_id_ the same way.
void CAddSprintDialog::TakeSelectedProduct() {
    const ui::ComboBox* products = GetProductList();
    if (products != nullptr && products->GetCurSel() >= 0) {
        product_id_ = products->GetItemData(products->GetCurSel());
    }
}

void CAddSprintDialog::TakeSelectedRelease() {
    const ui::ComboBox* releases = GetReleaseList();
    if (releases != nullptr && releases->GetCurSel() >= 0) {
        release_id_ = releases->GetItemData(releases->GetCurSel());
    }
}

void CAddSprintDialog::LoadFromRecord() {
    shown_name_ = ShowFieldText(GetDlgItem(kAddSprintName), record_->Name);
    shown_description_ = ShowFieldText(GetDlgItem(kAddSprintDescription), record_->Description);
    product_id_ = record_->ProductID;
    release_id_ = record_->TargetReleaseID;
    ui::ComboBox* products = GetProductList();
    const int32_t product_index = FindComboItemByData(products, record_->ProductID);
    if (product_index >= 0) {
        products->SetCurSel(product_index);
    }
    // Overwrites product_id_ with the product selected in the list, so a record whose product is
    // not offered ends up with the one shown. If no product is offered at all, the record's
    // product stays but the release becomes -1 below, and the caller's completeness test turns the
    // result down.
    FillReleases(record_->TargetReleaseID);
    ui::ComboBox* releases = GetReleaseList();
    const int32_t release_index = FindComboItemByData(releases, record_->TargetReleaseID);
    if (product_index >= 0 && release_index >= 0) {
        releases->SetCurSel(release_index);
    } else {
        // The record's product is not offered: the release shown (of the
        // product shown) is the one taken, never the record's of another
        // product.
        release_id_ = -1;
        TakeSelectedRelease();
    }
    // The fields get the stored times and show the day alone; cutting to day boundaries is left to
    // the caller.
    start_field_.SetTime(record_->StartTime);
    end_field_.SetTime(record_->EndTime);
    user_ids_.clear();
    for (CBrixListElement* e = record_->Users.GetHead(); e != nullptr; e = e->next) {
        user_ids_.push_back(*static_cast<const int64_t*>(e->value));
    }
    RefreshUserList();
}

// Rebuilds the rows from user_ids_. An ID that FindUser does not know gets no row but stays in
// user_ids_, so that member is still among the results. Returns true when at least one row was
// added.
bool CAddSprintDialog::RefreshUserList() {
    members_.RemoveAllEntries();
    if (frame_ == nullptr) {
        return false;
    }
    members_.SetRedraw(false);
    bool added = false;
    for (int64_t id : user_ids_) {
        if (const CClientDataUser* user = frame_->FindUser(id)) {
            auto* entry = new CSelectionListEntry(id);
            entry->SetColumnText(0, user->FullName);
            entry->SetImage(1);
            // AddEntry stands left of ||, so it is called for each user even after one has been
            // added.
            added = members_.AddEntry(entry) || added;
        }
    }
    // Sorting and column widths depend on the complete set of rows, so they follow the loop, with
    // painting still held.
    members_.BuildSortArray();
    members_.AutoSizeColumns();
    members_.SetRedraw(true);
    members_.Invalidate();
    return added;
}

void CAddSprintDialog::ReadTexts() {
    for (int32_t id : {kAddSprintName, kAddSprintDescription}) {
        // A field holding a single blank counts as empty, so a name of one blank cannot enable OK.
        // Clearing the name raises EN_CHANGE and can lead back here through UpdateControls; the
        // text is empty by then, so the second pass changes nothing and ends.
        if (GetDlgItemText(id) == CBrixString(" ")) {
            SetDlgItemText(id, CBrixString());
        }
    }
    name_ = SentFieldText(GetDlgItem(kAddSprintName), shown_name_);
    description_ = SentFieldText(GetDlgItem(kAddSprintDescription), shown_description_);
}

// Keeps start_time_ <= end_time_ by swapping instead of refusing: start 20 March with end 10 March
// becomes 10 to 20 March, in the fields as well as in the results. Equal times are left alone.
void CAddSprintDialog::OrderDates() {
    start_time_ = start_field_.GetTime();
    end_time_ = end_field_.GetTime();
    if (start_time_ > end_time_) {
        std::swap(start_time_, end_time_);
        start_field_.SetTime(start_time_);
        end_field_.SetTime(end_time_);
    }
}

void CAddSprintDialog::UpdateControls() {
    if (frame_ == nullptr) {
        return;
    }
    // Read first, because the test for OK below uses name_.
    ReadTexts();
    if (ui::Window* ok = GetDlgItem(ui::IDOK)) {
        // The release is not part of this condition; the commands that open the dialog check it
        // after OK.
        ok->EnableWindow(!name_.IsEmpty() && product_id_ != -1);
    }
    if (ui::Window* users = GetDlgItem(kAddSprintSelectUsers)) {
        // The user picker is opened for a particular product, so it needs one to be chosen.
        users->EnableWindow(product_id_ != -1);
    }
    OrderDates();
}

void CAddSprintDialog::OnProductChanged() {
    if (!initialised_) {
        return;
    }
    // The product already chosen keeps its release and members.
    const int64_t before = product_id_;
    // Stores the new product before anything else runs, as the access check below asks about
    // product_id_.
    TakeSelectedProduct();
    if (product_id_ == before) {
        return;
    }
    // The old release belongs to the former product, so the list is rebuilt and its first entry
    // taken before members and buttons are brought up to date.
    FillReleases(-1);
    TakeSelectedRelease();
    RemoveUsersWithoutAccess();
    UpdateControls();
}

void CAddSprintDialog::OnReleaseChanged() {
    if (!initialised_) {
        return;
    }
    TakeSelectedRelease();
    UpdateControls();
}

// Asks the server once per member and removes the refused ones together afterwards, so user_ids_
// does not change while it is being walked. With members 4, 9 and 12 and an answer of level 3 for
// 9, 4 and 12 remain. Without a product or members there is nothing to ask.
bool CAddSprintDialog::RemoveUsersWithoutAccess() {
    if (frame_ == nullptr || user_ids_.empty() || product_id_ == -1) {
        return false;
    }
    std::vector<int64_t> dropped;
    for (int64_t id : user_ids_) {
        int32_t level = 0;
        // Only the server's "no access" drops a member; no answer keeps it.
        if (frame_->GetClientInterface()->TryGetUserProductAccess(id, product_id_, &level) &&
            level == 3) {
            dropped.push_back(id);
        }
    }
    if (dropped.empty()) {
        return false;
    }
    std::erase_if(user_ids_, [&](int64_t id) {
        return std::find(dropped.begin(), dropped.end(), id) != dropped.end();
    });
    RefreshUserList();
    Invalidate();
    return true;
}

void CAddSprintDialog::OnSelectUsers() {
    if (frame_ == nullptr) {
        return;
    }
    {
        // The inner block ends the picker's life before this dialog is brought back to the top.
        // The picker is given user_ids_ itself, so no result is copied back, and the rows are
        // refreshed from whatever the vector holds afterwards, however the picker was closed.
        CSelectUserDialog picker(frame_);
        picker.SetFrame(frame_);
        picker.SetProductId(product_id_);
        picker.SetMultipleSelection(true);
        picker.SetUserIdList(&user_ids_);
        picker.DoModal();
    }
    BringWindowToTop();
    RefreshUserList();
    Invalidate();
}

bool CAddSprintDialog::OnCommand(int32_t id, int32_t code) {
    // Only the name is followed while typing, since OK depends on it. The notification is consumed
    // even before initialisation is finished.
    if (id == kAddSprintName && code == ui::EN_CHANGE) {
        if (initialised_) {
            UpdateControls();
        }
        return true;
    }
    if (id == kAddSprintProduct && code == ui::CBN_SELCHANGE) {
        OnProductChanged();
        return true;
    }
    if (id == kAddSprintRelease && code == ui::CBN_SELCHANGE) {
        OnReleaseChanged();
        return true;
    }
    if (id == kAddSprintSelectUsers && code == ui::BN_CLICKED) {
        OnSelectUsers();
        return true;
    }
    return CClientResizableDialog::OnCommand(id, code);
}

void CAddSprintDialog::OnOK() {
    if (frame_ != nullptr) {
        // Read once more because edits to the description raise no update of their own and would
        // otherwise be missed.
        ReadTexts();
        OrderDates();
    }
    // Comes before closing, because SavePlacement needs the window to exist.
    SavePlacement();
    CloseWithOK();
}

void CAddSprintDialog::OnCancel() {
    SavePlacement();
    CClientResizableDialog::OnCancel();
}

void CAddSprintDialog::OnHelp() {
    const int32_t topic = HelpTopicFor(caption_id_);
    if (frame_ != nullptr && topic != 0) {
        frame_->ShowHelpTopic(topic);
    }
}

bool CAddSprintDialog::SavePlacement() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    if (options == nullptr || !IsWindow()) {
        return false;
    }
    const ui::Rect place = GetWindowRect();
    // Stored as position and size, not as two corners; RestorePlacement adds them up again, so
    // left 100 and width 400 give a right edge of 500.
    return options->SetWindowPosition(kClientOptionAddSprintDialogPosition, place.left, place.top,
                                      place.Width(), place.Height());
}

bool CAddSprintDialog::RestorePlacement() {
    CClientOptions* options = frame_ != nullptr ? frame_->GetClientOptions() : nullptr;
    int32_t left = 0, top = 0, width = 0, height = 0;
    // A width or height of zero or less is treated like no stored placement, and the dialog stays
    // as it was created.
    if (options == nullptr ||
        !options->GetWindowPosition(kClientOptionAddSprintDialogPosition, &left, &top, &width,
                                    &height) ||
        width <= 0 || height <= 0) {
        return false;
    }
    return ui::MoveWindowOntoWorkArea(*this, ui::Rect{left, top, left + width, top + height});
}

void CAddSprintDialog::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CClientResizableDialog::OnSize(type, cx, cy);
    // A size message can arrive before OnInitDialog has made the fields; LayoutControls then
    // returns false without moving anything.
    LayoutControls();
}

bool CAddSprintDialog::LayoutControls() {
    ui::Window* name = GetDlgItem(kAddSprintName);
    if (name == nullptr || !start_field_.IsWindow() || !end_field_.IsWindow() ||
        !members_.IsWindow()) {
        return false;
    }
    const ui::Rect client = GetClientRect();
    const int32_t right = client.right - kSpacing;
    for (ui::Window* field :
         {name, GetDlgItem(kAddSprintDescription), static_cast<ui::Window*>(GetProductList()),
          static_cast<ui::Window*>(GetReleaseList()), static_cast<ui::Window*>(&start_field_),
          static_cast<ui::Window*>(&end_field_)}) {
        if (field != nullptr) {
            ui::Rect rect = ChildRect(*this, field);
            // Just the right edge follows the dialog's width; left, top and height stay as they
            // are.
            field->MoveWindow(ui::Rect{rect.left, rect.top, right, rect.bottom});
        }
    }
    // Buttons are placed from right to left, so Help ends up outermost and OK leftmost. In a
    // client area 500 wide with buttons of 80, Help starts at 408, x drops to 396, and Cancel
    // starts at 316, leaving a gap of 12. A missing button takes up no room.
    int32_t x = right;
    int32_t buttons_top = client.bottom - kSpacing;
    for (int32_t id : {ui::ID_HELP, ui::IDCANCEL, kAddSprintSelectUsers, ui::IDOK}) {
        if (ui::Window* button = GetDlgItem(id)) {
            const ui::Rect rect = ChildRect(*this, button);
            buttons_top = client.bottom - kSpacing - rect.Height();
            button->MoveWindow(x - rect.Width(), buttons_top, rect.Width(), rect.Height());
            x -= rect.Width() + kSpacing;
        }
    }
    const ui::Rect end = ChildRect(*this, &end_field_);
    // The list fills the space between the end date and the buttons. Its lower edge lies 24 - 12 =
    // 12 pixels above buttons_top, the same gap as between the buttons; buttons_top comes from the
    // last button placed.
    members_.MoveWindow(ui::Rect{client.left + kSpacing, end.bottom + 27, right,
                                 buttons_top - 24 + kSpacing});
    Invalidate();
    return true;
}
