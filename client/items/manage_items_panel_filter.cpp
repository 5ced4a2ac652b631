// The Manage Items panel's filter header: its controls, their layout and
// labels, the filter record built from them, and the selections kept in the
// options from one run to the next.

#include <algorithm>
#include <map>

#include "client/items/item_filter_inversion.h"
#include "client/items/manage_items_panel.h"
#include "client/resources/manage_items_resource_ids.h"
#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "client/shell/trimmed_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace {

// Height of a control in a filter row. The three combo boxes are created kComboHeight tall, moved
// to this height, and from then on keep the height their window reports.
constexpr int32_t kControlHeight = 20;
constexpr int32_t kComboHeight = 200;
// Indexed by a row's position within its group, so a group can hold three rows at most. A fourth
// row in GetFilterTable would read past the end of this array and of kLabelTops.
constexpr int32_t kRowTops[] = {12, 37, 62};
// Each label starts 3 pixels below the top of its control, for example 40 against 37 in the second
// row, so change both arrays together.
constexpr int32_t kLabelTops[] = {15, 40, 65};
constexpr int32_t kLabelLeft = 12;
// Between a label and its control.
constexpr int32_t kLabelGap = 6;
// Room a toggle takes at its selector's right end.
constexpr int32_t kToggleRoom = 20;
// The toggle's left edge lies this far in from the row's right edge. As the selector gives up
// kToggleRoom, 20 - 16 = 4 pixels stay free between the two.
constexpr int32_t kToggleInset = 16;

// The title is both the string shown and the key by which FilterRow entries find their group
// through FindGroup, so a group's title here and in the table must be the same id.
struct GroupDefinition {
    int32_t title;
    int32_t width;
};
// In the header's order.
constexpr GroupDefinition kGroups[] = {
    {kStringGroupItemNumberDate, 335}, {kStringGroupItemAttribute, 250}, {kStringGroupProduct, 250},
    {kStringGroupUser, 240},        {kStringGroupWorkflowContent, 220}, {kStringGroupSprint, 200},
};

// The options of the ten negation flags, in the filter record's order.
constexpr int32_t kNegationOptions[CManageItemsPanel::kNegationCount] = {
    kClientOptionManageItemsFlag88, kClientOptionManageItemsFlag89, kClientOptionManageItemsFlag90,
    kClientOptionManageItemsFlag91, kClientOptionManageItemsFlag92, kClientOptionManageItemsFlag93,
    kClientOptionManageItemsFlag94, kClientOptionManageItemsFlag95, kClientOptionManageItemsFlag96,
    kClientOptionManageItemsFlag97,
};
// Shares its index with kNegationOptions, NegationFlag, toggles_ and has_selection in
// UpdateNegateControls. Reordering one of them alone would tie a toggle to another field's flag or
// saved option.
constexpr int32_t kToggleIds[CManageItemsPanel::kNegationCount] = {
    kToggleItemType, kToggleItemPriority,     kToggleItemCategory,    kToggleProduct,
    kToggleProductRelease, kToggleTargetRelease, kToggleStep,     kToggleCreatedBy,
    kToggleAssignedTo, kToggleResolvedBy,
};
// Indexed by user role: created by, assigned to, resolved by, the same order as in UserField.
constexpr int32_t kUserOptions[CManageItemsPanel::kUserRoleCount] = {
    kClientOptionManageItemsValue82, kClientOptionManageItemsValue83,
    kClientOptionManageItemsValue84};

// The negation flags of a filter record, in the toggles' order.
uint8_t* NegationFlag(CClientDataItemFilter& filter, int32_t negation) {
    // The result points into the caller's record, so one function serves for reading and writing a
    // flag. The index is not checked and must lie in 0 to kNegationCount - 1.
    uint8_t* flags[] = {&filter.NegateItemType,       &filter.NegateItemPriority,
                        &filter.NegateItemCategory,   &filter.NegateProduct,
                        &filter.NegateProductRelease, &filter.NegateTargetProductRelease,
                        &filter.NegateStep,           &filter.NegateCreationUser,
                        &filter.NegateAssignedUser,   &filter.NegateResolutionUser};
    return flags[negation];
}

int64_t* UserField(CClientDataItemFilter& filter, int32_t role) {
    // Like NegationFlag, this hands out a pointer into the record. It stays valid no longer than
    // the record does, and the role must be below kUserRoleCount.
    int64_t* fields[] = {&filter.CreationUserID, &filter.AssignedUserID, &filter.ResolutionUserID};
    return fields[role];
}

std::vector<int64_t> MapIds(CBrixOptimizedMap& map) {
    // The map's values are pointers to 64-bit ids. The ids are copied out, so the vector stays
    // usable after the map has been emptied and its values freed, which ReadIdList relies on.
    std::vector<int64_t> ids;
    for (void* v = map.GetFirst(); v != nullptr; v = map.GetNext()) {
        ids.push_back(*static_cast<const int64_t*>(v));
    }
    // The traversal moves a cursor kept in the map itself, so it is reset once the walk is over.
    map.ResetCursor();
    return ids;
}

void PutIds(CSetFilterControl& selector, const std::vector<int64_t>& ids) {
    // Ids are added to whatever the selector already holds. A caller that wants exactly this list
    // must clear the selection first, as ApplyFilterToControls does through ResetFilterControls.
    for (int64_t id : ids) selector.AddSelectedId(id);
    selector.UpdateText();
    selector.Invalidate();
}

