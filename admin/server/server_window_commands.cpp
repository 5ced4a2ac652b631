/*
 * Ties the server commands to their windows through one table. RegisterServerWindowRunners
 * registers a runner for each entry, and that runner calls RunServerWindowCommand, which looks the
 * command up again and checks the log-in before opening the dialog. The properties panel is
 * registered apart from this, with the main display, because it is shown there as a panel and is
 * no dialog.
 */
#include "admin/server/server_window_commands.h"

#include <memory>

#include "admin/resources/admin_resource_ids.h"
#include "admin/server/about_dialog.h"
#include "admin/server/database_backup_dialog.h"
#include "admin/server/database_integrity_analysis_dialog.h"
#include "admin/server/database_restore_dialog.h"
#include "admin/server/global_options_dialog.h"
#include "admin/server/server_properties_panel.h"
#include "admin/shell/ui/frame_command_runners.h"
#include "admin/shell/ui/main_display.h"
#include "admin/shell/ui/main_frame.h"

namespace {

// Gives each dialog class a plain function of the same form, which the table can hold as a
// pointer; the dialog's result is dropped.
template <class Dialog>
void RunModal(CMainFrame* frame) {
    Dialog dialog(frame);
    dialog.DoModal();
}

// A restore that succeeded shows the default panel in place of the one the
// keyboard was in: the keyboard goes to that panel's list, not to the main
// display around it.
void RunRestore(CMainFrame* frame) {
    CDatabaseRestoreDialog dialog(frame);
    if (dialog.DoModal() == ui::IDOK) {
        frame->GetMainDisplay().FocusPanel();
    }
}

// Each command: whether it needs the server, and how its window opens.
struct ServerWindowCommand {
    int32_t command;
    bool needs_log_in;
    void (*run)(CMainFrame* frame);
};
constexpr ServerWindowCommand kCommands[] = {
    {ID_GLOBAL_OPTIONS, true, RunModal<CGlobalOptionsDialog>},
    {ID_BACKUP_DATABASE, true, RunModal<CDatabaseBackupDialog>},
    {ID_DATABASE_INTEGRITY_ANALYSIS, true, RunModal<CDatabaseIntegrityAnalysisDialog>},
    {ID_RESTORE_DATABASE, true, RunRestore},
    {ID_APP_ABOUT, false, RunModal<CAboutDialog>},
};

}  // namespace

bool RunServerWindowCommand(CMainFrame* frame, int32_t command) {
    if (frame == nullptr) {
        return false;
    }
    for (const ServerWindowCommand& entry : kCommands) {
        if (entry.command == command) {
            // Checked at each call, since the log-in can change after the runners were registered.
            if (entry.needs_log_in && !frame->IsLoggedIn()) {
                return false;
            }
            entry.run(frame);
            // True says that the window was run, also when the user cancelled it.
            return true;
        }
    }
    return false;
}

void RegisterServerWindowRunners() {
    for (const ServerWindowCommand& entry : kCommands) {
        const int32_t command = entry.command;
        RegisterFrameCommandRunner(command, [command](CMainFrame* frame) {
            RunServerWindowCommand(frame, command);
        });
    }
}

void RegisterServerPropertiesPanel() {
    CMainDisplay::RegisterPanelCreator(ID_SERVER_PROPERTIES, [](CMainFrame* frame) {
        auto panel = std::make_unique<CServerPropertiesPanel>();
        // The panel's CreateContent reads the figures only when it has a frame, so the frame is
        // set before the panel is handed over.
        panel->SetMainFrame(frame);
        return std::unique_ptr<CTaskPanelContent>(std::move(panel));
    });
}
