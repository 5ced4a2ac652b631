#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "desktop/ui/task_panel.h"
#include "desktop/ui/task_panel_control_container.h"

class CMainFrame;

// The task panel of the main display: the administrator's groups of
// commands, each item a command with an image of bitmap 1003.
class CMainTaskPanel : public CTaskPanelBase {
public:
    static constexpr int32_t kId = 250;

    explicit CMainTaskPanel(CMainFrame* frame) : frame_(frame) {}

    bool BuildGroups() override;
    // Loads the item images and the group glyphs, then the groups.
    bool Create(ui::Window* parent, int32_t id) override;
    bool OnItemCommand(int32_t command) override;
    bool FitToDisplayArea() override;

private:
    CMainFrame* frame_;
};

// Makes the panel of a command; null when it cannot.
using CAdminPanelCreator = std::function<std::unique_ptr<CTaskPanelContent>(CMainFrame* frame)>;

// The logged-in client area: the task panel on the left and the panel of
// the chosen command beside it. Panels come from creators registered by
// command; a command without one shows nothing.
class CMainDisplay : public CTaskPanelControlContainer {
public:
    static constexpr int32_t kDefaultCommand = 4049;

    explicit CMainDisplay(CMainFrame* frame);
    ~CMainDisplay() override;

    // A later registration for a command replaces the earlier one.
    static void RegisterPanelCreator(int32_t command, CAdminPanelCreator creator);
    static void RemovePanelCreators();

    bool Create(ui::Window* parent, int32_t id) override;
    bool ShowPanel(int32_t command, int32_t start_flag = 0) override;
    bool ShowDefaultPanel() override { return ShowPanel(kDefaultCommand); }
    bool ResetToDefaultPanel();
    bool EnableTaskItem(int32_t group_string_id, int32_t command, bool enabled);
    CMainTaskPanel& GetMainTaskPanel() { return task_panel_; }

private:
    CMainFrame* frame_;
    CMainTaskPanel task_panel_;
};