using IdListSetter = bool (CKorvaneApplicationOptions::*)(CBrixOptimizedMap&);
using IdListGetter = bool (CKorvaneApplicationOptions::*)(CBrixOptimizedMap&);

// An id list option, in the chosen order; emptied when none is chosen.
void StoreIdList(CClientOptions& options, IdListSetter set, const std::vector<int64_t>& ids) {
    CBrixOptimizedMap map;
    // The id serves as both key and value, because MapIds reads the values back and not the keys.
    for (int64_t id : ids) map.SetAt64(id, id);
    (options.*set)(map);
    // The map is local and its values are freed here, after the setter has returned.
    map.RemoveAllAndFreeValues();
}

std::vector<int64_t> ReadIdList(CClientOptions& options, IdListGetter get) {
    // The getter's result is not looked at: whatever it put in the map is returned, and a map left
    // untouched gives an empty list.
    CBrixOptimizedMap map;
    (options.*get)(map);
    std::vector<int64_t> ids = MapIds(map);
    map.RemoveAllAndFreeValues();
    return ids;
}

int64_t ReadValue(CClientOptions& options, int32_t option) {
    // -1 stands for "nothing chosen" throughout this panel, so an option that leaves the value
    // untouched reads as no choice.
    int64_t value = -1;
    options.GetLargeInteger(option, &value);
    return value;
}

bool ReadFlag(CClientOptions& options, int32_t option) {
    // The flag starts as false, so an option that leaves it untouched reads as not negated.
    bool value = false;
    options.GetBoolean(option, &value);
    return value;
}

CBrixString ReadText(CClientOptions& options, int32_t option) {
    CBrixString text;
    options.GetString(option, &text);
    return text;
}

// Selects the list entry whose data is the id; false when none holds it.
bool SelectComboId(CClientComboBox& combo, int64_t id, bool cached) {
    // The caller passes whether it found the record. If it did not, the list is not searched, the
    // selection stays where it was and the result is false.
    return cached && SelectEntryById(combo, id);
}

int64_t SelectedComboId(const CClientComboBox& combo) {
    // Three cases give -1: no window yet, no entry selected, and the blank first entry, whose data
    // FillCombo sets to -1. Callers can therefore treat them alike as no choice.
    const int32_t index = combo.IsWindow() ? combo.GetCurSel() : -1;
    return index < 0 ? -1 : combo.GetItemData(index);
}

// Empties the list; with records, a blank first entry, then each record's
// name with its id, the first entry selected.
template <typename Record>
bool FillCombo(CClientComboBox& combo, CServerDataCaches* caches, Record* (CServerDataCaches::*first)(),
               Record* (CServerDataCaches::*next)(), void (CServerDataCaches::*end)()) {
    // Returns before the list is emptied, so without caches or a window the old entries and
    // selection stay as they are.
    if (caches == nullptr || !combo.IsWindow()) return false;
    combo.ResetContent();
    Record* record = (caches->*first)();
    // With no records the list stays completely empty, without even the blank entry.
    // ResetFilterControls checks the count for this reason before it selects entry 0. The
    // iteration is ended on this path as well as on the normal one.
    if (record == nullptr) {
        (caches->*end)();
        return false;
    }
    // AddString returns the new entry's index, which SetItemData needs to attach the id. The -1
    // here is what makes the blank entry count as no choice in SelectedComboId.
    combo.SetItemData(combo.AddString(CBrixString(" ")), -1);
    for (; record != nullptr; record = (caches->*next)()) {
        combo.SetItemData(combo.AddString(record->Name), record->ID);
    }
    (caches->*end)();
    combo.SetCurSel(0);
    return true;
}

}  // namespace

// ---- Creation ----

void CManageItemsPanel::CreateHeader() {
    // The header and its groups have to exist before CreateFilterControls runs, since that looks
    // the groups up by title and skips the rows of a group it cannot find.
    header_.CreatePanel(this, kManageItemsHeaderId);
    for (const GroupDefinition& group : kGroups) {
        header_.AddGroupWithWidth(group.title, group.width);
    }
    header_.SetLeftTooltip(ui::Resources::String(kStringScrollGroupsLeft));
    header_.SetRightTooltip(ui::Resources::String(kStringScrollGroupsRight));
}

