// The clipboard of a rich text edit control: copied text goes out as plain
// text with the formatting string of the range beside it under the
// editor's own type, so that a paste into another editor brings fonts,
// bullets and horizontal lines back; a pasted image becomes a picture.

#include <QImage>
#include <algorithm>
#include <mutex>
#include <string>

#include "client/textedit/text_edit_control.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/brix_image_bitmap.h"
#include "platform/ui/clipboard_formatting.h"
#include "platform/ui/services.h"

namespace {

CTextEditString Concatenated(const CTextEditString& first, const CTextEditString& second) {
    CTextEditString result(first);
    result.AppendStyled(second);
    return result;
}

// The characters of a display line, none for an empty document line's
// stand-in blank.
CTextEditString DisplayText(const CTextEditDisplayLine* display_line) {
    return display_line->placeholder ? CTextEditString(u"") : display_line->text;
}

}  // namespace

// ---- Copy ----

bool CTextEditControl::Copy() {
    // CopySelectedText and CopyLine take this lock again on the same thread, so the code needs
    // CBrixLock to be re-entrant.
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (selection_.HasSelection()) {
        return CopySelectedText();
    }
    const TextEditPosition caret = GetCaretPosition();
    return caret.IsSet() && CopyLine(caret.line);
}

CTextEditString CTextEditControl::GetSelectedStyledText() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditString text(u"");
    if (!selection_.HasSelection()) {
        return text;
    }
    const TextEditPosition from = selection_.start;
    const TextEditPosition to = selection_.end;
    const CTextEditDisplayEntryText* previous = nullptr;
    for (int32_t number = from.line; number <= to.line; ++number) {
        const CTextEditDisplayLine* display_line = FindDisplayLine(number);
        if (display_line == nullptr) {
            continue;
        }
        const CTextEditString line_text = DisplayText(display_line);
        if (previous != nullptr && display_line->entry != previous) {
            text.AppendWide(u"\r\n");
        }
        // Set even when the line adds no characters, so an empty document line still gets its
        // break.
        previous = display_line->entry;
        const int32_t first = number == from.line ? from.index : 0;
        // Positions are inclusive. The end is cut to the last character, and an empty line gives
        // last = -1, which the test below skips.
        const int32_t last = number == to.line ? std::min(to.index, line_text.GetLength() - 1)
                                               : line_text.GetLength() - 1;
        if (first <= last && first < line_text.GetLength()) {
            text.AppendStyled(line_text.MidStyled(first, last));
        }
    }
    FillMissingFonts(&text);
    return text;
}

bool CTextEditControl::CopySelectedText() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (!selection_.HasSelection()) {
        return false;
    }
    // Compacted before the text is taken, so the font ids in the copy belong to the same table
    // state that WriteFormattingRange works from.
    fonts_.CompactFonts();
    const CTextEditString text = GetSelectedStyledText();
    // The selection counts display lines but the formatting range counts document lines, hence the
    // translation.
    const CTextEditDisplayEntryText* first = FindLineOfDisplayLine(selection_.start.line);
    const CTextEditDisplayEntryText* last = FindLineOfDisplayLine(selection_.end.line);
    if (text.IsEmpty() || first == nullptr || last == nullptr) {
        return false;
    }
    return PutOnClipboard(
        text, fonts_.WriteFormattingRange(text, first->line_number, last->line_number));
}

// The number is that of a display line: of a wrapped document line only this part is copied, with
// a break after it. An empty line copies as the break alone.
bool CTextEditControl::CopyLine(int32_t line) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    fonts_.CompactFonts();
    const CTextEditDisplayLine* display_line = FindDisplayLine(line);
    if (display_line == nullptr) {
        return false;
    }
    CTextEditString breaks(u"\r\n");
    SetCurrentFontIds(&breaks);
    CTextEditString text = Concatenated(DisplayText(display_line), breaks);
    FillMissingFonts(&text);
    const int32_t number = display_line->entry->line_number;
    return PutOnClipboard(text, fonts_.WriteFormattingRange(text, number, number));
}

bool CTextEditControl::PutOnClipboard(const CTextEditString& text, const CBrixString& formatting) {
    if (text.IsEmpty() || !CopyTextToClipboard(this, text)) {
        return false;
    }
    // The result is ignored: once the plain text is out, the copy counts as done.
    PutFormattingOnClipboard(formatting);
    return true;
}

bool CTextEditControl::PutFormattingOnClipboard(const CBrixString& formatting) {
    return ui::PutFormattingOnClipboard(formatting);
}

bool CTextEditControl::HasFormattingOnClipboard() { return ui::HasFormattingOnClipboard(); }

CBrixString CTextEditControl::GetFormattingFromClipboard() {
    CBrixString formatting;
    if (!ui::GetFormattingFromClipboard(&formatting)) {
        return CBrixString();
    }
    // Control characters other than TAB, CR and LF read as blanks.
    std::string bytes(formatting.GetAnsi(), static_cast<size_t>(formatting.GetLength()));
    for (char& c : bytes) {
        // Compared as unsigned, because a byte of 0x80 or above is negative as a signed char and
        // would be blanked too.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') {
            c = ' ';
        }
    }
    return CBrixString(bytes.c_str());
}

// ---- Cut and paste ----

bool CTextEditControl::Cut() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    // The state is recorded before the first change and again by CaptureAfterState, on both paths,
    // with or without a selection.
    PushUndoEntry();
    bool cut = false;
    if (selection_.HasSelection()) {
        CopySelectedText();
        DeleteSelection();
        MarkModified();
        cut = true;
    }
    CaptureAfterState();
    return cut;
}

