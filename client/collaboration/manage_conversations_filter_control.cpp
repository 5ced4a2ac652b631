/*
 * Runs the search header above the conversations: it gathers text, match rule, places to search,
 * dates and user, and packs them into a filter record on request. Its small child controls report
 * to it, and it passes a plain notice on to its owner. The owner supplies the frame, the area to
 * fill and the navigation tree, so it must be set before CreatePanel. Creation runs in a fixed
 * order: groups, controls, stored choices, layout. The choices are kept in the client options,
 * while text, dates and user are cleared by each reset.
 */
#include "client/collaboration/manage_conversations_filter_control.h"

#include <algorithm>
#include <initializer_list>

#include "client/collaboration/conversation_filter_owner.h"
#include "client/collaboration/navigation_display.h"
#include "client/resources/conversation_search_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client_protocol/client_conversation_records.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/colour.h"
#include "platform/ui/resources.h"

namespace {

using Filter = CManageConversationsFilterControl;

// The title's string id is also the key by which FindGroup finds the group later.
struct GroupDef {
    int32_t title;
    int32_t width;
};
const GroupDef kGroups[] = {
    {kStringGroupSearchText, 350},  {kStringGroupMatchCriteria, 130},
    {kStringGroupSearchLocation, 150}, {kStringGroupDates, 370},
    {kStringGroupSearchUser, 250},
};

// The choices in the order of Filter::Choice; the three match criteria
// are radio buttons (small pictures), the rest check boxes.
struct ChoiceDef {
    int32_t id;
    int32_t caption;
    int32_t group;
    bool large;
    bool start;  // checked before the options are read
};
// A row's position is its index in choices_, its Filter::Choice value and its offset from
// kFirstChoiceOption. Reordering the rows would hand one choice's stored setting to another.
const ChoiceDef kChoices[Filter::kChoiceCount] = {
    {kFilterExactPhrase, kStringExactPhrase, kStringGroupMatchCriteria, false, true},
    {kFilterAnyWord, kStringMatchAnyWord, kStringGroupMatchCriteria, false, false},
    {kFilterAllWords, kStringMatchAllWords, kStringGroupMatchCriteria, false, false},
    {kFilterCaseSensitive, kStringCaseSensitive, kStringGroupSearchText, true, false},
    {kFilterSelectedGroupOnly, kStringSelectedGroupOnly, kStringGroupSearchLocation, true, true},
    {kFilterTopicTitles, kStringTopicTitles, kStringGroupSearchLocation, true, true},
    {kFilterTopicContent, kStringTopicContent, kStringGroupSearchLocation, true, true},
};
// Choice i is stored under 150 + i, so Case Sensitive, the fourth row, uses 153.
constexpr int32_t kFirstChoiceOption = 150;

// The row labels: text, group, and place within the group.
struct LabelDef {
    int32_t text;
    int32_t group;
    // Measured down from the top of the group; the left edge is kLabelLeft for all labels.
    int32_t top;
};
const LabelDef kLabels[] = {
    {kStringSearchTextLabel, kStringGroupSearchText, 15},
    {kStringCreationDateLabel, kStringGroupDates, 15},
    {kStringModifiedDateLabel, kStringGroupDates, 40},
    {kStringCreationUserLabel, kStringGroupSearchUser, 15},
};
// Used both for drawing the labels and for working out where the search field starts, so the two
// stay in step.
constexpr int32_t kLabelLeft = 12;

constexpr int32_t kControlHeight = 20;
// The search field follows its label column (at least 68, from the label's
// left) and reaches the group's right margin; Case Sensitive stands in the
// second row.
constexpr int32_t kSearchCaptionWidth = 68;
// The field spans 12 to 32, which takes in its label at 15 and stays clear of the second row at
// 40.
constexpr int32_t kSearchTop = 12;
constexpr int32_t kRightMargin = 12;
// Between a label and its control.
constexpr int32_t kCaptionGap = 6;
constexpr int32_t kCaseSensitiveLeft = 12;
constexpr int32_t kCaseSensitiveTop = 40;
// A least width, like the one for users below: a label that measures 80 widens the column to 86
// with the gap.
constexpr int32_t kDateCaptionWidth = 72;
constexpr int32_t kUserCaptionWidth = 72;

}  // namespace

// ---- The small controls ----