// Each row gives group, label, least label column, control and toggle, with a null toggle where
// the field cannot be negated. Rows of one group must stay adjacent, because layout and label
// drawing number them by comparing each row's group with the one before. The pointers refer to
// this panel's members, so the table must not outlive the panel.
std::vector<CManageItemsPanel::FilterRow> CManageItemsPanel::GetFilterTable() {
    return {
        {kStringGroupItemNumberDate, kStringCaptionItemNumber, 68, &item_number_, nullptr},
        {kStringGroupItemNumberDate, kStringCaptionCreated, 48, &creation_range_, nullptr},
        {kStringGroupItemNumberDate, kStringCaptionModified, 48, &modified_range_, nullptr},
        {kStringGroupItemAttribute, kStringCaptionItemType, 72, &item_type_, &toggles_[kNegateItemType]},
        {kStringGroupItemAttribute, kStringCaptionItemPriority, 72, &priority_, &toggles_[kNegatePriority]},
        {kStringGroupItemAttribute, kStringCaptionItemCategory, 72, &category_, &toggles_[kNegateCategory]},
        {kStringGroupProduct, kStringCaptionProduct, 88, &products_, &toggles_[kNegateProduct]},
        {kStringGroupProduct, kStringCaptionProductRelease, 88, &releases_, &toggles_[kNegateRelease]},
        {kStringGroupProduct, kStringCaptionTargetRelease, 88, &target_releases_,
         &toggles_[kNegateTargetRelease]},
        {kStringGroupUser, kStringCaptionCreatedBy, 73, &creation_user_, &toggles_[kNegateCreationUser]},
        {kStringGroupUser, kStringCaptionAssignedTo, 73, &assigned_user_, &toggles_[kNegateAssignedUser]},
        {kStringGroupUser, kStringCaptionResolvedBy, 73, &resolution_user_,
         &toggles_[kNegateResolutionUser]},
        {kStringGroupWorkflowContent, kStringCaptionStep, 55, &steps_, &toggles_[kNegateStep]},
        {kStringGroupWorkflowContent, kStringTextLabel, 55, &content_text_, nullptr},
        {kStringGroupWorkflowContent, kStringFilenameLabel, 55, &file_name_, nullptr},
        {kStringGroupSprint, kStringCaptionSprint, 35, &sprint_, nullptr},
    };
}

std::vector<CManageItemsPanel::FilterRow> CManageItemsPanel::GetFilterRows() {
    // Labels and the control column both start kLabelLeft into a group, so
    // the column is clear of the group's widest label in the font it is
    // drawn in: the table's widths fit only some fonts.
    std::vector<FilterRow> rows = GetFilterTable();
    // Maps a group to the column its widest label needs. A missing entry starts at 0, so the first
    // label of a group sets it.
    std::map<int32_t, int32_t> widest;
    for (const FilterRow& row : rows) {
        widest[row.group] = std::max(widest[row.group], header_.GetLabelWidth(row.label) + kLabelGap);
    }
    // The table's width is a minimum. In the item attribute group, with 72 in the table, a widest
    // label of 80 gives 80 + 6 = 86 and moves all three controls there; a widest label of 60 gives
    // 66, and 72 stands.
    for (FilterRow& row : rows) row.label_column = std::max(row.label_column, widest[row.group]);
    return rows;
}

// A role other than the first two yields the resolution user's selector, so an out-of-range role
// is not reported.
CManageItemsUserFilterControlBase& CManageItemsPanel::GetUserSelector(UserRole role) {
    if (role == kCreationUser) return creation_user_;
    if (role == kAssignedUser) return assigned_user_;
    return resolution_user_;
}

bool CManageItemsPanel::CreateFilterControls() {
    CMainFrame* frame = GetMainFrame();
    // made carries the outcome through the function: after one failed Create the && chains skip
    // the later ones. The setters in between still run, and the single check further down returns
    // false.
    bool made = item_number_.Create(this, kControlItemNumber) &&
                content_text_.Create(this, kControlContentText) &&
                file_name_.Create(this, kControlFileName);
    for (CManageItemsDateRangeControlBase* range :
         std::initializer_list<CManageItemsDateRangeControlBase*>{&creation_range_, &modified_range_}) {
        // The range controls get their frames and header before Create is called on them, and the
        // user and set selectors below are wired up in the same order.
        range->SetMainFrame(frame);
        range->SetOwnerFrame(frame);
        range->SetHeader(&header_);
    }
    made = made && creation_range_.Create(this, kControlCreatedRange) &&
           modified_range_.Create(this, kControlModifiedRange);
    for (int32_t role = 0; role < kUserRoleCount; ++role) {
        CManageItemsUserFilterControlBase& user = GetUserSelector(static_cast<UserRole>(role));
        user.SetFrame(frame);
        user.SetOwnerFrame(frame);
        user.SetHeader(&header_);
    }
    products_.SetOwner(this);
    releases_.SetOwner(this);
    target_releases_.SetOwner(this);
    steps_.SetOwner(this);
    sprint_.SetOwner(this);
    for (CFilterSelectorControl* selector : std::initializer_list<CFilterSelectorControl*>{
             &products_, &releases_, &target_releases_, &steps_, &sprint_}) {
        selector->SetFrame(frame);
        selector->SetOwnerFrame(frame);
    }
    // The sprint's dialog offers Clear and preselects the current sprint.
    sprint_.SetDialogOption(true);
    made = made && products_.Create(this, kControlProduct) && releases_.Create(this, kControlProductRelease) &&
           target_releases_.Create(this, kControlTargetRelease) &&
           creation_user_.Create(this, kControlCreatedBy) &&
           assigned_user_.Create(this, kControlAssignedTo) &&
           resolution_user_.Create(this, kControlResolvedBy) && steps_.Create(this, kControlStep) &&
           sprint_.Create(this, kControlSprint);
    // Nothing created so far is destroyed here; a false result leaves those windows in place for
    // the caller to deal with.
    if (!made) {
        return false;
    }
    for (CFilterSelectorControl* selector : std::initializer_list<CFilterSelectorControl*>{
             &products_, &releases_, &target_releases_, &steps_, &sprint_, &creation_user_,
             &assigned_user_, &resolution_user_}) {
        selector->SetInitialSize();
    }
    creation_range_.MoveWindow(ui::Rect{0, 0, CFilterSelectorControl::kInitialWidth,
                                        CFilterSelectorControl::kInitialHeight});
    modified_range_.MoveWindow(ui::Rect{0, 0, CFilterSelectorControl::kInitialWidth,
                                        CFilterSelectorControl::kInitialHeight});
    // The style does not ask for sorting, so entries keep the order in which FillCombo adds them
    // and the blank entry stays at index 0.
    const uint32_t list_style = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::WS_TABSTOP |
                                ui::CBS_DROPDOWNLIST;
    for (auto [combo, id] : {std::pair{&item_type_, kControlItemType}, std::pair{&priority_, kControlItemPriority},
                             std::pair{&category_, kControlItemCategory}}) {
        if (!combo->CreateControl(this, id, list_style, ui::Rect{0, 0, 100, kComboHeight}, CBrixString())) {
            return false;
        }
        combo->MoveWindow(ui::Rect{0, 0, 100, kControlHeight});
    }
    for (int32_t i = 0; i < kNegationCount; ++i) {
        toggles_[i].SetHost(&header_);
        toggles_[i].SetOwnerFrame(frame);
        if (!toggles_[i].Create(this, kToggleIds[i])) return false;
        // Toggles start hidden. UpdateNegateControls activates one once its field has a selection.
        toggles_[i].InitHidden();
    }
    // Each group is told which control and toggle belong to it. The plain table is enough here,
    // since label widths matter only for placement.
    for (const FilterRow& row : GetFilterTable()) {
        CViewHeaderPanelGroup* group = header_.FindGroup(row.group);
        if (group == nullptr) continue;
        group->AddControl(row.control);
        if (row.toggle != nullptr) group->AddControl(row.toggle);
    }
    return true;
}

