/*
 * Merges a dialog's text fields with what the server holds, working on copies, so a conflict in
 * one field leaves the edited texts of the others as they were. Asking the user comes last.
 */
#include "admin/catalogue/stored_text_fields.h"

#include "admin/catalogue/admin_list_display.h"
#include "admin/shell/stored_record_merge.h"
#include "admin/shell/ui/main_frame.h"
#include "platform/ui/edit.h"

bool MergeStoredTextFields(CMainFrame& frame, ui::Window& owner, const CBrixString& name,
                           const std::vector<StoredTextField>& fields) {
    CStoredRecordMerge merge;
    std::vector<CBrixString> merged;
    for (const StoredTextField& field : fields) {
        merged.push_back(*field.edited);
        merge.Field(*field.loaded, field.stored, &merged.back());
    }
    if (!merge.HasConflict()) {
        for (size_t i = 0; i < fields.size(); ++i) {
            *fields[i].edited = merged[i];
        }
        return true;
    }
    const ui::WindowHandle self = owner.GetHandle();
    // The owner may be destroyed while the question is open, so the handle taken beforehand is
    // checked before its edits are touched.
    if (frame.AskToLoadStoredRecord(&owner, name) && IsWindowAlive(self)) {
        for (const StoredTextField& field : fields) {
            *field.loaded = field.stored;
            *field.shown = field.stored;
            // The edit may give the text back in another form, so shown takes what it reads.
            field.edit->SetWindowText(field.stored);
            *field.shown = field.edit->GetWindowText();
        }
    }
    return false;
}
