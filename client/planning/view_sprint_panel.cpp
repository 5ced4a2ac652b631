/*
 * Hosts the sprint board: the panel owns the chosen sprint's items and the step records that
 * classify them, and frames the board with a header of selector and summary figures. A choice in
 * the selector goes through the header to SelectSprint, which queries the items, has the board
 * build its cards on them and then computes the figures. The header calls back into DrawSummary,
 * which places the text by the header's group rectangles. The board's cards point at the panel's
 * items, so replacing the items has to be followed by loading the cards again.
 */
#include "client/planning/view_sprint_panel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "client/planning/single_line_text.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/sprint_board_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/text/number_text.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"

namespace {

constexpr ui::COLORREF kSummaryText = ui::RGB(0, 0, 0);
constexpr ui::COLORREF kSummaryRule = ui::RGB(172, 175, 183);
// The header's groups, which scroll sideways with its arrows: "Sprint:" with
// the selector, then one frameless group a column of the summary, named by
// its first label. A column's figures start 12 pixels into its group (right
// of the rule before the first), in lines 20 pixels apart.
constexpr int32_t kSelectorGroupWidth = 296;
// The order has to match the columns of GetSummaryColumns: UpdateSummaryColumns and GetSummaryRows
// use one index for both, so a column added there needs its group here.
constexpr int32_t kSummaryColumnGroups[] = {kStringProductLabel, kStringNumberItemsLabel,
                                            kStringItemsInProgressLabel,
                                            kStringHoursInProgressLabel};
constexpr int32_t kSummaryIndent = 12;
constexpr int32_t kSummaryTop = 15;
constexpr int32_t kSummaryLineHeight = 20;
constexpr int32_t kSummaryLabelGap = 8;

// The board's commands, which the panel's tool bar hands to the board.
constexpr int32_t kBoardCommands[] = {
    kCommandSprintEditItem,     kCommandSprintTransitionItem, kCommandSprintAssignUser,
    kCommandSprintRemoveItem,   kCommandSprintPriorityView,   kCommandSprintCompletionView,
    kCommandSprintPublish,
};

bool IsBoardCommand(int32_t id) {
    return std::find(std::begin(kBoardCommands), std::end(kBoardCommands), id) !=
           std::end(kBoardCommands);
}

}  // namespace

// ---- Header, selector, message ----

void CViewSprintViewHeader::OnSprintSelected(int64_t sprint_id) {
    // The header only passes the choice on. The selector reports to the header and not to the
    // panel, because the header is the target set in the panel's constructor.
    if (owner_ != nullptr) {
        owner_->SelectSprint(sprint_id);
    }
}

void CViewSprintViewHeader::OnDrawLabels(ui::DC& dc) {
    if (owner_ != nullptr) {
        owner_->DrawSummary(dc);
    }
}

// Reports the summary as text parts from the same rows DrawSummary paints, so both agree on
// position and wording. Rows of hidden groups are left out, and without a sprint the list is
// empty.
std::vector<ui::ShownPart> CViewSprintViewHeader::GetShownParts() const {
    std::vector<ui::ShownPart> parts;
    if (owner_ == nullptr || owner_->GetSprint() == nullptr) {
        return parts;
    }
    for (const CViewSprintSummaryRow& row : owner_->GetSummaryRows()) {
        if (!row.shown) {
            continue;
        }
        CBrixString text = ui::Resources::String(row.label);
        text += CBrixString(" ");
        text += row.value;
        // The part runs from the label's left edge to the end of the value, as measured by the
        // header; a value 40 wide at x 410 gives a right edge of 450.
        const int32_t right = row.value_x + GetLabelWidth(row.value);
        parts.push_back(ui::ShownPart{text, ui::Rect{row.label_x, row.y, right, row.y + 16}, false});
    }
    return parts;
}

void CViewSprintSprintFilterControl::OnSelectionChanged(int64_t sprint_id) {
    if (target_ != nullptr) {
        target_->OnSprintSelected(sprint_id);
    }
}