// ---- The three lists ----

bool CManageItemsPanel::FillItemTypeCombo() {
    // False means that no caches or window were there, or that the caches held no item types. The
    // priority and category lists follow the same rule.
    return FillCombo(item_type_, GetCaches(), &CServerDataCaches::GetFirstItemType,
                     &CServerDataCaches::GetNextItemType, &CServerDataCaches::EndItemTypeIteration);
}

bool CManageItemsPanel::FillPriorityCombo() {
    return FillCombo(priority_, GetCaches(), &CServerDataCaches::GetFirstItemPriority,
                     &CServerDataCaches::GetNextItemPriority, &CServerDataCaches::EndItemPriorityIteration);
}

bool CManageItemsPanel::FillCategoryCombo() {
    return FillCombo(category_, GetCaches(), &CServerDataCaches::GetFirstItemCategory,
                     &CServerDataCaches::GetNextItemCategory, &CServerDataCaches::EndItemCategoryIteration);
}

const CClientDataItemType* CManageItemsPanel::GetSelectedItemType() {
    const int64_t id = SelectedComboId(item_type_);
    // Null covers the blank entry, a missing main frame and an id the frame no longer finds.
    // BuildItemFilter then leaves the field as Reset set it.
    return id == -1 || GetMainFrame() == nullptr ? nullptr : GetMainFrame()->FindItemType(id);
}

const CClientDataItemPriority* CManageItemsPanel::GetSelectedPriority() {
    const int64_t id = SelectedComboId(priority_);
    return id == -1 || GetMainFrame() == nullptr ? nullptr : GetMainFrame()->FindItemPriority(id);
}

const CClientDataItemCategory* CManageItemsPanel::GetSelectedCategory() {
    const int64_t id = SelectedComboId(category_);
    return id == -1 || GetMainFrame() == nullptr ? nullptr : GetMainFrame()->FindItemCategory(id);
}

// ---- Layout and labels ----

