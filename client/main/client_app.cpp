#include "client/main/client_app.h"

#include "client/main/filter_pickers.h"
#include "client/main/item_dialogs.h"
#include "client/resources/client_resource_ids.h"
#include "client/resources/client_resources.h"
#include "client/shell/client_time_selection_calendar.h"
#include "client/shell/main_frame.h"
#include "foundation/files/program_folders.h"
#include "platform/ui/application.h"
#include "platform/ui/resources.h"

CClientApp::CClientApp() = default;

CClientApp::~CClientApp() { CClientCalendarPicker::InstallFor(nullptr); }

bool CClientApp::InitInstance() {
    // The search text is the running program's name.
    detector_.SetSearchText(CBrixString());
    // Another data folder or another display is another instance.
    detector_.SetInstanceScope(GetUserAppDataFolder());
    if (detector_.ActivatePrevious()) {
        found_previous_ = true;
        return false;
    }
    RegisterClientResources();
    // Every window shows the client's icon unless it has one of its own.
    ui::Application::SetProgramIcon(ui::Resources::LoadIcon(kClientIcon));
    RegisterClientPanels();
    RegisterFilterPickers();
    RegisterItemDialogs();
    frame_ = std::make_unique<CMainFrame>();
    if (!server_.IsEmpty()) {
        // As Setup Network keeps it: the "Client" section, saved at once.
        frame_->GetClientOptions()->SetServerName(server_);
        frame_->GetClientOptions()->Save();
    }
    if (!frame_->Create()) {
        frame_.reset();
        return false;
    }
    CClientCalendarPicker::InstallFor(frame_.get());
    return true;
}
