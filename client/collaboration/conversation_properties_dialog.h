#pragma once

#include "desktop/ui/client_non_resizable_dialog.h"

class CMainFrame;
class CNavigationDisplay;
class CNavigationDisplayEntry;

// Group Properties / Topic Properties (23027), read only: title, creation
// time and creator, the product of the group or the nearest group above,
// privacy, the user's rights and, for a group, the entries below it. The
// caller loads a group's whole subtree first so that the count is complete.
class CConversationPropertiesDialog : public CClientNonResizableDialog {
public:
    CConversationPropertiesDialog(CMainFrame* frame, CNavigationDisplay* tree,
                                  CNavigationDisplayEntry* entry, ui::Window* owner = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowGroup();
    void ShowTopic();
    // Associated product and status from the group entry.
    void ShowGroupContext(const CNavigationDisplayEntry& group);
    CBrixString UserName(int64_t user_id) const;

    CMainFrame* frame_;
    CNavigationDisplay* tree_;
    CNavigationDisplayEntry* entry_;
};