CManageConversationsCreationDateRange::~CManageConversationsCreationDateRange() { owner_ = nullptr; }

// The new range is ignored here, because BuildFilter reads both ends from the control when a
// filter is wanted.
bool CManageConversationsCreationDateRange::OnRangeChanged(int64_t, int64_t, bool) {
    if (owner_ != nullptr) owner_->OnCreationRangeChanged();
    return false;
}

CManageConversationsModifiedDateRange::~CManageConversationsModifiedDateRange() { owner_ = nullptr; }

bool CManageConversationsModifiedDateRange::OnRangeChanged(int64_t, int64_t, bool) {
    if (owner_ != nullptr) owner_->OnModifiedRangeChanged();
    return false;
}

CManageConversationsCreationUserFilter::~CManageConversationsCreationUserFilter() { owner_ = nullptr; }

void CManageConversationsCreationUserFilter::OnSelectionChanged(int64_t) {
    if (owner_ != nullptr) owner_->OnUserChanged();
}

CManageConversationsRadioButton::~CManageConversationsRadioButton() { owner_ = nullptr; }

void CManageConversationsRadioButton::OnCheckChanged() {
    // Passes itself, since the header tells the choices apart by address.
    if (owner_ != nullptr) owner_->OnChoiceToggled(this);
}

// ---- The header ----

CManageConversationsFilterControl::CManageConversationsFilterControl() {
    // The children know their owner before their windows exist, so a notice raised during creation
    // already arrives.
    creation_range_.SetOwner(this);
    modified_range_.SetOwner(this);
    creation_user_.SetOwner(this);
    for (CManageConversationsRadioButton& choice : choices_) choice.SetOwner(this);
}

// Saving goes through the owner to its frame, so both must still be alive when the header is
// destroyed. The choices are members and can still be read in this body.
CManageConversationsFilterControl::~CManageConversationsFilterControl() { SaveFilterOptions(); }

CMainFrame* CManageConversationsFilterControl::GetFrame() const {
    return owner_ != nullptr ? owner_->GetFilterFrame() : nullptr;
}

bool CManageConversationsFilterControl::CreatePanel(ui::Window* parent, int32_t id) {
    if (!CClientViewHeaderPanel::CreatePanel(parent, id)) return false;
    // Groups come before CreateControls, which looks them up by title to hand over their controls.
    for (const GroupDef& group : kGroups) AddGroupWithWidth(group.title, group.width);
    SetLeftTooltip(ui::Resources::String(kStringSearchScrollGroupsLeft));
    SetRightTooltip(ui::Resources::String(kStringSearchScrollGroupsRight));
    SetHoverTooltips(true);
    CreateControls();
    // Has to follow CreateControls, since it does nothing without the window of the search field.
    ResetFilters();
    Layout();
    return true;
}

bool CManageConversationsFilterControl::CreateControls() {
    CMainFrame* frame = GetFrame();
    // A control that fails is left out; the others still take their places.
    search_text_.Create(this, kFilterSearchText);
    for (CDateRangeControl* range : {static_cast<CDateRangeControl*>(&creation_range_),
                                     static_cast<CDateRangeControl*>(&modified_range_)}) {
        // The frame is handed over before Create, so the range controls have it from the start.
        range->SetMainFrame(frame);
        range->SetOwnerFrame(frame);
    }
    creation_range_.Create(this, kFilterCreationRange);
    modified_range_.Create(this, kFilterModifiedRange);
    creation_user_.SetFrame(frame);
    creation_user_.SetOwnerFrame(frame);
    creation_user_.Create(this, kFilterCreationUser);
    for (ui::Window* control : {static_cast<ui::Window*>(&creation_range_),
                                static_cast<ui::Window*>(&modified_range_)}) {
        if (control->IsWindow()) {
            control->MoveWindow(ui::Rect{0, 0, CFilterSelectorControl::kInitialWidth,
                                         CFilterSelectorControl::kInitialHeight});
        }
    }
    creation_user_.SetInitialSize();
    for (int32_t i = 0; i < kChoiceCount; ++i) {
        choices_[i].Create(this, kChoices[i].id, kChoices[i].caption, kChoices[i].large);
    }
    auto add = [this](int32_t group_id, std::initializer_list<ui::Window*> controls) {
        // A group that is not found, or a control without a window, is passed over, so one failure
        // does not disturb the rest.
        if (CViewHeaderPanelGroup* group = FindGroup(group_id)) {
            for (ui::Window* control : controls) {
                if (control->IsWindow()) group->AddControl(control);
            }
        }
    };
    add(kStringGroupSearchText, {&search_text_, &choices_[kCaseSensitive]});
    add(kStringGroupMatchCriteria, {&choices_[kExactPhrase], &choices_[kAnyWord], &choices_[kAllWords]});
    add(kStringGroupSearchLocation,
        {&choices_[kSelectedGroupOnly], &choices_[kTopicTitles], &choices_[kTopicContent]});
    add(kStringGroupDates, {&creation_range_, &modified_range_});
    add(kStringGroupSearchUser, {&creation_user_});
    // Reports the search field alone: it is the one control that ResetFilters cannot do without.
    return search_text_.IsWindow();
}