void CManageItemsPanel::LayoutFilterControls() {
    if (!header_.IsWindow()) return;
    ui::Rect header = header_.GetWindowRect();
    // The controls are children of the panel, not of the header, so the header's screen rectangle
    // is turned into panel coordinates before positions are worked out from it.
    ScreenToClient(header);
    // Controls of hidden groups wait at the header's top left.
    for (ui::Window* control : std::initializer_list<ui::Window*>{
             &item_number_, &content_text_, &file_name_, &creation_range_, &modified_range_,
             &creation_user_, &assigned_user_, &resolution_user_}) {
        control->MoveWindow(ui::Rect{header.left, header.top, header.right, header.top + kControlHeight});
    }
    int32_t row_index = 0;
    int32_t last_group = 0;
    for (const FilterRow& row : GetFilterRows()) {
        // Counts up while the group repeats and restarts at 0 when it changes: type, priority and
        // category get 0, 1 and 2, hence tops 12, 37 and 62. It has to run before the check for
        // hidden groups so that last_group stays current.
        row_index = row.group == last_group ? row_index + 1 : 0;
        last_group = row.group;
        const CViewHeaderPanelGroup* group = header_.FindGroup(row.group);
        if (group == nullptr || !group->IsShown()) continue;
        const ui::Rect g = group->GetRect();
        // The combo boxes keep the height their window reports; other controls get the fixed row
        // height.
        const int32_t height = row.control == &item_type_ || row.control == &priority_ ||
                                       row.control == &category_
                                   ? row.control->GetWindowRect().Height()
                                   : kControlHeight;
        // Example: with header.left 0, a group from 0 to 250 and a label column of 72, the control
        // starts at 84 and the row ends at 238. The toggle takes 222 to 238, and the selector
        // beside it ends at 238 - 20 = 218.
        const int32_t left = header.left + g.left + row.label_column + 12;
        const int32_t top = header.top + g.top + kRowTops[row_index];
        int32_t right = header.left + g.right - 12;
        if (row.toggle != nullptr) {
            row.toggle->MoveWindow(ui::Rect{right - kToggleInset, top + 2, right - kToggleInset + 16, top + 18});
            row.toggle->SetGroup(group);
            right -= kToggleRoom;
        }
        row.control->MoveWindow(ui::Rect{left, top, right, top + height});
    }
    for (int32_t i = 0; i < kNegationCount; ++i) toggles_[i].BringWindowToTop();
    for (ui::Window* control : std::initializer_list<ui::Window*>{
             &item_number_, &content_text_, &file_name_, &creation_range_, &modified_range_,
             &creation_user_, &assigned_user_, &resolution_user_, &steps_, &sprint_, &products_,
             &releases_, &target_releases_}) {
        control->BringWindowToTop();
    }
    // Raising a window puts it above its siblings, so the last ones raised end on top. The toggles
    // come after the selectors to lie above them wherever the two overlap.
    for (int32_t i = 0; i < kNegationCount; ++i) toggles_[i].BringWindowToTop();
}

void CManageItemsPanel::DrawFilterLabels(ui::DC& dc) {
    int32_t row_index = 0;
    int32_t last_group = 0;
    // Row numbers are counted exactly as in LayoutFilterControls, so that a label lands beside its
    // control. The group rectangles are used without the header's offset, because the drawing is
    // done in the header's own coordinates.
    for (const FilterRow& row : GetFilterTable()) {
        row_index = row.group == last_group ? row_index + 1 : 0;
        last_group = row.group;
        const CViewHeaderPanelGroup* group = header_.FindGroup(row.group);
        if (group == nullptr || !group->IsShown()) continue;
        header_.DrawStringIdLabel(dc, row.label, group->GetRect().top + kLabelTops[row_index],
                                  group->GetRect().left + kLabelLeft, ui::RGB(0, 0, 0));
    }
}

// ---- Toggles and change tracking ----

void CManageItemsPanel::UpdateNegateControls() {
    // In the toggles' order. The user entries come from users_ and not from the selectors, so
    // users_ must be up to date before this method is called.
    const bool has_selection[kNegationCount] = {
        SelectedComboId(item_type_) != -1,   SelectedComboId(priority_) != -1,
        SelectedComboId(category_) != -1,    !products_.GetSelectedIds().empty(),
        !releases_.GetSelectedIds().empty(), !target_releases_.GetSelectedIds().empty(),
        !steps_.GetSelectedIds().empty(),    users_[kCreationUser] != -1,
        users_[kAssignedUser] != -1,         users_[kResolutionUser] != -1,
    };
    bool changed = false;
    for (int32_t i = 0; i < kNegationCount; ++i) {
        CNegateFilterControl& toggle = toggles_[i];
        if (!toggle.IsWindow()) continue;
        const bool active = toggle.IsWindowVisible() && toggle.IsWindowEnabled();
        if (has_selection[i] && !active) {
            // The call stands left of || so that it runs for each toggle concerned. With changed
            // first, the first success would stop the remaining toggles from being switched.
            changed = toggle.Activate() || changed;
        } else if (!has_selection[i] && (active || toggle.IsNotEqual())) {
            changed = toggle.Deactivate() || changed;
        }
    }
    // The header is repainted once after the loop, and only if some toggle reported a change.
    if (changed && header_.IsWindow()) header_.Invalidate();
}

void CManageItemsPanel::RepaintNegateControls() {
    for (CNegateFilterControl& toggle : toggles_) {
        if (toggle.IsWindow() && toggle.IsWindowVisible()) toggle.Invalidate();
    }
}

void CManageItemsPanel::OnFilterChanged() {
    // The two marks are set together: the filter now differs from what was last applied.
    // OnNegateToggled sets the same pair.
    filter_changed_ = true;
    filter_applied_ = false;
    UpdateNegateControls();
}

void CManageItemsPanel::OnProductSelectionChanged() {
    OnFilterChanged();
    RefreshReleaseSelectors();
    // A second pass is needed because refreshing the release selectors can change their selections
    // after OnFilterChanged has already updated the toggles.
    UpdateNegateControls();
}

void CManageItemsPanel::SetChosenUser(UserRole role, int64_t user_id) {
    // Stored before OnFilterChanged, since the toggle update that it triggers reads users_.
    users_[role] = user_id;
    OnFilterChanged();
}

bool CManageItemsPanel::RefreshReleaseSelectors() {
    // Both release selectors are narrowed by the same product list. The result tells whether a
    // product is chosen; the callers here do not use it.
    const std::vector<int64_t>& products = products_.GetSelectedIds();
    for (CManageItemsProductReleaseFilterControl* selector :
         std::initializer_list<CManageItemsProductReleaseFilterControl*>{&releases_, &target_releases_}) {
        selector->KeepReleasesOf(products);
    }
    return !products.empty();
}

