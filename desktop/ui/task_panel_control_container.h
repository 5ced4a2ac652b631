#pragma once

#include <cstdint>
#include <memory>

#include "desktop/ui/task_panel_container_seams.h"
#include "platform/ui/colour.h"
#include "platform/ui/window.h"

// The window over the main frame's client area: the navigation task panel
// in a strip on its left and exactly one content panel right of it.
// Choosing a task-panel item replaces the content panel with that item's.
// Subclasses map commands to panels in ShowPanel, through OpenPanel.
class CTaskPanelControlContainer : public ui::Window, public CTaskPanelHost {
public:
    static constexpr ui::COLORREF kBackgroundColour = ui::RGB(238, 238, 244);
    static constexpr int32_t kDefaultTaskPanelWidth = 255;
    static constexpr int32_t kContentPanelId = 265;

    CTaskPanelControlContainer();
    ~CTaskPanelControlContainer() override;

    void SetFrame(CTaskPanelContainerFrame* frame) { frame_ = frame; }
    CTaskPanelContainerFrame* GetFrame() const { return frame_; }
    void SetTaskPanel(CTaskPanelNavigation* panel) { taskPanel_ = panel; }
    CTaskPanelNavigation* GetTaskPanel() const { return taskPanel_; }

    virtual bool Create(ui::Window* parent, int32_t id);
    virtual bool Relayout();
    bool IsActive() const { return active_; }
    virtual void SetActive(bool active);
    virtual ui::Rect GetTaskPanelRect() const;
    ui::Rect GetPanelAreaRect() const override;
    virtual bool Redraw();
    virtual bool RelayoutIfHeightChanged();
    virtual bool CanClose();
    virtual bool ShowPanel(int32_t, int32_t) { return false; }
    virtual bool ShowDefaultPanel() { return false; }
    virtual bool Close();
    virtual bool Reset();
    virtual bool PaintEmptyArea(ui::DC& dc);
    virtual bool SetTaskPanelItemEnabled(int32_t groupKey, int32_t command, bool enabled);
    virtual bool QueryCurrentPanel();
    virtual bool ClosePanel();
    // Gives the shown panel the keyboard, which passes it on to its list;
    // false when no panel shows.
    bool FocusPanel();
    // Shows the default panel with the keyboard in it, as after log-in;
    // false when it could not be shown.
    bool ShowDefaultPanelWithKeyboard();

    CTaskPanelContent* GetCurrentPanel() const { return current_.get(); }
    int32_t GetCurrentCommand() const { return currentCommand_; }
    int32_t GetTaskPanelWidth() const { return taskPanelWidth_; }
    void SetTaskPanelWidth(int32_t width) { taskPanelWidth_ = width; }
    ui::COLORREF GetBackgroundColour() const override { return kBackgroundColour; }

    void OnClose() override;
    void OnPaint(ui::DC& dc) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;

protected:
    // The steps of ShowPanel around the panel a subclass made for the
    // command: refused without frame, for the command already shown, or
    // while the current panel may not close.
    bool OpenPanel(int32_t command, std::unique_ptr<CTaskPanelContent> panel);

private:
    CTaskPanelContainerFrame* frame_ = nullptr;
    bool active_ = true;
    CTaskPanelNavigation* taskPanel_ = nullptr;
    std::unique_ptr<CTaskPanelContent> current_;
    int32_t currentCommand_ = 0;
    int32_t taskPanelWidth_ = kDefaultTaskPanelWidth;
};
