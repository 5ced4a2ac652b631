#pragma once

#include <cstdint>

#include "desktop/ui/task_panel_container_seams.h"
#include "desktop/ui/task_panel_control_base.h"

class CAdministratorInterface;
class CAdministratorOptions;
class CMainFrame;

// The base of the panels the administrator's main display shows: a
// toolkit panel that knows the administrator's frame, and so its server
// connection and options. The display makes it through a creator and
// creates its window in the panel area.
class CAdminTaskPanelControlBase : public CTaskPanelControlBase, public CTaskPanelContent {
public:
    CAdminTaskPanelControlBase() = default;
    ~CAdminTaskPanelControlBase() override;

    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }
    CMainFrame* GetMainFrame() const { return frame_; }
    // The frame's options; null without a frame.
    CAdministratorOptions* GetAdminOptions();
    COptions* GetOptions() override;
    // The frame's connection; null without a frame.
    CAdministratorInterface* GetAdminInterface();
    // Lays the panel out again when the container's panel area has another
    // size than the window; false when nothing was done.
    virtual bool Relayout();

    // What the display asks of its panel.
    bool CreateContent(ui::Window* container, int32_t id) override;
    bool CanClose() override { return true; }
    void OnPanelKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override {
        CTaskPanelControlBase::OnPanelKeyDown(key, repeat, flags);
    }
    bool QueryPanel() override { return false; }
    bool FitToParent() override { return CTaskPanelControlBase::FitToParent(); }
    bool Redraw() override { return CTaskPanelControlBase::Redraw(); }
    // Saves the panel's settings (SaveSettings) and destroys its window.
    void ClosePanel() override;
    // Hook: what the panel keeps in the options when it closes.
    virtual void SaveSettings() {}

private:
    CMainFrame* frame_ = nullptr;
};
