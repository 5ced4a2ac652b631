#pragma once

#include <cstdint>

#include "desktop/ui/resizable_dialog.h"
#include "platform/ui/image_list.h"
#include "platform/ui/tool_bar.h"

class CMainFrame;

// The base of the administrator's resizable dialogs: on the frame's list of
// open dialogs while open (a lost connection closes it), the program's icon
// (5000) in the title bar, an optional tool
// bar of command buttons above its content, and, when it goes, the focus
// back to its owner.
class CAdminResizableDialog : public CResizableDialog {
public:
    static constexpr int32_t kToolBarId = 5999;

    CAdminResizableDialog(int32_t template_id, CMainFrame* frame, ui::Window* owner = nullptr);
    ~CAdminResizableDialog() override;

    CMainFrame* GetMainFrame() const { return main_frame_; }

    // A tool bar titled by the caption string, with the buttons of the tool
    // bar resource and images cut from the three bitmaps; false when it
    // could not be made.
    bool AddToolbar(int32_t caption_id, int32_t toolbar_id, int32_t normal_bitmap,
                    int32_t disabled_bitmap, int32_t hot_bitmap, DockSide side,
                    int32_t image_size);
    // The button shows its caption beside its image: the part of the
    // command's text before "\n", as in the panels' bars (the part after is
    // its tooltip).
    bool SetToolbarButtonText(int32_t command_id);
    ui::ToolBar& GetToolBarControl() { return tool_bar_; }

    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;

private:
    void LeaveOwner();
    // The tool bar along the whole of its side of a client area of cx × cy.
    void FitToolBar(int32_t cx, int32_t cy);

    CMainFrame* main_frame_;
    ui::ToolBar tool_bar_;
    ui::ImageList normal_images_;
    ui::ImageList disabled_images_;
    ui::ImageList hot_images_;
    bool registered_ = false;
};
