/*
 * Puts the message tool bar and the inbox control into one panel. Commands and their enabled
 * states are offered to the control first and go to the base panel when the control does not take
 * them.
 */
#include "client/items/manage_messages_panel.h"

#include "client/resources/message_inbox_resource_ids.h"
#include "client/shell/display_fitting.h"
#include "client/shell/main_frame.h"
#include "platform/ui/messages.h"

namespace {

constexpr int32_t kControlId = 101;

}  // namespace

bool CManageMessagesPanel::Create(ui::Window* parent, int32_t id) {
    if (!CMainDisplayPanel::Create(parent, id)) {
        return false;
    }
    if (GetMainFrame() == nullptr) {
        // Without a frame the panel still counts as created, but it has neither tool bar nor
        // control. The IsWindow tests in the command handlers cover this state.
        return true;
    }
    CreateToolBar(kStringMessagesToolBar, kToolBarMessages, kBitmapMessagesToolBar,
                  kBitmapMessagesToolBarHot, kBitmapMessagesToolBarDisabled, 0, 20);
    for (int32_t command : {kCommandMarkMessagesRead, kCommandMarkMessagesUnread, kCommandViewMessageItem,
                            kCommandDeleteMessages, kCommandPublishMessages}) {
        SetToolBarButtonText(command);
    }
    // The frame has to be set before CreateIn, which fills the list, and rows cannot be added
    // without a frame.
    control_.SetMainFrame(GetMainFrame());
    if (!control_.CreateIn(this, kControlId)) {
        return false;
    }
    // Fits the new control to the panel's present size, without waiting for the next OnSize.
    ResizeControl(*this, control_);
    UpdateToolBarState();
    return true;
}

bool CManageMessagesPanel::OnCommand(int32_t id, int32_t code) {
    if (control_.IsWindow() && control_.OnCommand(id, code)) {
        // A handled command may have changed what is shown, so the panel is repainted.
        Invalidate();
        return true;
    }
    return CMainDisplayPanel::OnCommand(id, code);
}

bool CManageMessagesPanel::OnUpdateCommand(ui::CommandState& state) {
    if (control_.IsWindow() && control_.OnUpdateCommand(state)) {
        return true;
    }
    return CMainDisplayPanel::OnUpdateCommand(state);
}

void CManageMessagesPanel::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CMainDisplayPanel::OnSize(type, cx, cy);
    ResizeControl(*this, control_);
}
