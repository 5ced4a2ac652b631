#pragma once

#include <cstdint>

#include "admin/catalogue/name_description_dialog.h"
#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "admin_protocol/admin_records.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// "Add Group" and "Edit Group": a security group's name and description,
// sent by the dialog itself.
class CAddGroupDialog : public CNameDescriptionDialog {
public:
    // Add mode without a group; edit mode for the group, which takes the new
    // texts when the server stored them.
    CAddGroupDialog(CMainFrame* frame, CAdminDataGroup* edited, ui::Window* owner = nullptr);

protected:
    void GetInitialTexts(CBrixString* name, CBrixString* description) override;
    int32_t SendAdd(const CBrixString& name, const CBrixString& description, int64_t* id) override;
    bool HasEditedRecord() const override { return edited_ != nullptr; }
    EStoredRecord ReadStoredTexts(CBrixString* name, CBrixString* description) override;
    bool SendUpdate(const CBrixString& name, const CBrixString& description) override;

private:
    CAdminDataGroup* edited_;
};

// "Copy Group": a new group under a new name with the source group's
// policy. OK is enabled while the new name is not empty; the name is sent
// as typed.
class CCopyGroupDialog : public CAdminNonResizableDialog {
public:
    CCopyGroupDialog(CMainFrame* frame, const CAdminDataGroup& source, ui::Window* owner = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

private:
    int64_t source_id_;
    CBrixString source_name_;
    ui::Edit source_edit_;
    ui::Edit name_edit_;
    ui::Button ok_;
};