bool CManageConversationsFilterControl::ResetFilters() {
    CMainFrame* frame = GetFrame();
    CClientOptions* options = frame != nullptr ? frame->GetClientOptions() : nullptr;
    // Returns before anything is changed, so a reset is never left half done.
    if (!search_text_.IsWindow() || options == nullptr) return false;
    search_text_.SetText(CBrixString());
    search_text_.Invalidate();
    creation_range_.ResetToNow();
    modified_range_.ResetToNow();
    // The value -1 stands for no user, and HasCriteria tests for it.
    creation_user_.SetSelectedUser(-1);
    for (int32_t i = 0; i < kChoiceCount; ++i) {
        choices_[i].SetCheck(kChoices[i].start);
        // A choice never stored reads as unchecked.
        bool stored = false;
        options->GetBoolean(kFirstChoiceOption + i, &stored);
        choices_[i].SetCheck(stored);
    }
    // Some match rule must be on for a search to make sense. With nothing stored, this and the
    // next test give Exact Phrase, Topic Titles and Topic Content, with the other choices off.
    if (!IsChecked(kExactPhrase) && !IsChecked(kAnyWord) && !IsChecked(kAllWords)) {
        choices_[kExactPhrase].SetCheck(true);
    }
    // Steps in only when both are off; a stored choice of just one of them is kept.
    if (!IsChecked(kTopicTitles) && !IsChecked(kTopicContent)) {
        choices_[kTopicTitles].SetCheck(true);
        choices_[kTopicContent].SetCheck(true);
    }
    return true;
}

// Stores the choices only. It runs when a filter is built and when the header is destroyed, and
// reports false if the options cannot be reached.
bool CManageConversationsFilterControl::SaveFilterOptions() {
    CMainFrame* frame = GetFrame();
    CClientOptions* options = frame != nullptr ? frame->GetClientOptions() : nullptr;
    if (options == nullptr) return false;
    for (int32_t i = 0; i < kChoiceCount; ++i) {
        options->SetBoolean(kFirstChoiceOption + i, IsChecked(static_cast<Choice>(i)));
    }
    return true;
}

// The choices do not count: they shape a search but give it nothing to look for. Topic Titles
// checked over an empty header is still no criterion.
bool CManageConversationsFilterControl::HasCriteria() const {
    return !search_text_.GetText().IsEmpty() || creation_range_.IsRangeSet() ||
           modified_range_.IsRangeSet() || creation_user_.GetSelectedUser() != -1;
}

