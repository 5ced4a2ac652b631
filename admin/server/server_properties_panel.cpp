/*
 * Runs the panel from opening to closing. CreateContent reads the statistics, lays out the boxes
 * and starts the timer, in that order, since the box width comes from the folder text just read.
 * Each tick then repaints only the run time, and ClosePanel ends the ticking.
 */
#include "admin/server/server_properties_panel.h"

#include <algorithm>

#include "admin/resources/server_window_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "platform/ui/messages.h"

CServerPropertiesPanel::CServerPropertiesPanel() : database_group_(this), user_group_(this) {
    timer_.SetInterval(kTickMs);
    timer_.SetCallback([this] { OnTick(); });
}

// The callback holds this, so the timer is stopped before the members it reaches are destroyed.
CServerPropertiesPanel::~CServerPropertiesPanel() { timer_.Enable(false); }

bool CServerPropertiesPanel::CreateContent(ui::Window* container, int32_t id) {
    if (!CAdminTaskPanelControlBase::CreateContent(container, id)) {
        return false;
    }
    // Without a main frame the panel is still created and true returned, but it gets no boxes and
    // its timer is not started.
    if (GetMainFrame() != nullptr) {
        Refresh();
        LayOutGroups();
        Redraw();
        timer_.Enable(true);
    }
    return true;
}

bool CServerPropertiesPanel::Refresh() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr) {
        return false;
    }
    SetCursorShape(ui::CursorShape::Wait);
    const bool read = frame->GetAdminInterface().GetServerStatistics(statistics_);
    SetCursorShape(ui::CursorShape::Arrow);
    Invalidate();
    return read;
}

CBrixString CServerPropertiesPanel::GetDatabaseFolderText() const {
    if (statistics_.DatabaseUnavailable.IsEmpty()) {
        return statistics_.DatabaseFolder;
    }
    return FormatMessageById(IDS_PROPERTY_DATABASE_NOT_OPEN, statistics_.DatabaseFolder);
}

int32_t CServerPropertiesPanel::GetExtraWidth() {
    ui::Size extent;
    const CBrixString folder = GetDatabaseFolderText();
    if (folder.IsEmpty() || !GetTextExtent(folder, &extent)) {
        return 0;
    }
    // A folder text 165 wide gives 165 - 105 = 60, so both boxes become 460 wide; one of 105 or
    // less adds nothing.
    return std::max(0, extent.cx - kFolderWidthAllowance);
}

void CServerPropertiesPanel::LayOutGroups() {
    if (!IsWindow()) {
        return;
    }
    // A box that already has its window is not created again; later calls only move, show and
    // repaint it.
    if (!database_group_.IsWindow()) {
        database_group_.CreateInPanel(IDC_PROPERTIES_DATABASE_GROUP, IDS_PROPERTIES_DATABASE_GROUP);
    }
    if (!user_group_.IsWindow()) {
        user_group_.CreateInPanel(IDC_PROPERTIES_USER_GROUP, IDS_PROPERTIES_USER_GROUP);
    }
    const int32_t width = kGroupWidth + GetExtraWidth();
    database_group_.MoveWindow(kGroupLeft, kDatabaseGroupTop, width, kDatabaseGroupHeight);
    user_group_.MoveWindow(kGroupLeft, kUserGroupTop, width, kUserGroupHeight);
    database_group_.ShowWindow(ui::SW_SHOW);
    user_group_.ShowWindow(ui::SW_SHOW);
    database_group_.Invalidate();
    user_group_.Invalidate();
}

void CServerPropertiesPanel::OnTick() {
    // ClosePanel clears live_, so a tick that still arrives afterwards draws nothing.
    if (live_) {
        database_group_.UpdateRunTime();
    }
}

void CServerPropertiesPanel::ClosePanel() {
    timer_.Enable(false);
    live_ = false;
    CAdminTaskPanelControlBase::ClosePanel();
}

bool CServerPropertiesPanel::OnCommand(int32_t id, int32_t code) {
    if (id == ui::ID_HELP) {
        if (CMainFrame* frame = GetMainFrame()) {
            frame->ShowHelpTopic(kHelpTopicServerProperties);
        }
        Redraw();
        return true;
    }
    return CAdminTaskPanelControlBase::OnCommand(id, code);
}