bool CViewSprintNotSelectedDisplay::Refresh() {
    CClientAreaMessagingDisplay::Refresh();
    SetMessageById(kStringSprintNotSelected);
    SetMessageById(kStringPressSelectSprint);
    AddImage(1, 9);
    return true;
}

bool CViewSprintNotSelectedDisplay::LoadImages() {
    return GetImages().LoadFromBitmap(kBitmapTaskPanelItems, kImageWidth);
}

// ---- Panel ----

CViewSprintPanel::CViewSprintPanel() {
    // The links have to exist before a sprint can be chosen: selector to header, header to panel,
    // and board to panel for the sprint and the item states.
    board_.SetPanel(this);
    header_.SetOwner(this);
    selector_.SetTarget(&header_);
}

CViewSprintPanel::~CViewSprintPanel() {
    DeleteItems();
    DeleteStepInfo();
}

void CViewSprintPanel::DeleteItems() { DeleteOwnedRecords<CClientDataItem>(items_); }

void CViewSprintPanel::DeleteStepInfo() {
    DeleteOwnedRecords<CClientDataWorkflowProductItemTypeStepInfo>(step_info_);
}

// Without a main frame the bare panel still counts as created, but no child windows are made and
// created_ stays unset, which keeps Layout and UpdateSummaryColumns from touching them.
bool CViewSprintPanel::Create(ui::Window* parent, int32_t id) {
    CMainFrame* frame = GetMainFrame();
    if (parent == nullptr || !CMainDisplayPanel::Create(parent, id)) {
        return false;
    }
    if (frame == nullptr) {
        return true;
    }
    header_.CreatePanel(this, kViewSprintHeaderId);
    header_.LoadArrowImages();
    header_.AddGroupWithWidth(kStringSprintLabel, kSelectorGroupWidth);
    // The summary groups start with width 0, because their width depends on the figures;
    // UpdateSummaryColumns sets it once a sprint is shown.
    for (int32_t group : kSummaryColumnGroups) {
        header_.AddGroupWithWidth(group, 0);
    }
    for (int32_t i = 0; i < header_.GetGroupCount(); ++i) {
        header_.GetGroupAt(i)->SetFramed(false);
    }
    header_.FindGroup(kStringSprintLabel)->AddControl(&selector_);

    selector_.SetFrame(frame);
    selector_.SetDialogOption(false);
    // The selector is a child of the panel, although the header's group lists it as a control. It
    // is therefore a sibling of the header, and Layout positions it in the panel's coordinates.
    selector_.Create(this, kViewSprintSelectorId);
    selector_.SetFontFrom(OnGetFont());
    selector_.SetInitialSize();
    selector_.SetSelectedSprint(-1);

    CreateToolBar(kStringViewSprintToolBar, kToolBarViewSprint, kBitmapViewSprintToolBar,
                  kBitmapViewSprintToolBarHot, kBitmapViewSprintToolBarDisabled, 0, 20);
    for (int32_t command : kBoardCommands) {
        SetToolBarButtonText(command);
    }

    board_.SetMainFrame(frame);
    board_.SetBorder(false);
    board_.Create(this, kViewSprintBoardId);
    // The message is a child of the board and covers the board area for as long as no sprint is
    // chosen.
    not_selected_.Create(&board_);
    not_selected_.SetVisible(true);

    LoadStepInfo();
    FitToParent();
    // Has to be set before the Layout call below, which returns at once while it is false.
    created_ = true;
    Layout();
    UpdateToolBarState();
    return true;
}

// Replaces the step records as a whole. After a failure the list is empty rather than partly
// filled, and then no item counts as completed, in progress, resolved or deferred, since
// FindStepInfo finds nothing.
bool CViewSprintPanel::LoadStepInfo() {
    DeleteStepInfo();
    CClientInterface* client = GetClientInterface();
    if (client == nullptr) {
        return false;
    }
    if (client->GetWorkflowProductItemTypeStepInfo(step_info_) != 0) {
        DeleteStepInfo();
        return false;
    }
    return true;
}