bool CManageConversationsFilterControl::BuildFilter(CClientDataConversationFilter& filter) {
    // Comes before the owner check and the reading of the fields, so the choices used for a search
    // are remembered even if the program ends later without destroying the header.
    SaveFilterOptions();
    if (owner_ == nullptr) return false;
    filter.Reset();
    // Every letter is kept; only control characters other than TAB, CR and
    // LF become blanks.
    filter.SearchText = search_text_.GetText();
    if (filter.SearchText.IsWide()) filter.SearchText.MakeAnsi(true);
    filter.MatchPhrase = IsChecked(kExactPhrase) ? 1 : 0;
    filter.AnyWord = IsChecked(kAnyWord) ? 1 : 0;
    // Match All Words travels in the field named ThirdOption.
    filter.ThirdOption = IsChecked(kAllWords) ? 1 : 0;
    filter.CaseSensitive = IsChecked(kCaseSensitive) ? 1 : 0;
    filter.SearchTitles = IsChecked(kTopicTitles) ? 1 : 0;
    filter.SearchTexts = IsChecked(kTopicContent) ? 1 : 0;
    filter.UserID = creation_user_.GetSelectedUser();
    // The ends are copied whether or not a range is set; CreatedRangeActive tells the two cases
    // apart. The modified dates work the same way.
    filter.CreatedFrom = creation_range_.GetStart();
    filter.CreatedTo = creation_range_.GetEnd();
    filter.CreatedRangeActive = creation_range_.IsRangeSet() ? 1 : 0;
    filter.ModifiedFrom = modified_range_.GetStart();
    filter.ModifiedTo = modified_range_.GetEnd();
    filter.ModifiedRangeActive = modified_range_.IsRangeSet() ? 1 : 0;
    // Stays -1 when the box is off, when there is no tree, or when neither a group nor a topic is
    // selected in it.
    filter.GroupID = -1;
    if (IsChecked(kSelectedGroupOnly)) {
        if (CNavigationDisplay* tree = owner_->GetFilterNavigation()) {
            if (const CClientDataConversationGroup* group = tree->GetSelectedRecord()) {
                filter.GroupID = group->ID;
            } else if (const CClientDataConversationDocument* topic = tree->GetSelectedDocument()) {
                // A selected topic stands for the group it lies in: selecting group 12 or a topic
                // directly inside it both give 12.
                filter.GroupID = topic->ParentGroupID;
            }
        }
    }
    return true;
}

// ---- Choices and notices ----

void CManageConversationsFilterControl::OnChoiceToggled(CManageConversationsRadioButton* button) {
    // One match criterion at a time: a click (even on the checked one)
    // leaves exactly the clicked one checked.
    for (Choice criterion : {kExactPhrase, kAnyWord, kAllWords}) {
        if (button == &choices_[criterion]) {
            for (Choice other : {kExactPhrase, kAnyWord, kAllWords}) {
                choices_[other].SetCheck(other == criterion);
            }
            // The criteria end here; the other choices fall through to the rule below.
            return;
        }
    }
    // At least one of titles and content is searched.
    if (button == &choices_[kTopicContent] && !IsChecked(kTopicContent)) {
        // The check has already changed when this runs, so unchecked means the click has just
        // taken it off. With only Topic Content on, clicking it moves the search to the titles.
        choices_[kTopicTitles].SetCheck(true);
    } else if (button == &choices_[kTopicTitles] && !IsChecked(kTopicTitles)) {
        choices_[kTopicContent].SetCheck(true);
    }
}

bool CManageConversationsFilterControl::OnCreationRangeChanged() {
    OnCriteriaChanged();
    return false;
}

bool CManageConversationsFilterControl::OnUserChanged() {
    OnCriteriaChanged();
    return true;
}

void CManageConversationsFilterControl::OnSearchTextChanged() { OnCriteriaChanged(); }

// Carries no values: the owner can get them through HasCriteria and BuildFilter. Toggling a choice
// does not come through here, in keeping with HasCriteria, which ignores the choices.
void CManageConversationsFilterControl::OnCriteriaChanged() {
    if (owner_ != nullptr) owner_->OnFilterCriteriaChanged();
}

int64_t CManageConversationsFilterControl::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    // Only changes of the search field are taken; the same message from another field goes on to
    // the base class.
    if (message == ui::kMsgEditFieldChanged && static_cast<int32_t>(w) == kFilterSearchText) {
        OnSearchTextChanged();
        return 0;
    }
    return CClientViewHeaderPanel::OnMessage(message, w, l);
}

// ---- Layout and labels ----

bool CManageConversationsFilterControl::Layout() {
    // Without an owner there is no area to ask for, and the && stops before the pointer is used.
    return owner_ != nullptr && LayoutInArea(owner_->GetFilterContentRect());
}

bool CManageConversationsFilterControl::LayoutInArea(const ui::Rect& content) {
    if (!IsWindow() || owner_ == nullptr) return false;
    // The height is fixed, so only the position and width of the area count. The groups must then
    // be laid out and shown or hidden before PlaceControls, which reads their rectangles and
    // whether they are shown.
    MoveWindow(content.left, content.top, content.Width(), kHeight, true);
    LayoutGroups();
    ApplyGroupVisibility();
    PlaceControls();
    Invalidate();
    return true;
}

