// The Collaborate panel and its data control as the owners of the search
// header and the two lists.

#include "client/collaboration/conversation_data_control.h"
#include "client/collaboration/conversation_filter_owner.h"
#include "client/collaboration/conversation_list_owner.h"
#include "client/collaboration/conversation_search_results.h"
#include "client/collaboration/conversation_templates.h"
#include "client/collaboration/manage_conversations_filter_control.h"
#include "client/collaboration/manage_conversations_panel.h"

namespace {

// Lets the filter header reach the panel through the owner interface. The pointer is used
// unchecked, which holds because SetOwnerPanel creates this object only for a panel that is not
// null.
class PanelFilterOwner : public CConversationFilterOwner {
public:
    explicit PanelFilterOwner(CManageConversationsPanel* panel) : panel_(panel) {}

    CMainFrame* GetFilterFrame() override { return panel_->GetMainFrame(); }
    ui::Rect GetFilterContentRect() override { return panel_->GetContentRect(); }
    CNavigationDisplay* GetFilterNavigation() override {
        return &panel_->GetNavigationControl().GetTree();
    }
    void OnFilterCriteriaChanged() override {
        panel_->Invalidate();
        panel_->UpdateToolBarState();
    }

private:
    CManageConversationsPanel* panel_;
};

// Joins two targets behind one owner: topics open through the data control, tool bar updates go to
// the panel. The two are set separately and in either order, so each call checks its own pointer,
// and ShowTopic reports false until the data control is known.
class PanelListOwner : public CConversationListOwner {
public:
    bool ShowTopic(int64_t document_id, int64_t group_id) override {
        return data != nullptr && data->ShowTopic(document_id, group_id);
    }
    void UpdateListToolBarState() override {
        if (panel != nullptr) panel->UpdateToolBarState();
    }

    CManageConversationsPanel* panel = nullptr;
    CConversationDataControl* data = nullptr;
};

// The list's owner over the panel, made on first use.
PanelListOwner& ListOwnerOf(std::unique_ptr<CConversationListOwner>& holder) {
    if (holder == nullptr) holder = std::make_unique<PanelListOwner>();
    // The cast is valid only while the holder contains a PanelListOwner, so nothing of another
    // type may be stored in it.
    return static_cast<PanelListOwner&>(*holder);
}

}  // namespace

void CManageConversationsFilterControl::SetOwnerPanel(CManageConversationsPanel* panel) {
    panel_owner_ = panel != nullptr ? std::make_unique<PanelFilterOwner>(panel) : nullptr;
    // Must follow the assignment above, which destroys the previous owner object; owner_ would
    // otherwise point to freed memory. A null panel leaves both pointers null.
    owner_ = panel_owner_.get();
}

void CConversationSearchResultsControl::SetPanel(CManageConversationsPanel* panel) {
    // A null panel clears only this field. The owner object remains, so owner_ is still set and
    // the data control is kept.
    ListOwnerOf(panel_owner_).panel = panel;
    owner_ = panel_owner_.get();
}

void CConversationSearchResultsControl::SetDataControl(CConversationDataControl* data) {
    ListOwnerOf(panel_owner_).data = data;
    owner_ = panel_owner_.get();
}

void CConversationTemplatesControl::SetPanel(CManageConversationsPanel* panel) {
    // This control has its own holder, so it gets an owner object separate from that of the search
    // results.
    ListOwnerOf(panel_owner_).panel = panel;
    owner_ = panel_owner_.get();
}

void CConversationTemplatesControl::SetDataControl(CConversationDataControl* data) {
    ListOwnerOf(panel_owner_).data = data;
    owner_ = panel_owner_.get();
}
