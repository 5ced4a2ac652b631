/*
 * Builds the task panel from a constant table and opens the panel that belongs to a chosen
 * command. A click goes from the task panel through the frame to the main display, which makes the
 * panel with the creator registered for that command and hands it to the container base class. The
 * creators are shared by all displays and outlive each of them, so they can be registered before a
 * display exists.
 */
#include "admin/shell/ui/main_display.h"

#include <map>

#include "admin/resources/admin_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/resources.h"
#include "platform/ui/text.h"

namespace {

// The task panel: groups by title string, items by command and image.
struct TaskItem {
    int32_t command;
    int32_t image;
};
struct TaskGroup {
    int32_t title;
    // Slots a group does not fill are zero, and BuildGroups takes command 0 as an empty slot. A
    // group with more than four items needs a larger array.
    TaskItem items[4];
};
// Groups and items are added to the panel in this order.
const TaskGroup kTaskGroups[] = {
    {IDS_GROUP_USERS, {{ID_MANAGE_USERS, 0}, {ID_MANAGE_GROUPS, 1}, {ID_MANAGE_ADMINISTRATORS, 2}}},
    {IDS_GROUP_PRODUCTS, {{ID_MANAGE_PRODUCTS, 4}}},
    {IDS_GROUP_WORKFLOW,
     {{ID_MANAGE_WORKFLOW, 3},
      {ID_MANAGE_WORKFLOW_SCHEMAS, 8},
      {ID_MANAGE_WORKFLOW_STEPS, 6},
      {ID_MANAGE_WORKFLOW_TRANSITIONS, 7}}},
    {IDS_GROUP_ITEM_DATA,
     {{ID_MANAGE_ITEM_TYPES, 9}, {ID_MANAGE_ITEM_PRIORITIES, 10}, {ID_MANAGE_ITEM_CATEGORIES, 11}}},
    {IDS_GROUP_SERVER, {{ID_SERVER_PROPERTIES, 5}}},
};

constexpr int32_t kTaskImageSize = 20;
constexpr int32_t kGlyphSize = 9;

std::map<int32_t, CAdminPanelCreator>& Creators() {
    // Built at the first call, so registering does not depend on the order in which static objects
    // are initialised.
    static std::map<int32_t, CAdminPanelCreator> creators;
    return creators;
}

// The group key the task panel knows a group by: the hash of its title as
// the panel holds it (the first line, in UTF-16).
int32_t GroupKey(int32_t title_string_id) {
    const QString text = ui::ToQString(ui::Resources::String(title_string_id));
    // For a title "Users\nMore" only "Users" is hashed. This must match the panel's own way of
    // making the key, or EnableTaskItem finds no group.
    return static_cast<int32_t>(ui::FromQString(text.section(QLatin1Char('\n'), 0, 0)).GetHash());
}

}  // namespace

bool CMainTaskPanel::Create(ui::Window* parent, int32_t id) {
    // The images are set before the base class creates the panel.
    SetItemImages(LoadImageStrip(IDB_TASK_PANEL, kTaskImageSize));
    SetGroupGlyphs(LoadImageStrip(IDB_TASK_PANEL_GLYPHS, kGlyphSize));
    return CTaskPanelBase::Create(parent, id);
}

bool CMainTaskPanel::BuildGroups() {
    for (const TaskGroup& entry : kTaskGroups) {
        CTaskPanelGroup* group = AddGroupByStringId(entry.title);
        if (group == nullptr) {
            return false;
        }
        for (const TaskItem& item : entry.items) {
            if (item.command != 0) {
                // The command number is also the number of the string that holds the item's text.
                group->AddItem(ui::Resources::StringPart(item.command, 1), item.command, item.image);
            }
        }
    }
    return true;
}

bool CMainTaskPanel::OnItemCommand(int32_t command) {
    return frame_ != nullptr && frame_->GetMainDisplay().ShowPanel(command);
}

bool CMainTaskPanel::FitToDisplayArea() {
    CTaskPanelControlContainer* container = GetContainer();
    if (container == nullptr || !IsWindow()) {
        return false;
    }
    MoveWindow(container->GetTaskPanelRect());
    // The new rectangle can change the room for the groups, so they are laid out after the move.
    Recalc();
    return true;
}

CMainDisplay::CMainDisplay(CMainFrame* frame) : frame_(frame), task_panel_(frame) {
    // The links go both ways: the container uses the task panel, and FitToDisplayArea asks the
    // container for its rectangle.
    SetTaskPanel(&task_panel_);
    task_panel_.SetContainer(this);
}

CMainDisplay::~CMainDisplay() {
    // The panel closes while the task panel, a member, still exists.
    Reset();
    // The base class destructor runs after task_panel_ is destroyed, so it must not find the
    // pointer still set.
    SetTaskPanel(nullptr);
}

void CMainDisplay::RegisterPanelCreator(int32_t command, CAdminPanelCreator creator) {
    // An empty creator is stored rather than removed; ShowPanel treats it like a missing one.
    Creators()[command] = std::move(creator);
}

void CMainDisplay::RemovePanelCreators() { Creators().clear(); }

bool CMainDisplay::Create(ui::Window* parent, int32_t id) {
    SetFrame(frame_);
    if (!CTaskPanelControlContainer::Create(parent, id)) {
        return false;
    }
    // Created last because the task panel is a child of the display's window.
    return task_panel_.Create(this, CMainTaskPanel::kId);
}

bool CMainDisplay::ShowPanel(int32_t command, int32_t) {
    if (frame_ == nullptr || !frame_->IsLoggedIn()) {
        return false;
    }
    std::unique_ptr<CTaskPanelContent> panel;
    // For the command already showing no second panel is built. OpenPanel then gets null, as it
    // also does for a command without a creator, and has to tell the two apart by the command.
    if (command != GetCurrentCommand()) {
        auto found = Creators().find(command);
        if (found != Creators().end() && found->second) {
            panel = found->second(frame_);
        }
    }
    return OpenPanel(command, std::move(panel));
}

bool CMainDisplay::ResetToDefaultPanel() {
    // ShowPanel builds nothing for the current command, so the display is reset before the default
    // one is asked for.
    Reset();
    return ShowDefaultPanel();
}

bool CMainDisplay::EnableTaskItem(int32_t group_string_id, int32_t command, bool enabled) {
    return task_panel_.SetItemEnabled(GroupKey(group_string_id), command, enabled);
}
