/*
 * Fills the navigation task panel from a constant table and switches the work panel beside it by
 * command number. A click on an item ends in ShowPanel, which looks the command up in a creator
 * map shared by the whole program and hands the new panel to the base's OpenPanel. A creator must
 * therefore be registered before its command is chosen. The display holds the task panel as a
 * member and each points to the other, so the constructor links them and the destructor undoes the
 * base's link.
 */
#include "client/shell/main_display.h"

#include <map>

#include "client/resources/main_frame_resource_ids.h"
#include "client/shell/main_frame.h"
#include "desktop/ui/task_panel_control_base.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"

namespace {

// The task panel as data: groups by title string, each with its items
// (command and image) or its sub-groups, which hold the chart items.
struct TaskItem {
    int32_t command;
    int32_t image;
};
struct TaskSubGroup {
    int32_t title;
    // Slots left out of the table are zero-filled, and BuildGroups skips them by command 0 or
    // title 0, so no real entry may use 0.
    TaskItem items[8];
};
struct TaskGroup {
    int32_t title;
    TaskItem items[2];
    // The charts group fills all five places and its first sub-group all eight items; one more of
    // either needs a larger array here.
    TaskSubGroup sub_groups[5];
};

constexpr int32_t kChartImage = 8;

// The order here is the order on screen. The image given for Messages is only its first one, since
// SetItemImage can change it later.
const TaskGroup kTaskGroups[] = {
    {kStringGroupSummary, {{kCommandDashboardSummary, 0}}, {}},
    {kStringGroupWorkItems, {{kCommandCreateAndViewItems, 1}, {kCommandProductRoadmap, 7}}, {}},
    {kStringGroupMessages,
     {{kCommandMessages, kImageNoUnreadMessages}, {kCommandCollaborate, 6}},
     {}},
    {kStringGroupSprints, {{kCommandManageSprints, 10}, {kCommandViewSprint, 9}}, {}},
    {kStringGroupProductDefinitions, {{kCommandProductDefinitions, 4}}, {}},
    {kStringGroupCharts,
     {},
     {
         {kStringGroupItemCountCharts,
          {{24016, kChartImage},
           {24013, kChartImage},
           {24019, kChartImage},
           {24004, kChartImage},
           {24014, kChartImage},
           {24015, kChartImage},
           {24012, kChartImage},
           {24017, kChartImage}}},
         {kStringGroupComparisonCharts, {{24006, kChartImage}, {24005, kChartImage}, {24007, kChartImage}}},
         {kStringGroupRoadmapCharts, {{24020, kChartImage}, {24021, kChartImage}}},
         {kStringGroupSprintCharts, {{24022, kChartImage}, {24024, kChartImage}, {24023, kChartImage}}},
         {kStringGroupActivityCharts,
          {{24011, kChartImage}, {24010, kChartImage}, {24009, kChartImage}, {24008, kChartImage}}},
     }},
};

constexpr int32_t kItemImageSize = 20;
constexpr int32_t kGlyphSize = 9;

// The map is built on the first call, so code in other files can register creators during program
// start, whatever order their static objects are initialised in.
std::map<int32_t, CClientPanelCreator>& Creators() {
    static std::map<int32_t, CClientPanelCreator> creators;
    return creators;
}

}  // namespace

// ---- Task panel ----

bool CMainTaskPanel::Create(ui::Window* parent, int32_t id) {
    SetItemImages(LoadImageStrip(kBitmapTaskPanelItems, kItemImageSize));
    SetGroupGlyphs(LoadImageStrip(kBitmapTaskPanelGlyphs, kGlyphSize));
    return CTaskPanelBase::Create(parent, id);
}

bool CMainTaskPanel::BuildGroups() {
    bool added = false;
    for (const TaskGroup& entry : kTaskGroups) {
        CTaskPanelGroup* group = AddGroupByStringId(entry.title);
        if (group == nullptr) {
            continue;
        }
        // One top-level group is enough for true; a sub-group that could not be added is skipped
        // and does not change the result.
        added = true;
        for (const TaskItem& item : entry.items) {
            if (item.command != 0) {
                AddItem(group, item.command, item.image);
            }
        }
        for (const TaskSubGroup& sub_entry : entry.sub_groups) {
            if (sub_entry.title == 0) {
                continue;
            }
            CTaskPanelGroup* sub = group->AddSubGroupByStringId(sub_entry.title);
            if (sub == nullptr) {
                continue;
            }
            for (const TaskItem& item : sub_entry.items) {
                if (item.command != 0) {
                    AddItem(sub, item.command, item.image);
                }
            }
            sub->SetExpanded(false, true);
        }
    }
    return added;
}

bool CMainTaskPanel::OnItemCommand(int32_t command) {
    return display_ != nullptr && display_->ShowPanel(command, 0);
}

bool CMainTaskPanel::FitToDisplayArea() {
    // Create makes the container before the task panel, so a size message in between finds no task
    // panel window to move.
    if (display_ == nullptr || !IsWindow() || !display_->IsWindow()) {
        return false;
    }
    MoveWindow(display_->GetTaskPanelRect(), true);
    Recalc();
    return true;
}

