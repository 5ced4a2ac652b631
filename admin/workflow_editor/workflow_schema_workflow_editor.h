#pragma once

#include <cstdint>

#include "admin/shell/ui/admin_native_display_control.h"
#include "admin/workflow_editor/workflow_edit_control.h"
#include "admin/workflow_editor/workflow_editor_base.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/font.h"

class CWorkflowSchemaWorkflowEditor;

// The drawing surface of a schema tab: read-only, steps marked where the
// schema has notification rules for them; a double-clicked step opens its
// rules.
class CWorkflowSchemaWorkflowEditControl : public CWorkflowEditControl {
public:
    explicit CWorkflowSchemaWorkflowEditControl(CWorkflowSchemaWorkflowEditor* editor);

    void EditRequest(CWorkflowEditEntityBase* entity) override;
    int64_t GetSchemaId() const override;
    int64_t GetItemTypeId() const override;

private:
    CWorkflowSchemaWorkflowEditor* editor_;
};

// One tab of the schema display: an item type's workflow under a title
// line "Workflow: <name>", shown read-only.
class CWorkflowSchemaWorkflowEditor : public CAdminNativeDisplayControl, public CWorkflowEditorBase {
public:
    // The title band above the drawing.
    static constexpr int32_t kTitleBand = 42;
    static constexpr ui::COLORREF kTitleLineColour = ui::RGB(169, 177, 184);

    CWorkflowSchemaWorkflowEditor();
    ~CWorkflowSchemaWorkflowEditor() override;

    bool Create(ui::Window* parent, int32_t id) override;
    void SetSchema(CKorvaneDataWorkflowSchemaDefinition* schema, int64_t item_type_id) {
        schema_ = schema;
        item_type_id_ = item_type_id;
    }
    CKorvaneDataWorkflowSchemaDefinition* GetSchema() const { return schema_; }
    int64_t GetItemTypeId() const { return item_type_id_; }
    CKorvaneDataWorkflowSchemaWorkflowDefinition* GetEntry() const { return entry_; }
    bool HasWorkflow() const { return workflow_id_ != -1; }
    const CBrixString& GetWorkflowName() const { return workflow_name_; }

    // Loads the entry's workflow while the drawing is empty (a drawn one is
    // kept); true when it is drawn.
    bool OpenEntryWorkflow(CKorvaneDataWorkflowSchemaWorkflowDefinition* entry,
                           const CBrixString& workflow_name);
    // The notification rules of the selected step (a transition: nothing);
    // its marker is asked again afterwards.
    bool ManageNotifications();

    CWorkflowSchemaWorkflowEditControl& GetSurface() { return surface_; }
    void LayoutChildren();

    void RefreshView() override;
    void OnPaint(ui::DC& dc) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnHScroll(int32_t code, int32_t position, ui::Window* bar) override;
    void OnVScroll(int32_t code, int32_t position, ui::Window* bar) override;
    bool LayoutInParent() override { return false; }

private:
    CWorkflowSchemaWorkflowEditControl surface_;
    CBrixString workflow_name_;
    ui::Font title_font_;
    CKorvaneDataWorkflowSchemaDefinition* schema_ = nullptr;
    CKorvaneDataWorkflowSchemaWorkflowDefinition* entry_ = nullptr;
    int64_t item_type_id_ = -1;
};
