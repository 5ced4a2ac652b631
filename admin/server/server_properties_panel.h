#pragma once

#include <cstdint>

#include "admin/server/server_properties_groups.h"
#include "admin/shell/ui/admin_task_panel_control_base.h"
#include "admin_protocol/admin_records.h"
#include "platform/ui/ui_timer.h"

// The "Server Properties" panel of the main display: two boxes of figures
// about the server logged in to, from its statistics (request 33, asked
// each time the panel is shown). A timer on the GUI thread keeps the run
// time ticking from the server's start time and this computer's clock
// without asking the server again.
class CServerPropertiesPanel : public CAdminTaskPanelControlBase {
public:
    static constexpr ui::COLORREF kBackground = ui::RGB(255, 255, 255);
    static constexpr int32_t kTickMs = 500;
    static constexpr int32_t kGroupLeft = 12;
    static constexpr int32_t kDatabaseGroupTop = 12;
    static constexpr int32_t kUserGroupTop = 156;
    static constexpr int32_t kGroupWidth = 400;
    static constexpr int32_t kDatabaseGroupHeight = 132;
    static constexpr int32_t kUserGroupHeight = 120;
    // A database folder wider than this widens both boxes by the rest.
    static constexpr int32_t kFolderWidthAllowance = 105;

    CServerPropertiesPanel();
    ~CServerPropertiesPanel() override;

    // Shows the panel: the figures asked anew, the boxes laid out, the
    // timer started.
    bool CreateContent(ui::Window* container, int32_t id) override;
    void ClosePanel() override;

    // Asks the server for its figures; false (the figures kept) when that
    // failed.
    bool Refresh();
    // Creates or moves the two boxes for the figures held.
    void LayOutGroups();
    // One tick of the timer: the run time drawn anew.
    void OnTick();
    // The width both boxes are widened by.
    int32_t GetExtraWidth();
    // The database folder as shown: with a word that the server could not
    // open it, when it runs without its database.
    CBrixString GetDatabaseFolderText() const;

    const CAdminDataServerStatistics& GetStatistics() const { return statistics_; }
    CAdminDataServerStatistics& EditStatistics() { return statistics_; }
    CServerPropertiesDatabaseGroup& GetDatabaseGroup() { return database_group_; }
    CServerPropertiesUserGroup& GetUserGroup() { return user_group_; }
    ui::UiTimer& GetTimer() { return timer_; }
    bool IsLive() const { return live_; }

    ui::COLORREF GetBackgroundColour() override { return kBackground; }
    bool OnCommand(int32_t id, int32_t code) override;

private:
    CAdminDataServerStatistics statistics_;
    CServerPropertiesDatabaseGroup database_group_;
    CServerPropertiesUserGroup user_group_;
    ui::UiTimer timer_;
    bool live_ = true;
};
