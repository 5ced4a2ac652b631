/*
 * Lets a dialog tell an untouched field from an edited one: ShowFieldText records the text given
 * and the text the control then held, and SentFieldText later compares the field with that record.
 */
#include "desktop/ui/field_text.h"

#include "platform/ui/window.h"

CBrixString TrimmedText(CBrixString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

bool IsLoneBlank(const CBrixString& text) {
    return text.GetLength() == 1 && text.GetFirstChar() == ' ';
}

CBrixString SentFieldText(const CBrixString& typed, const CBrixString& shown,
                          const CBrixString& loaded) {
    return typed == shown ? loaded : TrimmedText(typed);
}

ShownFieldText ShowFieldText(ui::Window* field, const CBrixString& loaded) {
    if (field == nullptr)
        return {loaded, CBrixString()};
    field->SetWindowText(loaded);
    // Read back only after the set, because this is the form the field is later compared with.
    return {loaded, field->GetWindowText()};
}

CBrixString SentFieldText(const ui::Window* field, const ShownFieldText& origin) {
    return field != nullptr ? SentFieldText(field->GetWindowText(), origin.shown, origin.loaded)
                            : CBrixString();
}
