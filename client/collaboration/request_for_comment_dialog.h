#pragma once

#include <cstdint>
#include <vector>

#include "client/collaboration/request_for_comment_user_display.h"
#include "desktop/ui/client_resizable_dialog.h"
#include "foundation/text/brix_string.h"

class CClientDataConversationDocument;
class CMainFrame;

// Request for Comment (23028): a message and the users to send it to, for
// one topic. Select Users offers only the topic's users (request 339),
// never the user asking. It sends nothing: after OK the caller reads the
// trimmed message and the chosen user ids. OK is on only with a message
// and at least one user.
class CRequestForCommentDialog : public CClientResizableDialog {
public:
    static constexpr int32_t kSpacing = 12;

    explicit CRequestForCommentDialog(CMainFrame* frame);

    // ---- Inputs (not owned) ----
    void SetTopic(const CClientDataConversationDocument* topic) { topic_ = topic; }

    // ---- Results after OK ----
    const CBrixString& GetMessage() const { return message_; }
    const std::vector<int64_t>& GetUserIds() const { return user_ids_; }

    CRequestForCommentUserDisplay& GetUserDisplay() { return user_display_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    bool LayoutChildren() override { return Layout(); }

    // OK follows the message and the users; a lone blank is removed.
    void UpdateControls();
    // Runs the user picker over the chosen users; true on its OK.
    bool OnSelectUsers();
    // The chosen users the frame knows, as rows; true when any was added.
    // Users the frame does not know stay chosen but unseen.
    bool RefreshUserDisplay();
    bool Layout();

private:
    CMainFrame* frame_;
    CBrixString message_;
    bool initialised_ = false;
    std::vector<int64_t> user_ids_;
    CRequestForCommentUserDisplay user_display_;
    const CClientDataConversationDocument* topic_ = nullptr;
};
