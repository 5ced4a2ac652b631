#pragma once

#include <cstdint>
#include <memory>

#include "admin/catalogue/admin_list_panel.h"
#include "admin/catalogue/catalogue_display.h"
#include "admin/catalogue/name_description_dialog.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"

// The panel of a catalogue (item types, priorities, categories, products):
// Add, Edit and Delete of its records through the kind's dialog and
// requests. Add is always enabled, Edit with a selected record, Delete
// with a selected record that no item refers to. Edit works on the first
// selected row in list order.
template <class Traits, class Display = CCatalogueDisplay<Traits>>
class CCataloguePanel : public CAdminListPanel {
public:
    using Record = typename Traits::Record;

    explicit CCataloguePanel(CMainFrame* frame) : CAdminListPanel(Traits::Kind().list, frame) {}

    CAdminListDisplay& GetListDisplay() override { return list_; }
    Display& GetList() { return list_; }

    void OnAdd() {
        CMainFrame* frame = GetMainFrame();
        if (frame == nullptr) {
            return;
        }
        const ui::WindowHandle self = GetHandle();
        CNamedRecordDialog<Traits> dialog(frame, nullptr, this);
        if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
            return;
        }
        auto record = std::make_unique<Record>();
        record->ID = dialog.GetNewId();
        record->Name = dialog.GetName();
        record->Description = dialog.GetDescription();
        OnRecordAdded(*record);
        if (!IsWindowAlive(self)) {
            return;
        }
        const int64_t id = record->ID;
        list_.AddOrReplaceRecord(id, record.release());
        ShowChangedRow(id);
    }

    void OnEdit() {
        CMainFrame* frame = GetMainFrame();
        Record* record = list_.GetFirstSelectedRecord();
        if (frame == nullptr || record == nullptr) {
            return;
        }
        const ui::WindowHandle self = GetHandle();
        CNamedRecordDialog<Traits> dialog(frame, record, this);
        if (dialog.DoModal() != ui::IDOK || !IsWindowAlive(self)) {
            return;
        }
        list_.UpdateRow(*record);
        ShowChangedRow(record->ID);
    }

    void OnDelete() {
        CMainFrame* frame = GetMainFrame();
        Record* record = list_.GetFirstSelectedRecord();
        const CatalogueKindDefinition& kind = Traits::Kind();
        if (frame == nullptr || record == nullptr ||
            (Traits::References(*record) > 0 && !kind.delete_referenced)) {
            return;
        }
        const CBrixString name = record->Name;
        const int64_t id = record->ID;
        const ui::WindowHandle self = GetHandle();
        if (frame->ShowMessageBox(this, FormatMessageById(kind.delete_question, name),
                                  kQuestionFlags) != ui::IDYES ||
            !IsWindowAlive(self)) {
            return;
        }
        const int32_t result = Traits::Delete(frame->GetAdminInterface(), id);
        if (!IsWindowAlive(self)) {
            return;
        }
        int32_t message = 0;
        if (result == 0) {
            if (!list_.RemoveRecord(id)) {
                message = kind.delete_error;
            }
        } else if (result == 1 && kind.in_use_message != 0) {
            message = kind.in_use_message;
        } else {
            message = kind.delete_error;
        }
        if (message != 0) {
            frame->ShowMessageBox(this, FormatMessageById(message, name), ui::MB_ICONERROR);
        }
        Invalidate();
    }

protected:
    // Yes and No with the stop icon, No as default.
    static constexpr uint32_t kQuestionFlags = ui::MB_YESNO | ui::MB_ICONERROR | ui::MB_DEFBUTTON2;

    // A record made from the add dialog, before its row is added.
    virtual void OnRecordAdded(Record&) {}

    bool RunCommand(int32_t command) override {
        const CatalogueKindDefinition& kind = Traits::Kind();
        if (command == kind.add_command) {
            OnAdd();
        } else if (command == kind.edit_command) {
            OnEdit();
        } else if (command == kind.delete_command) {
            OnDelete();
        } else {
            return false;
        }
        return true;
    }

    bool GetCommandState(int32_t command, bool* enabled) override {
        const CatalogueKindDefinition& kind = Traits::Kind();
        if (command == kind.add_command) {
            *enabled = true;
        } else if (command == kind.edit_command) {
            *enabled = list_.GetFirstSelectedRecord() != nullptr;
        } else if (command == kind.delete_command) {
            const Record* record = list_.GetFirstSelectedRecord();
            *enabled = record != nullptr && Traits::References(*record) == 0;
        } else {
            return false;
        }
        return true;
    }

    int32_t GetAddCommand() const override { return Traits::Kind().add_command; }
    int32_t GetEditCommand() const override { return Traits::Kind().edit_command; }
    int32_t GetDeleteCommand() const override { return Traits::Kind().delete_command; }
    void ReleaseRecords() override { list_.DeleteAllRecords(); }

    // After an add or an edit: the rows re-laid out, the columns fitted,
    // sorted by the first column ascending, and the row selected when the
    // kind wants it.
    void ShowChangedRow(int64_t id) {
        list_.RelayoutRows();
        list_.AutoSizeColumns();
        list_.ResetSort();
        if (Traits::Kind().select_changed_row) {
            list_.SelectRecordRow(id);
        }
        UpdateToolBarState();
        Invalidate();
    }

    Display list_;
};
