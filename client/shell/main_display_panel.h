#pragma once

#include <cstdint>

#include "desktop/ui/client_task_panel_control_base.h"
#include "desktop/ui/task_panel_container_seams.h"

class CMainDisplay;
class CMainFrame;

// The base of the work panels the main display shows. A panel's creator
// (registered with CMainDisplay::RegisterPanelCreator) makes it and gives it
// the frame; the display then creates its window in the panel area (id
// 265). The panel reaches the server and the options through the frame,
// answers F1 as WM_COMMAND 9 (its Help button), and may refuse to close
// while it holds unsaved changes.
class CMainDisplayPanel : public CClientTaskPanelControlBase, public CTaskPanelContent {
public:
    CMainDisplayPanel() = default;
    ~CMainDisplayPanel() override;

    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }
    CMainFrame* GetMainFrame() const { return frame_; }
    // The display that shows the panel; null before its window exists.
    CMainDisplay* GetMainDisplay() const { return display_; }

    // What the display asks of its panel.
    bool CreateContent(ui::Window* container, int32_t id) override;
    bool CanClose() override { return true; }
    void OnPanelKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override {
        CClientTaskPanelControlBase::OnPanelKeyDown(key, repeat, flags);
    }
    bool QueryPanel() override { return false; }
    bool FitToParent() override { return CClientTaskPanelControlBase::FitToParent(); }
    bool Redraw() override { return CClientTaskPanelControlBase::Redraw(); }
    // Stores the panel's settings (SaveSettings), then destroys its window.
    void ClosePanel() override;
    // Hook: what the panel keeps in the options when it closes.
    virtual void SaveSettings() {}
    // What View's Refresh does in the panel, and whether it can now: by
    // default nothing, and Refresh is grey.
    virtual bool CanRefresh() { return false; }
    virtual void Refresh() {}

private:
    CMainFrame* frame_ = nullptr;
    CMainDisplay* display_ = nullptr;
};
