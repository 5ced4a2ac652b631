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
