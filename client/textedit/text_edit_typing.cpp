// Typing, Enter, Backspace and Delete in a rich text edit control, and the
// capitals typed at sentence starts.

#include <algorithm>
#include <mutex>

#include "client/textedit/text_edit_control.h"
#include "platform/ui/text_case.h"

namespace {

constexpr char16_t kBlank = u' ';
constexpr char16_t kTab = u'\t';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogateUnit(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Styled texts joined, each character keeping its font id.
CTextEditString Joined(std::initializer_list<CTextEditString> parts) {
    CTextEditString result(u"");
    for (const CTextEditString& part : parts) {
        if (!part.IsEmpty()) {
            result.AppendStyled(part);
        }
    }
    return result;
}

// The first count characters (none for count <= 0).
CTextEditString Head(const CTextEditString& text, int32_t count) {
    // A count of 0 must not reach MidStyled, where 0 - 1 stands for the whole text.
    return count > 0 ? text.MidStyled(0, count - 1) : CTextEditString(u"");
}

// Blanks without fonts (the caller fills them from their neighbours).
CTextEditString Blanks(int32_t count) {
    CTextEditString result(u"");
    for (int32_t i = 0; i < count; ++i) {
        result.AppendWide(u" ");
    }
    return result;
}

// How many UTF-16 units the character ending at index - 1 takes.
int32_t UnitsBefore(const CTextEditString& text, int32_t index) {
    // With a pair at indexes 3 and 4, index 5 gives 2, so that Backspace takes both halves. A low
    // half without its partner counts as 1.
    return index >= 2 && IsLowSurrogateUnit(text.GetCharAt(index - 1)) &&
                   text.IsPairStart(index - 2)
               ? 2
               : 1;
}

int32_t UnitsAt(const CTextEditString& text, int32_t index) {
    return text.IsPairStart(index) ? 2 : 1;
}

// The text without units first..first + count - 1.
CTextEditString Without(const CTextEditString& text, int32_t first, int32_t count) {
    // From "abcd", first 1 and count 2 leave "a" and "d". When the cut reaches the end, MidStyled
    // starts outside the text and returns an empty piece.
    return Joined({Head(text, first), text.MidStyled(first + count)});
}

// Just the text is lowered, so the tail has to be given in lower case. The test of at >= 0
// matters: for a text shorter than the tail the difference is negative too and could equal a
// failed search.
bool EndsWithNoCase(const CBrixString& text, const char16_t* tail) {
    CBrixString lower = ui::ToLowerCase(text);
    const int32_t at = lower.ReverseFindWide(tail);
    int32_t tail_length = 0;
    while (tail[tail_length] != 0) {
        ++tail_length;
    }
    return at >= 0 && at == lower.GetLength() - tail_length;
}

}  // namespace

// ---- Small text operations ----

int32_t CTextEditControl::FirstNonBlank(const CTextEditString& text) {
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetCharAt(i);
        if (c != kBlank && c != kTab) {
            return i;
        }
    }
    // A text of nothing but blanks answers 0, the same as a text that starts with a letter.
    return 0;
}

CTextEditDisplayEntryText* CTextEditControl::InsertLineBefore(const CTextEditString& text,
                                                              CTextEditDisplayEntryText* before) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayEntryText* line = CreateLine(text);
    LinkEntryAfter(line, before->previous);
    RenumberLines();
    return line;
}

void CTextEditControl::ReplaceDisplayText(CTextEditDisplayLine* display_line,
                                          const CTextEditString& text) {
    // The new text is real, so the placeholder mark goes, and the document line's text is joined
    // again from its display lines. Wrapping and layout are left to the caller, who may have more
    // edits to make first.
    display_line->text = text;
    display_line->placeholder = false;
    display_line->entry->JoinDisplayLines();
}

