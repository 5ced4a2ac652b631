#pragma once

#include <QImage>
#include <memory>
#include <vector>

#include "platform/ui/ribbon.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/window.h"

namespace ui {

// Control ids of the frame's own bars.
constexpr int32_t AFX_IDW_STATUS_BAR = 0xE801;
constexpr int32_t AFX_IDW_RIBBON_BAR = 0xE806;
constexpr int32_t AFX_IDW_TOOLBAR = 0xE800;

// A program's main window: a ribbon and tool bars at the top, a status bar
// at the foot and a view in the rest. Commands from the bars come to the
// frame's OnCommand, which by default hands them to the view; the bars'
// command states are asked of OnUpdateCommand (frame, then view) in the
// layer's idle update (CommandBar). Destroying the frame's window ends the
// program's main event loop.
class MainFrame : public Window {
public:
    MainFrame();
    ~MainFrame() override;

    // A top-level window with the title at rect (screen coordinates).
    bool CreateFrame(const CBrixString& title, const Rect& rect, uint32_t style = WS_VISIBLE);

    // The bars belong to the frame; null on failure.
    Ribbon* CreateRibbon();
    StatusBar* CreateStatusBar(const int32_t* pane_ids, int32_t count);
    // Lays out a status bar the caller made as a child of the frame and
    // keeps owning, in place of one of the frame's own; null gives it up.
    void SetStatusBar(StatusBar* bar);
    ToolBar* AddToolBar(int32_t resource_id, const CBrixString& title);
    Ribbon* GetRibbon() const { return ribbon_.get(); }
    StatusBar* GetStatusBar() const;
    ToolBar* GetToolBar(int32_t index) const;
    bool ShowStatusBar(bool show);
    bool IsStatusBarVisible() const;
    // True while the frame is minimised.
    bool IsMinimized() const;

    // The view (the caller's) fills the area between the bars.
    void SetView(Window* view);
    Window* GetView() const;
    // The view's area in the frame's client coordinates.
    Rect GetViewRect() const;
    void RecalcLayout();
    // Asks OnUpdateCommand for every command of the shown bars now.
    void UpdateCommands();

    void OnDestroy() override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(CommandState& state) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

private:
    std::unique_ptr<Ribbon> ribbon_;
    std::unique_ptr<StatusBar> status_bar_;
    // A status bar of the caller's, laid out when the frame has none of its own.
    WindowHandle adopted_status_bar_;
    std::vector<std::unique_ptr<ToolBar>> tool_bars_;
    WindowHandle view_;
};

}  // namespace ui
