#pragma once

#include <cstdint>

#include "client/collaboration/conversation_navigation_control.h"
#include "client/collaboration/conversation_search_parts.h"
#include "desktop/ui/tab_control.h"

class CMainFrame;
class CManageConversationsPanel;

// The left side of the Collaborate panel: the tabs "Navigate" (the
// conversation tree), "Search Results" and "Templates". While the
// Templates tab is current the topic editor is read-only, so that a
// template chosen there cannot be mistaken for the open topic's text.
class CConversationDataControl : public CTabControl {
public:
    void SetPanel(CManageConversationsPanel* panel) { panel_ = panel; }
    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }

    bool CreateDefault(ui::Window* parent);
    void SelectSearchResultsTab();
    // False for document id -1.
    bool ShowTopic(int64_t document_id, int64_t group_id);
    // Whether the open topic may be left (it asks to save an edited one).
    bool ConfirmLeaveTopic();

    CConversationNavigationControl& GetNavigationControl() { return navigation_; }
    CConversationSearchResultsControl& GetSearchResultsControl() { return search_results_; }
    CConversationTemplatesControl& GetTemplatesControl() { return templates_; }
    bool IsTemplatesTabCurrent() const { return in_templates_; }

    void OnTabSelected(CTabControlTab* tab) override;

private:
    CConversationNavigationControl navigation_;
    CConversationSearchResultsControl search_results_;
    CConversationTemplatesControl templates_;
    CManageConversationsPanel* panel_ = nullptr;
    CMainFrame* frame_ = nullptr;
    bool in_templates_ = false;
    bool read_only_before_templates_ = false;
};