CBrixString CTextEditControl::GetWordAtCaret() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const TextEditPosition caret = GetCaretPosition();
    const CTextEditDisplayLine* display_line = FindDisplayLine(caret.line);
    if (display_line == nullptr || display_line->IsBlank()) {
        return CBrixString();
    }
    const CTextEditString& text = display_line->text;
    int32_t at = caret.index;
    // Right behind a word the caret stands for its last character.
    if (at == text.GetLength() && at > 0) {
        --at;
    }
    if (at >= text.GetLength() || IsWordBreakWide(text.GetCharAt(at))) {
        return CBrixString();
    }
    int32_t first = at;
    while (first > 0 && !IsWordBreakWide(text.GetCharAt(first - 1))) {
        --first;
    }
    int32_t last = at;
    while (last + 1 < text.GetLength() && !IsWordBreakWide(text.GetCharAt(last + 1))) {
        ++last;
    }
    CBrixString word = text.Mid(first, last);
    word.TrimLeft();
    word.TrimRight();
    return word;
}

// ---- Capitals while typing ----

void CTextEditControl::CapitalizeTyping(CTextEditString* line_text, int32_t pos,
                                        bool first_in_line, CTextEditString* typed) {
    // Two texts can change here: the typed one, for a capital at a sentence start, and the line in
    // front of it, for a lone i. The caller must therefore join them only afterwards.
    const CTextEditString before = Head(*line_text, pos);
    const CBrixString collapsed = CollapseTrailingBlanks(CBrixString(u"") + before);
    const int32_t length = collapsed.GetLength();
    CBrixString wide(collapsed);
    const char16_t* units = wide.GetWide();

    bool sentence = false;
    // first_in_line keeps the start of a wrapped display line from counting as a sentence start.
    if ((before.IsEmpty() || pos == 0) && first_in_line) {
        sentence = true;
    } else if (length > 1 && units[length - 1] == kBlank) {
        const char16_t end = units[length - 2];
        sentence = end == u'.' || end == u'!' || end == u'?';
        if (sentence && (EndsWithNoCase(collapsed, u"etc. ") || EndsWithNoCase(collapsed, u"i.e. "))) {
            sentence = false;
        }
    }

    // A lone i becomes I when a word ends after it (an apostrophe too, but
    // only for the lone i: a word such as taxi's keeps its letters).
    const char16_t typed_first = typed->GetCharAt(0);
    const bool ends_word = typed->GetLength() == 1 &&
                           (typed_first == u'?' || typed_first == u'!' || typed_first == u',' ||
                            typed_first == kBlank || typed_first == u'\'');
    if (ends_word && length > 0 && units[length - 1] == u'i' && pos > 0) {
        const bool alone = length == 1 || units[length - 2] == kBlank;
        if (alone) {
            line_text->SetCharAt(pos - 1, u'I');
        }
    }

    const bool one_character = typed->GetLength() == 1 ||
                               (typed->GetLength() == 2 && typed->IsPairStart(0));
    if (sentence && one_character) {
        char32_t code = typed_first;
        if (typed->GetLength() == 2) {
            code = 0x10000 + ((typed_first - 0xD800) << 10) + (typed->GetCharAt(1) - 0xDC00);
        }
        const char32_t upper = ui::ToUpperChar(code);
        // A surrogate pair keeps its case, as does a letter whose capital needs more than one
        // unit.
        if (upper != code && upper <= 0xFFFF && typed->GetLength() == 1) {
            typed->SetCharAt(0, static_cast<char16_t>(upper));
        }
    }
}

// ---- Typing ----

bool CTextEditControl::HandleCharacter(char16_t c) {
    if (IsReadOnly()) {
        return false;
    }
    // Methods called below take this lock again, so it has to be one that its holding thread may
    // re-enter.
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (!IsTypingCharacter(c)) {
        // A waiting first half is dropped here, so it cannot join with a second half that comes
        // after something else.
        pending_high_surrogate_ = 0;
        return false;
    }
    CTextEditString typed(u"");
    if (IsHighSurrogate(c)) {
        pending_high_surrogate_ = c;  // typed with the half that follows
        return true;
    }
    if (IsLowSurrogateUnit(c)) {
        if (pending_high_surrogate_ == 0) {
            return false;
        }
        const char16_t pair[] = {pending_high_surrogate_, c, 0};
        typed = CTextEditString(pair);
        pending_high_surrogate_ = 0;
    } else {
        pending_high_surrogate_ = 0;
        const char16_t one[] = {c, 0};
        typed = CTextEditString(c == kTab ? u"   " : one);
    }
    if (c != kTab) {
        PushUndoEntry();
    }
    selection_.word_mode = false;
    bool handled = false;
    bool bullet_changed = false;
    if (c == kTab) {
        // Tab first tries to change the bullet level; if that does nothing, three blanks are typed
        // instead.
        bullet_changed = ChangeBulletLevel(true);
        handled = bullet_changed;
    }
    if (!bullet_changed) {
        DeleteSelection();
        // The caret is read after DeleteSelection, which may move it to the start of what was
        // removed.
        const TextEditPosition caret = GetCaretPosition();
        handled = InsertTypedCharacter(typed, caret.line, caret.index);
    }
    CaptureAfterState();
    RedrawControl();
    if (handled) {
        MarkModified();
    }
    return handled;
}

