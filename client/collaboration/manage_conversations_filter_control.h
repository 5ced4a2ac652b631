#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/date_range_control.h"
#include "client/shell/single_filter_controls.h"
#include "desktop/ui/client_view_header_panel.h"
#include "desktop/ui/edit_field.h"
#include "desktop/ui/korvane_radio_button.h"

class CClientDataConversationFilter;
class CConversationFilterOwner;
class CManageConversationsFilterControl;
class CManageConversationsPanel;

// The small controls of the header exist only to hand their change notices
// to it; without an owner they keep them.

class CManageConversationsCreationDateRange : public CDateRangeControl {
public:
    ~CManageConversationsCreationDateRange() override;
    void SetOwner(CManageConversationsFilterControl* owner) { owner_ = owner; }
    bool OnRangeChanged(int64_t start, int64_t end, bool active) override;

private:
    CManageConversationsFilterControl* owner_ = nullptr;
};

class CManageConversationsModifiedDateRange : public CDateRangeControl {
public:
    ~CManageConversationsModifiedDateRange() override;
    void SetOwner(CManageConversationsFilterControl* owner) { owner_ = owner; }
    bool OnRangeChanged(int64_t start, int64_t end, bool active) override;

private:
    CManageConversationsFilterControl* owner_ = nullptr;
};

class CManageConversationsCreationUserFilter : public CUserFilterControl {
public:
    ~CManageConversationsCreationUserFilter() override;
    void SetOwner(CManageConversationsFilterControl* owner) { owner_ = owner; }
    void OnSelectionChanged(int64_t user_id) override;

private:
    CManageConversationsFilterControl* owner_ = nullptr;
};

class CManageConversationsRadioButton : public CKorvaneRadioButton {
public:
    ~CManageConversationsRadioButton() override;
    void SetOwner(CManageConversationsFilterControl* owner) { owner_ = owner; }
    void OnCheckChanged() override;

private:
    CManageConversationsFilterControl* owner_ = nullptr;
};

// The search criteria above the conversations panel's panes, in five
// groups: the search text with Case Sensitive; how the text matches (Exact
// Phrase, Match Any Word, Match All Words: one of them); where it is looked
// for (Selected Group Only, Topic Titles, Topic Content: at least one of the
// last two); creation and modification dates; the topic's author. The seven
// choices are kept in options 150-156 and restored when the header is made
// again; the text, the dates and the user start empty each time.
class CManageConversationsFilterControl : public CClientViewHeaderPanel {
public:
    // The choices, in the order of their options (150 on).
    enum Choice : int32_t {
        kExactPhrase,
        kAnyWord,
        kAllWords,
        kCaseSensitive,
        kSelectedGroupOnly,
        kTopicTitles,
        kTopicContent,
        kChoiceCount
    };
    static constexpr int32_t kHeight = 127;

    CManageConversationsFilterControl();
    ~CManageConversationsFilterControl() override;

    // Set before CreatePanel; null leaves the header inert.
    void SetOwner(CConversationFilterOwner* owner) { owner_ = owner; }
    // The Collaborate panel as the owner.
    void SetOwnerPanel(CManageConversationsPanel* panel);
    CConversationFilterOwner* GetOwner() const { return owner_; }

    // The window, its groups and controls, reset to the start state with
    // the stored choices.
    bool CreatePanel(ui::Window* parent, int32_t id) override;
    // The criteria into the record (reset first); the choices are stored
    // first. False, the record untouched, without an owner.
    bool BuildFilter(CClientDataConversationFilter& filter);
    // A text, a range in use or a chosen user.
    bool HasCriteria() const;
    // Empty text, ranges reset to now and unused, no user, then the stored
    // choices with their repairs.
    bool ResetFilters();
    bool SaveFilterOptions();
    // Spans the owner's content at its top, 127 pixels high, and places
    // the controls in their groups.
    bool Layout();
    bool LayoutInArea(const ui::Rect& content);
    void Repaint() { Invalidate(); }

    // ---- Change notices ----
    void OnChoiceToggled(CManageConversationsRadioButton* button);
    bool OnCreationRangeChanged();
    bool OnModifiedRangeChanged() { return OnCreationRangeChanged(); }
    bool OnUserChanged();
    void OnSearchTextChanged();
    void OnCriteriaChanged();

    // ---- Controls, for the panel and tests ----
    CEditField& GetSearchField() { return search_text_; }
    CManageConversationsCreationDateRange& GetCreationRange() { return creation_range_; }
    CManageConversationsModifiedDateRange& GetModifiedRange() { return modified_range_; }
    CManageConversationsCreationUserFilter& GetCreationUser() { return creation_user_; }
    CManageConversationsRadioButton& GetChoice(Choice choice) { return choices_[choice]; }
    bool IsChecked(Choice choice) const { return choices_[choice].GetCheck(); }

    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnGroupsScrolled() override;
    void OnDrawLabels(ui::DC& dc) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    CMainFrame* GetFrame() const;
    bool CreateControls();
    // The controls into the rows of their shown groups.
    void PlaceControls();

    CConversationFilterOwner* owner_ = nullptr;
    std::unique_ptr<CConversationFilterOwner> panel_owner_;
    CManageConversationsCreationDateRange creation_range_;
    CManageConversationsModifiedDateRange modified_range_;
    CManageConversationsCreationUserFilter creation_user_;
    CEditField search_text_;
    CManageConversationsRadioButton choices_[kChoiceCount];
};
