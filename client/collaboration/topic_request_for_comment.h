#pragma once

#include <cstdint>

class CClientDataConversationDocument;
class CMainFrame;
namespace ui {
class Window;
}

// What a request for comment came to.
enum class RequestForCommentOutcome {
    kNotSent,  // no frame, a topic the user may not write in, Cancel, or nothing to send
    kSent,     // the server took it (26004 shown)
    kRefused,  // the server answered 1 or another error (26002/26003 shown)
};

// Request for Comment on a topic: runs the dialog (23028) with owner as
// parent, sends the trimmed message to the chosen users (request 354) and
// shows the server's answer, each text naming the topic. Nothing is sent
// for a topic the user may not write in, on Cancel, without users or with
// a blank message.
RequestForCommentOutcome RequestCommentOnTopic(CMainFrame* frame, ui::Window* owner,
                                               const CClientDataConversationDocument& topic);
