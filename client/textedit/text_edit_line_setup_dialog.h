#pragma once

#include <cstdint>

#include "desktop/ui/client_non_resizable_dialog.h"
#include "platform/ui/combo_box.h"

class CTextEditMainFrame;

// "Line Setup": the pen width of a horizontal line, 1 to 10 pixels. The
// caller sets the line's width before DoModal and reads it back after OK; a
// width outside the list opens with no entry chosen and stays as it was
// unless one is chosen.
class CTextEditLineSetupDialog : public CClientNonResizableDialog {
public:
    static constexpr int32_t kMinWidth = 1;
    static constexpr int32_t kMaxWidth = 10;

    explicit CTextEditLineSetupDialog(ui::Window* owner = nullptr);

    // The frame for help; the list is filled only with one.
    void SetMainFrame(CTextEditMainFrame* frame) { main_frame_ = frame; }
    ui::ComboBox& GetWidthList() { return width_list_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;

    int32_t width = 1;

private:
    CTextEditMainFrame* main_frame_ = nullptr;
    ui::ComboBox width_list_;
};
