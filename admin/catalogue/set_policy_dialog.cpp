/*
 * Edits the policy of one group: two login options and a rights level for each product. rights_
 * holds the levels being edited, while loaded_rights_ and the two loaded flags hold the state they
 * are compared with; UpdateModified enables OK while the two sides differ. The list works out its
 * level texts and images from a rights manager it points to, so a changed level needs a row update
 * and no reload. OnOK reads the stored policy again, merges it with the edits and sends the whole.
 * Server calls and message boxes may end with the window gone, so the handle is tested after them.
 */
#include "admin/catalogue/set_policy_dialog.h"

#include <iterator>
#include <set>

#include "admin/catalogue/list_row_text.h"
#include "admin/resources/user_resource_ids.h"
#include "admin/shell/administrator_options.h"
#include "admin/shell/stored_record_merge.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/work_area_placement.h"

namespace {

// The radio buttons and list texts of the levels 0 to 3.
constexpr int32_t kLevelButtons[] = {IDC_POLICY_FULL_CONTROL, IDC_POLICY_READ_ONLY,
                                     IDC_POLICY_COMMENT_ONLY, IDC_POLICY_NONE};
// Indexed by level, in the same order as kLevelButtons. OnCommand also takes a button's index as
// its level, so neither table can be reordered on its own.
constexpr int32_t kLevelTexts[] = {IDS_RIGHTS_FULL_CONTROL, IDS_RIGHTS_READ_ONLY,
                                   IDS_RIGHTS_COMMENT_ONLY, IDS_RIGHTS_NONE};
constexpr int32_t kSpacing = 12;
constexpr int32_t kRadioGap = 3;
constexpr int32_t kCheckGap = 15;
// The options group's title stands above its frame: its first check box
// starts this far below the group's top.
constexpr int32_t kBelowGroupTitle = 2 * kSpacing;

// Keeps a level usable as an index into the tables above: a value outside 0 to 3, such as 7 or -1,
// is treated as None and gives 3.
int32_t LevelIndex(int32_t level) {
    return level >= kRightsFullControl && level <= kRightsNone ? level : kRightsNone;
}

// The target is emptied first, so products that the source does not name do not linger in it. The
// two must be different objects, or the source would be emptied before it is read.
void CopyRights(CKorvaneUserRightsManager& from, CKorvaneUserRightsManager& to) {
    to.RemoveAll();
    for (int64_t product_id : from.GetProductIds()) {
        to.SetProductRights(product_id, from.GetProductRights(product_id));
    }
}

// Adds to the set passed in, so nested calls build a union: products 1 and 2 from one manager and
// 2 and 5 from another give 1, 2 and 5.
std::set<int64_t> ProductsOf(CKorvaneUserRightsManager& rights, std::set<int64_t> products = {}) {
    for (int64_t product_id : rights.GetProductIds()) {
        products.insert(product_id);
    }
    return products;
}

}  // namespace

CSetPolicyDisplay::CSetPolicyDisplay(CKorvaneUserRightsManager* rights)
    : CCatalogueDisplay<ProductCatalogue>(EAdminList::kProducts), rights_(rights) {
    // The radio buttons show and set the level of one product, so only one row may be selected.
    SetMultipleSelection(false);
}

// The base is constructed as the products list; this override puts the column layout under an
// option of the policy dialog's own.
int32_t CSetPolicyDisplay::GetColumnLayoutOptionId() const {
    return kAdminOptionSetPolicyColumnLayout;
}

// The order of the calls fixes the column indexes that GetColumnText switches on. The chain stops
// at the first column that cannot be added.
bool CSetPolicyDisplay::CreateColumns() {
    return AddColumn(CBrixString("Name"), 0) && AddColumn(CBrixString("Description"), 0) &&
           AddColumn(CBrixString("Creation Date"), 1) &&
           AddColumn(CBrixString("User Rights Setting"), 0);
}

bool CSetPolicyDisplay::LoadImages() {
    return LoadRowImages(IDB_POLICY_ROWS);
}

