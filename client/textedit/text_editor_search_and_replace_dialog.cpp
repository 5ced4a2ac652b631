/*
 * Adds replacing to the find dialog, for one match or through the whole document. Both commands
 * need a successful search first, then store the replacement text and leave the edit to
 * ReplaceSelection, which swaps the selected match inside its document line, records undo and lays
 * the document out again. It selects the new text, so a following forward search goes on behind
 * it. replaced_ranges_ collects these places for IsInReplacedRange until one of the texts or the
 * case box changes.
 */
#include "client/textedit/text_editor_search_and_replace_dialog.h"

#include <mutex>

#include "client/resources/text_editor/text_editor_resources.h"
#include "client/textedit/text_editor.h"
#include "foundation/options/options.h"
#include "platform/ui/messages.h"

namespace res = text_editor_resources;

namespace {

bool Within(int32_t value, int32_t first, int32_t last) { return first <= value && value <= last; }

}  // namespace

CTextEditorSearchAndReplaceDialog::CTextEditorSearchAndReplaceDialog(ui::Window* owner)
    : CTextEditorFindDialog(res::kReplaceDialog, owner) {
    // Overwrites what the base constructor set, so this dialog has its own help topic and keeps
    // its window position apart from the Find Text dialog's.
    help_topic_ = res::kReplaceHelpTopic;
    position_option_ = kReplacePositionOption;
    BindControl(res::kReplaceOne, &replace_);
    BindControl(res::kReplaceAll, &replace_all_);
    BindControl(res::kReplaceText, &replace_edit_);
}

bool CTextEditorSearchAndReplaceDialog::OnInitDialog() {
    const bool result = CTextEditorFindDialog::OnInitDialog();
    if (HasFrame()) {
        options_->GetString(kReplaceTextOption, &replace_text);
        replace_edit_.SetWindowText(replace_text);
    }
    found_before = false;
    UpdateButtons();
    return result;
}

bool CTextEditorSearchAndReplaceDialog::OnCommand(int32_t id, int32_t code) {
    if (id == res::kReplaceOne && code == ui::BN_CLICKED) {
        OnReplace();
        return true;
    }
    if (id == res::kReplaceAll && code == ui::BN_CLICKED) {
        OnReplaceAll();
        return true;
    }
    // A changed replacement counts like a changed find text: the match is dropped, and a new
    // search has to succeed before the replace buttons work again.
    if (id == res::kReplaceText && code == ui::EN_CHANGE) {
        OnTextChanged();
        return true;
    }
    return CTextEditorFindDialog::OnCommand(id, code);
}

void CTextEditorSearchAndReplaceDialog::OnTextChanged() {
    CTextEditorFindDialog::OnTextChanged();
    replaced_ranges_.clear();
}

void CTextEditorSearchAndReplaceDialog::UpdateButtons() {
    CTextEditorFindDialog::UpdateButtons();
    // Editing the find box clears found_before, so when it is set find_text still equals the box
    // and the replacement acts on what was searched.
    const bool can = !GetFindText().IsEmpty() && found_before;
    replace_.EnableWindow(can);
    replace_all_.EnableWindow(can);
}

CBrixString CTextEditorSearchAndReplaceDialog::GetReplaceText() {
    return replace_edit_.GetWindowText();
}

bool CTextEditorSearchAndReplaceDialog::CanReplace() {
    return HasFrame() && editor_ != nullptr && !GetFindText().IsEmpty() && found_before;
}

void CTextEditorSearchAndReplaceDialog::OnReplace() {
    if (!CanReplace()) {
        return;
    }
    replace_text = GetReplaceText();
    options_->SetString(kReplaceTextOption, replace_text);
    options_->Save();
    // The search does not move on by itself; the new text stays selected until the user presses
    // Next or Previous.
    ReplaceSelection(true);
    UpdateButtons();
}