bool CTextEditControl::InsertTypedCharacter(const CTextEditString& typed_text, int32_t line,
                                            int32_t pos) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditString typed(typed_text);
    SetCurrentFontIds(&typed);
    FillMissingFonts(&typed);
    RefreshLineOffsets();
    // Taken before the edit, since wrapping can move the place to another display line. The caret
    // is later set at this offset plus what was typed plus the change by correction: 10, one blank
    // and a word one unit longer give 12.
    int32_t offset = PositionToOffset(line, pos);
    int32_t growth = 0;
    bool inserted = false;
    CTextEditDisplayLine* display_line = FindDisplayLine(line);
    if (display_line != nullptr) {
        CTextEditDisplayEntryText* entry = display_line->entry;
        if (entry->line.on) {
            return StartLineAfter(entry, typed);
        }
        CTextEditString text = display_line->text;
        // A caret at 7 in a text of 4 units puts three blanks in between.
        if (pos > text.GetLength()) {
            text = Joined({text, Blanks(pos - text.GetLength())});
            FillMissingFonts(&text);
        }
        CapitalizeTyping(&text, pos, display_line->index_in_line == 0, &typed);
        if (insert_mode) {
            CTextEditString after = text.MidStyled(pos);
            // Blanks at the end of an earlier display line stay, because the document line goes on
            // behind them.
            if (display_line->IsLastInLine()) {
                after.TrimRightStyled();
            }
            text = Joined({Head(text, pos), typed, after});
        } else {
            for (int32_t i = 0; i < typed.GetLength(); ++i) {
                if (pos + i < text.GetLength()) {
                    text.SetCharAt(pos + i, typed.GetCharAt(i));  // keeps its font
                } else {
                    text = Joined({text, typed.MidStyled(i, i)});
                }
            }
        }
        ReplaceDisplayText(display_line, text);
        // Runs before Wrap, while line and pos still name the place of the typed break. Correction
        // waits for such a break, because until then the word is unfinished.
        if (insert_mode && typed.GetLength() == 1 && IsWordBreakWide(typed.GetCharAt(0))) {
            AutoCorrectWord(line, pos, &growth, true);
        }
        inserted = true;
        entry->Wrap();
    } else {
        // Below the last line (or in an empty document): a new line.
        offset = CountCharacters() + pos;
        CTextEditString empty(u"");
        CapitalizeTyping(&empty, 0, true, &typed);  // a new line starts with a capital
        CTextEditString text = Joined({Blanks(pos), typed});
        FillMissingFonts(&text);
        inserted = AppendLine(text);
        if (inserted) {
            RefreshLineOffsets();
            GetLastLine()->Wrap();
        }
    }
    LayoutDocument();
    if (inserted) {
        PlaceCaretAtOffset(offset + typed.GetLength() + growth);
    }
    return inserted;
}

// A horizontal line takes no text: what is typed on it starts a document
// line of its own after it, as at the start of a new line, so that nothing
// typed is lost.
bool CTextEditControl::StartLineAfter(CTextEditDisplayEntryText* entry, CTextEditString typed) {
    CTextEditString empty(u"");
    CapitalizeTyping(&empty, 0, true, &typed);
    if (!InsertLineAfter(typed, entry)) {
        return false;
    }
    CTextEditDisplayEntryText* added = GetLine(entry->line_number + 1);
    RebuildLineEntries();
    LayoutDocument();
    if (added != nullptr && !added->display_lines.empty()) {
        PlaceCaret(added->display_lines.front()->number, typed.GetLength());
    }
    return true;
}

