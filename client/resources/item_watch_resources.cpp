/*
 * Describes the Add Item Watch dialog, where the user chooses how to be notified and which changes
 * to watch, and the message for a failed watch. RegisterItemWatchResources registers the template
 * first and then the text.
 */
#include "client/resources/item_watch_resources.h"

#include <iterator>

#include "client/resources/item_watch_resource_ids.h"
#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

using ui::ControlKind;
using ui::DialogItem;

namespace item_watch_resources {

// In each pair of radio buttons only the first has this style, together with WS_GROUP. Tab thus
// enters the pair at its first button and the arrow keys move within it; a button put in front
// must take over both styles.
constexpr uint32_t kTab = ui::WS_TABSTOP;
// The dialog keeps each pair of radio buttons exclusive itself: the two
// pairs share one parent, where automatic buttons would form one group.
constexpr uint32_t kRadio = ui::BS_RADIOBUTTON;

// The step list is made at opening over the place of its frame.
const DialogItem kAddWatchItems[] = {
    {kWatchNotificationGroup, ControlKind::GroupBox, "Notification Type", 7, 7, 236, 50, 0},
    {kWatchSendMessage, ControlKind::RadioButton, "Send Korvane Message", 15, 20, 120, 10,
     kRadio | kTab | ui::WS_GROUP},
    {kWatchSendEmail, ControlKind::RadioButton, "Send Email", 15, 36, 60, 10, kRadio},
    {kWatchEmailAddress, ControlKind::Edit, "", 78, 35, 157, 12, kTab | ui::ES_AUTOHSCROLL},
    {kWatchTypeGroup, ControlKind::GroupBox, "Item Watch Type", 7, 63, 236, 112, 0},
    {kWatchAnyChange, ControlKind::RadioButton, "Any Change", 15, 76, 80, 10,
     kRadio | kTab | ui::WS_GROUP},
    {kWatchSpecificChange, ControlKind::RadioButton, "Specific Change", 15, 89, 80, 10, kRadio},
    {kWatchAnyTransition, ControlKind::CheckBox, "Any Transition", 25, 102, 85, 10, kTab},
    {kWatchAssignmentChange, ControlKind::CheckBox, "Assignment Change", 25, 115, 85, 10, kTab},
    {kWatchQuestionChange, ControlKind::CheckBox, "Question Change", 25, 128, 85, 10, kTab},
    {kWatchCommentChange, ControlKind::CheckBox, "Comment Change", 25, 141, 85, 10, kTab},
    {kWatchWorkflowStep, ControlKind::CheckBox, "Workflow Step", 25, 154, 85, 10, kTab},
    {ui::IDOK, ControlKind::DefPushButton, "&OK", 83, 183, 50, 14, kTab},
    {ui::IDCANCEL, ControlKind::PushButton, "&Cancel", 138, 183, 50, 14, kTab},
    {ui::ID_HELP, ControlKind::PushButton, "Help", 193, 183, 50, 14, kTab},
};

// The size follows from the controls: 7 + 236 + 7 = 250 wide and 183 + 14 + 7 = 204 high. One more
// check box row, at 13 units, would need the second group box, the buttons and this height to
// change together.
const ui::DialogTemplate kDialogs[] = {
    {kDialogAddItemWatch, "Add Item Watch", 250, 204, 0, kAddWatchItems, std::size(kAddWatchItems)},
};

// The item number is passed as a long to match %ld.
const StringTableEntry kStrings[] = {
    {kStringAddWatchFailed, "An error occurred adding the watch for item %ld."},
};

}  // namespace item_watch_resources

void RegisterItemWatchResources() {
    using namespace item_watch_resources;
    ui::Resources::RegisterDialogs(kDialogs, std::size(kDialogs));
    RegisterStringTable(kStrings, std::size(kStrings));
}
