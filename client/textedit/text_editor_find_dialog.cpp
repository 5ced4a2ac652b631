/*
 * Searches an editor's document for the text in the dialog's box and selects the match it finds. A
 * button press goes through OnCommand to OnSearch, which copies the box into find_text, stores it
 * in the options and calls Find. Find takes its start from GetSearchStart, walks the display lines
 * and hands the outcome to ShowFindResult. found_before carries state between presses: it picks
 * the failure message, and a deriving dialog can enable its own buttons by it. SetEditor has to
 * run first, since without an editor and options a search returns at once.
 */
#include "client/textedit/text_editor_find_dialog.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

#include "client/resources/text_editor/text_editor_resources.h"
#include "client/textedit/text_editor.h"
#include "desktop/ui/application_main_frame.h"
#include "foundation/options/options.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text_case.h"
#include "platform/ui/work_area_placement.h"

namespace res = text_editor_resources;

namespace {

// The UTF-16 units of a text, lower case when the search ignores case.
std::u16string Units(const CBrixString& text, bool ignore_case) {
    // Pattern and line get the same lower-casing, so they compare equal whatever their case. Find
    // uses indexes into this result as indexes into the display line, which relies on lower-casing
    // keeping the number of units.
    CTextEditString wide(ignore_case ? ui::ToLowerCase(text) : text);
    std::u16string units;
    for (int32_t i = 0; i < wide.GetLength(); ++i) {
        units.push_back(wide.GetCharAt(i));
    }
    return units;
}

}  // namespace

// A template id of 0 picks the plain find template. A deriving dialog passes its own, which has to
// carry the four controls bound here under the same ids.
CTextEditorFindDialog::CTextEditorFindDialog(int32_t template_id, ui::Window* owner)
    : CClientNonResizableDialog(template_id != 0 ? template_id : res::kFindDialog, owner),
      help_topic_(res::kFindHelpTopic) {
    BindControl(res::kFindNext, &next_);
    BindControl(res::kFindPrevious, &previous_);
    BindControl(res::kFindCaseSensitive, &case_sensitive_);
    BindControl(res::kFindText, &find_edit_);
}

void CTextEditorFindDialog::SetEditor(CTextEditor* editor) {
    editor_ = editor;
    // With a null editor or frame options_ becomes null and HasFrame turns false: OnSearch then
    // does nothing, and no text or position is read or stored.
    CControlOwnerFrame* frame = editor != nullptr ? editor->GetOwnerFrame() : nullptr;
    options_ = frame != nullptr ? frame->GetOptions() : nullptr;
    SetFrame(dynamic_cast<CApplicationMainFrame*>(frame));
}

ui::Button& CTextEditorFindDialog::GetButton(int32_t id) {
    return id == res::kFindPrevious ? previous_ : id == res::kFindCaseSensitive ? case_sensitive_
                                                                                 : next_;
}

bool CTextEditorFindDialog::OnInitDialog() {
    const bool result = CClientNonResizableDialog::OnInitDialog();
    case_sensitive_.SetCheck(ui::BST_UNCHECKED);
    if (HasFrame()) {
        options_->GetString(kFindTextOption, &find_text);
        find_edit_.SetWindowText(find_text);
    }
    // An earlier search does not count for a newly opened dialog, so a first failure reads as text
    // not found and not as no more occurrences.
    found_before = false;
    if (editor_ != nullptr) {
        editor_->GetEditControl().ClearSelection();
    }
    // This call is virtual: a deriving dialog's version runs here before its own OnInitDialog has
    // finished.
    UpdateButtons();
    RestorePosition();
    return result;
}

bool CTextEditorFindDialog::OnCommand(int32_t id, int32_t code) {
    if (id == res::kFindNext && code == ui::BN_CLICKED) {
        OnNext();
        return true;
    }
    if (id == res::kFindPrevious && code == ui::BN_CLICKED) {
        OnPrevious();
        return true;
    }
    if ((id == res::kFindText && code == ui::EN_CHANGE) ||
        (id == res::kFindCaseSensitive && code == ui::BN_CLICKED)) {
        OnTextChanged();
        return true;
    }
    return CClientNonResizableDialog::OnCommand(id, code);
}