void CManageItemsPanel::OnNegateToggled(CNegateFilterControl* toggle) {
    if (toggle == &toggles_[kNegateProduct]) {
        // Negating the product empties and disables both release selectors and deactivates their
        // toggles. Turning the negation off enables them again and refreshes them from the chosen
        // products, but the releases chosen earlier do not come back.
        if (toggle->IsNotEqual()) {
            for (CManageItemsProductReleaseFilterControl* selector :
                 std::initializer_list<CManageItemsProductReleaseFilterControl*>{&releases_, &target_releases_}) {
                selector->ClearSelection();
                selector->UpdateText();
                selector->EnableWindow(false);
                selector->Invalidate();
            }
            toggles_[kNegateRelease].Deactivate();
            toggles_[kNegateTargetRelease].Deactivate();
        } else {
            releases_.EnableWindow(true);
            target_releases_.EnableWindow(true);
            RefreshReleaseSelectors();
        }
    }
    filter_changed_ = true;
    filter_applied_ = false;
    UpdateNegateControls();
    header_.Invalidate();
}

// ---- The filter record ----

bool CManageItemsPanel::BuildItemFilter(CClientDataItemFilter* filter) {
    // Reset comes before the frame check, so a caller that gets false holds a cleared record and
    // not a half-filled one.
    filter->Reset();
    if (GetMainFrame() == nullptr) return false;
    // The record's flag is the reverse of the panel's: showing active items only gives 0.
    filter->ShowInactive = active_items_only_ ? 0 : 1;
    filter->CreationStartTime = creation_range_.GetStart();
    filter->CreationEndTime = creation_range_.GetEnd();
    filter->CreationRangeType = creation_range_.GetKind();
    // Start, end and kind are stored even if no range is set. This flag tells whether they count,
    // and ApplyFilterToControls ignores them when it is 0.
    filter->CreationTimeActive = creation_range_.IsRangeSet() ? 1 : 0;
    filter->ModifiedStartTime = modified_range_.GetStart();
    filter->ModifiedEndTime = modified_range_.GetEnd();
    filter->ModifiedRangeType = modified_range_.GetKind();
    filter->ModifiedTimeActive = modified_range_.IsRangeSet() ? 1 : 0;
    // Every chosen id goes in, cached or not.
    for (int64_t id : products_.GetSelectedIds()) filter->AddProductID(id);
    for (int64_t id : releases_.GetSelectedIds()) filter->AddReleaseID(id);
    for (int64_t id : target_releases_.GetSelectedIds()) filter->AddTargetReleaseID(id);
    // Unlike the id lists above, the three combo choices go through a record lookup, so an id that
    // is no longer found is left out of the filter.
    if (const CClientDataItemType* type = GetSelectedItemType()) filter->ItemTypeID = type->ID;
    if (const CClientDataItemPriority* priority = GetSelectedPriority()) filter->ItemPriorityID = priority->ID;
    if (const CClientDataItemCategory* category = GetSelectedCategory()) filter->ItemCategoryID = category->ID;
    for (int64_t id : steps_.GetSelectedIds()) filter->AddStepID(id);
    if (sprint_.GetSelectedSprint() != -1) filter->SprintDefID = sprint_.GetSelectedSprint();
    for (int32_t role = 0; role < kUserRoleCount; ++role) {
        if (users_[role] != -1) *UserField(*filter, role) = users_[role];
    }
    // The item number is taken as typed, while the content text and file name are trimmed.
    filter->ItemNumber = item_number_.GetText();
    filter->Text = TrimmedText(content_text_.GetText());
    filter->Filename = TrimmedText(file_name_.GetText());
    // Converts the record's own strings in place, after the trimming; the text in the controls is
    // not touched.
    filter->Text.MakeAnsi();
    filter->Filename.MakeAnsi();
    for (int32_t i = 0; i < kNegationCount; ++i) {
        *NegationFlag(*filter, i) = toggles_[i].IsNotEqual() ? 1 : 0;
    }
    return true;
}

void CManageItemsPanel::InvertStepSelection(CClientDataItemFilter& filter) {
    // Works from the ids selected in the control, not from those in the record, so the controls
    // must still show the selection the filter was built from. Without caches the filter is left
    // unchanged.
    if (GetCaches() != nullptr) InvertStepIds(filter, steps_.GetSelectedIds(), *GetCaches());
}

void CManageItemsPanel::InvertProductSelection(CClientDataItemFilter& filter) {
    if (GetCaches() != nullptr) InvertProductIds(filter, products_.GetSelectedIds(), *GetCaches());
}

void CManageItemsPanel::InvertReleaseSelection(CClientDataItemFilter& filter, bool target) {
    if (GetCaches() == nullptr) return;
    const CManageItemsProductReleaseFilterControl& selector = target ? target_releases_ : releases_;
    // Release inversion also needs the chosen products. They are read from the product selector,
    // so the product inversion done earlier on the record does not alter this argument.
    InvertReleaseIds(filter, target, selector.GetSelectedIds(), products_.GetSelectedIds(), *GetCaches());
}

