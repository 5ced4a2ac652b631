#include "admin/server/server_window_commands.h"

#include <memory>

#include "admin/server/about_dialog.h"
#include "admin/server/database_backup_dialog.h"
#include "admin/server/database_integrity_analysis_dialog.h"
#include "admin/server/database_restore_dialog.h"
#include "admin/server/global_options_dialog.h"
#include "admin/server/server_properties_panel.h"
#include "admin/shell/ui/main_display.h"
#include "admin/shell/ui/main_frame.h"

namespace {

constexpr int32_t kCommandServerProperties = 4073;

template <class Dialog>
void RunModal(CMainFrame* frame) {
    Dialog dialog(frame);
    dialog.DoModal();
}

// Each command: whether it needs the server, and how its window opens.
struct ServerWindowCommand {
    int32_t command;
    bool needs_log_in;
    void (*run)(CMainFrame* frame);
};
constexpr ServerWindowCommand kCommands[] = {
    {4074, true, RunModal<CGlobalOptionsDialog>},
    {4038, true, RunModal<CDatabaseBackupDialog>},
    {4039, true, RunModal<CDatabaseIntegrityAnalysisDialog>},
    {4040, true, RunModal<CDatabaseRestoreDialog>},
    {57664, false, RunModal<CAboutDialog>},
};

}  // namespace

bool RunServerWindowCommand(CMainFrame* frame, int32_t command) {
    if (frame == nullptr) {
        return false;
    }
    for (const ServerWindowCommand& entry : kCommands) {
        if (entry.command == command) {
            if (entry.needs_log_in && !frame->IsLoggedIn()) {
                return false;
            }
            entry.run(frame);
            return true;
        }
    }
    return false;
}

void RegisterServerPropertiesPanel() {
    CMainDisplay::RegisterPanelCreator(kCommandServerProperties, [](CMainFrame* frame) {
        auto panel = std::make_unique<CServerPropertiesPanel>();
        panel->SetMainFrame(frame);
        return std::unique_ptr<CTaskPanelContent>(std::move(panel));
    });
}