// Places the children from top to bottom: the header, the selector on it, then the board in what
// is left. It can run at any time, as it does nothing before Create has finished.
void CViewSprintPanel::Layout() {
    if (!created_ || !IsWindow()) {
        return;
    }
    ui::Rect inner = GetContentRect();
    GetInnerRect(inner);
    header_.MoveWindow(ui::Rect{inner.left - kHeaderOverhang, inner.top,
                                inner.right + kHeaderOverhang, inner.top + kHeaderHeight});
    const int32_t selector_top = kHeaderHeight / 2 - 14 + inner.top;
    selector_.MoveWindow(ui::Rect{57, selector_top, 57 + 250, selector_top + 22});
    // Header and selector overlap as siblings, so the selector has to be raised or the header
    // could cover it.
    selector_.BringWindowToTop();
    UpdateSummaryColumns();
    const int32_t board_top = inner.top + kHeaderHeight + kBoardGap;
    // When the panel is lower than the header and the gap, the bottom is held at board_top, so the
    // board gets height 0 instead of a negative one.
    board_.MoveWindow(ui::Rect{inner.left, board_top, inner.right, std::max(board_top, inner.bottom)});
    // Read after the board has been moved, because the message has to fill the board's new area.
    // The rectangle is in the board's own coordinates, which suit its child.
    const ui::Rect area = board_.GetBoardArea();
    not_selected_.SetPositionRect(area.left, area.top, area.right, area.bottom);
    not_selected_.FitToParent();
    Invalidate();
    RepositionControlBars();
}

void CViewSprintPanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CMainDisplayPanel::OnSize(type, cx, cy);
    Layout();
}

// Looks the sprint up by id on each call instead of keeping a pointer, so a reload of the frame's
// sprint cache cannot leave the panel with an old record. The result is null when the id is -1 or
// no longer known.
CClientDataSprintDefinition* CViewSprintPanel::GetSprint() const {
    return GetMainFrame() != nullptr ? GetMainFrame()->FindSprint(sprint_id_) : nullptr;
}

// Makes the given sprint the shown one and rebuilds everything that depends on it. It is also the
// way to refresh the current sprint, as Reload does by passing the same id.
bool CViewSprintPanel::SelectSprint(int64_t sprint_id) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    // An id the frame does not know becomes -1, the state for no sprint, in which the message is
    // shown and the summary is not.
    sprint_id_ = frame->FindSprint(sprint_id) != nullptr ? sprint_id : -1;
    QuerySprintItems();
    not_selected_.SetVisible(sprint_id_ == -1);
    // Has to come after the query, which may have deleted the items the old cards point at, and
    // before ComputeStatistics, which counts resolved items from the board's cards.
    board_.LoadCards();
    ComputeStatistics();
    UpdateSummaryColumns();
    header_.Invalidate();
    board_.Invalidate();
    Invalidate();
    UpdateToolBarState();
    return true;
}

// Reads sprints, step records and items again while keeping the shown sprint and the selected card
// where they still exist.
bool CViewSprintPanel::Reload() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    const CViewSprintControlDisplayEntry* selected = board_.GetSelectedCard();
    // Only the id is kept, because SelectSprint replaces both the items and the cards; the pointer
    // to the selected card is not valid after it.
    const int64_t selected_item = selected != nullptr ? selected->GetItem()->ID : -1;
    const int64_t shown = sprint_id_;
    // The cache is loaded before SelectSprint, which checks the id against it. A sprint that is
    // gone from the new cache thus ends as sprint_id_ -1.
    frame->LoadSprintCache();
    LoadStepInfo();
    SelectSprint(shown);
    if (sprint_id_ == -1) {
        // Deleted meanwhile: the selector asks for a sprint again.
        selector_.SetSelectedSprint(-1);
    }
    // The selection is put back by item id on the newly built card. Nothing is selected when the
    // item has left the sprint.
    if (CViewSprintControlDisplayEntry* card = board_.FindCard(selected_item)) {
        card->selected = true;
        board_.EnsureSelectedVisible();
        UpdateToolBarState();
    }
    return true;
}