CBrixString CSetPolicyDisplay::GetColumnText(const CKorvaneDataProduct& product, int32_t column) {
    switch (column) {
        case 0:
            return product.Name;
        case 1:
            return RowDescriptionText(product.Description);
        case 2:
            return RowDateText(product.RecordCreationTimestamp);
        case kLevelColumn:
            // Looked up at each call and not stored in the product, which is why UpdateRow is
            // enough after a change of level.
            return ui::Resources::String(
                kLevelTexts[LevelIndex(rights_->GetProductRights(product.ID))]);
        default:
            return CBrixString();
    }
}

int32_t CSetPolicyDisplay::GetRowImage(const CKorvaneDataProduct& product) {
    // Only full control gets image 1. Read only, comment only, none and a product with the id -1
    // all get image 2.
    return product.ID != -1 && rights_->GetProductRights(product.ID) == kRightsFullControl ? 1 : 2;
}

void CSetPolicyDisplay::ApplyRightsToAll(int32_t level) {
    // Drawing is held back while the rows change one by one, and the rows are laid out once at the
    // end. Products with the id -1 are passed over and get no rights entry.
    SetRedraw(false);
    GetRecords().ForEach([&](CKorvaneDataProduct& product) {
        if (product.ID != -1) {
            rights_->SetProductRights(product.ID, level);
            UpdateRow(product);
        }
    });
    SetRedraw(true);
    RelayoutRows();
}

CSetPolicyDialog::CSetPolicyDialog(CMainFrame* frame, CAdminDataGroup* group, ui::Window* owner)
    : CAdminResizableDialog(IDD_SET_POLICY, frame, owner), group_(group) {
    BindControl(ui::IDOK, &ok_);
    BindControl(ui::IDCANCEL, &cancel_);
    BindControl(ui::ID_HELP, &help_);
    BindControl(IDC_POLICY_EXPLICIT_LOGIN, &explicit_login_);
    BindControl(IDC_POLICY_CHANGE_PASSWORD, &change_password_);
    BindControl(IDC_POLICY_RIGHTS_BOX, &rights_box_);
    BindControl(IDC_POLICY_OPTIONS_BOX, &options_box_);
    for (size_t i = 0; i < std::size(kLevelButtons); ++i) {
        BindControl(kLevelButtons[i], &levels_[i]);
    }
}

