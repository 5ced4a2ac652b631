#pragma once

// A top-level window standing in for the conversations panel around the
// search header and the lists: its content lies below a 30-pixel bar, and
// it counts the header's change notices.

#include <cstdint>

#include "client/collaboration/conversation_filter_owner.h"
#include "platform/ui/window.h"
#include "platform/ui/window_styles.h"

class SearchHost : public ui::Window, public CConversationFilterOwner {
public:
    static constexpr int32_t kBarHeight = 30;
    static constexpr int32_t kWidth = 1400;

    bool Open() { return CreateEx(nullptr, 0, ui::WS_VISIBLE, ui::Rect{0, 0, kWidth, 400}); }

    CMainFrame* GetFilterFrame() override { return frame; }
    ui::Rect GetFilterContentRect() override {
        ui::Rect content = GetClientRect();
        content.top += kBarHeight;
        return content;
    }
    CNavigationDisplay* GetFilterNavigation() override { return tree; }
    void OnFilterCriteriaChanged() override { ++notices; }

    CMainFrame* frame = nullptr;
    CNavigationDisplay* tree = nullptr;
    int32_t notices = 0;
};

#include <utility>
#include <vector>

#include "client/collaboration/conversation_list_owner.h"
#include "client/collaboration/conversation_navigation_control.h"

// The data control's part for the lists: opening a hit goes to the
// navigation control (when one is given); every call is recorded.
class ListOwner : public CConversationListOwner {
public:
    bool ShowTopic(int64_t document_id, int64_t group_id) override {
        shown.emplace_back(document_id, group_id);
        return navigation != nullptr && navigation->ShowTopic(document_id, group_id);
    }
    void UpdateListToolBarState() override { ++tool_bar_updates; }

    CConversationNavigationControl* navigation = nullptr;
    std::vector<std::pair<int64_t, int64_t>> shown;
    int32_t tool_bar_updates = 0;
};
