// What the main frame offers the work panels: the chart types' names and
// the Messages item's unread-message image.

#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/chart_types.h"
#include "client/shell/main_frame.h"
#include "platform/ui/resources.h"

CBrixString CMainFrame::GetChartTypeName(int32_t index) const {
    const int32_t command = GetChartTypeCommand(index);
    return command != 0 ? ui::Resources::String(command) : CBrixString();
}

bool CMainFrame::UpdateUnreadMessageIndicator() {
    CMainTaskPanel& task_panel = main_display_.GetMainTaskPanel();
    if (!IsLoggedIn() || task_panel.FindItem(kCommandMessages) == nullptr) {
        return false;
    }
    // A failed request counts as no unread messages.
    const bool unread = connection_.HasUnreadMessages(GetLoggedInUserId());
    task_panel.SetItemImage(kCommandMessages, unread ? kImageUnreadMessages : kImageNoUnreadMessages);
    return true;
}

bool CMainFrame::CheckUnreadMessagesInBackground() {
    if (!IsLoggedIn() || main_display_.GetMainTaskPanel().FindItem(kCommandMessages) == nullptr) {
        return false;
    }
    const int64_t user_id = GetLoggedInUserId();
    CClientServerInterface* connection = &connection_;
    return background_requests_.Post(&unread_timer_, this,
                                     [this, connection, user_id]() -> CBackgroundRequests::Result {
        const bool unread = connection->HasUnreadMessages(user_id);
        return [this, user_id, unread] { ShowUnreadMessages(user_id, unread); };
    });
}

void CMainFrame::ShowUnreadMessages(int64_t user_id, bool unread) {
    CMainTaskPanel& task_panel = main_display_.GetMainTaskPanel();
    // The answer is for the user who was asked about.
    if (!IsLoggedIn() || GetLoggedInUserId() != user_id || task_panel.FindItem(kCommandMessages) == nullptr) {
        return;
    }
    task_panel.SetItemImage(kCommandMessages, unread ? kImageUnreadMessages : kImageNoUnreadMessages);
}
