#pragma once

#include <cstdint>
#include <vector>

#include "client/textedit/text_editor_find_dialog.h"

// "Search and Replace Text": the find dialog with a replacement. Replace
// changes the match found last and stays there; Replace All replaces every
// match from the top, skipping one that touches a text it already replaced.
// Each replacement is its own undo entry.
class CTextEditorSearchAndReplaceDialog : public CTextEditorFindDialog {
public:
    static constexpr int32_t kReplacePositionOption = 143;
    static constexpr int32_t kReplaceTextOption = 144;

    explicit CTextEditorSearchAndReplaceDialog(ui::Window* owner = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void OnTextChanged() override;
    void UpdateButtons() override;

    void OnReplace();
    void OnReplaceAll();
    CBrixString GetReplaceText();
    // Replaces the selected match; interactive shows the result at once.
    bool ReplaceSelection(bool interactive);
    // The selection touches a range replaced before (lines and character
    // indexes both overlapping).
    bool IsInReplacedRange() const;

    ui::Edit& GetReplaceEdit() { return replace_edit_; }
    ui::Button& GetReplaceButton(bool all) { return all ? replace_all_ : replace_; }

    CBrixString replace_text;

private:
    struct Range {
        TextEditPosition start;
        TextEditPosition end;
    };
    bool CanReplace();

    ui::Button replace_;
    ui::Button replace_all_;
    ui::Edit replace_edit_;
    std::vector<Range> replaced_ranges_;
};
