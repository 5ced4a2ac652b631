/*
 * Fills the frame's ribbon, quick access bar and application menu by walking static tables.
 * BuildRibbon runs the base class first, adds tabs, groups and commands, then replaces the command
 * icons with the small set before it adds the quick access commands, and ends by applying the
 * stored bar state. SaveCommandBarState stores each command's visibility under the option id that
 * LoadCommandBarState reads it from, so both depend on the same table rows.
 */
#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/ribbon_layout.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

// The frame's ribbon, quick access bar and menus, built from the tables of
// ribbon_layout.h.

bool CMainFrame::InitCommandIcons() {
    return SetCommandIcons(IDR_MAINFRAME, kCommandImageOrder, kCommandImageCount, kLargeIconSize);
}

bool CMainFrame::BuildMenus() {
    ui::Menu menu;
    if (!menu.LoadMenu(IDR_QUICK_ACCESS_MENU)) {
        return false;
    }
    // The command icons hold the 20-pixel pictures at this point.
    SetMenuIcons(menu);
    GetRibbonBar()->SetApplicationMenu(menu, CBrixString("&Quick Access Menu"),
                                       ui::Resources::LoadIcon(IDR_MAINFRAME));
    return true;
}

bool CMainFrame::BuildRibbon() {
    if (!CApplicationMainFrame::BuildRibbon()) {
        return false;
    }
    ui::Ribbon* ribbon = GetRibbonBar();
    // The administrator's command strings give the description first.
    ribbon->SetCommandCaptionLine(1);
    // Collects failures without stopping: each add call stands to the left of && built, so it runs
    // even after an earlier one failed. If the second of four buttons fails, the third and fourth
    // are still added and the result is false.
    bool built = true;
    for (int32_t t = 0; t < kRibbonTabCount; ++t) {
        const CRibbonTab& tab_entry = kRibbonTabs[t];
        const int32_t tab = ribbon->AddTab(tab_entry.caption);
        for (const CRibbonGroup& group_entry : tab_entry.groups) {
            // A zero caption ends the groups of a tab, as a zero command ends those of a group, so
            // neither id may be 0 in a used entry.
            if (group_entry.caption == 0) {
                break;
            }
            const int32_t group = ribbon->AddGroup(tab, group_entry.caption);
            for (const CRibbonCommand& entry : group_entry.commands) {
                if (entry.command == 0) {
                    break;
                }
                built = (entry.command == ID_VIEW_STATUS_BAR
                             ? AddRibbonCheckBox(tab, group, entry.command, entry.begin_group)
                             : AddRibbonButton(tab, group, entry.command, entry.begin_group)) &&
                        built;
            }
        }
    }
    // The quick access bar takes the small images.
    SetCommandIcons(IDB_COMMANDS_SMALL, kCommandImageOrder, kCommandImageCount, kSmallIconSize);
    for (int32_t i = 0; i < kQuickAccessCommandCount; ++i) {
        const CQuickAccessCommand& entry = kQuickAccessCommands[i];
        built = AddQuickAccessCommand(entry.command, entry.begin_group, entry.hidden,
                                      kSmallIconSize) &&
                built;
    }
    // Comes after the quick access commands are added, since it sets their visibility. Its result
    // is left out of the return value: a missing stored state does not fail the build.
    LoadCommandBarState();
    return built;
}

bool CMainFrame::LoadCommandBarState() {
    if (!CApplicationMainFrame::LoadCommandBarState()) {
        return false;
    }
    // The stored choices count only once the bar's own state was stored.
    bool below = false;
    // Only the presence of this option counts here, not its value. Without it the commands keep
    // the hidden flags they were added with.
    if (!GetAdministratorOptions()->GetBoolean(kFrameOptionQuickAccessBelow, &below)) {
        return true;
    }
    for (int32_t i = 0; i < kQuickAccessCommandCount; ++i) {
        ApplyQuickAccessVisibility(kQuickAccessCommands[i].command,
                                   kQuickAccessCommands[i].option_id);
    }
    return true;
}

bool CMainFrame::SaveCommandBarState() {
    bool saved = CApplicationMainFrame::SaveCommandBarState();
    for (int32_t i = 0; i < kQuickAccessCommandCount; ++i) {
        // The save call stands before && saved, so one failed option does not keep the later ones
        // from being stored.
        saved = SaveQuickAccessVisibility(kQuickAccessCommands[i].command,
                                          kQuickAccessCommands[i].option_id) &&
                saved;
    }
    return saved;
}