void CManageItemsPanel::InvertSetSelections(CClientDataItemFilter& filter) {
    InvertStepSelection(filter);
    InvertProductSelection(filter);
    InvertReleaseSelection(filter, false);
    InvertReleaseSelection(filter, true);
}

void CManageItemsPanel::ResetFilterControls() {
    // item_type_ is created after the text, range and selector controls, so its window shows that
    // those exist too.
    if (!item_type_.IsWindow()) return;
    creation_range_.ResetToNow();
    modified_range_.ResetToNow();
    for (CClientComboBox* combo : {&item_type_, &priority_, &category_}) {
        // Entry 0 is the blank one. A list that FillCombo left empty has no entry to select and is
        // skipped.
        if (combo->GetCount() > 0) combo->SetCurSel(0);
    }
    for (CSetFilterControl* selector :
         std::initializer_list<CSetFilterControl*>{&steps_, &products_, &releases_, &target_releases_}) {
        selector->ClearSelection();
        selector->UpdateText();
        selector->Invalidate();
    }
    sprint_.SetSelectedSprint(-1);
    item_number_.SetText(CBrixString());
    content_text_.SetText(CBrixString());
    file_name_.SetText(CBrixString());
    for (int32_t role = 0; role < kUserRoleCount; ++role) {
        GetUserSelector(static_cast<UserRole>(role)).SetSelectedUser(-1);
        // The selector and users_ hold the same choice separately and must be cleared together,
        // because the toggles, the filter record and the saved options are fed from users_.
        users_[role] = -1;
    }
    // The flags are cleared before the update, which then finds no selection and deactivates the
    // toggles that are still active.
    for (CNegateFilterControl& toggle : toggles_) toggle.SetNotEqual(false);
    UpdateNegateControls();
}

void CManageItemsPanel::ApplyFilterToControls(const CClientDataItemFilter& source) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) return;
    // A working copy is needed because walking the id maps moves their cursors, and UserField and
    // NegationFlag take a record that is not const.
    CClientDataItemFilter filter;
    filter = source;
    // Everything is cleared first, since PutIds adds to an existing selection and would otherwise
    // mix the old filter with the new one.
    ResetFilterControls();
    filter_applied_ = false;
    UpdateNegateControls();
    bool restored = false;
    const std::vector<int64_t> steps = MapIds(filter.StepIDs);
    const std::vector<int64_t> products = MapIds(filter.ProductIDs);
    PutIds(steps_, steps);
    PutIds(products_, products);
    // Has to run between the products and the releases: the release selectors are narrowed to the
    // new products first, and then receive the record's releases.
    RefreshReleaseSelectors();
    PutIds(releases_, MapIds(filter.ReleaseIDs));
    PutIds(target_releases_, MapIds(filter.TargetReleaseIDs));
    restored = !steps.empty() || !products.empty() || !releases_.GetSelectedIds().empty() ||
               !target_releases_.GetSelectedIds().empty();
    // SelectComboId stands left of || so that it runs even when restored is already true; swapped,
    // the combo box would be left on its blank entry.
    restored = SelectComboId(item_type_, filter.ItemTypeID, frame->FindItemType(filter.ItemTypeID) != nullptr) || restored;
    restored = SelectComboId(priority_, filter.ItemPriorityID,
                             frame->FindItemPriority(filter.ItemPriorityID) != nullptr) || restored;
    restored = SelectComboId(category_, filter.ItemCategoryID,
                             frame->FindItemCategory(filter.ItemCategoryID) != nullptr) || restored;
    for (int32_t role = 0; role < kUserRoleCount; ++role) {
        const int64_t id = *UserField(filter, role);
        // An id of -1 is stored as well, which marks the role as having no user.
        users_[role] = id;
        GetUserSelector(static_cast<UserRole>(role)).SetSelectedUser(id);
        restored = restored || id != -1;
    }
    sprint_.SetSelectedSprint(filter.SprintDefID);
    restored = restored || filter.SprintDefID != -1;
    item_number_.SetText(filter.ItemNumber);
    content_text_.SetText(filter.Text);
    file_name_.SetText(filter.Filename);
    for (auto [range, start, end, kind, active] :
         {std::tuple{static_cast<CDateRangeControl*>(&creation_range_), filter.CreationStartTime,
                     filter.CreationEndTime, filter.CreationRangeType, filter.CreationTimeActive},
          std::tuple{static_cast<CDateRangeControl*>(&modified_range_), filter.ModifiedStartTime,
                     filter.ModifiedEndTime, filter.ModifiedRangeType, filter.ModifiedTimeActive}}) {
        range->ResetToNow();
        // Only a range marked active in the record is put back; otherwise the control keeps the
        // state ResetToNow gave it.
        if (active != 0) {
            range->SetRange(start, end);
            range->SetKind(kind);
            range->SetRangeSet(true);
            range->Invalidate();
        }
    }
    // The flags follow the selections and precede the last update. That update deactivates a "not
    // equal" toggle whose field is empty, so setting the flags ahead of the selections would risk
    // losing them to an update in between.
    for (int32_t i = 0; i < kNegationCount; ++i) toggles_[i].SetNotEqual(*NegationFlag(filter, i) != 0);
    filter_changed_ = !filter.Text.IsEmpty() || !filter.Filename.IsEmpty() ||
                      !filter.ItemNumber.IsEmpty() || restored;
    UpdateNegateControls();
}

