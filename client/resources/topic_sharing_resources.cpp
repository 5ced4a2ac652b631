/*
 * Describes the Request for Comment dialog and the texts of topic sharing as constant tables, and
 * passes them on in one registration call. The dialog's controls and the messages are found later
 * by the ids of the resource id header.
 */
#include "client/resources/topic_sharing_resources.h"

#include <iterator>

#include "client/resources/topic_sharing_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace topic_sharing_resources {

// Left out of the Static rows, which take no keyboard input.
constexpr uint32_t kTab = ui::WS_TABSTOP;

// The list of chosen users is made at run time below the message.
const DialogItem kRequestForCommentItems[] = {
    {-1, ControlKind::Static, "Topic:", 9, 11, 33, 8, 0},
    {kRequestForCommentTopicTitle, ControlKind::Static, "", 46, 11, 180, 8, 0},
    {-1, ControlKind::Static, "Message:", 9, 27, 33, 8, 0},
    {kRequestForCommentMessage, ControlKind::Edit, "", 46, 25, 180, 14, kTab | ui::ES_AUTOHSCROLL},
    {-1, ControlKind::Static, "Users:", 9, 41, 22, 8, 0},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 6, 106, 50, 16, kTab},
    {kRequestForCommentSelectUsers, ControlKind::PushButton, "Select &Users", 60, 106, 50, 16, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "Cancel", 122, 106, 50, 16, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "&Help", 178, 106, 50, 16, kTab},
};

// The 129 units of height leave a gap between the Users label, ending at 49, and the buttons at
// 106; the run-time list needs that space.
const ui::DialogTemplate kDialogs[] = {
    {kDialogRequestForComment, "Request for Comment", 241, 129, 0, kRequestForCommentItems,
     std::size(kRequestForCommentItems)},
};

// Four of the texts hold one %s and need a single string when formatted; the title and the heading
// are used as they stand.
const StringTableEntry kStrings[] = {
    {kStringRequestForCommentNoRights,
     "You do not have sufficient rights to create the Request for Comment for '%s'."},
    {kStringRequestForCommentFailed, "An error occurred creating a Request for Comment for '%s'."},
    {kStringRequestForCommentSent, "The Request for Comment for '%s' was submitted successfully."},
    {kStringPublishTopicTitle, "Publish Topic to PDF"},
    {kStringPublishTopicFailed, "The publish of '%s' failed."},
    {kStringTopicCommentsHeading, "Comments"},
};

}  // namespace topic_sharing_resources

// The using directive brings in both the tables and the namespace they are kept in, which avoids
// clashes with equally named tables such as kDialogs elsewhere.
void RegisterTopicSharingResources() {
    using namespace topic_sharing_resources;
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    RegisterStringTable(kStrings, std::size(kStrings));
}
