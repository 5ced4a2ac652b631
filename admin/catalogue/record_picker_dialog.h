#pragma once

#include <cstdint>
#include <set>
#include <type_traits>
#include <utility>

#include "admin/catalogue/catalogue_display.h"
#include "admin/catalogue/workflow_catalogue_traits.h"
#include "admin/shell/admin_interface.h"
#include "admin/shell/ui/admin_resizable_dialog.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/button.h"

// What a picker of one record kind is: its template, its list (columns and
// stored layout), the option of its window place and its help topic.
struct RecordPickerDefinition {
    int32_t template_id;
    EAdminList list;
    int32_t position_option;
    int32_t help_topic;
};

const RecordPickerDefinition& GetSelectStepPicker();
const RecordPickerDefinition& GetSelectTransitionPicker();
const RecordPickerDefinition& GetSelectWorkflowPicker();
const RecordPickerDefinition& GetSelectWorkflowSchemaPicker();

// A dialog that picks one record from a list: OK is enabled while the list
// holds records and one is selected; a double-click confirms. The window's
// place is kept in its option by OK and Cancel alike and restored when it
// opens again.
class CRecordPickerDialog : public CAdminResizableDialog, public CAdminListOwner {
public:
    CRecordPickerDialog(const RecordPickerDefinition& definition, CMainFrame* frame,
                        ui::Window* owner);

    // The chosen record; -1 and empty unless the dialog ended with OK.
    int64_t GetRecordId() const { return record_id_; }
    const CBrixString& GetRecordName() const { return record_name_; }
    virtual CAdminListDisplay& GetList() = 0;
    void UpdateControls();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    bool LayoutChildren() override;

    void OnListSelectionChanged() override { UpdateControls(); }
    void OnListRowClicked() override { UpdateControls(); }
    void OnListRowDoubleClicked() override;

protected:
    virtual bool HasRecords() = 0;
    // The selected record's name; false when no record is selected.
    virtual bool GetSelected(int64_t* id, CBrixString* name) = 0;
    virtual void DeleteRecords() = 0;

private:
    void StorePosition();

    const RecordPickerDefinition& definition_;
    ui::Button ok_;
    ui::Button cancel_;
    ui::Button help_;
    int64_t record_id_ = -1;
    CBrixString record_name_;
};

// The list of a picker: one row at a time, and the ids the caller leaves
// out never listed.
template <class Traits>
class CRecordPickerDisplay : public CCatalogueDisplay<Traits> {
public:
    explicit CRecordPickerDisplay(EAdminList list) : CCatalogueDisplay<Traits>(list) {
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

// The picker of one record kind.
template <class Traits>
class CSelectRecordDialog : public CRecordPickerDialog {
public:
    CSelectRecordDialog(const RecordPickerDefinition& definition, CMainFrame* frame,
                        ui::Window* owner = nullptr)
        : CRecordPickerDialog(definition, frame, owner), list_(definition.list) {}

    // Ids not to offer; set before the dialog runs.
    void SetExcludedIds(std::set<int64_t> ids) { list_.SetExcludedIds(std::move(ids)); }
    void SetProductId(int64_t id) { list_.SetProductId(id); }
    CAdminListDisplay& GetList() override { return list_; }
    CRecordPickerDisplay<Traits>& GetRecordList() { return list_; }

protected:
    bool HasRecords() override { return !list_.GetRecords().IsEmpty(); }
    bool GetSelected(int64_t* id, CBrixString* name) override {
        const auto* record = list_.GetFirstSelectedRecord();
        if (record == nullptr) {
            return false;
        }
        *id = record->ID;
        *name = record->Name;
        return true;
    }
    void DeleteRecords() override { list_.DeleteAllRecords(); }

private:
    CRecordPickerDisplay<Traits> list_;
};

// The four workflow pickers.
class CSelectStepDialog : public CSelectRecordDialog<WorkflowStepCatalogue> {
public:
    explicit CSelectStepDialog(CMainFrame* frame, ui::Window* owner = nullptr)
        : CSelectRecordDialog(GetSelectStepPicker(), frame, owner) {}
};
class CSelectTransitionDialog : public CSelectRecordDialog<WorkflowTransitionCatalogue> {
public:
    explicit CSelectTransitionDialog(CMainFrame* frame, ui::Window* owner = nullptr)
        : CSelectRecordDialog(GetSelectTransitionPicker(), frame, owner) {}
};
class CSelectWorkflowDialog : public CSelectRecordDialog<WorkflowCatalogue> {
public:
    explicit CSelectWorkflowDialog(CMainFrame* frame, ui::Window* owner = nullptr)
        : CSelectRecordDialog(GetSelectWorkflowPicker(), frame, owner) {}
};
class CSelectWorkflowSchemaDialog : public CSelectRecordDialog<WorkflowSchemaCatalogue> {
public:
    explicit CSelectWorkflowSchemaDialog(CMainFrame* frame, ui::Window* owner = nullptr)
        : CSelectRecordDialog(GetSelectWorkflowSchemaPicker(), frame, owner) {}
};