// ---- Enter ----

bool CTextEditControl::SplitLine(int32_t line, int32_t pos) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayLine* display_line = FindDisplayLine(line);
    if (display_line == nullptr) {
        CTextEditString blanks = Blanks(pos);
        FillMissingFonts(&blanks);
        if (!AppendLine(blanks)) {
            return false;
        }
        RebuildLineEntries();
        LayoutDocument();
        PlaceCaret(line + 1, 0);
        return true;
    }
    CTextEditDisplayEntryText* entry = display_line->entry;
    const CTextEditBulletInfo bullet = entry->bullet;
    // Noted now, because a cut replaces entry->text further down.
    const bool has_text = !entry->text.IsEmpty();
    // The split works on the document line, so that Enter on a wrapped
    // line's later display lines cuts at the caret too.
    const int32_t display_length = display_line->placeholder ? 0 : display_line->text.GetLength();
    // A horizontal line is never cut, nor pushed down: Enter on it starts a
    // line after it.
    const int32_t at = entry->line.on ? entry->text.GetLength()
                                      : display_line->first + std::min(pos, display_length);
    CTextEditDisplayEntryText* added = nullptr;
    bool cut = false;
    // With a display line that starts at 20 and a caret at 5, at is 25. A cut at 0 puts a blank
    // line in front, so the entry moves down whole with its settings; a cut inside the text moves
    // the tail to a new line; at the end a blank line follows.
    if (at <= 0 && !entry->line.on) {
        CTextEditString blank;
        MakeBlankLine(&blank, entry->text, false);
        added = InsertLineBefore(blank, entry);
    } else if (at < entry->text.GetLength()) {
        // The tail is copied before the next statement shortens the text it comes from.
        CTextEditString tail = entry->text.MidStyled(at);
        entry->text = entry->text.MidStyled(0, at - 1);
        if (InsertLineAfter(tail, entry)) {
            added = GetLine(entry->line_number + 1);
            cut = true;
        }
    } else {
        CTextEditString blank;
        MakeBlankLine(&blank, entry->text, true);
        if (InsertLineAfter(blank, entry)) {
            added = GetLine(entry->line_number + 1);
        }
    }
    if (added == nullptr) {
        return false;
    }
    added->bullet.on = false;
    if (bullet.on && has_text) {
        added->bullet.on = true;
        added->bullet.level = bullet.level;
        if (!cut) {
            added->bullet.type = bullet.type;
        }
    }
    RebuildLineEntries();
    LayoutDocument();
    if (bullet.on) {
        // The bullet goes to the line that now shows below the caret's old one, found again by
        // display number after the layout.
        if (CTextEditDisplayEntryText* below = FindLineOfDisplayLine(line + 1)) {
            below->bullet.on = true;
            below->bullet.level = bullet.level;
            below->bullet.type = bullet.type;
            RebuildLineEntries();
            LayoutDocument();
        }
    }
    PlaceCaret(line + 1, 0);
    return true;
}

// ---- Backspace and Delete ----