// Fills items_ with the sprint's items, keyed by item id. Without a sprint or a connection the old
// items are dropped and the result is false.
bool CViewSprintPanel::QuerySprintItems() {
    CClientInterface* client = GetClientInterface();
    const CClientDataSprintDefinition* sprint = GetSprint();
    if (sprint == nullptr || client == nullptr) {
        DeleteItems();
        return false;
    }
    CClientDataItemFilter filter;
    filter.Reset();
    filter.SprintDefID = sprint->ID;
    filter.ReportLinks = 1;
    // The board draws the cards of the items held until the new ones are
    // in: the wait for the reply goes on painting.
    COwnedRecords<CClientDataItem, CBrixOptimizedMap> fetched;
    if (client->QueryItems(filter, fetched.map()) != 0) {
        return false;
    }
    // Ownership moves here: the old records are deleted first, then items_ takes the fetched
    // pointers, and the temporary map is emptied without deleting them. If its entries stayed, its
    // destructor would free records items_ now owns.
    DeleteItems();
    fetched.ForEach([this](CClientDataItem& item) { items_.SetAtPointer(item.ID, &item); });
    fetched.map().RemoveAll();
    return true;
}

// Deletes the item as well as taking it out of the map, so the caller must not use the pointer, or
// a card built on it, afterwards. The lookup compares pointers: another record with the same id is
// refused and nothing is deleted.
bool CViewSprintPanel::RemoveItem(CClientDataItem* item) {
    if (item == nullptr || items_.Lookup(item->ID) != item) {
        return false;
    }
    items_.RemoveKey(item->ID);
    delete item;
    return true;
}

// ---- Item states ----

const CClientDataWorkflowProductItemTypeStepInfo* CViewSprintPanel::FindStepInfo(
    const CClientDataItem* item) const {
    if (item == nullptr) {
        return nullptr;
    }
    // Step records are kept per pair of product and item type, so both have to match; the first
    // match is returned. Null means that the item's states are unknown, which the tests below
    // treat as false.
    for (CBrixListElement* e = step_info_.GetHead(); e != nullptr; e = e->next) {
        const auto* info = static_cast<const CClientDataWorkflowProductItemTypeStepInfo*>(e->value);
        if (info != nullptr && info->ProductID == item->ProductID &&
            info->ItemTypeID == item->ItemTypeID) {
            return info;
        }
    }
    return nullptr;
}

// A null item is allowed: FindStepInfo then returns null and the test ends before item is read.
// The same holds for the three tests that follow.
bool CViewSprintPanel::IsItemCompleted(const CClientDataItem* item) const {
    const auto* info = FindStepInfo(item);
    return info != nullptr && item->StepID == info->TerminalStepID;
}

bool CViewSprintPanel::IsItemInProgress(const CClientDataItem* item) const {
    const auto* info = FindStepInfo(item);
    return info != nullptr && item->StepID == info->InProgressStepID;
}

// Completed and in progress compare the item's current step with an id in the step record;
// resolved and deferred are asked of the main frame and are false without one.
bool CViewSprintPanel::IsItemResolved(const CClientDataItem* item) {
    const auto* info = FindStepInfo(item);
    return info != nullptr && GetMainFrame() != nullptr && GetMainFrame()->ItemWasInStep(item, info);
}

bool CViewSprintPanel::IsItemDeferred(const CClientDataItem* item) {
    const auto* info = FindStepInfo(item);
    return info != nullptr && GetMainFrame() != nullptr &&
           GetMainFrame()->ItemIsInLastStep(item, info);
}

// ---- Statistics ----

int32_t CViewSprintPanel::CountItemsNotDeferred() {
    int32_t count = 0;
    // The map keeps the position of the walk itself, so nothing called inside the loop may walk
    // items_ too. ResetCursor after the loop leaves the map ready for the next walk.
    for (void* v = items_.GetFirst(); v != nullptr; v = items_.GetNext()) {
        count += IsItemDeferred(static_cast<CClientDataItem*>(v)) ? 0 : 1;
    }
    items_.ResetCursor();
    return count;
}

