// The main frame's commands, ribbon, views and window messages.

#include "client/resources/client_resource_ids.h"
#include "client/resources/main_frame_resource_ids.h"
#include "client/resources/main_frame_resources.h"
#include "client/shell/main_display_panel.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

// ---- The command table ----

using CommandRun = void (*)(CMainFrame& frame);
using CommandTest = bool (*)(CMainFrame& frame);

// A command of the frame: what it does (null: nothing handles it, so it is
// never enabled) and when it is enabled.
struct FrameCommand {
    int32_t id;
    CommandRun run;
    CommandTest enabled;
};

bool Always(CMainFrame&) { return true; }
bool LoggedIn(CMainFrame& frame) { return frame.IsLoggedIn(); }
bool LoggedOut(CMainFrame& frame) { return !frame.IsLoggedIn(); }

// Logged in, and the server's policy (option 23) lets users change their
// passwords.
bool MayChangePassword(CMainFrame& frame) { return frame.IsPasswordChangeAllowed(); }

const FrameCommand kFrameCommands[] = {
    {kCommandLogIn,
     [](CMainFrame& frame) {
         if (!frame.IsLogInBusy()) {
             frame.OnLogIn();
         }
     },
     LoggedOut},
    {kCommandLogOut, [](CMainFrame& frame) { frame.OnLogOut(); }, LoggedIn},
    {kCommandSetupNetwork, [](CMainFrame& frame) { frame.OnSetupNetwork(); }, Always},
    {kCommandChangePassword, [](CMainFrame& frame) { frame.OnChangePassword(); }, MayChangePassword},
    {kCommandRefresh, [](CMainFrame& frame) { frame.RefreshPanel(); },
     [](CMainFrame& frame) { return frame.CanRefreshPanel(); }},
    {kCommandToggleStatusBar,
     [](CMainFrame& frame) {
         frame.ShowStatusBar(!frame.IsStatusBarVisible());
         frame.RecalcLayout();
     },
     Always},
    {kCommandResetViewPositions, [](CMainFrame& frame) { frame.OnResetViewPositions(); }, LoggedIn},
    {kCommandHelpContents, [](CMainFrame& frame) { frame.OnHelpContents(); }, Always},
    {kCommandHelp, [](CMainFrame& frame) { frame.OnHelp(); }, Always},
    {kCommandMailSupport, [](CMainFrame& frame) { frame.OnMailSupport(); }, Always},
    {kCommandAbout, [](CMainFrame& frame) { frame.OnAbout(); }, Always},
    {kCommandExit, [](CMainFrame& frame) { frame.SendMessage(ui::WM_CLOSE); }, Always},
};

const FrameCommand* FindFrameCommand(int32_t id) {
    for (const FrameCommand& command : kFrameCommands) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

bool IsEnabled(const FrameCommand& command, CMainFrame& frame) {
    return command.run != nullptr && command.enabled(frame);
}

// ---- The ribbon ----

struct RibbonControl {
    int32_t command;
    bool check_box;
};
struct RibbonGroup {
    int32_t tab;
    int32_t caption;
    RibbonControl controls[3];
};

const RibbonGroup kRibbonGroups[] = {
    {kStringTabNetwork, kStringGroupLogIn, {{kCommandLogIn, false}, {kCommandLogOut, false}}},
    {kStringTabNetwork,
     kStringGroupNetwork,
     {{kCommandSetupNetwork, false}, {kCommandChangePassword, false}}},
    {kStringTabView,
     kStringGroupView,
     {{kCommandRefresh, false}, {kCommandToggleStatusBar, true}, {kCommandResetViewPositions, false}}},
    {kStringTabHelp,
     kStringGroupHelp,
     {{kCommandHelpContents, false}, {kCommandMailSupport, false}, {kCommandAbout, false}}},
};

// The quick-access buttons, whether a first start hides them, and the
// option that keeps whether the user shows them.
struct QuickAccessCommand {
    int32_t command;
    bool hidden_at_first;
    int32_t option;
};

const QuickAccessCommand kQuickAccessCommands[] = {
    {kCommandLogIn, false, 37},
    {kCommandLogOut, false, 38},
    {kCommandSetupNetwork, true, 50},
    {kCommandHelpContents, true, 49},
};

constexpr int32_t kLargeIconSize = 20;
constexpr int32_t kSmallIconSize = 16;

}  // namespace

