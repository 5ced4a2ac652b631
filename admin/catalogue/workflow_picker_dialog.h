#pragma once

#include <cstdint>
#include <set>
#include <type_traits>
#include <utility>

#include "admin/catalogue/catalogue_display.h"
#include "admin/catalogue/select_record_dialog.h"
#include "admin/catalogue/workflow_catalogue_traits.h"
#include "admin/shell/admin_interface.h"
#include "foundation/text/brix_string.h"

// What a workflow picker is: its dialog (template, list control, window
// place option, help topic) and its list (columns, stored layout).
struct WorkflowPickerDefinition {
    CSelectRecordDialog::Definition dialog;
    EAdminList list;
};

const WorkflowPickerDefinition& GetSelectStepPicker();
const WorkflowPickerDefinition& GetSelectTransitionPicker();
const WorkflowPickerDefinition& GetSelectWorkflowPicker();
const WorkflowPickerDefinition& GetSelectWorkflowSchemaPicker();

// The list of a picker: one row at a time, and the ids the caller leaves
// out never listed.
template <class Traits>
class CWorkflowPickerDisplay : public CCatalogueDisplay<Traits> {
public:
    explicit CWorkflowPickerDisplay(EAdminList list) : CCatalogueDisplay<Traits>(list) {
        this->SetMultipleSelection(false);
    }
    void SetExcludedIds(std::set<int64_t> ids) { excluded_ = std::move(ids); }
    // The schema picker lists the schemas a product may take.
    void SetProductId(int64_t id) { product_id_ = id; }

protected:
    bool ListRecords(CAdminInterface& server, CBrixList& list) override {
        if constexpr (std::is_same_v<Traits, WorkflowSchemaCatalogue>) {
            return server.GetWorkflowSchemas(list, product_id_);
        } else {
            return Traits::List(server, list);
        }
    }
    bool KeepRecord(const typename Traits::Record& record) override {
        return excluded_.count(record.ID) == 0;
    }

private:
    std::set<int64_t> excluded_;
    int64_t product_id_ = -1;
};

// Picks one record of a workflow catalogue: OK is enabled while the list
// holds records and one is selected; a double-click confirms; the window
// comes back where it was last confirmed or cancelled.
template <class Traits>
class CWorkflowPickerDialog : public CSelectRecordDialog {
public:
    CWorkflowPickerDialog(const WorkflowPickerDefinition& definition, CMainFrame* frame,
                          ui::Window* owner)
        : CSelectRecordDialog(definition.dialog, frame, owner), list_(definition.list) {}

    // Ids not to offer; set before the dialog runs.
    void SetExcludedIds(std::set<int64_t> ids) { list_.SetExcludedIds(std::move(ids)); }
    // The chosen record; -1 and empty unless the dialog ended with OK.
    int64_t GetRecordId() const { return record_id_; }
    const CBrixString& GetRecordName() const { return record_name_; }
    CWorkflowPickerDisplay<Traits>& GetList() { return list_; }
    CAdminListDisplay& GetSelectList() override { return list_; }

    void OnOK() override {
        const auto* record = list_.GetFirstSelectedRecord();
        // Enter reaches OK even while the button is disabled.
        if (record == nullptr) {
            return;
        }
        record_id_ = record->ID;
        record_name_ = record->Name;
        StorePosition();
        list_.DeleteAllRecords();
        CAdminResizableDialog::OnOK();
    }

protected:
    bool HasChoice() override {
        return !list_.GetRecords().IsEmpty() && list_.GetFirstSelectedRecord() != nullptr;
    }
    void ClearChoice() override {
        record_id_ = -1;
        record_name_.Empty();
    }

    CWorkflowPickerDisplay<Traits> list_;

private:
    int64_t record_id_ = -1;
    CBrixString record_name_;
};

class CSelectStepDialog : public CWorkflowPickerDialog<WorkflowStepCatalogue> {
public:
    explicit CSelectStepDialog(CMainFrame* frame, ui::Window* owner = nullptr)
        : CWorkflowPickerDialog(GetSelectStepPicker(), frame, owner) {}
};

class CSelectTransitionDialog : public CWorkflowPickerDialog<WorkflowTransitionCatalogue> {
public:
    explicit CSelectTransitionDialog(CMainFrame* frame, ui::Window* owner = nullptr)
        : CWorkflowPickerDialog(GetSelectTransitionPicker(), frame, owner) {}
};

class CSelectWorkflowDialog : public CWorkflowPickerDialog<WorkflowCatalogue> {
public:
    explicit CSelectWorkflowDialog(CMainFrame* frame, ui::Window* owner = nullptr)
        : CWorkflowPickerDialog(GetSelectWorkflowPicker(), frame, owner) {}
};

// Offers the schemas request 110 gives for the product (-1: every schema).
class CSelectWorkflowSchemaDialog : public CWorkflowPickerDialog<WorkflowSchemaCatalogue> {
public:
    CSelectWorkflowSchemaDialog(CMainFrame* frame, int64_t product_id,
                                ui::Window* owner = nullptr)
        : CWorkflowPickerDialog(GetSelectWorkflowSchemaPicker(), frame, owner) {
        list_.SetProductId(product_id);
    }
};