void CManageItemsPanel::SaveFilterSettings() {
    CClientOptions* options = GetMainFrame() != nullptr ? GetMainFrame()->GetClientOptions() : nullptr;
    // Without this check a panel whose controls were not created would overwrite the saved choices
    // with empty ones.
    if (options == nullptr || !item_type_.IsWindow()) return;
    StoreIdList(*options, &CClientOptions::SetManageItemsTupleList75, products_.GetSelectedIds());
    StoreIdList(*options, &CClientOptions::SetManageItemsTupleList76, releases_.GetSelectedIds());
    StoreIdList(*options, &CClientOptions::SetManageItemsTupleList77, target_releases_.GetSelectedIds());
    // A blank choice is stored as -1, which RestoreFilterSettings reads back as no choice.
    options->SetManageItemsValue78(SelectedComboId(item_type_));
    options->SetManageItemsValue79(SelectedComboId(priority_));
    options->SetManageItemsValue80(SelectedComboId(category_));
    StoreIdList(*options, &CClientOptions::SetManageItemsTupleList81, steps_.GetSelectedIds());
    for (int32_t role = 0; role < kUserRoleCount; ++role) {
        options->SetLargeInteger(kUserOptions[role], users_[role]);
    }
    options->SetManageItemsText85(item_number_.GetText());
    options->SetManageItemsText86(TrimmedText(content_text_.GetText()));
    options->SetManageItemsText87(TrimmedText(file_name_.GetText()));
    for (int32_t i = 0; i < kNegationCount; ++i) {
        options->SetBoolean(kNegationOptions[i], toggles_[i].IsNotEqual());
    }
    options->SetManageItemsValue176(sprint_.GetSelectedSprint());
    // Called once after the values have been set. The date ranges are not among them, so they do
    // not carry over to the next run.
    options->Save();
}

void CManageItemsPanel::RestoreFilterSettings() {
    CMainFrame* frame = GetMainFrame();
    CClientOptions* options = frame != nullptr ? frame->GetClientOptions() : nullptr;
    if (options == nullptr) return;
    bool restored = false;
    const std::vector<int64_t> steps = ReadIdList(*options, &CClientOptions::GetManageItemsTupleList81);
    // The selectors are not cleared beforehand, so this method expects them to be empty.
    PutIds(steps_, steps);
    const int64_t sprint = ReadValue(*options, kClientOptionManageItemsValue176);
    if (sprint != -1) sprint_.SetSelectedSprint(sprint);
    const std::vector<int64_t> products = ReadIdList(*options, &CClientOptions::GetManageItemsTupleList75);
    PutIds(products_, products);
    // The same order as in ApplyFilterToControls: products, refresh, then releases.
    RefreshReleaseSelectors();
    const std::vector<int64_t> releases = ReadIdList(*options, &CClientOptions::GetManageItemsTupleList76);
    const std::vector<int64_t> targets = ReadIdList(*options, &CClientOptions::GetManageItemsTupleList77);
    PutIds(releases_, releases);
    PutIds(target_releases_, targets);
    // Judged by the saved ids themselves, whereas ApplyFilterToControls asks the release selectors
    // what they hold.
    restored = !steps.empty() || sprint != -1 || !products.empty() || !releases.empty() || !targets.empty();
    const int64_t type = ReadValue(*options, kClientOptionManageItemsValue78);
    const int64_t priority = ReadValue(*options, kClientOptionManageItemsValue79);
    const int64_t category = ReadValue(*options, kClientOptionManageItemsValue80);
    // A saved type that the frame no longer finds leaves the list on its current entry and does
    // not count as restored.
    restored = SelectComboId(item_type_, type, frame->FindItemType(type) != nullptr) || restored;
    restored = SelectComboId(priority_, priority, frame->FindItemPriority(priority) != nullptr) || restored;
    restored = SelectComboId(category_, category, frame->FindItemCategory(category) != nullptr) || restored;
    for (int32_t role = 0; role < kUserRoleCount; ++role) {
        const int64_t id = ReadValue(*options, kUserOptions[role]);
        // A role with no saved user is skipped, leaving its selector and users_ entry as they
        // were.
        if (id == -1) continue;
        users_[role] = id;
        GetUserSelector(static_cast<UserRole>(role)).SetSelectedUser(id);
        restored = true;
    }
    const CBrixString number = ReadText(*options, kClientOptionManageItemsText85);
    const CBrixString text = ReadText(*options, kClientOptionManageItemsText86);
    const CBrixString file = ReadText(*options, kClientOptionManageItemsText87);
    item_number_.SetText(number);
    content_text_.SetText(text);
    file_name_.SetText(file);
    for (int32_t i = 0; i < kNegationCount; ++i) {
        toggles_[i].SetNotEqual(ReadFlag(*options, kNegationOptions[i]));
    }
    // Runs after the flags are read, so a flag whose selection did not come back is dealt with: if
    // the saved item type is gone but its flag is set, the toggle is deactivated.
    UpdateNegateControls();
    // One saved text, id or choice that came back is enough to mark the filter as changed.
    // Negation flags alone do not count.
    filter_changed_ = !number.IsEmpty() || !text.IsEmpty() || !file.IsEmpty() || restored;
}
