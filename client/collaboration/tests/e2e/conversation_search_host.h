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
