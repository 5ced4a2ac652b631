// Format commands of a rich text edit control: fonts of characters (bold,
// italic, underline, strike-out, size, colour, face), bullets and their
// levels, and the colour of horizontal lines.

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <set>

#include "client/textedit/text_edit_control.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace {

// The position of a document offset where a selection starts: at the start
// of the next display line rather than at the end of a wrapped one. Offsets
// do not count line breaks, so a line's start has the offset of the end of
// the line before: a selection that started a line starts it again, rather
// than at the line before's end, where it would show that line's break.
TextEditPosition SelectionStartOf(const CTextEditControl& control, int32_t offset,
                                  bool started_a_line) {
    // If "hello " and "world" are two rows of one paragraph and the offset resolves to index 6 of
    // the first row, the result is index 0 of the second. Across a paragraph break the move is
    // made only when the selection had started a line.
    TextEditPosition position = control.OffsetToPosition(offset);
    const CTextEditDisplayLine* display_line = control.FindDisplayLine(position.line);
    const CTextEditDisplayLine* next = control.FindDisplayLine(position.line + 1);
    if (display_line != nullptr && next != nullptr &&
        (next->entry == display_line->entry || started_a_line) &&
        position.index >= display_line->text.GetLength()) {
        position = TextEditPosition{position.line + 1, 0};
    }
    return position;
}

}  // namespace

// ---- Fonts ----

CTextFontDefinitionEntry* CTextEditControl::DeriveFont(int64_t font_id,
                                                       const CTextEditApplyFontChangeParams& params) {
    const CTextFontDefinitionEntry* font = fonts_.GetFont(font_id);
    if (font == nullptr) {
        return nullptr;
    }
    // Characters refer to fonts by id and may share one, so the change is made to a copy of the
    // attributes and a matching font is then found or added. Changing the entry itself would
    // restyle its other characters too.
    CTextFontDefinitionEntry wanted;
    wanted.face_name = font->face_name;
    wanted.size = font->size;
    wanted.bold = font->bold;
    wanted.underline = font->underline;
    wanted.italic = font->italic;
    wanted.strike_out = font->strike_out;
    wanted.colour = font->colour;
    params.ApplyTo(&wanted);
    return fonts_.FindOrAddFont(wanted.face_name, wanted.size, wanted.bold, wanted.underline,
                                wanted.italic, wanted.strike_out, wanted.colour);
}

// No text is touched here: only the current font is replaced, or left alone when nothing can be
// derived from it.
bool CTextEditControl::DeriveCurrentFont(const CTextEditApplyFontChangeParams& params) {
    CTextFontDefinitionEntry* derived = DeriveFont(fonts_.GetCurrentFontId(), params);
    if (derived == nullptr) {
        return false;
    }
    fonts_.SetCurrentFont(derived);
    return true;
}

bool CTextEditControl::ApplyFontChangeToRange(int32_t first, int32_t last,
                                              const CTextEditApplyFontChangeParams& params) {
    // ApplyFontChange already holds this lock when it calls here, so the lock has to allow the
    // same thread to take it again.
    std::lock_guard<CBrixLock> hold(document_lock_);
    // Without a document line or a proper range there is nothing to restyle, so the change goes to
    // the current font instead.
    if (GetDocumentLineCount() == 0 || first < 0 || last < first) {
        return DeriveCurrentFont(params);
    }
    // The loop compares each line's first_offset with the range, so the offsets have to be
    // current.
    RefreshLineOffsets();
    const CTextFontDefinitionEntry* last_derived = nullptr;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind != CTextEditDisplayEntryBase::kTextKind) {
            continue;
        }
        auto* line = static_cast<CTextEditDisplayEntryText*>(entry);
        const int32_t length = line->text.GetLength();
        // Both ends of the range are included. A line at offset 10 with 5 characters covers
        // 10..14: the range 14..20 touches it, 15..20 does not, and 12..20 restyles its characters
        // 2..4.
        if (line->first_offset > last || line->first_offset + length <= first) {
            continue;
        }
        bool touched = false;
        const int32_t from = std::max(first - line->first_offset, 0);
        const int32_t to = std::min(last - line->first_offset, length - 1);
        for (int32_t i = from; i <= to; ++i) {
            // Each character derives from its own font, so in a range of mixed sizes and faces
            // whatever the change leaves alone is kept.
            if (const CTextFontDefinitionEntry* derived = DeriveFont(line->text.GetFontId(i), params)) {
                line->text.SetFontId(i, derived->id);
                last_derived = derived;
                touched = true;
            }
        }
        // New fonts mean new character widths, so a changed line is wrapped again at once. That
        // rebuilds its display lines, and pointers to the old ones must not be kept.
        if (touched) {
            line->Wrap();
        }
    }
    if (last_derived == nullptr) {
        return false;
    }
    // The font of the last changed character becomes the current one.
    fonts_.SetCurrentFont(last_derived);
    LayoutDocument();
    return true;
}