// ---- Views ----

bool CMainFrame::CanClosePanels() { return main_display_.CanClose(); }

namespace {

CMainDisplayPanel* ShownPanel(CMainDisplay& display) {
    return dynamic_cast<CMainDisplayPanel*>(display.GetCurrentPanel());
}

}  // namespace

bool CMainFrame::CanRefreshPanel() {
    CMainDisplayPanel* panel = ShownPanel(main_display_);
    return IsLoggedIn() && panel != nullptr && panel->CanRefresh();
}

void CMainFrame::RefreshPanel() {
    if (CanRefreshPanel()) {
        ShownPanel(main_display_)->Refresh();
    }
}

void CMainFrame::SetLoggedInView(bool logged_in) {
    if (!logged_in) {
        SetLoggedOutView();
        return;
    }
    main_display_.SetActive(true);
    SetView(&main_display_);
    main_display_.Relayout();
    if (not_logged_in_.IsWindow()) {
        not_logged_in_.SetVisible(false);
    }
    ui::PostMessage(this, kMsgShowDefaultPanel, 0, 0);
    SetCursorShape(ui::CursorShape::Arrow);
    main_display_.Redraw();
}

bool CMainFrame::GetClientAreaRect(ui::Rect& rect) {
    if (!IsWindow()) {
        return false;
    }
    rect = CApplicationMainFrame::GetClientAreaRect();
    return !rect.IsEmpty();
}

void CMainFrame::LayOutDisplays() {
    // The shown display is the frame's view, which the frame's layout
    // places; the main display then places its task panel and panel.
    if (main_display_.IsWindow() && main_display_.IsActive()) {
        main_display_.Relayout();
    }
}

void CMainFrame::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CApplicationMainFrame::OnSize(type, cx, cy);
    LayOutDisplays();
}

bool CMainFrame::OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) {
    if (main_display_.IsWindow() && main_display_.IsActive()) {
        return main_display_.OnMouseWheel(flags, delta, point);
    }
    return CApplicationMainFrame::OnMouseWheel(flags, delta, point);
}

void CMainFrame::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    if (main_display_.IsActive() && main_display_.GetCurrentPanel() != nullptr) {
        main_display_.OnKeyDown(key, repeat, flags);
        return;
    }
    CApplicationMainFrame::OnKeyDown(key, repeat, flags);
}

// ---- Commands ----

bool CMainFrame::OnCommand(int32_t id, int32_t code) {
    const FrameCommand* command = FindFrameCommand(id);
    if (command == nullptr) {
        return CApplicationMainFrame::OnCommand(id, code);
    }
    // Keys reach here without the update handlers: a disabled command
    // does nothing, as its greyed button would.
    if (IsEnabled(*command, *this)) {
        command->run(*this);
    }
    if (IsWindow()) {
        UpdateCommands();
    }
    return true;
}

bool CMainFrame::OnUpdateCommand(ui::CommandState& state) {
    const FrameCommand* command = FindFrameCommand(state.id);
    if (command == nullptr) {
        return CApplicationMainFrame::OnUpdateCommand(state);
    }
    state.Enable(IsEnabled(*command, *this));
    if (state.id == kCommandToggleStatusBar) {
        state.SetCheck(IsStatusBarVisible());
    }
    return true;
}

void CMainFrame::OnHelp() {
    CTaskPanelContent* panel = main_display_.IsActive() ? main_display_.GetCurrentPanel() : nullptr;
    auto* window = dynamic_cast<ui::Window*>(panel);
    if (window != nullptr && window->IsWindow()) {
        ui::PostMessage(window, ui::WM_COMMAND, static_cast<uint64_t>(ui::ID_HELP), 0);
        return;
    }
    ShowHelpTopic(kHelpTopicMainWindow);
}

void CMainFrame::OnHelpContents() { ShowHelpTopic(kHelpTopicContents); }

void CMainFrame::OnResetViewPositions() {
    CClientOptions* options = GetClientOptions();
    if (options == nullptr) {
        return;
    }
    // The question icon with Yes and No.
    if (ShowMessageById(kStringResetViewPositions, ui::MB_ICONQUESTION | ui::MB_YESNO) != ui::IDYES) {
        return;
    }
    options->RemoveWindowPositions();
    options->Save();
}

