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
// The summary's figures start right of its rule, in lines 20 pixels apart.
constexpr int32_t kSummaryLeft = 332;
constexpr int32_t kSummaryTop = 15;
constexpr int32_t kSummaryLineHeight = 20;
constexpr int32_t kSummaryLabelGap = 8;
constexpr int32_t kSummaryColumnGap = 24;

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
    if (owner_ != nullptr) {
        owner_->SelectSprint(sprint_id);
    }
}

void CViewSprintViewHeader::OnDrawLabels(ui::DC& dc) {
    if (owner_ != nullptr) {
        owner_->DrawSummary(dc);
    }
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

    selector_.SetFrame(frame);
    selector_.SetDialogOption(false);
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
    not_selected_.Create(&board_);
    not_selected_.SetVisible(true);

    LoadStepInfo();
    FitToParent();
    created_ = true;
    Layout();
    UpdateToolBarState();
    return true;
}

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

void CViewSprintPanel::Layout() {
    if (!created_ || !IsWindow()) {
        return;
    }
    ui::Rect inner = GetContentRect();
    GetInnerRect(inner);
    header_.MoveWindow(ui::Rect{inner.left - kHeaderOverhang, inner.top,
                                inner.right + kHeaderOverhang, inner.top + kHeaderHeight});
    header_.LayoutGroups();
    const ui::Rect selector = selector_.GetWindowRect();
    const int32_t selector_top = kHeaderHeight / 2 - 14 + inner.top;
    selector_.MoveWindow(ui::Rect{57, selector_top, 57 + 250, selector_top + 22});
    (void)selector;
    selector_.BringWindowToTop();
    const int32_t board_top = inner.top + kHeaderHeight + kBoardGap;
    board_.MoveWindow(ui::Rect{inner.left, board_top, inner.right, std::max(board_top, inner.bottom)});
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

bool CViewSprintPanel::SelectSprint(int64_t sprint_id) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    sprint_ = frame->FindSprint(sprint_id);
    QuerySprintItems();
    if (sprint_ != nullptr) {
        not_selected_.SetVisible(false);
    }
    board_.LoadCards();
    ComputeStatistics();
    header_.Invalidate();
    board_.Invalidate();
    Invalidate();
    UpdateToolBarState();
    return true;
}

bool CViewSprintPanel::QuerySprintItems() {
    DeleteItems();
    CClientInterface* client = GetClientInterface();
    if (sprint_ == nullptr || client == nullptr) {
        return false;
    }
    CClientDataItemFilter filter;
    filter.Reset();
    filter.SprintDefID = sprint_->ID;
    filter.ReportLinks = 1;
    if (client->QueryItems(filter, items_) != 0) {
        DeleteItems();
        return false;
    }
    return true;
}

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
    for (CBrixListElement* e = step_info_.GetHead(); e != nullptr; e = e->next) {
        const auto* info = static_cast<const CClientDataWorkflowProductItemTypeStepInfo*>(e->value);
        if (info != nullptr && info->ProductID == item->ProductID &&
            info->ItemTypeID == item->ItemTypeID) {
            return info;
        }
    }
    return nullptr;
}

bool CViewSprintPanel::IsItemCompleted(const CClientDataItem* item) const {
    const auto* info = FindStepInfo(item);
    return info != nullptr && item->StepID == info->TerminalStepID;
}

bool CViewSprintPanel::IsItemInProgress(const CClientDataItem* item) const {
    const auto* info = FindStepInfo(item);
    return info != nullptr && item->StepID == info->InProgressStepID;
}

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
    for (void* v = items_.GetFirst(); v != nullptr; v = items_.GetNext()) {
        count += IsItemDeferred(static_cast<CClientDataItem*>(v)) ? 0 : 1;
    }
    items_.ResetCursor();
    return count;
}