bool CTextEditControl::ApplyFontChange(const CTextEditApplyFontChangeParams& params) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    // The undo entry is opened before anything changes and completed by CaptureAfterState at the
    // end; every change of this command has to fall between the two.
    PushUndoEntry();
    RefreshLineOffsets();
    if (selection_.HasSelection()) {
        const bool started_a_line = selection_.start.index == 0;
        // The selection is remembered as document offsets because restyling can wrap the text
        // differently and move its rows. No character is added or removed, so the offsets still
        // name the same characters afterwards.
        const int32_t first = PositionToOffset(selection_.start.line, selection_.start.index);
        const int32_t last = PositionToOffset(selection_.end.line, selection_.end.index);
        ApplyFontChangeToRange(first, last, params);
        RebuildLineEntries();
        LayoutDocument();
        // The same characters stay selected, however they wrap now.
        const TextEditPosition start = SelectionStartOf(*this, first, started_a_line);
        const TextEditPosition end = OffsetToPosition(last);
        // The selection is first collapsed onto its start, anchor included, and its mode flags are
        // cleared; only then is it extended to the end.
        selection_.start = selection_.end = selection_.anchor = selection_.moving_end = start;
        selection_.made = false;
        selection_.word_mode = false;
        selection_.ExtendTo(end.line, end.index);
    } else {
        const TextEditPosition caret = GetCaretPosition();
        const CTextEditDisplayLine* display_line = FindDisplayLine(caret.line);
        // At a line's end (or on an empty line) only the typing font changes.
        if (display_line == nullptr || display_line->placeholder ||
            caret.index >= display_line->text.GetLength()) {
            DeriveCurrentFont(params);
        } else {
            // Without a selection the range is one character long, the one at the caret, since
            // both ends are included.
            const int32_t offset = PositionToOffset(caret.line, caret.index);
            ApplyFontChangeToRange(offset, offset, params);
        }
        RebuildLineEntries();
        LayoutDocument();
    }
    // A colour also goes to horizontal lines. This comes after the selection is restored, because
    // the target lines are found from it, and before the after state is captured, so that the undo
    // entry includes it.
    if (params.set_colour) {
        SetHorizontalLineColour(params.colour);
    }
    CaptureAfterState();
    MarkModified();
    if (IsWindow()) {
        SetFocus();
    }
    return false;
}

bool CTextEditControl::ToggleBold() {
    CTextEditApplyFontChangeParams params;
    params.toggle_bold = true;
    return ApplyFontChange(params);
}

bool CTextEditControl::ToggleItalic() {
    CTextEditApplyFontChangeParams params;
    params.toggle_italic = true;
    return ApplyFontChange(params);
}

bool CTextEditControl::ToggleUnderline() {
    CTextEditApplyFontChangeParams params;
    params.toggle_underline = true;
    return ApplyFontChange(params);
}

bool CTextEditControl::ToggleStrikeOut() {
    CTextEditApplyFontChangeParams params;
    params.toggle_strike_out = true;
    return ApplyFontChange(params);
}

bool CTextEditControl::SetFontSize(int32_t size) {
    fonts_.HasCurrentFont();
    CTextEditApplyFontChangeParams params;
    params.set_size = true;
    // The sign is dropped, so -12 and 12 ask for the same size.
    params.size = std::abs(size);
    return ApplyFontChange(params);
}

bool CTextEditControl::ChooseColor() {
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    if (font == nullptr) {
        return false;
    }
    ui::COLORREF chosen = font->colour;
    // The chooser runs before this method takes the document lock, and cancelling it leaves no
    // undo entry behind.
    if (!ui::Services::Current().ChooseColour(this, font->colour, &chosen)) {
        return false;
    }
    bool result = false;
    // When every target line is a horizontal line, only the line colour changes, under an undo
    // entry opened here. Otherwise ApplyFontChange opens its own and also colours the horizontal
    // lines among the targets.
    if (HasHorizontalLine()) {
        std::lock_guard<CBrixLock> hold(document_lock_);
        PushUndoEntry();
        result = SetHorizontalLineColour(chosen);
        CaptureAfterState();
    } else {
        CTextEditApplyFontChangeParams params;
        params.set_colour = true;
        params.colour = chosen;
        result = ApplyFontChange(params);
    }
    MarkModified();
    RedrawControl();
    return result;
}

