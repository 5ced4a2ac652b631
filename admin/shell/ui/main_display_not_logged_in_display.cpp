/*
 * Fills the page seen while nobody is logged in with advice that fits the local service and the
 * stored address. Refresh rebuilds all the lines from the frame's present state, and AddLine puts
 * an image before those that name a command. The text does not follow changes by itself: the frame
 * has to ask for a rebuild.
 */
#include "admin/shell/ui/main_display_not_logged_in_display.h"

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_frame.h"

namespace {

// Images of bitmap 5000 by the command they stand for.
constexpr int32_t kLogInImage = 0;
constexpr int32_t kStartLocalServerImage = 5;
constexpr int32_t kPlaceIntoServiceImage = 12;
constexpr int32_t kSetupNetworkImage = 16;
constexpr int32_t kNoImage = -1;

}  // namespace

bool CMainDisplayNotLoggedInDisplay::AddLine(int32_t string_id, int32_t image_index) {
    if (!SetMessageById(string_id)) {
        return false;
    }
    if (image_index != kNoImage) {
        // The line just added is the last: with three lines present its index is 2.
        const int32_t line = static_cast<int32_t>(GetLines().size()) - 1;
        AddImage(line, image_index);
        line_images_[line] = image_index;
    }
    return true;
}

int32_t CMainDisplayNotLoggedInDisplay::GetLineImage(int32_t line_index) const {
    auto found = line_images_.find(line_index);
    return found != line_images_.end() ? found->second : kNoImage;
}

bool CMainDisplayNotLoggedInDisplay::Refresh() {
    CClientAreaMessagingDisplay::Refresh();
    // The images are kept by line index, so entries from the former text would belong to the wrong
    // lines.
    line_images_.clear();
    if (frame_ == nullptr) {
        return false;
    }
    AddLine(IDS_NOT_LOGGED_IN, kNoImage);
    CAdministratorInterface& server = frame_->GetAdminInterface();
    // The second test also admits a stored server on another computer, whatever the local service
    // does.
    if (server.IsLocalServerServiceRunning() || frame_->CanAutoLogIn()) {
        AddLine(IDS_SELECT_LOG_IN, kLogInImage);
    } else if (server.IsLocalServerServiceInstalled()) {
        // Installed but not running, as the running case was taken above.
        AddLine(IDS_SELECT_START_LOCAL_SERVER, kStartLocalServerImage);
    } else {
        // Place Into Service needs the server program beside this one.
        if (server.IsServerProgramInstalled()) {
            AddLine(IDS_SELECT_PLACE_INTO_SERVICE, kPlaceIntoServiceImage);
            AddLine(IDS_OR, kNoImage);
        } else {
            AddLine(IDS_NO_LOCAL_SERVER_PROGRAM, kNoImage);
        }
        AddLine(IDS_SELECT_SETUP_NETWORK, kSetupNetworkImage);
        AddLine(IDS_ON_ANOTHER_COMPUTER, kNoImage);
        AddLine(IDS_SELECT_LOG_IN_TO_SERVER, kLogInImage);
    }
    // The text can be built before the window exists; there is then nothing to repaint.
    if (IsWindow()) {
        Invalidate();
    }
    return true;
}

bool CMainDisplayNotLoggedInDisplay::LoadImages() {
    return GetImages().LoadFromBitmap(IDR_MAINFRAME, kImageWidth);
}

void CMainDisplayNotLoggedInDisplay::Show(bool visible) { SetVisible(visible); }
