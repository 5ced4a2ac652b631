/*
 * Answers every call with kNotSent; the frame, window and topic go unread.
 */
#include "client/collaboration/topic_request_for_comment.h"

RequestForCommentOutcome RequestCommentOnTopic(CMainFrame*, ui::Window*,
                                               const CClientDataConversationDocument&) {
    return RequestForCommentOutcome::kNotSent;
}
