/*
 * Creates, places and paints the filter header as a strip of fixed height at the top of a given
 * area, and gives the list pages their frame and plain background.
 */
#include "client/collaboration/conversation_search_parts.h"

#include "client/collaboration/manage_conversations_panel.h"
#include "client/shell/main_frame.h"

bool CManageConversationsFilterControl::CreatePanel(CManageConversationsPanel* panel, int32_t id) {
    panel_ = panel;
    // panel_ is already stored when this fails, so a set panel_ does not prove that the window
    // exists.
    if (panel == nullptr || !Create(panel, id)) {
        return false;
    }
    SetOwnerFrame(panel->GetMainFrame());
    return true;
}

void CManageConversationsFilterControl::LayoutInArea(const ui::Rect& content) {
    if (IsWindow()) {
        MoveWindow(ui::Rect{content.left, content.top, content.right, content.top + kHeight});
    }
}

void CConversationListPage::SetMainFrame(CMainFrame* frame) { SetOwnerFrame(frame); }

// Placed by their owners: painting leaves them where they are.
void CManageConversationsFilterControl::OnPaint(ui::DC& dc) {
    dc.FillSolidRect(GetClientRect(), GetBackgroundColour());
}

void CConversationListPage::OnPaint(ui::DC& dc) { dc.FillSolidRect(GetClientRect(), GetBackgroundColour()); }