bool CTextEditControl::Paste() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    PushUndoEntry();
    QImage image;
    bool pasted = false;
    // Text wins over an image: when both are there the picture is not tried, even if the text
    // pastes nothing.
    if (ClipboardHasText()) {
        pasted = PasteFromClipboard();
    } else if (ui::Services::Current().GetClipboardImage(&image)) {
        pasted = PastePicture();
    }
    if (pasted) {
        MarkModified();
    }
    CaptureAfterState();
    return pasted;
}

bool CTextEditControl::PasteFromClipboard() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const CBrixString formatting = GetFormattingFromClipboard();
    CTextEditString text(GetClipboardText());
    // Returns before DeleteSelection, so the selection stays when there is nothing to put in its
    // place.
    if (text.IsEmpty()) {
        return false;
    }
    SetCurrentFontIds(&text);
    if (!formatting.IsEmpty()) {
        fonts_.InsertFormattingString(formatting, &text);
    }
    DeleteSelection();
    selection_.word_mode = false;
    RefreshLineOffsets();
    const TextEditPosition caret = GetCaretPosition();
    CTextEditDisplayLine* display_line = FindDisplayLine(caret.line);
    int32_t first_line = 0;
    int32_t caret_offset = 0;
    bool pasted = false;
    if (display_line != nullptr && !display_line->entry->line.on) {
        CTextEditDisplayEntryText* entry = display_line->entry;
        first_line = entry->line_number;
        // Cut the document line at the caret; a caret beyond the line's end
        // pastes right after its last character.
        const int32_t at = std::min(display_line->first + std::min(caret.index,
                                                                   DisplayText(display_line).GetLength()),
                                    entry->text.GetLength());
        // MidStyled takes inclusive ends, so at = 0 would ask for 0 to -1; the head is empty then.
        const CTextEditString head = at > 0 ? entry->text.MidStyled(0, at - 1) : CTextEditString(u"");
        const CTextEditString tail = entry->text.MidStyled(at);
        // The first piece joins the head, the others get lines of their own and the tail goes
        // behind the last: x, a break and y pasted between ab and cd give abx and ycd.
        if (text.HasLineBreak()) {
            const std::vector<CTextEditString> pieces = SplitAtAnyLineBreak(text);
            entry->text = Concatenated(head, pieces.front());
            ApplyListMarker(entry);
            // Comes after ApplyListMarker, which still sees the tabs that are removed here.
            entry->text = WithoutLineBreaksAndTabs(entry->text);
            CTextEditDisplayEntryText* last = entry;
            for (size_t i = 1; i < pieces.size(); ++i) {
                if (!InsertLineAfter(pieces[i], last)) {
                    break;
                }
                last = GetLine(last->line_number + 1);
                // The new line starts without a bullet; its own marker or the pasted line records
                // applied below may set one.
                last->bullet = CTextEditBulletInfo();
                ApplyListMarker(last);
                last->text = WithoutLineBreaksAndTabs(last->text);
            }
            RefreshLineOffsets();
            // Measured before the tail is joined, so the caret ends up right after the pasted
            // text.
            caret_offset = last->first_offset + last->text.GetLength();
            last->text = Concatenated(last->text, tail);
        } else {
            entry->text = Concatenated(Concatenated(head, text), tail);
            if (at == 0) {
                ApplyListMarker(entry);
            }
            // Counted back from the end, which holds even if ApplyListMarker changed the front;
            // ab, xy and cd give 6 - 2 = 4.
            caret_offset = entry->first_offset + entry->text.GetLength() - tail.GetLength();
        }
        pasted = true;
    } else if (display_line == nullptr) {
        // Without a display line at the caret the text goes to the end of the document, and the
        // count before appending is the number of its first line.
        first_line = GetDocumentLineCount();
        for (const CTextEditString& piece : SplitAtAnyLineBreak(text)) {
            pasted |= AppendLine(piece);
        }
        RefreshLineOffsets();
        if (const CTextEditDisplayEntryText* last = GetLastLine()) {
            caret_offset = last->first_offset + last->text.GetLength();
        }
    } else {
        // A horizontal line takes no text: what is pasted on it starts
        // lines of its own after it, as typing there does.
        CTextEditDisplayEntryText* last = display_line->entry;
        first_line = last->line_number + 1;
        for (const CTextEditString& piece : SplitAtAnyLineBreak(text)) {
            if (!InsertLineAfter(piece, last)) {
                break;
            }
            last = GetLine(last->line_number + 1);
            last->bullet = CTextEditBulletInfo();
            ApplyListMarker(last);
            last->text = WithoutLineBreaksAndTabs(last->text);
            pasted = true;
        }
        RefreshLineOffsets();
        caret_offset = last->first_offset + last->text.GetLength();
    }
    // Numbering comes first, as the pasted records are matched to lines by number from first_line.
    // The caret comes last: it was carried as a document offset because the display lines are
    // rebuilt in between, and it is placed on the new layout.
    RenumberLines();
    fonts_.ApplyPastedLineRecords(formatting, first_line);
    RebuildLineEntries();
    LayoutDocument();
    PlaceCaretAtOffset(caret_offset);
    return pasted;
}

bool CTextEditControl::PastePicture() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    // Owned here until InsertPictureAtCaret succeeds; a failed load skips the insertion, and
    // either failure deletes the picture.
    CTextEditDisplayEntryImage* picture = CreatePicture();
    if (!ui::LoadFromClipboard(picture->picture) || !InsertPictureAtCaret(picture)) {
        delete picture;
        return false;
    }
    MarkModified();
    return true;
}
