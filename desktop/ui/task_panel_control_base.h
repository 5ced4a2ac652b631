#pragma once

#include <cstdint>

#include "desktop/ui/native_display_control.h"
#include "desktop/ui/task_panel_container_seams.h"

class CClientInterface;

// The base of every content panel right of the navigation task panel: a
// borderless self-drawn control that fills the container's panel area,
// takes its background colour from the container, and declares the hooks
// through which the container and the panel's children talk to it.
class CTaskPanelControlBase : public CNativeDisplayControl {
public:
    // A panel is a pane of its window (F6 reaches it).
    CTaskPanelControlBase() {
        SetBorder(false);
        SetPane(true);
    }

    void SetContainer(CTaskPanelHost* container) { container_ = container; }
    CTaskPanelHost* GetContainer() const { return container_; }

    bool FitToParent() override;
    // A panel's command bar is one stop in the Tab order, after the
    // panel's own controls: Tab from the last of them reaches it.
    bool CreateToolBar(int32_t title_id, int32_t tool_bar_id, int32_t normal_id, int32_t hot_id,
                       int32_t disabled_id, int32_t position, int32_t image_width) override;
    ui::COLORREF GetBackgroundColour() override;
    // Keeps the command bar the last of the panel's controls.
    bool AddChildControl(ui::Window* child) override;

    virtual bool CanClose() { return true; }
    virtual CClientInterface* GetClientInterface() { return nullptr; }
    virtual void OnPanelKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
        ui::Window::OnKeyDown(key, repeat, flags);
    }
    virtual bool UpdateToolBarState();
    // The control that takes the keyboard whenever the panel is given it
    // (its list); null keeps it on the panel. A click on the panel's tool
    // bar, and a dialog opened from there as it closes, give the keyboard
    // to the panel, where the list's keys (F5, the arrows) would not reach.
    virtual ui::Window* GetKeyboardControl() { return nullptr; }
    void OnSetFocus(ui::Window* old_focus) override;
    // Mouse events of charts inside the panel, points in screen coordinates.
    virtual void OnChildLButtonDown(uint32_t, int32_t, int32_t) {}
    virtual void OnChildLButtonUp(uint32_t, int32_t, int32_t) {}
    virtual void OnChildRButtonDown(uint32_t, int32_t, int32_t) {}
    virtual void OnChildLButtonDblClk(uint32_t, int32_t, int32_t) {}
    virtual void OnChildMouseMove(uint32_t, int32_t, int32_t) {}
    virtual bool QueryPanel() { return false; }
    virtual bool ShowObjectById(int32_t, int32_t) { return false; }
    virtual bool ShowObjectByIdFromModule(int32_t, int32_t) { return false; }

private:
    CTaskPanelHost* container_ = nullptr;
};