void CTextEditorFindDialog::OnCancel() {
    // Saved before the base class handles the cancel, because SavePosition needs a live window to
    // read the rectangle from.
    SavePosition();
    CClientNonResizableDialog::OnCancel();
}

void CTextEditorFindDialog::OnHelp() {
    if (editor_ != nullptr && editor_->GetMainFrame() != nullptr) {
        editor_->GetMainFrame()->ShowHelpTopic(help_topic_);
    }
    Invalidate();
}

void CTextEditorFindDialog::SavePosition() {
    if (!HasFrame() || !IsWindow()) {
        return;
    }
    const ui::Rect rect = GetWindowRect();
    options_->SetWindowPosition(position_option_, rect.left, rect.top, rect.right, rect.bottom);
    options_->Save();
}

void CTextEditorFindDialog::RestorePosition() {
    ui::Rect rect = GetWindowRect();
    // A stored rectangle without width or height is refused, as it would leave nothing to see or
    // drag.
    if (HasFrame() &&
        options_->GetWindowPosition(position_option_, &rect.left, &rect.top, &rect.right,
                                    &rect.bottom) &&
        rect.Width() > 0 && rect.Height() > 0) {
        ui::MoveWindowOntoWorkArea(*this, rect);
        return;
    }
    rect.right += 1;
    MoveWindow(rect);
}

CBrixString CTextEditorFindDialog::GetFindText() { return find_edit_.GetWindowText(); }

void CTextEditorFindDialog::UpdateButtons() {
    const bool has_text = !GetFindText().IsEmpty();
    next_.EnableWindow(has_text);
    previous_.EnableWindow(has_text);
}

void CTextEditorFindDialog::OnTextChanged() {
    found_before = false;
    if (editor_ != nullptr) {
        // With the selection gone, the next search starts at the caret and not beside the old
        // match.
        editor_->GetEditControl().ClearSelection();
        editor_->GetEditControl().RedrawControl();
    }
    UpdateButtons();
}

void CTextEditorFindDialog::ShowFailure() {
    if (editor_ == nullptr || editor_->GetMainFrame() == nullptr) {
        return;
    }
    // Reads the flag as the previous search left it, so OnSearch has to call this before resetting
    // it.
    const int32_t id = found_before ? res::kStringNoMoreOccurrences : res::kStringTextNotFound;
    CBrixString format = ui::Resources::String(id);
    CBrixString text = find_text;
    CBrixString message;
    message.FormatAnsi(format.GetAnsi(), text.GetAnsi());
    editor_->GetMainFrame()->ShowMessageBox(this, message, ui::MB_ICONINFORMATION);
}

void CTextEditorFindDialog::OnNext() { OnSearch(true); }

void CTextEditorFindDialog::OnPrevious() { OnSearch(false); }

void CTextEditorFindDialog::OnSearch(bool forward) {
    if (!HasFrame() || editor_ == nullptr || GetFindText().IsEmpty()) {
        return;
    }
    // Find reads find_text and not the box, so the box is copied first. Storing it before the
    // search keeps the text even when nothing is found.
    find_text = GetFindText();
    options_->SetString(kFindTextOption, find_text);
    options_->Save();
    if (Find(forward)) {
        found_before = true;
    } else {
        ShowFailure();
        found_before = false;
    }
    // found_before has just changed, and a deriving dialog's buttons may depend on it.
    UpdateButtons();
}

bool CTextEditorFindDialog::GetSearchStart(bool forward, TextEditPosition* start,
                                           bool* from_selection) {
    if (editor_ == nullptr) {
        return false;
    }
    CTextEditControl& control = editor_->GetEditControl();
    CTextEditSelectionManager& selection = control.GetSelection();
    *from_selection = selection.HasSelection();
    // Forwards the search goes on from the selection's last unit, backwards from its first, so the
    // match just shown is not found again.
    if (*from_selection) {
        *start = forward ? selection.end : selection.start;
    } else {
        *start = control.GetCaretPosition();
    }
    // Cleared after the position was copied out, because selection refers to the control's own
    // object. A search that then fails leaves nothing selected.
    control.ClearSelection();
    return true;
}