bool CTextEditControl::ChooseFont() {
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    if (font == nullptr) {
        return false;
    }
    // The lower bound of 1 keeps the conversion back to points from dividing by 0.
    const int32_t dpi = std::max(ui::Services::Current().GetScreenDpiY(), 1);
    ui::FontChoice choice;
    choice.face = ui::ToQString(font->face_name);
    // The chooser works in pixels with a negative height: 12 points at 96 dpi become -16, and 16
    // converts back to 12 below.
    choice.height = -ui::MulDiv(std::abs(font->size), dpi, 72);
    choice.bold = font->bold;
    choice.italic = font->italic;
    if (!ui::Services::Current().ChooseFont(this, &choice)) {
        return false;
    }
    // Face and size only: the chooser's style choice is not the command's.
    CTextEditApplyFontChangeParams params;
    params.set_face = true;
    params.SetFaceName(ui::FromQString(choice.face));
    params.set_size = true;
    params.size = ui::MulDiv(std::abs(choice.height), 72, dpi);
    return ApplyFontChange(params);
}

// ---- Bullets ----

bool CTextEditControl::IsBulletAtCaret() {
    const CTextEditDisplayEntryText* line = FindLineOfDisplayLine(GetCaretPosition().line);
    return line != nullptr && line->bullet.on;
}

// Selections count display rows, while bullets and horizontal lines belong to whole paragraphs, so
// rows are mapped to their paragraphs in document order. Without a selection the caret's row is
// used. This takes no lock itself; the callers here hold document_lock_.
std::vector<CTextEditDisplayEntryText*> CTextEditControl::GetTargetLines() {
    std::vector<CTextEditDisplayEntryText*> lines;
    int32_t first = GetCaretPosition().line;
    int32_t last = first;
    if (selection_.HasSelection()) {
        first = selection_.start.line;
        last = selection_.end.line;
    }
    std::set<CTextEditDisplayEntryText*> seen;
    for (int32_t number = first; number <= last; ++number) {
        CTextEditDisplayEntryText* line = FindLineOfDisplayLine(number);
        // A paragraph wrapped over several rows is listed once. Listed twice, ToggleBullets would
        // switch its bullet on and straight off again.
        if (line != nullptr && seen.insert(line).second) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool CTextEditControl::ToggleBullets(int32_t type) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const std::vector<CTextEditDisplayEntryText*> lines = GetTargetLines();
    // The targets are checked before the undo entry is opened, so a call that finds no line leaves
    // no entry.
    if (lines.empty()) {
        return false;
    }
    // An entry of its own, so that undo takes back this change alone.
    PushUndoEntry();
    for (CTextEditDisplayEntryText* line : lines) {
        // Each line flips its own state, so a mixed selection stays mixed. Level and type are set
        // whichever way the bullet goes.
        line->bullet.on = !line->bullet.on;
        line->bullet.level = 0;
        line->bullet.type = type;
    }
    RebuildLineEntries();
    LayoutDocument();
    CaptureAfterState();
    MarkModified();
    return true;
}

bool CTextEditControl::ChangeBulletLevel(bool increase) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    PushUndoEntry();
    bool changed = false;
    for (CTextEditDisplayEntryText* line : GetTargetLines()) {
        if (!line->bullet.on) {
            continue;
        }
        // Levels stop at 0 and kMaxLevel. Lowering level 0 leaves it at 0 and does not count as a
        // change in the result.
        const int32_t level = std::clamp(line->bullet.level + (increase ? 1 : -1), 0,
                                         CTextEditBulletInfo::kMaxLevel);
        changed |= level != line->bullet.level;
        line->bullet.level = level;
    }
    RebuildLineEntries();
    LayoutDocument();
    CaptureAfterState();
    MarkModified();
    return changed;
}

// ---- Horizontal lines ----

bool CTextEditControl::HasHorizontalLine() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const std::vector<CTextEditDisplayEntryText*> lines = GetTargetLines();
    // The empty list needs its own answer, because all_of is true for an empty range.
    if (lines.empty()) {
        return false;
    }
    return std::all_of(lines.begin(), lines.end(),
                       [](const CTextEditDisplayEntryText* line) { return line->line.on; });
}

// No undo entry is opened and nothing is redrawn here: ApplyFontChange and ChooseColor do that
// around the call. With a selection, lines that are not horizontal lines are passed over, and the
// result is false when none was coloured.
bool CTextEditControl::SetHorizontalLineColour(ui::COLORREF colour) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const bool selected = selection_.HasSelection();
    bool coloured = false;
    for (CTextEditDisplayEntryText* line : GetTargetLines()) {
        // Without a selection the caret's line keeps the colour for later.
        if (line->line.on || !selected) {
            line->line.colour = colour;
            coloured = true;
        }
    }
    return coloured;
}
