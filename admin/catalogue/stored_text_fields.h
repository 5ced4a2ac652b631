#pragma once

#include <vector>

#include "foundation/text/brix_string.h"

class CMainFrame;
namespace ui {
class Edit;
class Window;
}  // namespace ui

// One text field of a dialog that sends its record whole, as a save merges
// it with what the server holds now (stored_record_merge.h).
struct StoredTextField {
    CBrixString* loaded;  // as the edit began; becomes the stored text when that is loaded
    CBrixString stored;   // as the server holds it now
    CBrixString* edited;  // this edit's text; becomes the merged one
    ui::Edit* edit;       // shows the stored text when that is loaded
    CBrixString* shown;   // what the edit showed for the loaded text; renewed with it
};

// Merges the fields. True when they may be sent: each edited text is then
// the merge. When another administrator changed a text this edit changed
// too, nothing is merged and the user is asked whether to load the stored
// texts (Yes puts them into the edits and makes them the loaded ones); the
// answer is false either way. name names the record in the question.
bool MergeStoredTextFields(CMainFrame& frame, ui::Window& owner, const CBrixString& name,
                           const std::vector<StoredTextField>& fields);