void CTextEditorSearchAndReplaceDialog::OnReplaceAll() {
    if (!CanReplace()) {
        return;
    }
    replace_text = GetReplaceText();
    options_->SetString(kReplaceTextOption, replace_text);
    options_->Save();
    CTextEditControl& control = editor_->GetEditControl();
    // GetSearchStart prefers a selection to the caret, so with the current match still selected
    // the run would begin behind it and not at the top.
    control.ClearSelection();
    control.PlaceCaret(0, 0);
    // Every pass moves past a match, so the loop ends; the bound is a guard.
    for (int32_t pass = 0; pass < 1000000 && FindNext(); ++pass) {
        // A match that touches text already put in is left as it is. It stays selected, so the
        // next pass still starts after it.
        if (!IsInReplacedRange()) {
            ReplaceSelection(false);
        }
    }
    // Done once for the whole run, because ReplaceSelection(false) leaves out the redraw and the
    // scroll bars.
    control.RedrawControl();
    editor_->UpdateScrollRanges();
    editor_->UpdateScrollPositions();
    UpdateButtons();
}

bool CTextEditorSearchAndReplaceDialog::ReplaceSelection(bool interactive) {
    if (!CanReplace()) {
        return false;
    }
    CTextEditControl& control = editor_->GetEditControl();
    std::lock_guard<CBrixLock> hold(control.GetDocumentLock());
    CTextEditSelectionManager& selection = control.GetSelection();
    const CTextEditDisplayLine* display_line =
        selection.HasSelection() ? control.FindDisplayLine(selection.start.line) : nullptr;
    if (display_line == nullptr || display_line->entry == nullptr) {
        return false;
    }
    const TextEditPosition start = selection.start;
    // The selection's end is inclusive: 3..5 is a length of 3.
    const int32_t length = selection.end.index - start.index + 1;
    control.RefreshLineOffsets();
    // Taken before the edit, because the new layout can move the text to another line and index.
    // An offset of 100 and a replacement of five units put the caret at 105.
    const int32_t offset = control.PositionToOffset(start.line, start.index);
    // Has to come before the text changes, as CaptureAfterState comes after it; the pair encloses
    // one replacement, so Replace All makes an undo entry for each.
    control.PushUndoEntry();
    // A match lies within one display line: its document line changes.
    CTextEditDisplayEntryText* line = display_line->entry;
    // Turns the index in the display line into one in the document line. With first = 40,
    // start.index = 3 and length = 3, at is 43: units 0..42 are kept, the replacement follows,
    // then the rest from 46. At 0 there is nothing to keep in front, and the end at - 1 would be
    // negative.
    const int32_t at = display_line->first + start.index;
    CTextEditString replacement(replace_text);
    CTextEditString text = at > 0 ? line->text.MidStyled(0, at - 1) : CTextEditString(u"");
    text.AppendStyled(replacement);
    text.AppendStyled(line->text.MidStyled(at + length));
    control.FillMissingFonts(&text);  // the new characters take the font before them
    line->text = text;
    // The display lines are rebuilt from the changed document line, so display_line and line must
    // not be used from here on.
    control.RenumberLines();
    control.RebuildLineEntries();
    control.LayoutDocument();
    const int32_t replaced_length = replacement.GetLength();
    selection.SetRange(start.line, start.index, start.line, start.index + replaced_length - 1);
    replaced_ranges_.push_back(Range{selection.start, selection.end});
    control.PlaceCaretAtOffset(offset + replaced_length);
    control.CaptureAfterState();
    control.MarkModified();
    if (interactive) {
        control.RedrawControl();
        editor_->UpdateScrollRanges();
        editor_->UpdateScrollPositions();
    }
    return true;
}

bool CTextEditorSearchAndReplaceDialog::IsInReplacedRange() const {
    if (editor_ == nullptr || replaced_ranges_.empty()) {
        return false;
    }
    const CTextEditSelectionManager& s = editor_->GetEditControl().GetSelection();
    if (!s.HasSelection()) {
        return false;
    }
    for (const Range& r : replaced_ranges_) {
        const bool lines = Within(s.start.line, r.start.line, r.end.line) ||
                           Within(r.start.line, s.start.line, s.end.line);
        // Two inclusive ranges overlap when an end of one lies in the other. Against 3..5, a match
        // at 5..7 counts as replaced and one at 6..8 does not.
        const bool indexes = Within(s.start.index, r.start.index, r.end.index) ||
                             Within(r.start.index, s.start.index, s.end.index) ||
                             Within(s.end.index, r.start.index, r.end.index) ||
                             Within(r.end.index, s.start.index, s.end.index);
        if (lines && indexes) {
            return true;
        }
    }
    return false;
}
