#include "client/shell/trimmed_text.h"

#include "platform/ui/window.h"

CBrixString TrimText(const CBrixString& text) {
    CBrixString trimmed(text);
    trimmed.TrimLeft();
    trimmed.TrimRight();
    return trimmed;
}

CBrixString KeepUntouchedText(const CBrixString& read, const CBrixString& stored) {
    return read == TrimText(stored) ? stored : read;
}

CBrixString GetTrimmedText(const ui::Window* control) {
    return control != nullptr ? TrimText(control->GetWindowText()) : CBrixString();
}

void EmptyLoneBlank(ui::Window* edit) {
    if (edit != nullptr && edit->GetWindowText() == CBrixString(" ")) edit->SetWindowText(CBrixString());
}
