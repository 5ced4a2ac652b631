#pragma once

#include <cstdint>

#include "client/collaboration/conversation_comments_control.h"
#include "client/collaboration/conversation_edit_control.h"
#include "desktop/ui/client_native_display_control.h"
#include "desktop/ui/splitter_window.h"

class CMainFrame;
class CManageConversationsPanel;

// The right side of the Collaborate panel: the open topic's text above a
// splitter, its comments below. The text keeps at least 150 pixels and the
// comments 90; the splitter's place is kept in the options (159).
class CConversationEditContainer : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kTopMinimum = 150;
    static constexpr int32_t kBottomMinimum = 90;

    void SetPanel(CManageConversationsPanel* panel) { panel_ = panel; }
    void SetMainFrame(CMainFrame* frame);
    bool CreateDefault(ui::Window* parent) override;

    // Shows the topic and its comments: editable for a user who may edit
    // it, else read-only (its comments stay open to a user who may comment).
    bool ShowDocument(const CClientDataConversationDocument* record);
    bool ClearDocument();
    // The width and the splitter's place into option 159, the options
    // file written.
    bool StorePaneSize();

    CConversationEditControl& GetEditor() { return editor_; }
    CConversationCommentsControl& GetComments() { return comments_; }
    CSplitterWindow& GetSplitter() { return splitter_; }

    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    int64_t OnMessage(uint32_t message, uint64_t w, int64_t l) override;

private:
    void Layout();

    CConversationEditControl editor_;
    CConversationCommentsControl comments_;
    CSplitterWindow splitter_;
    CManageConversationsPanel* panel_ = nullptr;
    CMainFrame* frame_ = nullptr;
    bool position_placed_ = false;
};
