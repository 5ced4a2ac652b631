#pragma once

class QFileDialog;

namespace ui {

// Keeps a file chooser's selection to the names typed into its name field.
// The chooser selects each entry a typed path passes through (a folder
// while its name is typed) and lets the earlier one go only while the name
// field has the focus. On a busy machine the completion list can take the
// focus for a moment as it opens and closes under the typing: the folder
// stayed selected, and Return opened it instead of taking the typed name.
void SelectOnlyTypedNames(QFileDialog& dialog);

}  // namespace ui