std::string CTextEditorFindDialog::MakeLineKey(int32_t number, int32_t index_in_line) {
    char key[48];
    std::snprintf(key, sizeof key, "%ld||%ld", static_cast<long>(number),
                  static_cast<long>(index_in_line));
    return key;
}

bool CTextEditorFindDialog::FindNext() { return Find(true); }

bool CTextEditorFindDialog::FindPrevious() { return Find(false); }

// Stops at the document's first or last line without wrapping round. It leaves found_before to its
// callers, so Replace All can repeat it without losing the right to replace.
bool CTextEditorFindDialog::Find(bool forward) {
    const bool ignore_case = case_sensitive_.GetCheck() != ui::BST_CHECKED;
    const std::u16string pattern = Units(find_text, ignore_case);
    TextEditPosition start;
    bool from_selection = false;
    // An empty pattern would match anywhere; it is refused before GetSearchStart runs, so the
    // selection survives.
    if (pattern.empty() || !GetSearchStart(forward, &start, &from_selection)) {
        return false;
    }
    CTextEditControl& control = editor_->GetEditControl();
    // Held until ShowFindResult has returned, so the line count, the display line pointers and the
    // new selection belong to one state of the document.
    std::lock_guard<CBrixLock> hold(control.GetDocumentLock());
    std::unordered_set<std::string> searched;
    bool found = false;
    const int32_t count = control.CountDisplayLines();
    const int32_t step = forward ? 1 : -1;
    for (int32_t number = start.line; number >= 0 && number < count && !found; number += step) {
        const CTextEditDisplayLine* display_line = control.FindDisplayLine(number);
        if (display_line == nullptr || display_line->entry == nullptr || display_line->placeholder ||
            !searched.insert(MakeLineKey(number, display_line->index_in_line)).second) {
            continue;
        }
        const std::u16string text = Units(display_line->text, ignore_case);
        size_t at = std::u16string::npos;
        if (forward) {
            // On the start line a match begins after a selection, or at the
            // caret or after it.
            const int32_t first = number != start.line ? 0 : start.index + (from_selection ? 1 : 0);
            // In "abcabc" a selected match at 0..2 gives first = 3 and finds the second "abc".
            // From 3..5 first is 6, the text's size, which find accepts and answers with npos, so
            // the loop moves to the next line.
            if (first >= 0 && static_cast<size_t>(first) <= text.size()) {
                at = text.find(pattern, static_cast<size_t>(first));
            }
        } else if (number != start.line) {
            // Lines above the start give their last match first. On the start line the bound is
            // start.index - 1: in "abcabc" with the match at 3 selected, rfind looks back from 2
            // and returns 0. Index 0 skips the line, since -1 cast to size_t would search all of
            // it.
            at = text.rfind(pattern);
        } else if (start.index > 0) {
            // Beginning before the start.
            at = text.rfind(pattern, static_cast<size_t>(start.index - 1));
        }
        if (at != std::u16string::npos) {
            const int32_t index = static_cast<int32_t>(at);
            // The range's end is inclusive: three units found at 3 select 3..5.
            control.GetSelection().SetRange(number, index, number,
                                            index + static_cast<int32_t>(pattern.size()) - 1);
            found = true;
        }
    }
    return ShowFindResult(found);
}

bool CTextEditorFindDialog::ShowFindResult(bool found) {
    if (!found || editor_ == nullptr) {
        return false;
    }
    CTextEditControl& control = editor_->GetEditControl();
    CTextEditSelectionManager& selection = control.GetSelection();
    if (selection.HasSelection()) {
        control.ScrollLineIntoView(selection.start.line);
        // The caret goes to the match's first unit, also after a forward search; the next search
        // still starts from the selection while there is one.
        control.GetCursor().SetCaretPosition(selection.start.line, selection.start.index);
    }
    control.RedrawControl();
    editor_->UpdateScrollRanges();
    editor_->UpdateScrollPositions();
    return true;
}
