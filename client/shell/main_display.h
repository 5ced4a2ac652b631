#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/ui/task_panel.h"
#include "desktop/ui/task_panel_control_container.h"

class CMainDisplay;
class CMainFrame;

// The navigation task panel of the main display: the client's groups of
// panel commands, each item a command with an image of bitmap 21020. A
// click on an item shows that command's panel; its context menu expands or
// collapses every group.
class CMainTaskPanel : public CTaskPanelBase {
public:
    CMainTaskPanel() = default;

    void SetMainDisplay(CMainDisplay* display) { display_ = display; }
    CMainDisplay* GetMainDisplay() const { return display_; }
    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }
    CMainFrame* GetMainFrame() const { return frame_; }

    // Loads the item images and the group glyphs, then the base's creation
    // (which builds the groups).
    bool Create(ui::Window* parent, int32_t id) override;
    // The groups, sub-groups and items in their order; the chart
    // sub-groups start collapsed. True when a group was added.
    bool BuildGroups() override;
    bool OnItemCommand(int32_t command) override;
    bool FitToDisplayArea() override;
    // The popup "TaskPanelPopup" at the cursor; the chosen command comes
    // back to this panel as WM_COMMAND.
    void ShowContextMenu() override;
    bool OnCommand(int32_t id, int32_t code) override;

    // Changes the image of the command's item and redraws; false when the
    // panel has no such item.
    bool SetItemImage(int32_t command, int32_t image);
    // The image of the command's item; -1 when there is none.
    int32_t GetItemImage(int32_t command) const;

private:
    CMainDisplay* display_ = nullptr;
    CMainFrame* frame_ = nullptr;
};

// Makes the work panel of a command, for the frame; flag is ShowPanel's
// (the dashboard's "shown as default"). Null when it cannot.
using CClientPanelCreator =
    std::function<std::unique_ptr<CTaskPanelContent>(CMainFrame* frame, int32_t command, int32_t flag)>;

// The logged-in client area: the task panel on the left and the work panel
// of the chosen command beside it. Work panels come from creators
// registered by command (each panel's own code registers its commands at
// program start); a command without a creator shows nothing and its
// ShowPanel fails as "could not be created".
class CMainDisplay : public CTaskPanelControlContainer {
public:
    explicit CMainDisplay(CMainFrame* frame);
    ~CMainDisplay() override;

    // A later registration for a command replaces the earlier one; an
    // empty creator removes it.
    static void RegisterPanelCreator(int32_t command, CClientPanelCreator creator);
    static void RemovePanelCreators();
    static bool HasPanelCreator(int32_t command);

    // The container window, then the task panel inside it.
    bool Create(ui::Window* parent, int32_t id) override;
    // Refused (false) while not logged in, for the panel already shown, or
    // when the shown panel refuses to close; false also when the command's
    // panel could not be made (the command stays the current one).
    bool ShowPanel(int32_t command, int32_t flag) override;
    // The dashboard, flagged as shown by default.
    bool ShowDefaultPanel() override;
    bool ShowItemsPanel();
    // The conversations panel, asked to open the document; true when it did.
    bool ShowConversation(int64_t document_id);
    // Lays out the task panel and the work panel in the new size.
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

    CMainTaskPanel& GetMainTaskPanel() { return task_panel_; }

private:
    CMainFrame* frame_;
    CMainTaskPanel task_panel_;
};