void CViewSprintPanel::ComputeStatistics() {
    stats_ = CViewSprintStatistics{};
    stats_.counted = CountItemsNotDeferred();
    if (step_info_.GetCount() == 0 || items_.GetCount() == 0 || sprint_ == nullptr) {
        return;
    }
    for (void* v = items_.GetFirst(); v != nullptr; v = items_.GetNext()) {
        const auto* item = static_cast<CClientDataItem*>(v);
        if (IsItemDeferred(item)) {
            continue;
        }
        stats_.total_hours += item->EstimatedHours;
        if (IsItemCompleted(item)) {
            ++stats_.completed;
            stats_.completed_hours += item->EstimatedHours;
        } else if (IsItemInProgress(item)) {
            ++stats_.in_progress;
            stats_.in_progress_hours += item->EstimatedHours;
        }
    }
    items_.ResetCursor();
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
    if (sprint_ == nullptr || frame == nullptr) {
        return text;
    }
    for (CBrixListElement* e = sprint_->Users.GetHead(); e != nullptr; e = e->next) {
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
    if (sprint_ == nullptr || sprint_->EndTime < now) {
        return 0;
    }
    int32_t days = 0, hours = 0, minutes = 0, seconds = 0;
    SplitTimeSpan(sprint_->EndTime - now, &days, &hours, &minutes, &seconds);
    return days + (hours > 0 || minutes > 0 || seconds > 0 ? 1 : 0);
}

CBrixString CViewSprintPanel::FormatCount(int64_t value) {
    CBrixString text;
    text.Format("%ld", static_cast<int32_t>(value));
    return text;
}

CBrixString CViewSprintPanel::FormatPercent(int32_t completed, int32_t count) {
    const double percent = count > 0 ? static_cast<double>(completed) / count * 100.0 : 0.0;
    CBrixString text = FormatDecimalGrouped(percent);
    text += CBrixString("%");
    return text;
}

CBrixString CViewSprintPanel::GetProductText() const {
    const CClientDataProduct* product =
        sprint_ != nullptr && GetMainFrame() != nullptr ? GetMainFrame()->FindProduct(sprint_->ProductID)
                                                        : nullptr;
    return product != nullptr ? MakeSingleLineText(product->Name) : CBrixString();
}

CBrixString CViewSprintPanel::GetTimeRangeText() const {
    if (sprint_ == nullptr) {
        return CBrixString();
    }
    return FormatMessageText(kStringSprintTimeRange, FormatDateText(sprint_->StartTime, false, false),
                             FormatDateText(sprint_->EndTime, false, false));
}

void CViewSprintPanel::DrawSummary(ui::DC& dc) {
    const int32_t height = header_.GetClientRect().Height();
    header_.DrawStringIdLabel(dc, kStringSprintLabel, height / 2 - 10, 12, kSummaryText);
    if (sprint_ == nullptr) {
        return;
    }
    dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, kSummaryRule});
    dc.MoveTo(320, 15);
    dc.LineTo(320, height - 15);
    for (const CViewSprintSummaryRow& row : GetSummaryRows()) {
        header_.DrawStringIdLabel(dc, row.label, row.y, row.label_x, kSummaryText);
        header_.DrawLabel(dc, row.value, row.y, row.value_x, kSummaryText);
    }
}

std::vector<CViewSprintSummaryRow> CViewSprintPanel::GetSummaryRows() const {
    const int32_t items = items_.GetCount();
    // Columns of four lines, top to bottom.
    const std::vector<std::vector<std::pair<int32_t, CBrixString>>> columns = {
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
    // Each column as wide as its widest label and value in the font they are
    // drawn in, so that no label runs into its value nor a value into the
    // next column.
    const ui::Font font = header_.GetFont().IsNull() ? ui::GetDialogFont() : header_.GetFont();
    const auto width = [&font](const CBrixString& text) { return font.GetTextWidth(ui::ToQString(text)); };
    std::vector<CViewSprintSummaryRow> rows;
    int32_t label_x = kSummaryLeft;
    for (const auto& column : columns) {
        int32_t labels = 0;
        int32_t values = 0;
        for (const auto& [label, value] : column) {
            labels = std::max(labels, width(ui::Resources::String(label)));
            values = std::max(values, width(value));
        }
        const int32_t value_x = label_x + labels + kSummaryLabelGap;
        int32_t y = kSummaryTop;
        for (const auto& [label, value] : column) {
            rows.push_back({label_x, value_x, y, label, value});
            y += kSummaryLineHeight;
        }
        label_x = value_x + values + kSummaryColumnGap;
    }
    return rows;
}

// ---- Keys and commands ----

void CViewSprintPanel::OnPanelKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (key == ui::VK_ESCAPE) {
        board_.CancelDrag();
    }
    CMainDisplayPanel::OnPanelKeyDown(key, repeat, flags);
}

void CViewSprintPanel::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (key == ui::VK_ESCAPE) {
        board_.CancelDrag();
    }
    CMainDisplayPanel::OnKeyDown(key, repeat, flags);
}

bool CViewSprintPanel::OnCommand(int32_t id, int32_t code) {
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
    if (IsBoardCommand(state.id)) {
        return board_.IsWindow() && board_.OnUpdateCommand(state);
    }
    return CMainDisplayPanel::OnUpdateCommand(state);
}