// Starts again from zero, so it can be called after any change to items or cards. It needs the
// cards' resolved flags to be up to date, because that count is taken from the board and not from
// the items.
void CViewSprintPanel::ComputeStatistics() {
    stats_ = CViewSprintStatistics{};
    // Set before the early return below, so the base of the percentage is right even without step
    // records, when no item counts as deferred.
    stats_.counted = CountItemsNotDeferred();
    if (step_info_.GetCount() == 0 || items_.GetCount() == 0 || GetSprint() == nullptr) {
        return;
    }
    for (void* v = items_.GetFirst(); v != nullptr; v = items_.GetNext()) {
        const auto* item = static_cast<CClientDataItem*>(v);
        if (IsItemDeferred(item)) {
            continue;
        }
        stats_.total_hours += item->EstimatedHours;
        // Completed is tested first, so an item is counted as completed or in progress but not as
        // both. An item in neither step adds only to the total hours.
        if (IsItemCompleted(item)) {
            ++stats_.completed;
            stats_.completed_hours += item->EstimatedHours;
        } else if (IsItemInProgress(item)) {
            ++stats_.in_progress;
            stats_.in_progress_hours += item->EstimatedHours;
        }
    }
    items_.ResetCursor();
    // Resolved is counted separately from the loop above, so one item can add to the completed and
    // to the resolved figures.
    for (const CViewSprintControlDisplayEntry* card : board_.GetDisplayList()) {
        if (card->resolved) {
            ++stats_.resolved;
            stats_.resolved_hours += card->GetItem()->EstimatedHours;
        }
    }
}

CBrixString CViewSprintPanel::GetMembersText() const {
    CBrixString text;
    CMainFrame* frame = GetMainFrame();
    const CClientDataSprintDefinition* sprint = GetSprint();
    if (sprint == nullptr || frame == nullptr) {
        return text;
    }
    // Users holds pointers to user ids. Ids the frame cannot resolve are skipped, and since the
    // comma depends on the text so far, a skipped first user leaves no leading comma.
    for (CBrixListElement* e = sprint->Users.GetHead(); e != nullptr; e = e->next) {
        const CClientDataUser* user =
            e->value != nullptr ? frame->FindUser(*static_cast<const int64_t*>(e->value)) : nullptr;
        if (user == nullptr) {
            continue;
        }
        if (!text.IsEmpty()) {
            text += CBrixString(", ");
        }
        text += user->FullName;
    }
    return text;
}

int32_t CViewSprintPanel::GetDaysRemaining() const {
    const int64_t now = GetCurrentFileTime();
    const CClientDataSprintDefinition* sprint = GetSprint();
    if (sprint == nullptr || sprint->EndTime < now) {
        return 0;
    }
    int32_t days = 0, hours = 0, minutes = 0, seconds = 0;
    SplitTimeSpan(sprint->EndTime - now, &days, &hours, &minutes, &seconds);
    // A started day counts as a whole one: 2 days and 3 hours left give 3, exactly 2 days give 2,
    // and 5 minutes give 1.
    return days + (hours > 0 || minutes > 0 || seconds > 0 ? 1 : 0);
}

CBrixString CViewSprintPanel::FormatCount(int64_t value) {
    CBrixString text;
    text.Format("%ld", static_cast<int32_t>(value));
    return text;
}

CBrixString CViewSprintPanel::FormatPercent(int32_t completed, int32_t count) {
    // The cast comes before the division, which would otherwise drop the fraction: 1 of 4 gives 25
    // and not 0. A count of 0 gives 0 percent instead of a division by zero.
    const double percent = count > 0 ? static_cast<double>(completed) / count * 100.0 : 0.0;
    CBrixString text = FormatDecimalGrouped(percent);
    text += CBrixString("%");
    return text;
}

CBrixString CViewSprintPanel::GetProductText() const {
    const CClientDataSprintDefinition* sprint = GetSprint();
    // The frame needs no test of its own here, since GetSprint returns a sprint only when there is
    // a frame.
    const CClientDataProduct* product =
        sprint != nullptr ? GetMainFrame()->FindProduct(sprint->ProductID) : nullptr;
    return product != nullptr ? MakeSingleLineText(product->Name) : CBrixString();
}

