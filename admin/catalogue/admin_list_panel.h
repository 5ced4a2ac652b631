#pragma once

#include <cstdint>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/admin_list_table.h"
#include "admin/shell/ui/admin_task_panel_control_base.h"

// The panel of an administrator list in the main display: its command bar
// above the list, the popup menu (its sub-menu of menu 5015), Help, and the
// list's notifications turned into the panel's commands. The panel's row
// in the list table names all of these; a subclass gives the list, the
// commands and their enabling rules.
//
// Creation: the window, the command bar, the list, then the records
// (LoadRecords) and the layout. Without a frame every command, refresh and
// popup does nothing.
class CAdminListPanel : public CAdminTaskPanelControlBase, public CAdminListOwner {
public:
    CAdminListPanel(EAdminList list, CMainFrame* frame);
    ~CAdminListPanel() override;

    const AdminPanelDefinition& GetPanelDefinition() const { return panel_; }
    virtual CAdminListDisplay& GetListDisplay() = 0;
    // The keyboard given to the panel goes to its list.
    ui::Window* GetKeyboardControl() override { return &GetListDisplay(); }

    // The popup menu at a point of the panel's client area.
    void ShowContextMenu(ui::Point client_point);
    // The popup at the cursor.
    void ShowContextMenuAtCursor();
    // Moves the list over the panel's content rectangle.
    virtual void LayoutChildren();

    bool Create(ui::Window* parent, int32_t id) override;
    // Asks for a repaint rather than painting at once: the main display
    // asks for it while it paints itself.
    bool Redraw() override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    void OnClose() override;
    void ClosePanel() override;

    // The command bar follows the selection.
    void OnListSelectionChanged() override;
    void OnListDeleteKey() override;
    // Insert runs the panel's Add command while it is enabled.
    void OnListInsertKey() override;
    void OnListRowDoubleClicked() override;
    void OnListRowRightClicked() override;

protected:
    // Fills the list when the panel is created.
    virtual void LoadRecords() { GetListDisplay().RefreshList(); }
    // Runs a command of the panel; false when it is not one.
    virtual bool RunCommand(int32_t command) = 0;
    // Whether a command of the panel is enabled; false when it is not one.
    virtual bool GetCommandState(int32_t command, bool* enabled) = 0;
    // The commands the keys and the double-click run.
    virtual int32_t GetAddCommand() const = 0;
    virtual int32_t GetEditCommand() const = 0;
    virtual int32_t GetDeleteCommand() const = 0;
    // Drops the rows and the records.
    virtual void ReleaseRecords() {}

private:
    const AdminPanelDefinition& panel_;
};
