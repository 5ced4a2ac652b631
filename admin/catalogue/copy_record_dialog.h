#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "admin/shell/ui/main_frame.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// What a copy dialog of one record kind shows and says.
struct CopyRecordDialogDefinition {
    int32_t template_id;
    int32_t source_control;  // read-only: the source's name
    int32_t name_control;    // the copy's name
    int32_t copying_status;
    int32_t exists_message;  // filled with the new name
    int32_t error_message;   // filled with the source's name
    int32_t help_topic;
};

const CopyRecordDialogDefinition& GetCopyWorkflowDefinition();
const CopyRecordDialogDefinition& GetCopyWorkflowSchemaDefinition();

// Copies a record under a new name: OK is enabled while the trimmed new
// name is not empty; the dialog sends the copy itself and closes only when
// the server made it, keeping the copy's id.
class CCopyRecordDialog : public CAdminNonResizableDialog {
public:
    CCopyRecordDialog(const CopyRecordDialogDefinition& definition, CMainFrame* frame,
                      int64_t source_id, const CBrixString& source_name,
                      ui::Window* owner = nullptr);

    // The copy's id and name after OK; -1 otherwise.
    int64_t GetNewId() const { return new_id_; }
    const CBrixString& GetName() const { return name_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

protected:
    // 0 copied (with *id), 1 the name exists, other failure.
    virtual int32_t SendCopy(int64_t source_id, const CBrixString& name, int64_t* id) = 0;

private:
    void ApplyFieldRules();

    const CopyRecordDialogDefinition& definition_;
    int64_t source_id_;
    CBrixString source_name_;
    bool initialised_ = false;
    ui::Edit source_edit_;
    ui::Edit name_edit_;
    ui::Button ok_;
    CBrixString name_;
    int64_t new_id_ = -1;
};

// The copy dialog of a record kind whose traits can Copy.
template <class Traits>
class CCopyDialog : public CCopyRecordDialog {
public:
    CCopyDialog(const CopyRecordDialogDefinition& definition, CMainFrame* frame,
                const typename Traits::Record& source, ui::Window* owner = nullptr)
        : CCopyRecordDialog(definition, frame, source.ID, source.Name, owner) {}

protected:
    int32_t SendCopy(int64_t source_id, const CBrixString& name, int64_t* id) override {
        CMainFrame* frame = GetMainFrame();
        return frame != nullptr ? Traits::Copy(frame->GetAdminInterface(), source_id, name, id)
                                : -1;
    }
};