bool CTextEditControl::DeleteCharBefore(int32_t line, int32_t pos) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayLine* display_line = FindDisplayLine(line);
    if (display_line == nullptr) {
        return false;
    }
    RefreshLineOffsets();
    // Counted before the text changes; subtracting the removed units gives the caret's place
    // however the line wraps afterwards.
    const int32_t offset = PositionToOffset(line, pos);
    CTextEditDisplayEntryText* entry = display_line->entry;
    CTextEditString text = display_line->text;
    const int32_t length = text.GetLength();
    // Covers a caret inside the text. The block below takes a caret at or beyond the end, and what
    // follows it a caret at index 0, where lines are joined.
    if (pos > 0 && pos < length) {
        const int32_t units = UnitsBefore(text, pos);
        ReplaceDisplayText(display_line, Without(text, pos - units, units));
        entry->Wrap();
        LayoutDocument();
        PlaceCaretAtOffset(offset - units);
        return true;
    }
    if (pos > 0) {
        if (length == 1) {
            // The last of several display lines can vanish in Wrap once it is empty, so the caret
            // is then placed by offset instead of by line. Otherwise the caret goes to index 0 of
            // the emptied line.
            const bool last_of_several = display_line->IsLastInLine() &&
                                         entry->GetDisplayLineCount() > 1;
            ReplaceDisplayText(display_line, CTextEditString(u""));
            entry->Wrap();
            LayoutDocument();
            if (last_of_several) {
                PlaceCaretAtOffset(offset - 1);
            } else {
                PlaceCaret(line, 0);
            }
            return true;
        }
        // With 4 units and a caret at 7, three blanks are added and one is removed, which leaves 6
        // and moves the caret one step left.
        if (pos > length) {
            text = Joined({text, Blanks(pos - length)});
            FillMissingFonts(&text);
        }
        const int32_t units = UnitsBefore(text, text.GetLength());
        ReplaceDisplayText(display_line, Without(text, text.GetLength() - units, units));
        entry->Wrap();
        LayoutDocument();
        PlaceCaretAtOffset(offset - units);
        return true;
    }
    if (line == 0 || HasPictureBetween(line - 1, line)) {
        return false;
    }
    CTextEditDisplayLine* previous = FindDisplayLine(line - 1);
    if (previous == nullptr) {
        return false;
    }
    // An empty document line's stand-in blank is not text to join to.
    const CTextEditString previous_text = previous->placeholder ? CTextEditString(u"")
                                                                : previous->text;
    const CTextEditString moved = display_line->placeholder ? CTextEditString(u"") : text;
    const int32_t joined_at = previous_text.GetLength();
    // DeleteLine may free the entry of the current line, so from there on the code works with the
    // previous entry alone.
    CTextEditDisplayEntryText* previous_entry = previous->entry;
    // The text is copied up before its source goes. If both belong to one document line, the
    // joined text holds it twice until DeleteLine joins again.
    ReplaceDisplayText(previous, Joined({previous_text, moved}));
    DeleteLine(line);  // within one document line, only the display line goes
    if (previous_entry->bullet.on) {
        RebuildLineEntries();
    } else {
        RefreshLineOffsets();
        previous_entry->Wrap();
    }
    LayoutDocument();
    PlaceCaret(line - 1, joined_at);
    return true;
}

bool CTextEditControl::DeleteCharAt(int32_t line, int32_t pos) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayLine* display_line = FindDisplayLine(line);
    if (display_line == nullptr) {
        return false;
    }
    CTextEditDisplayEntryText* entry = display_line->entry;
    // Delete on a horizontal line removes the line itself, whatever pos is. DeleteLine may free
    // entry, so nothing of it is used after this.
    if (entry->line.on) {
        DeleteLine(line);
        RebuildLineEntries();
        EnsureLinesAroundPictures();
        LayoutDocument();
        return true;
    }
    const CTextEditString text = display_line->text;
    const int32_t length = text.GetLength();
    bool line_deleted = false;
    if (pos < length && !display_line->IsBlank()) {
        ReplaceDisplayText(display_line, Without(text, pos, UnitsAt(text, pos)));
    } else {
        // At the end of the text, Delete pulls up the next display line, provided there is one and
        // no picture stands between.
        CTextEditDisplayLine* next = FindDisplayLine(line + 1);
        if (next == nullptr || HasPictureBetween(line, line + 1)) {
            return false;
        }
        CTextEditDisplayEntryText* next_entry = next->entry;
        const bool empty_or_blank = length == 0 || display_line->IsBlank();
        // A horizontal line below is taken over by a blank line; behind text the ordinary join
        // runs and DeleteLine drops the horizontal line.
        if (!next_entry->line.on || (pos > 0 && !empty_or_blank)) {
            CTextEditString kept = Head(text, std::min(pos, length));
            if (pos > length) {
                kept = Joined({kept, Blanks(pos - length)});
                FillMissingFonts(&kept);
            }
            const CTextEditString appended = next->placeholder ? CTextEditString(u"") : next->text;
            ReplaceDisplayText(display_line, Joined({kept, appended}));
        } else {
            // A blank line above a horizontal line takes the line up.
            ReplaceDisplayText(display_line, CTextEditString(u""));
            // Copied before DeleteLine below can free next_entry.
            entry->line = next_entry->line;
        }
        line_deleted = next_entry != entry;
        DeleteLine(line + 1);
    }
    if (line_deleted) {
        RebuildLineEntries();
        EnsureLinesAroundPictures();
    } else {
        RefreshLineOffsets();
        entry->Wrap();
    }
    LayoutDocument();
    return true;
}

