#pragma once

#include <cstdint>
#include <set>

#include "admin/catalogue/record_map.h"
#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "admin/shell/ui/main_frame.h"
#include "admin_protocol/catalogue_records.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"
#include "platform/ui/colour.h"
#include "platform/ui/edit.h"
#include "platform/ui/window.h"

// The text of a choice: the chosen record's name in black, or a
// placeholder in red while nothing is chosen.
class CChoiceText : public ui::Window {
public:
    void SetChoice(const CBrixString& text, bool chosen);
    bool IsChosen() const { return chosen_; }
    ui::COLORREF GetTextColour() const;
    void OnPaint(ui::DC& dc) override;

private:
    CBrixString text_;
    bool chosen_ = false;
};

// What the add-schema and add-item-type dialogs share: an item type and a
// workflow, each chosen through its picker ("..."), their names from the
// server's lists fetched when the dialog opens.
class CSchemaEntryDialog : public CAdminNonResizableDialog {
public:
    CSchemaEntryDialog(int32_t template_id, CMainFrame* frame, ui::Window* owner);

    int64_t GetItemTypeId() const { return item_type_id_; }
    int64_t GetWorkflowId() const { return workflow_id_; }
    CChoiceText& GetItemTypeText() { return item_type_text_; }
    CChoiceText& GetWorkflowText() { return workflow_text_; }
    // Sets a choice as its picker would.
    void ChooseItemType(int64_t id);
    void ChooseWorkflow(int64_t id);

    bool OnInitDialog() override;
    bool OnCommand(int32_t id, int32_t code) override;

protected:
    // Item types the picker leaves out.
    virtual std::set<int64_t> GetHeldItemTypes() { return {}; }
    virtual void UpdateOK() = 0;
    // The chosen item type's name; empty when unknown.
    CBrixString GetItemTypeName();
    // Sends the entry (119); the result, 0 added, and the new entry's id.
    virtual int32_t SendEntry(int64_t schema_id, int64_t* entry_id);
    // Shows the failure of an entry: 1 "already in the schema", other
    // values the error.
    void ShowEntryFailure(int32_t result, const CBrixString& schema_name);

private:
    void ShowChoices();

    CChoiceText item_type_text_;
    CChoiceText workflow_text_;
    CRecordMap<CKorvaneDataItemType> item_types_;
    CRecordMap<CKorvaneDataWorkflowDefinition> workflows_;
    int64_t item_type_id_ = -1;
    int64_t workflow_id_ = -1;
};

// "Add Workflow Schema": a name, a description and the schema's first item
// type with its workflow. OK (enabled with all three) adds the schema and
// then its entry; a schema the entry could not join is deleted again, so
// that no schema is left without entries.
class CAddWorkflowSchemaDialog : public CSchemaEntryDialog {
public:
    explicit CAddWorkflowSchemaDialog(CMainFrame* frame, ui::Window* owner = nullptr);

    int64_t GetNewId() const { return new_id_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

protected:
    void UpdateOK() override;

private:
    ui::Edit name_edit_;
    ui::Edit description_edit_;
    ui::Button ok_;
    bool initialised_ = false;
    int64_t new_id_ = -1;
};

// "Add Item Type to Schema": another item type (one the schema does not
// hold yet) with its workflow; on OK the schema record takes the new entry.
class CAddItemTypeToSchemaDialog : public CSchemaEntryDialog {
public:
    CAddItemTypeToSchemaDialog(CMainFrame* frame, CKorvaneDataWorkflowSchemaDefinition* schema,
                               ui::Window* owner = nullptr);

    int64_t GetNewEntryId() const { return entry_id_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;

protected:
    std::set<int64_t> GetHeldItemTypes() override;
    void UpdateOK() override;

private:
    CKorvaneDataWorkflowSchemaDefinition* schema_;
    ui::Edit schema_name_;
    ui::Button ok_;
    int64_t entry_id_ = -1;
};