void CManageConversationsFilterControl::PlaceControls() {
    if (!IsWindow()) return;
    const int32_t width = GetClientRect().Width();
    ui::Window* all[] = {&search_text_,     &creation_range_,          &modified_range_,
                         &creation_user_,   &choices_[kExactPhrase],   &choices_[kAnyWord],
                         &choices_[kAllWords], &choices_[kCaseSensitive], &choices_[kSelectedGroupOnly],
                         &choices_[kTopicTitles], &choices_[kTopicContent]};
    // Controls of a hidden group wait at the top left.
    for (ui::Window* control : all) {
        if (control->IsWindow()) control->MoveWindow(0, 0, width, kControlHeight, true);
    }
    // A group's label column is clear of its labels in the font they are
    // drawn in: the widths above fit only some fonts.
    const auto column = [this](int32_t group, int32_t least) {
        // Starts from the least width and grows to the widest label of the group plus the gap, so
        // a longer translation or a larger font pushes the control to the right.
        int32_t widest = least;
        for (const LabelDef& label : kLabels) {
            if (label.group == group) widest = std::max(widest, GetLabelWidth(label.text) + kCaptionGap);
        }
        return widest;
    };
    const CViewHeaderPanelGroup* text = FindGroup(kStringGroupSearchText);
    if (text != nullptr && text->IsShown()) {
        const ui::Rect g = text->GetRect();
        if (search_text_.IsWindow()) {
            // With a label narrower than 62, left is 12 + 68 = 80, and in a group 350 wide the
            // field gets 350 - 80 - 12 = 258. A label of 90 makes left 108 and the field 230.
            const int32_t left = kLabelLeft + column(kStringGroupSearchText, kSearchCaptionWidth);
            search_text_.MoveWindow(g.left + left, g.top + kSearchTop, text->GetWidth() - left - kRightMargin,
                                    kControlHeight, true);
        }
        if (choices_[kCaseSensitive].IsWindow()) {
            // As wide as a row of the group, so that it covers no neighbour.
            choices_[kCaseSensitive].MoveWindow(g.left + kCaseSensitiveLeft, g.top + kCaseSensitiveTop,
                                                text->GetWidth() - 2 * kCaseSensitiveLeft,
                                                kControlHeight, true);
        }
    }
    PlaceControlTripleInGroup(kStringGroupMatchCriteria, &choices_[kExactPhrase], &choices_[kAnyWord],
                              &choices_[kAllWords], 0, false, false, false);
    PlaceControlTripleInGroup(kStringGroupSearchLocation, &choices_[kSelectedGroupOnly],
                              &choices_[kTopicTitles], &choices_[kTopicContent], 0, false, false, false);
    // Both ranges share one column, sized for the wider of the two date labels, so they line up.
    PlaceControlPairInGroup(kStringGroupDates, &creation_range_, &modified_range_,
                            column(kStringGroupDates, kDateCaptionWidth), false, false);
    PlaceControlInGroup(kStringGroupSearchUser, &creation_user_, column(kStringGroupSearchUser, kUserCaptionWidth),
                        false);
    for (ui::Window* control : all) {
        if (control->IsWindow()) control->BringWindowToTop();
    }
}

void CManageConversationsFilterControl::OnSize(int32_t type, int32_t cx, int32_t cy) {
    // The base class goes first, so that the controls are placed by the header's state after the
    // resize.
    CClientViewHeaderPanel::OnSize(type, cx, cy);
    PlaceControls();
}

void CManageConversationsFilterControl::OnGroupsScrolled() {
    // The controls are windows of their own and are placed from the group rectangles, so they have
    // to be moved again after a scroll.
    PlaceControls();
    if (owner_ != nullptr) owner_->OnFilterCriteriaChanged();
}

// The labels are painted and are not windows, so their places are worked out from the group
// rectangles at each drawing; those of hidden groups are skipped.
void CManageConversationsFilterControl::OnDrawLabels(ui::DC& dc) {
    for (const LabelDef& label : kLabels) {
        const CViewHeaderPanelGroup* group = FindGroup(label.group);
        if (group == nullptr || !group->IsShown()) continue;
        DrawStringIdLabel(dc, label.text, group->GetRect().top + label.top,
                          group->GetRect().left + kLabelLeft, ui::RGB(0, 0, 0));
    }
}
