#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_native_display_control.h"

// A pane with a tool bar of commands: the buttons get their captions from
// the string table, and each command is asked whether it may run before it
// runs (a button pressed while it was still shown enabled does nothing).
class CDiagramPaneControl : public CAdminNativeDisplayControl {
public:
    bool OnUpdateCommand(ui::CommandState& state) override;
    bool OnCommand(int32_t id, int32_t code) override;
    // The tool bar's commands as a menu at the screen point (Shift+F10 in
    // the drawing), each enabled as its button; the chosen one runs.
    void TrackCommandMenu(ui::Point screen);

protected:
    // The tool bar at the top with a caption on every button.
    bool CreateCommandToolBar(int32_t title_id, int32_t tool_bar_id, int32_t normal_id,
                              int32_t hot_id, int32_t disabled_id);
    // False for commands that are not the pane's.
    virtual bool IsCommandEnabled(int32_t command, bool* enabled) = 0;
    virtual void RunCommand(int32_t command) = 0;
    // The frame's help on the topic, then a repaint.
    void ShowHelp(int32_t topic);

private:
    int32_t tool_bar_id_ = 0;
};
