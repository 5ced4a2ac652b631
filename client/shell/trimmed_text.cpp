#include "client/shell/trimmed_text.h"

#include "platform/ui/window.h"

CBrixString GetTrimmedText(const ui::Window* control) {
    return control != nullptr ? TrimmedText(control->GetWindowText()) : CBrixString();
}

void EmptyLoneBlank(ui::Window* edit) {
    if (edit != nullptr && IsLoneBlank(edit->GetWindowText()))
        edit->SetWindowText(CBrixString());
}
