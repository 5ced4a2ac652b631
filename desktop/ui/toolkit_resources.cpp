/*
 * Holds the wait dialog's layout and message as constant tables and hands them to the resource and
 * string registries under the ids in the header.
 */
#include "desktop/ui/toolkit_resources.h"

#include "foundation/text/string_table.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

namespace ui {

namespace {

// The 50-wide button at 84 has its middle at 109, the centre of the 219-wide dialog.
const DialogItem kWaitDialogItems[] = {
    {kWaitDialogProgress, ControlKind::ProgressBar, "", 11, 35, 198, 14, WS_BORDER},
    {IDCANCEL, ControlKind::PushButton, "&Cancel", 84, 57, 50, 16, WS_TABSTOP},
    {kWaitDialogText, ControlKind::Static, "text", 13, 8, 197, 22, 0},
};

// A caption and no system menu: the wait dialog shows no close box.
const DialogTemplate kDialogs[] = {
    {kWaitDialogTemplate, "Wait for Server Response", 219, 81, WS_CAPTION, kWaitDialogItems,
     sizeof(kWaitDialogItems) / sizeof(kWaitDialogItems[0])},
};

const StringTableEntry kStrings[] = {
    {kWaitDialogMessage,
     "The server has not responded yet. You can continue to wait\nor press Cancel to cancel the "
     "operation."},
};

}  // namespace

void RegisterToolkitResources() {
    // The tables have static storage, so pointers to them stay valid after this call; the counts
    // follow the arrays.
    Resources::RegisterDialogs(kDialogs, sizeof(kDialogs) / sizeof(kDialogs[0]));
    RegisterStringTable(kStrings, sizeof(kStrings) / sizeof(kStrings[0]));
}

}  // namespace ui
