#pragma once

#include <cstdint>

#include "desktop/ui/non_resizable_dialog.h"

class CMainFrame;

// The base of the administrator's fixed-size dialogs: while it is open it
// is on the frame's list of open dialogs, so that a lost connection closes
// it (as Cancel).
class CAdminNonResizableDialog : public CNonResizableDialog {
public:
    CAdminNonResizableDialog(int32_t template_id, CMainFrame* frame, ui::Window* owner = nullptr);
    ~CAdminNonResizableDialog() override;

    CMainFrame* GetMainFrame() const { return main_frame_; }

    bool OnInitDialog() override;
    void OnDestroy() override;

protected:
    // The folder chooser for a data folder, starting at the edit field's
    // text: a folder inside the program's installation is refused with a
    // message saying so; a chosen folder that exists goes into the field.
    // permitted, when given, is the folder the server confines this one
    // to: the chooser starts there unless the field names a folder inside
    // it, and a folder chosen outside it is refused with a message naming
    // it (FolderNotPermittedText).
    void BrowseForDataFolder(int32_t edit_id, int32_t title_string_id,
                             const CBrixString& permitted = CBrixString());

private:
    void Unregister();

    CMainFrame* main_frame_;
    bool registered_ = false;
};
