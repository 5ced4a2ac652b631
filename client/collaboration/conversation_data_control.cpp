/*
 * Builds the three tabs on the left of the panel and makes the topic editor follow the tab chosen.
 * CreateDefault creates the tabs in order and stops at the first failure. Questions about topics
 * go on to the navigation control, while OnTabSelected puts the editor into read-only state on
 * entering Templates and gives back its former state on leaving. The panel and frame must be set
 * before CreateDefault, which hands both on to the tabs.
 */
#include "client/collaboration/conversation_data_control.h"

#include "client/collaboration/conversation_edit_control.h"
#include "client/collaboration/manage_conversations_panel.h"
#include "client/resources/conversation_panel_resource_ids.h"
#include "platform/ui/resources.h"

namespace {

constexpr int32_t kNavigationControlId = 101;
constexpr int32_t kSearchResultsControlId = 102;
constexpr int32_t kTemplatesControlId = 103;

}  // namespace

bool CConversationDataControl::CreateDefault(ui::Window* parent) {
    if (!CTabControl::CreateDefault(parent, ui::Rect{})) {
        return false;
    }
    // The tabs take copies of these pointers, so a later SetPanel or SetMainFrame on this control
    // does not reach them.
    navigation_.SetMainFrame(frame_);
    navigation_.SetDocumentView(panel_);
    if (!navigation_.CreateIn(this, kNavigationControlId) ||
        !AddTab(&navigation_, ui::Resources::String(kStringNavigateTab), kNavigateTab)) {
        return false;
    }
    search_results_.SetPanel(panel_);
    search_results_.SetMainFrame(frame_);
    search_results_.SetDataControl(this);
    templates_.SetPanel(panel_);
    templates_.SetMainFrame(frame_);
    templates_.SetDataControl(this);
    if (!search_results_.CreateIn(this, kSearchResultsControlId) ||
        !AddTab(&search_results_, ui::Resources::String(kStringSearchResultsTab), kSearchResultsTab)) {
        return false;
    }
    if (!templates_.CreateIn(this, kTemplatesControlId) ||
        !AddTab(&templates_, ui::Resources::String(kStringTemplatesTab), kTemplatesTab)) {
        return false;
    }
    Relayout();
    return true;
}

void CConversationDataControl::SelectSearchResultsTab() { SelectTab(kSearchResultsTab); }

bool CConversationDataControl::ShowTopic(int64_t document_id, int64_t group_id) {
    return document_id != -1 && navigation_.ShowTopic(document_id, group_id);
}

// Runs the navigation control's own handler for a changed selection, whose answer is the
// permission to leave.
bool CConversationDataControl::ConfirmLeaveTopic() { return navigation_.OnSelectionChanged(); }

void CConversationDataControl::OnTabSelected(CTabControlTab* tab) {
    if (panel_ == nullptr || tab == nullptr) {
        return;
    }
    CConversationEditControl& editor = panel_->GetEditContainer().GetEditor();
    if (tab->GetId() == kTemplatesTab) {
        // The state is read on the first entry alone. Selecting Templates again would otherwise
        // record the read-only state set below, and leaving would not make the editor editable
        // again.
        if (!in_templates_) {
            read_only_before_templates_ = editor.IsReadOnly();
            in_templates_ = true;
        }
        editor.SetReadOnly(true);
        editor.GetEditControl().ShowCaret(false);
    } else if (in_templates_) {
        editor.SetReadOnly(read_only_before_templates_);
        if (!read_only_before_templates_) {
            editor.GetEditControl().ShowCaret(true);
        }
        in_templates_ = false;
        read_only_before_templates_ = false;
    }
}