CBrixString CViewSprintPanel::GetTimeRangeText() const {
    const CClientDataSprintDefinition* sprint = GetSprint();
    if (sprint == nullptr) {
        return CBrixString();
    }
    return FormatMessageText(kStringSprintTimeRange, FormatDateText(sprint->StartTime, false, false),
                             FormatDateText(sprint->EndTime, false, false));
}

// Called by the header while it paints. The selector's label is drawn even without a sprint, so
// that the user can see what to choose; the rule and the figures need one.
void CViewSprintPanel::DrawSummary(ui::DC& dc) {
    const int32_t height = header_.GetClientRect().Height();
    const CViewHeaderPanelGroup* selector_group = header_.FindGroup(kStringSprintLabel);
    if (selector_group != nullptr && selector_group->IsShown()) {
        header_.DrawStringIdLabel(dc, kStringSprintLabel, height / 2 - 10,
                                  selector_group->GetRect().left, kSummaryText);
    }
    if (GetSprint() == nullptr) {
        return;
    }
    const CViewHeaderPanelGroup* first = header_.FindGroup(kSummaryColumnGroups[0]);
    if (first != nullptr && first->IsShown()) {
        dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kSummaryRule});
        // The rule stands on the left edge of the first summary group and moves with it when the
        // header scrolls. The text begins 12 pixels to its right.
        dc.MoveTo(first->GetRect().left, 15);
        dc.LineTo(first->GetRect().left, height - 15);
    }
    for (const CViewSprintSummaryRow& row : GetSummaryRows()) {
        if (row.shown) {
            header_.DrawStringIdLabel(dc, row.label, row.y, row.label_x, kSummaryText);
            header_.DrawLabel(dc, row.value, row.y, row.value_x, kSummaryText);
        }
    }
}

std::vector<CViewSprintPanel::SummaryColumn> CViewSprintPanel::GetSummaryColumns() const {
    // This count includes deferred items, while the percentage leaves them out. With 5 items, 1
    // deferred and 2 completed, the summary shows 5 items, 3 not completed and 2 of 4, or 50
    // percent.
    const int32_t items = items_.GetCount();
    // Columns of four lines, top to bottom.
    return {
        {{kStringProductLabel, GetProductText()},
         {kStringTimeRangeLabel, GetTimeRangeText()},
         {kStringDaysRemainingLabel, FormatCount(GetDaysRemaining())},
         {kStringPercentCompleteLabel, FormatPercent(stats_.completed, stats_.counted)}},
        {{kStringNumberItemsLabel, FormatCount(items)},
         {kStringCompletedItemsLabel, FormatCount(stats_.completed)},
         {kStringItemsNotCompletedLabel, FormatCount(items - stats_.completed)},
         {kStringSprintMembersLabel, GetMembersText()}},
        {{kStringItemsInProgressLabel, FormatCount(stats_.in_progress)},
         {kStringItemsResolvedLabel, FormatCount(stats_.resolved)},
         {kStringTotalHoursLabel, FormatDecimalGrouped(stats_.total_hours)}},
        {{kStringHoursInProgressLabel, FormatDecimalGrouped(stats_.in_progress_hours)},
         {kStringHoursResolvedLabel, FormatDecimalGrouped(stats_.resolved_hours)},
         {kStringHoursCompletedLabel, FormatDecimalGrouped(stats_.completed_hours)}},
    };
}

std::pair<int32_t, int32_t> CViewSprintPanel::MeasureSummaryColumn(const SummaryColumn& column) const {
    // In the font the figures are drawn in, so that no label runs into its
    // value nor a value into the next column.
    const ui::Font font = header_.GetFont().IsNull() ? ui::GetDialogFont() : header_.GetFont();
    // Widths are taken from the formatted text, so they change with the figures and have to be
    // measured again after the statistics or the sprint change.
    const auto width = [&font](const CBrixString& text) { return font.GetTextWidth(ui::ToQString(text)); };
    int32_t labels = 0;
    int32_t values = 0;
    for (const auto& [label, value] : column) {
        labels = std::max(labels, width(ui::Resources::String(label)));
        values = std::max(values, width(value));
    }
    return {labels, values};
}

