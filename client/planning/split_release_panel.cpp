/*
 * Base behaviour for a panel with two panes and a vertical splitter. CreateSplitter takes the
 * starting position from the stored right width, or the middle without one, and Layout then limits
 * it and sizes the panes the derived class supplies. Size changes and splitter moves lead back to
 * Layout, and SaveSettings writes the right pane's width for the next start. The derived class
 * must create both panes before CreateSplitter, or that first layout does nothing.
 */
#include "client/planning/split_release_panel.h"

#include <algorithm>

#include "client/shell/client_options.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/toolkit_messages.h"
#include "platform/ui/messages.h"

int32_t InitialSplitterPosition(int32_t client_width, const int32_t* stored_right_width,
                                int32_t minimum, int32_t maximum) {
    int32_t position = client_width / 2;
    if (stored_right_width != nullptr) {
        // The stored value is measured from the right: client width 1000 and stored 300 give
        // position 700. A stored width of 1000 or more gives 0, which the clamp then brings into
        // range.
        position = *stored_right_width < client_width ? client_width - *stored_right_width : 0;
    }
    // A panel too narrow for both minimums swaps the limits.
    const int32_t low = std::min(minimum, maximum);
    // std::clamp needs low <= high: minimum 200 and maximum 150 become the range 150 to 200.
    const int32_t high = std::max(minimum, maximum);
    return std::clamp(position, low, high);
}

CClientOptions* CSplitReleasePanel::GetClientOptions() {
    return GetMainFrame() != nullptr ? GetMainFrame()->GetClientOptions() : nullptr;
}

bool CSplitReleasePanel::CreateSplitter() {
    splitter_.orientation = CSplitterWindow::kVertical;
    splitter_.has_drag_cursor = true;
    if (!splitter_.Create(this, kSplitterId)) {
        return false;
    }
    const ui::Rect content = GetContentRect();
    int32_t right_width = 0;
    int32_t height = 0;
    CClientOptions* options = GetClientOptions();
    const bool stored = options != nullptr && GetStoredPaneSize(*options, &right_width, &height);
    splitter_.SetPosition(InitialSplitterPosition(content.Width(), stored ? &right_width : nullptr,
                                                  content.left + kLeftMinimum,
                                                  content.right - kRightMinimum));
    Layout();
    return true;
}

void CSplitReleasePanel::Layout() {
    ui::Window& left = GetLeftPane();
    ui::Window& right = GetRightPane();
    if (!splitter_.IsWindow() || !left.IsWindow() || !right.IsWindow()) {
        return;
    }
    const ui::Rect content = GetContentRect();
    splitter_.SetMargins(content.left, content.top, content.right, content.bottom);
    splitter_.minimum = content.left + kLeftMinimum;
    splitter_.maximum = content.right - kRightMinimum;
    splitter_.ClampPosition();
    splitter_.SetPosition(splitter_.GetPosition());
    ui::Rect bar;
    splitter_.GetRectInParent(&bar);
    left.MoveWindow(ui::Rect{content.left, content.top, bar.left, content.bottom});
    right.MoveWindow(ui::Rect{bar.right, content.top, content.right, content.bottom});
}

void CSplitReleasePanel::SaveSettings() {
    CClientOptions* options = GetClientOptions();
    if (options == nullptr || !IsWindow()) {
        return;
    }
    const ui::Rect client = GetClientRect();
    // The inverse of InitialSplitterPosition: position 700 in a width of 1000 stores 300.
    StorePaneSize(*options, client.Width() - splitter_.GetPosition(), client.Height());
    options->Save();
}

bool CSplitReleasePanel::OnCommand(int32_t id, int32_t code) {
    if (id == ui::ID_HELP) {
        if (GetMainFrame() != nullptr) {
            GetMainFrame()->ShowHelpTopic(GetHelpTopic());
        }
        return true;
    }
    return CMainDisplayPanel::OnCommand(id, code);
}

void CSplitReleasePanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CMainDisplayPanel::OnSize(type, cx, cy);
    // A size without height, as when minimised, leaves the panes as they are.
    if (cy >= 1) {
        Layout();
    }
}

int64_t CSplitReleasePanel::OnMessage(uint32_t message, uint64_t w, int64_t l) {
    // Here l carries the id of the splitter that moved; other messages go to the base class.
    if (message == ui::kMsgSplitterMoved && l == kSplitterId) {
        Layout();
        Invalidate();
        return 0;
    }
    return CMainDisplayPanel::OnMessage(message, w, l);
}