bool CSetPolicyDialog::OnInitDialog() {
    CAdminResizableDialog::OnInitDialog();
    const ui::Rect opened = GetWindowRect();
    // The size the dialog opens with becomes its smallest size, set before the list widens it or a
    // stored size is applied.
    SetMinTrackSize(opened.Width(), opened.Height());
    CMainFrame* frame = GetMainFrame();
    if (group_ != nullptr) {
        SetWindowText(FormatMessageById(IDS_SET_POLICY_TITLE, group_->Name));
        explicit_login_.SetCheck(group_->ExplicitLoginRequired ? ui::BST_CHECKED
                                                               : ui::BST_UNCHECKED);
        change_password_.SetCheck(group_->MayChangePassword ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
    if (AddToolbar(IDS_SET_POLICY_TOOLBAR, IDR_TOOLBAR_SET_POLICY, IDB_POLICY_TOOLBAR,
                   IDB_POLICY_TOOLBAR_DISABLED, IDB_POLICY_TOOLBAR_HOT, DockSide::Top,
                   kCommandBarImageSize)) {
        for (int32_t command : {ID_ENABLE_ALL, ID_DISALLOW_ALL, ID_ENABLE_PRODUCT_ONLY}) {
            GetToolBarControl().SetButtonText(command, ui::Resources::StringPart(command, 0),
                                              ui::Resources::StringPart(command, 1));
        }
    }
    const ui::WindowHandle self = GetHandle();
    if (frame != nullptr && group_ != nullptr) {
        // The check boxes keep what the record said.
        CAdminDataGroup read;
        // A scratch record carries the id and name for the request. Of the answer only the rights
        // are kept; the loaded flags come from group_, the same source as the check boxes, so the
        // dialog starts unmodified.
        read.GroupID = group_->GroupID;
        read.Name = group_->Name;
        frame->GetAdminInterface().GetGroupPolicy(read, rights_);
        if (!IsWindowAlive(self)) {
            return false;
        }
        // This copy is the baseline for UpdateModified and for the merge in MergeStoredPolicy. It
        // is taken before any edit can change rights_.
        CopyRights(rights_, loaded_rights_);
        loaded_explicit_login_ = group_->ExplicitLoginRequired;
        loaded_change_password_ = group_->MayChangePassword;
    }
    list_.SetMainFrame(frame);
    list_.SetListOwner(this);
    // The rectangle is only a starting value; LayoutChildren gives the list its real place.
    if (list_.CreateDefault(this, ui::Rect{kSpacing, kSpacing, 200, 100})) {
        list_.SetDlgCtrlID(IDC_SET_POLICY_LIST);
        list_.RefreshList();
        if (!IsWindowAlive(self)) {
            return false;
        }
    }
    // Every listed product named, so that what is sent names them all.
    list_.GetRecords().ForEach([&](CKorvaneDataProduct& product) {
        // A product without an entry also reads as None, so setting None again is not idle: it
        // gives the product an entry.
        if (rights_.GetProductRights(product.ID) == kRightsNone) {
            rights_.SetProductRights(product.ID, kRightsNone);
        }
    });
    LayoutChildren();
    // Wide enough for every column of the list whole, beside the rights.
    GrowToShowColumns(list_, GetClientRect().Width() - list_.GetWindowRect().Width());
    // The stored place comes after the growth for the columns, so the size the user left takes
    // precedence over the computed one.
    CAdministratorOptions* options = frame != nullptr ? frame->GetAdministratorOptions() : nullptr;
    int32_t left = 0, top = 0, width = 0, height = 0;
    if (options != nullptr &&
        options->GetWindowPosition(kAdminOptionSetPolicyDialogPosition, &left, &top, &width,
                                   &height) &&
        width > 0 && height > 0) {
        ui::MoveWindowOntoWorkArea(*this, ui::Rect{left, top, left + width, top + height});
    }
    ShowSelectedLevel();
    ok_.EnableWindow(false);
    if (GetToolBarControl().IsWindow()) {
        GetToolBarControl().UpdateCommands();
    }
    list_.SetFocus();
    return false;
}

bool CSetPolicyDialog::LayoutChildren() {
    if (!list_.IsWindow() || !ok_.IsWindow()) {
        return false;
    }
    ui::Rect content = GetLayoutRect();
    const ui::Rect check = explicit_login_.GetWindowRect();
    const ui::Rect button = ok_.GetWindowRect();
    // With check boxes 20 high this is 24 + 40 + 15 + 6 = 85: the title space, two boxes, the gap
    // between them and a small rest below.
    const int32_t options_height = kBelowGroupTitle + 2 * check.Height() + kCheckGap + kSpacing / 2;
    options_box_.MoveWindow(ui::Rect{content.left + kSpacing, content.top + kSpacing / 2,
                                     content.right - kSpacing,
                                     content.top + kSpacing / 2 + options_height});
    // With the content top at 0 and boxes 20 high, the first box runs from 30 to 50 and the second
    // from 65 to 85, inside a group that ends at 91.
    int32_t y = content.top + kSpacing / 2 + kBelowGroupTitle;
    for (ui::Button* box : {&explicit_login_, &change_password_}) {
        box->MoveWindow(ui::Rect{content.left + 2 * kSpacing, y,
                                 content.left + 2 * kSpacing + check.Width(), y + check.Height()});
        y += check.Height() + kCheckGap;
    }
    // Following the same numbers, the list and the rights box both start at 6 + 85 + 24 = 115.
    const int32_t list_top = content.top + kSpacing / 2 + options_height + 24;
    const int32_t buttons_top = content.bottom - kSpacing - button.Height();
    const ui::Rect box = rights_box_.GetWindowRect();
    const int32_t box_left = content.right - kSpacing - box.Width();
    rights_box_.MoveWindow(
        ui::Rect{box_left, list_top, box_left + box.Width(), list_top + box.Height()});
    // The list takes the width left of the rights box. Its bottom depends on the button height:
    // with buttons 24 high it ends 12 above them.
    list_.MoveWindow(ui::Rect{content.left + kSpacing, list_top, box_left - kSpacing,
                              buttons_top - 24 + button.Height() / 2});
    const ui::Rect radio = levels_[0].GetWindowRect();
    // The radio buttons stand inside the rights box, in level order. With the list top at 115 and
    // buttons 16 high, their tops are 133, 152, 171 and 190.
    int32_t radio_top = list_top + 18;
    for (ui::Button& level : levels_) {
        level.MoveWindow(ui::Rect{box_left + kSpacing, radio_top,
                                  box_left + kSpacing + radio.Width(), radio_top + radio.Height()});
        radio_top += radio.Height() + kRadioGap;
    }
    int32_t right = content.right - kSpacing;
    // Placed from the right edge leftwards, so they read OK, Cancel, Help. With a content right
    // edge of 600 and buttons 75 wide, the right edges are 588, 501 and 414.
    for (ui::Button* each : {&help_, &cancel_, &ok_}) {
        each->MoveWindow(
            ui::Rect{right - button.Width(), buttons_top, right, buttons_top + button.Height()});
        right -= button.Width() + kSpacing;
    }
    return true;
}

// The selected product's level; no level at all while no product is
// selected, since "None" would then claim a level nobody has.
void CSetPolicyDialog::ShowSelectedLevel() {
    // While the flag is set, SetSelectedLevel returns at once, so a command raised by setting a
    // radio button here is not taken for an edit.
    updating_ = true;
    const CKorvaneDataProduct* product = list_.GetFirstSelectedRecord();
    // -1 matches no index in the loop below, which therefore unchecks all four buttons.
    const int32_t shown = product != nullptr ? LevelIndex(rights_.GetProductRights(product->ID)) : -1;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(levels_)); ++i) {
        if (levels_[i].IsWindow()) {
            levels_[i].SetCheck(i == shown ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        }
    }
    updating_ = false;
}

void CSetPolicyDialog::UpdateModified() {
    const auto checked = [](const ui::Button& box) { return box.GetCheck() == ui::BST_CHECKED; };
    // Compared with the loaded state and not merely noted as touched: checking an option and
    // unchecking it again leaves OK disabled.
    modified_ = checked(explicit_login_) != loaded_explicit_login_ ||
                checked(change_password_) != loaded_change_password_ ||
                !rights_.GivesSameRights(loaded_rights_);
    ok_.EnableWindow(modified_);
}

void CSetPolicyDialog::OnListSelectionChanged() {
    ShowSelectedLevel();
    if (GetToolBarControl().IsWindow()) {
        GetToolBarControl().UpdateCommands();
    }
}

void CSetPolicyDialog::SetSelectedLevel(int32_t level) {
    const CKorvaneDataProduct* product = list_.GetFirstSelectedRecord();
    if (updating_ || product == nullptr) {
        return;
    }
    // The buttons, the row and OK are refreshed only when the rights manager reports success, so a
    // refused level causes no further work.
    if (rights_.SetProductRights(product->ID, level)) {
        ShowSelectedLevel();
        list_.UpdateRow(*product);
        list_.Invalidate();
        UpdateModified();
    }
}

bool CSetPolicyDialog::OnCommand(int32_t id, int32_t code) {
    // The position in kLevelButtons is the level itself: the button at index 2 sets level 2,
    // comment only.
    for (int32_t level = 0; level < static_cast<int32_t>(std::size(kLevelButtons)); ++level) {
        if (id == kLevelButtons[level]) {
            SetSelectedLevel(level);
            return true;
        }
    }
    switch (id) {
        case IDC_POLICY_EXPLICIT_LOGIN:
        case IDC_POLICY_CHANGE_PASSWORD:
            UpdateModified();
            return true;
        case ID_ENABLE_ALL:
        case ID_DISALLOW_ALL:
            if (!list_.GetRecords().IsEmpty()) {
                // The bulk change updates the list rows itself, but not the radio buttons or OK;
                // the two calls after it do that.
                list_.ApplyRightsToAll(id == ID_ENABLE_ALL ? kRightsFullControl : kRightsNone);
                ShowSelectedLevel();
                UpdateModified();
            }
            return true;
        case ID_ENABLE_PRODUCT_ONLY:
            if (list_.GetFirstSelectedRecord() != nullptr) {
                // All products are lowered to None first and the selected one is raised
                // afterwards; the other order would take its rights away again. SetSelectedLevel
                // then brings the radio buttons and OK up to date.
                list_.ApplyRightsToAll(kRightsNone);
                SetSelectedLevel(kRightsFullControl);
            }
            return true;
        default:
            return CAdminResizableDialog::OnCommand(id, code);
    }
}

bool CSetPolicyDialog::OnUpdateCommand(ui::CommandState& state) {
    switch (state.id) {
        case ID_ENABLE_ALL:
        case ID_DISALLOW_ALL:
            state.Enable(!list_.GetRecords().IsEmpty());
            return true;
        case ID_ENABLE_PRODUCT_ONLY:
            state.Enable(list_.GetFirstSelectedRecord() != nullptr);
            return true;
        default:
            return CAdminResizableDialog::OnUpdateCommand(state);
    }
}

void CSetPolicyDialog::StorePosition() {
    CMainFrame* frame = GetMainFrame();
    if (CAdministratorOptions* options =
            frame != nullptr ? frame->GetAdministratorOptions() : nullptr) {
        const ui::Rect place = GetWindowRect();
        options->SetWindowPosition(kAdminOptionSetPolicyDialogPosition, place.left, place.top,
                                   place.Width(), place.Height());
    }
}

// Needs a main frame and a group, which OnOK has checked. kMerged means that rights_ and the sent
// record hold the merged policy, kFailed that the stored policy could not be read, and kStay that
// OnOK must stop without sending.
CSetPolicyDialog::MergeOutcome CSetPolicyDialog::MergeStoredPolicy(CAdminDataGroup* sent) {
    CMainFrame* frame = GetMainFrame();
    const ui::WindowHandle self = GetHandle();
    // The policy is sent whole: what another administrator set since this
    // dialog read it is merged in, product by product.
    CAdminDataGroup stored_group;
    stored_group.GroupID = group_->GroupID;
    stored_group.Name = group_->Name;
    CKorvaneUserRightsManager stored;
    if (!frame->GetAdminInterface().GetGroupPolicy(stored_group, stored)) {
        // Returned without a test of the window; OnOK tests the handle before it acts on the
        // result.
        return MergeOutcome::kFailed;
    }
    if (!IsWindowAlive(self)) {
        return MergeOutcome::kStay;
    }
    CStoredRecordMerge merge;
    // Each field is given as first loaded, as stored now and as edited here, the last by pointer
    // so that the merge can replace it. An option untouched here but changed on the server thus
    // takes the server's value.
    merge.Field(loaded_explicit_login_, stored_group.ExplicitLoginRequired,
                &sent->ExplicitLoginRequired);
    merge.Field(loaded_change_password_, stored_group.MayChangePassword, &sent->MayChangePassword);
    CKorvaneUserRightsManager merged;
    // The union of all three sides, so a product named only in the stored policy is merged too. If
    // a product was loaded at level 1, is still 1 here and is now stored as 3, level 3 goes into
    // the merged rights.
    for (int64_t product_id : ProductsOf(stored, ProductsOf(loaded_rights_, ProductsOf(rights_)))) {
        int32_t level = rights_.GetProductRights(product_id);
        merge.Field(loaded_rights_.GetProductRights(product_id), stored.GetProductRights(product_id),
                    &level);
        merged.SetProductRights(product_id, level);
    }
    if (!merge.HasConflict()) {
        // rights_ is replaced only after every product has been merged without a conflict; until
        // then the edits stay untouched.
        CopyRights(merged, rights_);
        return MergeOutcome::kMerged;
    }
    if (frame->AskToLoadStoredRecord(this, group_->Name) && IsWindowAlive(self)) {
        // The stored policy becomes both the working state and the baseline, so the edits made
        // here are dropped and nothing counts as modified. If the user declines, edits and
        // baseline stay as they are and the dialog remains open.
        CopyRights(stored, rights_);
        CopyRights(stored, loaded_rights_);
        loaded_explicit_login_ = stored_group.ExplicitLoginRequired;
        loaded_change_password_ = stored_group.MayChangePassword;
        explicit_login_.SetCheck(loaded_explicit_login_ ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        change_password_.SetCheck(loaded_change_password_ ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        list_.GetRecords().ForEach([&](CKorvaneDataProduct& product) { list_.UpdateRow(product); });
        list_.RelayoutRows();
        ShowSelectedLevel();
        modified_ = false;
        ok_.EnableWindow(false);
    }
    return MergeOutcome::kStay;
}

void CSetPolicyDialog::OnOK() {
    CMainFrame* frame = GetMainFrame();
    if (frame != nullptr && group_ != nullptr) {
        // OK is grey while nothing differs: its handler stores nothing either.
        if (!modified_) {
            return;
        }
        // The values to send go into a separate record, so group_ keeps its old ones if the merge
        // stops or the server refuses.
        CAdminDataGroup sent;
        sent.GroupID = group_->GroupID;
        sent.Name = group_->Name;
        sent.ExplicitLoginRequired = explicit_login_.GetCheck() == ui::BST_CHECKED;
        sent.MayChangePassword = change_password_.GetCheck() == ui::BST_CHECKED;
        const ui::WindowHandle self = GetHandle();
        const MergeOutcome merged = MergeStoredPolicy(&sent);
        if (merged == MergeOutcome::kStay || !IsWindowAlive(self)) {
            return;
        }
        // Only listed (active) products keep their rights.
        for (int64_t product_id : rights_.GetProductIds()) {
            // Done after the merge, so products that came in from the stored policy are filtered
            // in the same way as those edited here.
            if (list_.FindRecord(product_id) == nullptr) {
                rights_.RemoveProduct(product_id);
            }
        }
        // After a failed read the short circuit sends nothing, and the user gets the same error
        // message as for a failed write.
        const bool stored = merged == MergeOutcome::kMerged &&
                            frame->GetAdminInterface().SetGroupPolicy(sent, rights_);
        if (!IsWindowAlive(self)) {
            return;
        }
        if (!stored) {
            frame->ShowMessageBox(this, FormatMessageById(IDS_SET_POLICY_ERROR, group_->Name),
                                  ui::MB_ICONERROR);
            return;
        }
        // The caller's record takes the new options only now that the server has accepted them.
        // They come from the sent record, not the check boxes, because the merge may have changed
        // them.
        group_->ExplicitLoginRequired = sent.ExplicitLoginRequired;
        group_->MayChangePassword = sent.MayChangePassword;
    }
    // The place is read while the window still stands, before the base class ends the dialog.
    StorePosition();
    list_.DeleteAllRecords();
    CAdminResizableDialog::OnOK();
}

void CSetPolicyDialog::OnCancel() {
    CMainFrame* frame = GetMainFrame();
    // Without edits the dialog closes with no question. An edit that was taken back does not
    // count, because UpdateModified has reset the flag.
    if (modified_ && frame != nullptr) {
        const ui::WindowHandle self = GetHandle();
        const int32_t answer = frame->ShowMessageBox(
            this, ui::Resources::String(IDS_SAVE_POLICY_QUESTION), ui::MB_YESNO | ui::MB_ICONERROR);
        if (!IsWindowAlive(self) || answer == ui::IDYES) {
            return;
        }
    }
    StorePosition();
    list_.DeleteAllRecords();
    CAdminResizableDialog::OnCancel();
}

void CSetPolicyDialog::OnHelp() {
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowHelpTopic(kHelpTopicSetPolicy);
    }
}