// Fits the summary groups to their current text. It has to run after ComputeStatistics, whose
// figures it measures, and after changes to the selected sprint.
void CViewSprintPanel::UpdateSummaryColumns() {
    if (!created_ || !header_.IsWindow()) {
        return;
    }
    const bool shown = GetSprint() != nullptr;
    const std::vector<SummaryColumn> columns = GetSummaryColumns();
    for (size_t c = 0; c < columns.size(); ++c) {
        const auto [labels, values] = MeasureSummaryColumn(columns[c]);
        if (CViewHeaderPanelGroup* group = header_.FindGroup(kSummaryColumnGroups[c])) {
            // With labels 90 wide and values 60 wide a group becomes 12 + 90 + 8 + 60 = 170
            // pixels. Without a sprint the width goes back to 0.
            group->SetWidth(shown ? kSummaryIndent + labels + kSummaryLabelGap + values : 0);
        }
    }
    // Runs once the widths are set, because scroll position and group visibility depend on them.
    header_.ScrollBackToFill();
    header_.ApplyGroupVisibility();
    header_.Invalidate();
}

// Works out where each label and value stands, for painting and for GetShownParts alike. Rows of
// hidden groups are returned too, with shown false, so callers have to test that flag.
std::vector<CViewSprintSummaryRow> CViewSprintPanel::GetSummaryRows() const {
    std::vector<CViewSprintSummaryRow> rows;
    const std::vector<SummaryColumn> columns = GetSummaryColumns();
    for (size_t c = 0; c < columns.size(); ++c) {
        const CViewHeaderPanelGroup* group = header_.FindGroup(kSummaryColumnGroups[c]);
        if (group == nullptr) {
            continue;
        }
        const int32_t label_x = group->GetRect().left + kSummaryIndent;
        // Values of a column line up behind its widest label: for a group at x 300 with labels up
        // to 90 wide, labels start at 312 and values at 312 + 90 + 8 = 410.
        const int32_t value_x = label_x + MeasureSummaryColumn(columns[c]).first + kSummaryLabelGap;
        int32_t y = kSummaryTop;
        for (const auto& [label, value] : columns[c]) {
            rows.push_back({label_x, value_x, y, label, value, group->IsShown()});
            y += kSummaryLineHeight;
        }
    }
    return rows;
}

// ---- Keys and commands ----

void CViewSprintPanel::OnPanelKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    // Escape ends a drag and still goes on to the base class, while F5 is used up by the reload.
    // OnKeyDown follows the same rule, so both key paths have to be changed together.
    if (key == ui::VK_ESCAPE) {
        board_.CancelDrag();
    } else if (key == ui::VK_F5) {
        Reload();
        return;
    }
    CMainDisplayPanel::OnPanelKeyDown(key, repeat, flags);
}

void CViewSprintPanel::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (key == ui::VK_ESCAPE) {
        board_.CancelDrag();
    } else if (key == ui::VK_F5) {
        Reload();
        return;
    }
    CMainDisplayPanel::OnKeyDown(key, repeat, flags);
}

bool CViewSprintPanel::OnCommand(int32_t id, int32_t code) {
    // Board commands do not reach the base class, even when the board refuses them. Before the
    // board has a window they are reported as not handled.
    if (IsBoardCommand(id)) {
        return board_.IsWindow() && board_.OnCommand(id, code);
    }
    if (id == ui::ID_HELP && GetMainFrame() != nullptr) {
        GetMainFrame()->ShowHelpTopic(kHelpViewSprint);
        Invalidate();
        return true;
    }
    return CMainDisplayPanel::OnCommand(id, code);
}

bool CViewSprintPanel::OnUpdateCommand(ui::CommandState& state) {
    // Takes the same route as OnCommand, so the board that carries out a command also decides
    // whether its button is enabled.
    if (IsBoardCommand(state.id)) {
        return board_.IsWindow() && board_.OnUpdateCommand(state);
    }
    return CMainDisplayPanel::OnUpdateCommand(state);
}
