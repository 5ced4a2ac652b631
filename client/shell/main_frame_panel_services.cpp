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

bool CMainFrame::ShowsMessagesItem() {
    return IsLoggedIn() && main_display_.GetMainTaskPanel().FindItem(kCommandMessages) != nullptr;
}

bool CMainFrame::UpdateUnreadMessageIndicator() {
    if (!ShowsMessagesItem()) {
        return false;
    }
    // A failed request counts as no unread messages.
    const int64_t user_id = GetLoggedInUserId();
    ShowUnreadMessages(user_id, connection_.HasUnreadMessages(user_id));
    return true;
}

bool CMainFrame::CheckUnreadMessagesInBackground() {
    if (!ShowsMessagesItem()) {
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
    // The answer is for the user who was asked about.
    if (!ShowsMessagesItem() || GetLoggedInUserId() != user_id) {
        return;
    }
    main_display_.GetMainTaskPanel().SetItemImage(kCommandMessages,
                                                  unread ? kImageUnreadMessages : kImageNoUnreadMessages);
}
