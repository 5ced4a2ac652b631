#pragma once

// The filter header across the top of the Collaborate panel and the lists
// of its "Search Results" and "Templates" tabs, as the panel and its data
// control use them. Until the conversation search is built these stand
// in: a header 127 pixels high without criteria and two empty pages. The
// search replaces this header and conversation_search_parts.cpp with its
// own classes of these names and operations.

#include <cstdint>

#include "client/ui/client_native_display_control.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"

class CClientDataConversationFilter;
class CConversationDataControl;
class CMainFrame;
class CManageConversationsPanel;

class CManageConversationsFilterControl : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kHeight = 127;

    void SetOwnerPanel(CManageConversationsPanel* panel) { panel_ = panel; }
    bool CreatePanel(CManageConversationsPanel* panel, int32_t id);
    // Across the top of the panel's content rectangle.
    void LayoutInArea(const ui::Rect& content);
    bool HasCriteria() { return false; }
    // The header's choices into the filter; false when there are none.
    bool BuildFilter(CClientDataConversationFilter& /*filter*/) { return false; }
    void Repaint() { Invalidate(); }
    void OnPaint(ui::DC& dc) override;

private:
    CManageConversationsPanel* panel_ = nullptr;
};

// The page of a list tab: the panel, the frame and the data control are
// set before CreateIn.
class CConversationListPage : public CClientNativeDisplayControl {
public:
    void SetPanel(CManageConversationsPanel* panel) { panel_ = panel; }
    void SetMainFrame(CMainFrame* frame);
    void SetDataControl(CConversationDataControl* data) { data_ = data; }
    bool CreateIn(ui::Window* parent, int32_t id) { return Create(parent, id); }
    void OnPaint(ui::DC& dc) override;

protected:
    CManageConversationsPanel* panel_ = nullptr;
    CConversationDataControl* data_ = nullptr;
};

class CConversationSearchResultsControl : public CConversationListPage {
public:
    // Runs the search and lists what it found; false when it failed.
    bool RunSearch(const CClientDataConversationFilter& /*filter*/) { return false; }
};

class CConversationTemplatesControl : public CConversationListPage {};
