#pragma once

#include <cstdint>

#include "admin/catalogue/catalogue_kind.h"
#include "admin/shell/stored_record_merge.h"
#include "admin/shell/ui/admin_non_resizable_dialog.h"
#include "admin/shell/ui/main_frame.h"
#include "foundation/text/brix_string.h"
#include "foundation/text/owned_records.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"

// The add and edit dialog of a named record: a name, a description, OK,
// Cancel and Help. OK stays disabled while the name holds nothing but
// blanks, and in an edit while neither text differs from the record's; a
// field the user typed a lone blank into is emptied. On OK the dialog
// sends its own request (under a status text and the wait cursor) and
// closes only when the server took it; otherwise it says why and keeps the
// focus in the name. An edit first reads the record again and merges what
// another administrator changed meanwhile (stored_record_merge.h); when
// both changed one text, nothing is saved and the stored texts are offered.
class CNameDescriptionDialog : public CAdminNonResizableDialog {
public:
    CNameDescriptionDialog(const NamedRecordDialogDefinition& definition, CMainFrame* frame,
                           bool add_mode, ui::Window* owner);

    bool IsAddMode() const { return add_mode_; }
    // The texts as sent: typed ones without leading and trailing white
    // space, untouched ones as the record holds them.
    const CBrixString& GetName() const { return name_; }
    const CBrixString& GetDescription() const { return description_; }
    // The id the server gave an added record; -1 otherwise.
    int64_t GetNewId() const { return new_id_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override;
    bool OnCommand(int32_t id, int32_t code) override;

protected:
    // The texts the dialog opens with (the edited record's in edit mode).
    virtual void GetInitialTexts(CBrixString*, CBrixString*) {}
    // 0 added (with *id), 1 exists, other failure.
    virtual int32_t SendAdd(const CBrixString& name, const CBrixString& description,
                            int64_t* id) = 0;
    // False without a record to update.
    virtual bool HasEditedRecord() const = 0;
    // The edited record's texts as the server holds them now.
    virtual EStoredRecord ReadStoredTexts(CBrixString* name, CBrixString* description) = 0;
    // True when the server stored it; the record then takes the texts.
    virtual bool SendUpdate(const CBrixString& name, const CBrixString& description) = 0;

private:
    // The texts OK would send into name_ and description_; whether they
    // differ from the record's.
    bool TakeTexts();
    void UpdateOkButton();
    void ShowFailure(int32_t message_id);
    // The edit's OK: reads the record again, merges and sends; the message
    // to show (0 for none) when it was not stored.
    int32_t UpdateMerged(bool* stay);

    const NamedRecordDialogDefinition& definition_;
    bool add_mode_;
    bool initialised_ = false;
    ui::Edit name_edit_;
    ui::Edit description_edit_;
    ui::Button ok_;
    CBrixString name_;
    CBrixString description_;
    // The texts as the edit began (or as last loaded from the server).
    CBrixString loaded_name_;
    CBrixString loaded_description_;
    // What the edits showed for them.
    CBrixString shown_name_;
    CBrixString shown_description_;
    int64_t new_id_ = -1;
};

// The dialog of one record kind: its requests are the kind's.
template <class Traits>
class CNamedRecordDialog : public CNameDescriptionDialog {
public:
    using Record = typename Traits::Record;

    // Add mode without a record; edit mode for the record, which takes the
    // new texts when the server stored them.
    CNamedRecordDialog(CMainFrame* frame, Record* edited, ui::Window* owner = nullptr)
        : CNameDescriptionDialog(Traits::Kind().dialog, frame, edited == nullptr, owner),
          edited_(edited) {}

protected:
    void GetInitialTexts(CBrixString* name, CBrixString* description) override {
        if (edited_ != nullptr) {
            *name = edited_->Name;
            *description = edited_->Description;
        }
    }
    int32_t SendAdd(const CBrixString& name, const CBrixString& description,
                    int64_t* id) override {
        CMainFrame* frame = GetMainFrame();
        if (frame == nullptr) {
            return -1;
        }
        Record sent;
        sent.Name = name;
        sent.Description = description;
        return Traits::Add(frame->GetAdminInterface(), sent, id);
    }
    bool HasEditedRecord() const override { return edited_ != nullptr; }
    EStoredRecord ReadStoredTexts(CBrixString* name, CBrixString* description) override {
        CMainFrame* frame = GetMainFrame();
        COwnedRecords<Record> records;
        if (frame == nullptr || edited_ == nullptr ||
            !Traits::List(frame->GetAdminInterface(), records.list())) {
            return EStoredRecord::kUnreadable;
        }
        EStoredRecord found = EStoredRecord::kGone;
        records.ForEach([&](Record& stored) {
            if (stored.ID == edited_->ID) {
                found = EStoredRecord::kFound;
                *name = stored.Name;
                *description = stored.Description;
                if constexpr (requires(Record r) { r.WorkflowSchemaID; }) {
                    stored_schema_id_ = stored.WorkflowSchemaID;
                }
            }
        });
        return found;
    }
    bool SendUpdate(const CBrixString& name, const CBrixString& description) override {
        CMainFrame* frame = GetMainFrame();
        if (frame == nullptr || edited_ == nullptr) {
            return false;
        }
        // A copy of the record with the new texts: what the record keeps
        // beside them (a product's schema) goes along as the server holds it.
        Record sent;
        if constexpr (requires(Record r) { r.WorkflowSchemaID; }) {
            sent.WorkflowSchemaID = stored_schema_id_;
        }
        sent.ID = edited_->ID;
        sent.Name = name;
        sent.Description = description;
        if (!Traits::Update(frame->GetAdminInterface(), sent)) {
            return false;
        }
        edited_->Name = name;
        edited_->Description = description;
        if constexpr (requires(Record r) { r.WorkflowSchemaID; }) {
            edited_->WorkflowSchemaID = stored_schema_id_;
        }
        return true;
    }

private:
    Record* edited_;
    int64_t stored_schema_id_ = -1;
};