void CMainTaskPanel::ShowContextMenu() {
    if (frame_ == nullptr || !IsWindow()) {
        return;
    }
    ui::Menu menu;
    if (!menu.LoadMenu(kMenuPopups)) {
        return;
    }
    ui::Menu popup = menu.GetSubMenu(kTaskPanelPopupPosition);
    const ui::Point at = ui::GetCursorPos();
    const int32_t command = frame_->TrackPopupMenu(popup, at.x, at.y, this);
    if (command != 0) {
        // Posted, not called directly, so the command runs through OnCommand after this method has
        // returned and the menu is gone.
        ui::PostMessage(this, ui::WM_COMMAND, static_cast<uint64_t>(command), 0);
    }
}

bool CMainTaskPanel::OnCommand(int32_t id, int32_t code) {
    switch (id) {
        case kCommandExpandAll:
            ExpandAll();
            return true;
        case kCommandCollapseAll:
            CollapseAll();
            return true;
        default:
            return CTaskPanelBase::OnCommand(id, code);
    }
}

bool CMainTaskPanel::SetItemImage(int32_t command, int32_t image) {
    CTaskPanelItem* item = FindItem(command);
    if (item == nullptr) {
        return false;
    }
    if (item->image != image) {
        item->image = image;
        Redraw();
    }
    // True means the item exists, even when it already had this image and nothing was redrawn.
    return true;
}

int32_t CMainTaskPanel::GetItemImage(int32_t command) const {
    const CTaskPanelItem* item = FindItem(command);
    // Image 0 is a real image, used by the dashboard item, so a missing item has to answer -1.
    return item != nullptr ? item->image : -1;
}

// ---- Display ----

CMainDisplay::CMainDisplay(CMainFrame* frame) : frame_(frame) {
    // The frame creates this display as one of its own members while it is still being
    // constructed, so its pointer may be stored here but not used.
    SetTaskPanel(&task_panel_);
    task_panel_.SetContainer(this);
    task_panel_.SetMainDisplay(this);
    task_panel_.SetMainFrame(frame);
}

CMainDisplay::~CMainDisplay() {
    // The panel closes while the task panel, a member, still exists.
    Reset();
    // Members are destroyed before the base class, so without this the base's destructor would
    // hold a pointer to a dead task panel.
    SetTaskPanel(nullptr);
}

void CMainDisplay::RegisterPanelCreator(int32_t command, CClientPanelCreator creator) {
    if (creator) {
        Creators()[command] = std::move(creator);
    } else {
        Creators().erase(command);
    }
}

void CMainDisplay::RemovePanelCreators() { Creators().clear(); }

bool CMainDisplay::HasPanelCreator(int32_t command) { return Creators().count(command) != 0; }

bool CMainDisplay::Create(ui::Window* parent, int32_t id) {
    SetFrame(frame_);
    if (!CTaskPanelControlContainer::Create(parent, id)) {
        return false;
    }
    return task_panel_.Create(this, kTaskPanelId);
}

bool CMainDisplay::ShowPanel(int32_t command, int32_t flag) {
    if (frame_ == nullptr || !frame_->IsLoggedIn()) {
        return false;
    }
    // The panel is made only for a switch that may happen; OpenPanel asks
    // the shown panel whether it may close before anything changes.
    std::unique_ptr<CTaskPanelContent> panel;
    // The pointer stays null for the command already shown, for one without a creator and when the
    // creator returns null; OpenPanel gets it in each case.
    if (command != GetCurrentCommand()) {
        const auto found = Creators().find(command);
        if (found != Creators().end()) {
            panel = found->second(frame_, command, flag);
        }
    }
    return OpenPanel(command, std::move(panel));
}

bool CMainDisplay::ShowDefaultPanel() { return ShowPanel(kCommandDashboardSummary, 1); }

bool CMainDisplay::ShowItemsPanel() { return ShowPanel(kCommandCreateAndViewItems, 0); }

bool CMainDisplay::ShowConversation(int64_t document_id) {
    ShowPanel(kCommandCollaborate, 0);
    // ShowPanel also returns false when the conversations panel is already shown, so the current
    // command is checked instead of that result.
    if (GetCurrentCommand() != kCommandCollaborate) {
        return false;
    }
    auto* panel = dynamic_cast<CTaskPanelControlBase*>(GetCurrentPanel());
    if (panel == nullptr) {
        return false;
    }
    // The 64-bit id travels as two 32-bit halves, low half first: 4294967303 is passed as 7 and 1.
    const auto id = static_cast<uint64_t>(document_id);
    return panel->ShowObjectById(static_cast<int32_t>(id & 0xFFFFFFFFu), static_cast<int32_t>(id >> 32));
}

void CMainDisplay::OnSize(int32_t type, int32_t cx, int32_t cy) {
    CTaskPanelControlContainer::OnSize(type, cx, cy);
    task_panel_.FitToDisplayArea();
    if (CTaskPanelContent* panel = GetCurrentPanel()) {
        panel->FitToParent();
    }
}
