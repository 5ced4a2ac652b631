#include "client/collaboration/topic_request_for_comment.h"

#include "client/collaboration/request_for_comment_dialog.h"
#include "client/resources/topic_sharing_resource_ids.h"
#include "client/shell/main_frame.h"
#include "client/shell/message_text.h"
#include "client_protocol/client_conversation_records.h"
#include "foundation/text/brix_list.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kResultSent = 0;
constexpr int32_t kResultNoRights = 1;

}  // namespace

RequestForCommentOutcome RequestCommentOnTopic(CMainFrame* frame, ui::Window* owner,
                                               const CClientDataConversationDocument& topic) {
    // The server takes requests only from users who may change the topic's group.
    if (frame == nullptr || topic.MayChange == 0) return RequestForCommentOutcome::kNotSent;
    CRequestForCommentDialog dialog(frame);
    dialog.SetTopic(&topic);
    if (dialog.DoModal() != ui::IDOK || dialog.GetUserIds().empty() || dialog.GetMessage().IsEmpty()) {
        return RequestForCommentOutcome::kNotSent;
    }
    CBrixList users;
    users.UseInt64Keys();
    for (int64_t id : dialog.GetUserIds()) users.AddKey(&id);
    const int32_t result =
        frame->GetClientInterface()->SendConversationTopicMessage(topic.ID, users, dialog.GetMessage());
    users.RemoveAllKeys();
    if (result == kResultSent) {
        frame->ShowMessageBox(owner, FormatMessageText(kStringRequestForCommentSent, topic.Title),
                              ui::MB_ICONINFORMATION);
        return RequestForCommentOutcome::kSent;
    }
    const int32_t text = result == kResultNoRights ? kStringRequestForCommentNoRights
                                                   : kStringRequestForCommentFailed;
    frame->ShowMessageBox(owner, FormatMessageText(text, topic.Title), ui::MB_ICONERROR);
    return RequestForCommentOutcome::kRefused;
}