bool CTextEditControl::DeleteLine(int32_t line) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayLine* display_line = FindDisplayLine(line);
    if (display_line == nullptr) {
        return false;
    }
    CTextEditDisplayEntryText* entry = display_line->entry;
    // A document line with one display line goes as a whole and is freed; callers must not use
    // pointers to it afterwards. With more, just the display line is taken out and the entry lives
    // on.
    if (entry->GetDisplayLineCount() <= 1) {
        UnlinkEntry(entry);
        delete entry;
        RenumberLines();
        return true;
    }
    auto& lines = entry->display_lines;
    lines.erase(lines.begin() + display_line->index_in_line);
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i]->index_in_line = static_cast<int32_t>(i);
    }
    entry->JoinDisplayLines();
    NumberLines();
    return true;
}

bool CTextEditControl::CutLine(int32_t line) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    // The copy comes first, so a line that could not be copied is not deleted.
    if (!CopyLine(line) || !DeleteLine(line)) {
        return false;
    }
    EnsureLinesAroundPictures();
    RebuildLineEntries();
    LayoutDocument();
    return true;
}

bool CTextEditControl::DeleteSelection() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (!selection_.HasSelection()) {
        return false;
    }
    const TextEditPosition from = selection_.start;
    const TextEditPosition to = selection_.end;
    CTextEditDisplayLine* first = FindDisplayLine(from.line);
    CTextEditDisplayLine* last = FindDisplayLine(to.line);
    if (first == nullptr || last == nullptr) {
        ClearSelection();
        return false;
    }
    TextEditPosition caret = from;
    bool caret_moves = true;
    if (from.line == to.line) {
        const CTextEditString text = first->text;
        const int32_t length = text.GetLength();
        // The end is inclusive, yet the line goes only when to.index reaches its length: in "abcd"
        // 0 to 4 deletes the line, 0 to 3 leaves it empty.
        if (from.index == 0 && to.index >= length) {
            DeleteLine(from.line);
            caret_moves = false;
        } else if (from.index < length) {
            // From "abcdef", 1 to 2 leaves "a" and "def".
            ReplaceDisplayText(first, Joined({Head(text, from.index),
                                              text.MidStyled(to.index + 1)}));
        }
    } else {
        const CTextEditString first_text = first->text;
        const CTextEditString last_text = last->placeholder ? CTextEditString(u"") : last->text;
        const bool delete_first = from.index == 0;
        // An inclusive end on the last character covers the rest of the last line; an empty one is
        // covered too, since its length - 1 is -1.
        const bool delete_last = to.index >= last_text.GetLength() - 1 ||
                                 (last_text.IsEmpty() && to.index == 0);
        const CTextEditString last_rest = delete_last ? CTextEditString(u"")
                                                      : last_text.MidStyled(to.index + 1);
        // Text left in front of the selection takes up the rest of the last line, and the two
        // become one line. With nothing in front, the rest stays in its own line.
        if (!delete_first) {
            ReplaceDisplayText(first, Joined({Head(first_text, from.index), last_rest}));
            caret.index = std::min(from.index, first_text.GetLength());
        } else if (!delete_last) {
            ReplaceDisplayText(last, last_rest);
            caret.index = 0;
        } else {
            caret.index = 0;
        }
        // From the last line towards the first, so that numbers stay valid.
        if (delete_last || !delete_first) {
            // The last line goes when it was covered or when its rest has moved up to the first.
            DeleteLine(to.line);
        }
        for (int32_t line = to.line - 1; line > from.line; --line) {
            DeleteLine(line);
        }
        if (delete_first) {
            DeleteLine(from.line);
        }
        RenumberLines();
    }
    ClearSelection();
    EnsureLinesAroundPictures();
    RebuildLineEntries();
    LayoutDocument();
    if (GetDocumentLineCount() == 0) {
        PlaceCaret(0, 0);
    } else if (caret_moves) {
        PlaceCaret(caret.line, caret.index);
    }
    return true;
}