bool CMainFrame::OnMailSupport() {
    // A missing mail program is not reported, as with the system's mail
    // interface.
    return SendMailTo(GetSupportMailAddress(), CBrixString(), CBrixString());
}

// ---- Messages ----

// After log-in the keyboard starts in the panel shown.
void CMainFrame::OnShowDefaultPanel() {
    main_display_.ShowDefaultPanelWithKeyboard();
}

// The items take over from a summary with nothing to show at start, and
// with them the keyboard the summary had.
void CMainFrame::OnShowItemsPanel() {
    if (main_display_.ShowItemsPanel()) main_display_.FocusPanel();
}

void CMainFrame::OnOpenConversation() {
    const int64_t document_id = document_to_open_;
    document_to_open_ = -1;
    if (document_id != -1) {
        main_display_.ShowConversation(document_id);
    }
}

void CMainFrame::OnKitRefresh() {
    RecalcLayout();
    LayOutDisplays();
    main_display_.Redraw();
}

// ---- Ribbon ----

bool CMainFrame::BuildRibbon() {
    if (!CApplicationMainFrame::BuildRibbon()) {
        return false;
    }
    ui::Ribbon* ribbon = GetRibbonBar();
    int32_t tab_string = 0;
    int32_t tab = -1;
    for (const RibbonGroup& entry : kRibbonGroups) {
        if (entry.tab != tab_string) {
            tab_string = entry.tab;
            tab = ribbon->AddTab(entry.tab);
        }
        const int32_t group = ribbon->AddGroup(tab, entry.caption);
        if (tab < 0 || group < 0) {
            return false;
        }
        for (const RibbonControl& control : entry.controls) {
            if (control.command == 0) {
                continue;
            }
            if (control.check_box) {
                AddRibbonCheckBox(tab, group, control.command, false);
            } else {
                AddRibbonButton(tab, group, control.command, false);
            }
        }
    }
    for (const QuickAccessCommand& entry : kQuickAccessCommands) {
        AddQuickAccessCommand(entry.command, false, entry.hidden_at_first);
    }
    LoadCommandBarState();
    return true;
}

bool CMainFrame::InitCommandIcons() {
    // Each command's icon holds both pictures: the ribbon and the menu take
    // the large one, the quick-access bar the small one.
    const int32_t count = static_cast<int32_t>(kCommandIconCount);
    const bool large = SetCommandIcons(kBitmapCommandIcons, kCommandIconOrder, count, kLargeIconSize);
    const bool small = SetCommandIcons(kBitmapSmallCommandIcons, kCommandIconOrder, count, kSmallIconSize);
    return large && small;
}

bool CMainFrame::BuildMenus() {
    ui::Menu menu;
    if (GetRibbonBar() == nullptr || !menu.LoadMenu(kMenuApplication)) {
        return false;
    }
    ui::Menu application = menu.GetSubMenu(0);
    SetMenuIcons(application);
    GetRibbonBar()->SetApplicationMenu(application, CBrixString(kApplicationMenuCaption),
                                       ui::Resources::LoadIcon(kApplicationMenuIcon));
    return true;
}

bool CMainFrame::LoadCommandBarState() {
    const bool loaded = CApplicationMainFrame::LoadCommandBarState();
    COptions* options = GetOptions();
    bool stored_state = false;
    // A first start keeps the buttons as the ribbon was built.
    if (GetRibbonBar() == nullptr || options == nullptr ||
        !options->GetBoolean(kFrameOptionQuickAccessBelow, &stored_state)) {
        return loaded;
    }
    for (const QuickAccessCommand& entry : kQuickAccessCommands) {
        bool shown = false;
        options->GetBoolean(entry.option, &shown);
        GetRibbonBar()->SetQuickAccessVisible(entry.command, shown);
    }
    return loaded;
}

bool CMainFrame::SaveCommandBarState() {
    bool saved = CApplicationMainFrame::SaveCommandBarState();
    for (const QuickAccessCommand& entry : kQuickAccessCommands) {
        saved = SaveQuickAccessVisibility(entry.command, entry.option) && saved;
    }
    return saved;
}
