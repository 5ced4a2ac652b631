/*
 * Keeps the document of a rich text edit control and turns plain text, styled text, formatting
 * strings and offsets into that document and back. Text lines and pictures are entries of one
 * doubly linked chain, while line_index_ finds text lines by number and picture_index_ lists the
 * pictures. Document lines are cut into numbered display lines, so a change to the chain is
 * usually followed by RenumberLines, RebuildLineEntries and LayoutDocument, in that order. The
 * font table reads and writes lines through the document methods at the end. Methods holding
 * document_lock_ call others that take it again, so the lock must be re-entrant.
 */
#include "client/textedit/text_edit_control.h"

#include <algorithm>
#include <mutex>

#include "desktop/ui/ui_utilities.h"
#include "platform/ui/font_availability.h"
#include "platform/ui/input_state.h"
#include "platform/ui/text_case.h"

namespace {

// Every printable ASCII character, the space and the tab.
constexpr char kTypingSet[] =
    "`~1234567890!@#$%^&*()-_=+[]{}\\|;:<>, ./?'\"\t"
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Characters that end a word; digits, letters, the apostrophe, the tilde
// and the underscore do not.
constexpr char kWordBreakSet[] = ", .<>/?{}[]()|\\-+=;:!\"`@#$%^&*";

}  // namespace

CTextEditControl::CTextEditControl() {
    InitCharacterSets();
    cursor_.SetControl(this);
}

CTextEditControl::~CTextEditControl() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    DeleteTemporaryFiles();
    ClearUndoLists();
    DeleteAllEntries();
    // Detaches the font table from this control, which InitCharacterSets had given it as its
    // document, before the members themselves are destroyed.
    fonts_.SetDocument(nullptr);
}

void CTextEditControl::InitCharacterSets() {
    fonts_.SetDocument(this);
    picture_layout_.SetOwner(this);
    selection_.SetOwner(this);
    selection_.Reset();
    typing_set = kTypingSet;
    word_break_set = kWordBreakSet;
    fonts_.Clear();
    fonts_.SetDefaultFonts();
}

// ---- Window ----

bool CTextEditControl::Create(ui::Window* parent, int32_t id) {
    if (!CClientNativeDisplayControl::Create(parent, id)) {
        return false;
    }
    SetStaticEdge();
    DragAcceptFiles(true);
    // The caret stays hidden until OnSetFocus shows it, and that happens only in an editor that
    // can be written to.
    ShowCaret(false);
    MeasureLargestPicture();
    cursor_.EnableTimer(true);
    return true;
}

// Calibri wins wherever it is installed; the font argument counts only when it is not. A font that
// was made is also entered in the font table with the height and text colour, so characters can
// refer to it by id.
bool CTextEditControl::SetFontHeight(const ui::Font* font, int32_t height) {
    bool made = false;
    if (ui::IsFontFaceAvailable(QStringLiteral("calibri"))) {
        made = SetFontFace(CBrixString("calibri"), height);
    } else {
        made = CClientNativeDisplayControl::SetFontHeight(font, height);
    }
    if (made) {
        fonts_.AddFontFromGdiFont(OnGetFont(), height, text_colour);
    }
    return made;
}

void CTextEditControl::OnSetFocus(ui::Window* old_focus) {
    CClientNativeDisplayControl::OnSetFocus(old_focus);
    if (!IsReadOnly()) {
        ShowCaret(true);
    }
}

void CTextEditControl::OnKillFocus(ui::Window* new_focus) {
    CClientNativeDisplayControl::OnKillFocus(new_focus);
    ShowCaret(false);
}

void CTextEditControl::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    // A key with Alt down is a system key.
    const bool handled = ui::IsAltKeyDown() ? HandleSysKeyDown(static_cast<int32_t>(key))
                                            : HandleKeyDown(static_cast<int32_t>(key));
    // The editor's own handling comes first, and the base class sees the key only when that
    // declined it, so one key press is not acted on twice.
    if (!handled) {
        CClientNativeDisplayControl::OnKeyDown(key, repeat, flags);
    }
}

void CTextEditControl::OnChar(uint32_t character, uint32_t repeat, uint32_t flags) {
    bool handled = false;
    if (character > 0xFFFF && character <= 0x10FFFF) {
        // A character beyond the first plane arrives as its surrogate pair.
        const uint32_t v = character - 0x10000;
        handled = HandleCharacter(static_cast<char16_t>(0xD800 + (v >> 10))) &&
                  HandleCharacter(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else if (character <= 0xFFFF) {
        handled = HandleCharacter(static_cast<char16_t>(character));
    }
    if (!handled) {
        CClientNativeDisplayControl::OnChar(character, repeat, flags);
    }
}

void CTextEditControl::OnRButtonDown(uint32_t flags, ui::Point point) {
    CClientNativeDisplayControl::OnRButtonDown(flags, point);
    ShowContextMenu(point);
}

// ---- Text as a whole ----

std::vector<ui::ShownPart> CTextEditControl::GetShownParts() const {
    // GetText only reads the document, under its lock.
    return {ui::ShownPart{const_cast<CTextEditControl*>(this)->GetText(), GetClientRect()}};
}

// Joins the text lines with CR LF between them and skips pictures. An empty line still adds its
// separator, so the lines "a", "" and "b" give "a", two line breaks and "b". No lines and one
// empty line both give an empty string.
CBrixString CTextEditControl::GetText() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CBrixString text(u"");
    bool first = true;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind != CTextEditDisplayEntryBase::kTextKind) {
            continue;
        }
        if (!first) {
            text.AppendWide(u"\r\n");
        }
        first = false;
        const auto* line = static_cast<CTextEditDisplayEntryText*>(entry);
        if (!line->text.IsEmpty()) {
            text.Append(line->text);
        }
    }
    return text;
}

// Replaces the whole document, including undo lists, selection and scroll position, through
// ClearDocument. An empty text leaves no lines at all and returns false. With relayout false,
// rebuilding the display lines and laying out are left to the caller.
bool CTextEditControl::SetText(const CBrixString& text, bool relayout) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    ClearDocument();
    std::vector<CTextEditString> pieces;
    if (!text.IsEmpty()) {
        pieces = SplitAtAnyLineBreak(CTextEditString(text));
    }
    // The limit is three characters: "a" with a line feed has length 2, so an empty closing piece
    // is dropped and one line remains, while "ab" with a line feed has length 3 and keeps it as a
    // second line.
    if (text.GetLength() < 3 && pieces.size() > 1 && pieces.back().IsEmpty()) {
        pieces.pop_back();  // only a longer text's closing line break adds a line
    }
    bool made = false;
    for (const CTextEditString& piece : pieces) {
        made |= AppendLine(WithoutLineBreaksAndTabs(piece));
    }
    ReapplyLineFonts();
    if (relayout) {
        RebuildLineEntries();
        LayoutDocument();
    }
    return made;
}

// Appends the lines after those already present; unlike SetText it does not clear the document, so
// a caller wanting a replacement must call ClearDocument first.
bool CTextEditControl::SetStyledText(const CTextEditString& text) {
    if (text.IsEmpty()) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    bool made = false;
    std::vector<CTextEditString> pieces = SplitAtLineBreaks(text);
    if (pieces.size() > 1 && pieces.back().IsEmpty()) {
        pieces.pop_back();  // a closing line break makes no line of its own
    }
    for (const CTextEditString& piece : pieces) {
        made |= AppendLine(piece);
    }
    RebuildLineEntries();
    LayoutDocument();
    return made;
}

// Joins the lines without any separator, so the line boundaries cannot be recovered from the
// result; GetStyledTextWithBreaks keeps them.
CTextEditString CTextEditControl::GetStyledText() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditString text(u"");
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
            text.AppendStyled(static_cast<CTextEditDisplayEntryText*>(entry)->text);
        }
    }
    return text;
}

// Returns false when the document has no text line; the output is then an empty string, whatever
// it held before.
bool CTextEditControl::GetStyledTextWithBreaks(CTextEditString* text) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    *text = CTextEditString(u"");
    bool first = true;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind != CTextEditDisplayEntryBase::kTextKind) {
            continue;
        }
        if (!first) {
            text->AppendWide(u"\r\n");
        }
        first = false;
        text->AppendStyled(static_cast<CTextEditDisplayEntryText*>(entry)->text);
    }
    return !first;
}

// Overwrites the existing lines by number, appends where the pieces outnumber them and deletes the
// surplus. Picture entries stay in the chain, which is why the lines are reused instead of the
// document being cleared. LayoutDocument is not called here.
bool CTextEditControl::SetStyledTextWithBreaks(const CTextEditString& text) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const std::vector<CTextEditString> pieces = SplitAtLineBreaks(text);
    bool changed = false;
    int32_t number = 0;
    for (const CTextEditString& piece : pieces) {
        if (CTextEditDisplayEntryText* line = GetLine(number)) {
            line->bullet = CTextEditBulletInfo();
            line->line = CTextEditLineInfo();
            line->text = WithoutLineBreaksAndTabs(piece);
            changed = true;
        } else {
            changed |= AppendLine(WithoutLineBreaksAndTabs(piece));
        }
        ++number;
    }
    // The lines beyond the pieces go, from the end backwards.
    for (int32_t last = GetDocumentLineCount() - 1; last >= std::max(number, 1); --last) {
        CTextEditDisplayEntryText* line = GetLine(last);
        // The entry has to leave the chain before it is deleted, or its neighbours would keep
        // pointers to freed memory.
        UnlinkEntry(line);
        delete line;
        changed = true;
    }
    if (pieces.empty()) {
        if (CTextEditDisplayEntryText* line = GetLine(0)) {
            line->bullet = CTextEditBulletInfo();
            line->line = CTextEditLineInfo();
            line->text = CTextEditString(u"");
            changed = true;
        }
    }
    RenumberLines();
    RebuildLineEntries();
    return changed;
}

// Rebuilds this document from the source: plain text first, then the styled lines, the formatting
// and the pictures. Copying onto itself is refused, because the clearing step would destroy the
// source.
bool CTextEditControl::CopyDocument(CTextEditControl& source) {
    if (&source == this) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    std::lock_guard<CBrixLock> hold_source(source.document_lock_);
    ClearDocument();
    main_frame_ = source.main_frame_;
    largest_picture = source.largest_picture;
    // Has to come before GetText: it makes the source rejoin its display lines into its line
    // texts, which GetText then reads.
    const CBrixString formatting = source.GetFormattingString();
    SetText(source.GetText(), true);
    // GetText returns plain text, so the styled strings are copied line by line afterwards. The
    // counts can differ: a source with one empty line gives an empty text, from which SetText
    // makes no line, and GetLine(0) would then be null here.
    if (GetDocumentLineCount() == source.GetDocumentLineCount()) {
        for (int32_t number = 0; number < GetDocumentLineCount(); ++number) {
            GetLine(number)->text = source.GetLine(number)->text;
        }
    }
    SetFormattingString(formatting);
    for (CTextEditDisplayEntryImage* picture : source.picture_index_) {
        // Pictures that are not shown are left out of the copy. The line number is brought up to
        // date before the layout is handed over.
        if (picture->shown) {
            picture->UpdateLineNumber();
            AddPictureCopy(picture->layout, picture->picture);
        }
    }
    EnsureLinesAroundPictures();
    RebuildLineEntries();
    LayoutDocument();
    StoreImagePositions(true);
    return true;
}

CBrixString CTextEditControl::GetFormattingString() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    // The line texts are rejoined from the display lines first, so that the formatting is written
    // from the rejoined text.
    RebuildLineTexts();
    return fonts_.WriteFormattingString();
}

bool CTextEditControl::SetFormattingString(const CBrixString& formatting) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const bool applied = fonts_.ReadFormattingString(formatting);
    RebuildLineEntries();
    LayoutDocument();
    return applied;
}

CBrixString CTextEditControl::GetImageLayoutText() {
    CBrixString text;
    return picture_layout_.WriteLayoutText(text);
}

CBrixString CTextEditControl::GetStoredImageLayoutText() {
    CBrixString text;
    return picture_layout_.WriteLayoutText(text, true);
}

// ---- Small operations ----

void CTextEditControl::MarkModified() {
    modified = true;
    if (owner_editor_ != nullptr) {
        owner_editor_->OnModified();
    }
}

// Overwrites the font id of each character with the default font's, so individual fonts set
// earlier are lost; SetText uses it on lines it has just made.
void CTextEditControl::ReapplyLineFonts() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    for (const auto& [number, line] : line_index_) {
        SetDefaultFontIds(&line->text);
    }
}

bool CTextEditControl::IsCursorOverScrollBars() {
    if (owner_editor_ == nullptr) {
        return false;
    }
    return IsCursorOverWindow(owner_editor_->GetScrollBarWindow(false)) ||
           IsCursorOverWindow(owner_editor_->GetScrollBarWindow(true));
}

bool CTextEditControl::IsPointInWindow(ui::Point point, ui::Window* window) {
    if (window == nullptr || !window->IsWindow() || !window->IsWindowEnabled()) {
        return false;
    }
    // While capturing is set, a point anywhere counts as inside, so a drag may leave the window
    // without ending; a null, dead or disabled window has already been refused above.
    if (capturing) {
        return true;
    }
    return window->GetWindowRect().Contains(point);
}

// Trims the trailing white space but leaves one space if the last character was a space. "a" with
// three spaces becomes "a" with one, and "a" followed by a space and a tab becomes just "a", since
// the tab came last.
CBrixString CTextEditControl::CollapseTrailingBlanks(const CBrixString& text) {
    CBrixString result(text);
    const bool ended_in_space = !result.IsEmpty() && result.GetLastChar() == ' ';
    result.TrimRight();
    if (ended_in_space) {
        // The added space is wide or narrow to match the string it joins.
        result.Append(CBrixString(result.IsWide() ? CBrixString(u" ") : CBrixString(" ")));
    }
    return result;
}

void CTextEditControl::MakeBlankLine(CTextEditString* target, const CTextEditString& source,
                                     bool take_last) {
    *target = CTextEditString(u" ");
    target->SetFontId(0, source.GetFontId(take_last ? source.GetLength() - 1 : 0));
}

// Copies font ids position by position and carries the last one on past the end of the source.
// Source ids 3, 3, 5 on a target of five characters give 3, 3, 5, 5, 5. Where the source id is -1,
// the target keeps its own.
void CTextEditControl::CopyFontIds(CTextEditString* target, const CTextEditString& source) {
    int64_t last = -1;
    for (int32_t i = 0; i < target->GetLength(); ++i) {
        if (i < source.GetLength()) {
            last = source.GetFontId(i);
        }
        if (last != -1) {
            target->SetFontId(i, last);
        }
    }
}

// ---- Chain and index ----

CTextEditDisplayEntryText* CTextEditControl::CreateLine(const CTextEditString& text) {
    auto* line = new CTextEditDisplayEntryText();
    line->owner = this;
    line->text = text;
    line->line_number = static_cast<int32_t>(line_index_.size());
    return line;
}

bool CTextEditControl::AppendLine(const CTextEditString& text) {
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayEntryText* line = CreateLine(text);
    // The list marker is handled while tabs and line breaks are still in the text; they are
    // stripped only afterwards, because a document line must not contain them.
    ApplyListMarker(line);
    line->text = WithoutLineBreaksAndTabs(line->text);
    line_index_[line->line_number] = line;
    LinkEntryAtEnd(line);
    return true;
}

void CTextEditControl::LinkEntryAtEnd(CTextEditDisplayEntryBase* entry) {
    LinkEntryAfter(entry, last_entry_);
}

// A null predecessor means the front of the chain. In an empty chain the entry becomes both first
// and last, which is how LinkEntryAtEnd adds the very first one. Only the chain changes: the
// indexes and the lock are the caller's business.
void CTextEditControl::LinkEntryAfter(CTextEditDisplayEntryBase* entry,
                                      CTextEditDisplayEntryBase* after) {
    entry->owner = this;
    entry->previous = after;
    entry->next = after != nullptr ? after->next : first_entry_;
    if (entry->next != nullptr) {
        entry->next->previous = entry;
    } else {
        last_entry_ = entry;
    }
    if (after != nullptr) {
        after->next = entry;
    } else {
        first_entry_ = entry;
    }
}

bool CTextEditControl::InsertLineAfter(const CTextEditString& text,
                                       CTextEditDisplayEntryText* after) {
    if (after == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    CTextEditDisplayEntryText* line = CreateLine(text);
    LinkEntryAfter(line, after);
    // CreateLine gave the new line the number for the end of the document and did not index it.
    // Renumbering corrects it and shifts the lines that follow.
    RenumberLines();
    // A line inserted after a bulleted line with text continues the list at the same level; after
    // an empty bulleted line the list is not continued.
    if (after->bullet.on && !after->text.IsEmpty()) {
        line->bullet.on = true;
        line->bullet.level = after->bullet.level;
    }
    return true;
}

// Rebuilds line_index_ from the chain, so its keys run from 0 without gaps. CreateLine depends on
// this when it takes the index size as the next free number.
void CTextEditControl::RenumberLines() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    line_index_.clear();
    int32_t number = 0;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
            auto* line = static_cast<CTextEditDisplayEntryText*>(entry);
            line->line_number = number;
            line_index_[number++] = line;
        }
    }
}

// Takes the entry out of the chain without deleting it or removing it from line_index_ or
// picture_index_. The caller then owns it and must bring the indexes up to date.
bool CTextEditControl::UnlinkEntry(CTextEditDisplayEntryBase* entry) {
    if (entry == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(document_lock_);
    if (entry->previous != nullptr) {
        entry->previous->next = entry->next;
    }
    if (entry->next != nullptr) {
        entry->next->previous = entry->previous;
    }
    if (first_entry_ == entry) {
        first_entry_ = entry->next;
    }
    if (last_entry_ == entry) {
        last_entry_ = entry->previous;
    }
    entry->previous = entry->next = nullptr;
    return true;
}

bool CTextEditControl::SetLineText(int32_t line_number, const CTextEditString& text) {
    if (line_number < 0) {
        return false;
    }
    CTextEditDisplayEntryText* line = GetLine(line_number);
    if (line == nullptr) {
        return AppendLine(text);
    }
    line->bullet.on = false;
    line->line.on = false;
    // The cast to the plain string type leaves the font ids of the given text behind.
    line->text = WithoutLineBreaksAndTabs(CTextEditString(static_cast<const CBrixString&>(text)));
    return true;
}

// Keys are taken from a counter that runs downwards, so each new picture gets a different one. The
// picture is neither linked nor indexed here.
CTextEditDisplayEntryImage* CTextEditControl::CreatePicture() {
    auto* picture = new CTextEditDisplayEntryImage();
    picture->owner = this;
    picture->layout.image_key = next_picture_id--;
    return picture;
}

void CTextEditControl::IndexPicture(CTextEditDisplayEntryImage* picture) {
    // A picture whose key is already listed is ignored; it does not replace the earlier one.
    if (picture != nullptr && FindImageEntry(picture->layout.image_key) == nullptr) {
        picture_index_.push_back(picture);
    }
}

CTextEditDisplayEntryText* CTextEditControl::GetLine(int32_t line_number) const {
    const auto it = line_index_.find(line_number);
    return it == line_index_.end() ? nullptr : it->second;
}

CTextEditDisplayEntryImage* CTextEditControl::FindImageEntry(int64_t picture_id) const {
    for (CTextEditDisplayEntryImage* picture : picture_index_) {
        if (picture->layout.image_key == picture_id) {
            return picture;
        }
    }
    return nullptr;
}

// Starts a walk that GetNextImageEntry continues. The position is one shared member, so a second
// walk started inside the first moves the first one too.
CTextEditDisplayEntryImage* CTextEditControl::GetFirstImageEntry() {
    picture_walk_ = 0;
    return GetNextImageEntry();
}

CTextEditDisplayEntryImage* CTextEditControl::GetNextImageEntry() {
    return picture_walk_ < picture_index_.size() ? picture_index_[picture_walk_++] : nullptr;
}

CTextEditDisplayEntryText* CTextEditControl::GetLastLine() const {
    for (auto* entry = last_entry_; entry != nullptr; entry = entry->previous) {
        if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
            return static_cast<CTextEditDisplayEntryText*>(entry);
        }
    }
    return nullptr;
}

// The owning line is found by counting display lines, but the match inside it uses the stored
// numbers, so NumberLines must have run since the display lines last changed; otherwise the result
// can be null.
CTextEditDisplayLine* CTextEditControl::FindDisplayLine(int32_t number) const {
    CTextEditDisplayEntryText* line = FindLineOfDisplayLine(number);
    if (line == nullptr) {
        return nullptr;
    }
    for (const auto& display_line : line->display_lines) {
        if (display_line->number == number) {
            return display_line.get();
        }
    }
    return nullptr;
}

CTextEditDisplayEntryText* CTextEditControl::FindLineOfDisplayLine(int32_t number) const {
    if (number < 0) {
        return nullptr;
    }
    int32_t counted = 0;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind != CTextEditDisplayEntryBase::kTextKind) {
            continue;
        }
        auto* line = static_cast<CTextEditDisplayEntryText*>(entry);
        counted += line->GetDisplayLineCount();
        if (number < counted) {
            return line;
        }
    }
    return nullptr;
}

int32_t CTextEditControl::PositionToOffset(int32_t display_line, int32_t index) const {
    const CTextEditDisplayLine* found = FindDisplayLine(display_line);
    if (found == nullptr || found->entry == nullptr) {
        return 0;
    }
    // A line starting at offset 10 whose display line begins at its character 20 gives 33 for
    // index 3. This needs current values from RefreshLineOffsets. An unknown display line gives 0,
    // the same as the document's start.
    return found->entry->first_offset + found->first + index;
}

TextEditPosition CTextEditControl::OffsetToPosition(int32_t offset) const {
    int32_t number = 0;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind != CTextEditDisplayEntryBase::kTextKind) {
            continue;
        }
        const auto* line = static_cast<CTextEditDisplayEntryText*>(entry);
        const int32_t span = std::max(line->text.GetLength(), 1);
        // An offset on the boundary goes to the earlier line: with "hello" at 0 and "ab" at 5,
        // offset 5 is the end of "hello". An empty line matches no further than its own first
        // offset, hence the subtraction of 1. The last entry also takes offsets beyond its end.
        if (offset <= line->first_offset + span - (line->text.IsEmpty() ? 1 : 0) ||
            entry == last_entry_) {
            const int32_t within = std::max(offset - line->first_offset, 0);
            for (const auto& display_line : line->display_lines) {
                // A wrapped line follows the same rule: the position just after a display line's
                // last character counts as its end, not as the start of the next one.
                if (within <= display_line->last + 1 || display_line->IsLastInLine()) {
                    return TextEditPosition{number, within - display_line->first};
                }
                ++number;
            }
            return TextEditPosition{number, 0};
        }
        number += line->GetDisplayLineCount();
    }
    return TextEditPosition{std::max(number - 1, 0), 0};
}

// An empty line takes up one offset and line breaks take none, so "hello", "" and "ab" start at 0,
// 5 and 6. Any change in a line's length makes the offsets of later lines stale until this runs
// again.
void CTextEditControl::RefreshLineOffsets() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    int32_t offset = 0;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
            auto* line = static_cast<CTextEditDisplayEntryText*>(entry);
            line->first_offset = offset;
            offset += std::max(line->text.GetLength(), 1);
        }
    }
}

// Numbers the display lines through the whole document from 0, not per line; RenumberLines does
// the same for document lines.
void CTextEditControl::NumberLines() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    int32_t number = 0;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
            for (auto& display_line : static_cast<CTextEditDisplayEntryText*>(entry)->display_lines) {
                display_line->number = number++;
            }
        }
    }
}

int32_t CTextEditControl::CountDisplayLines() const {
    int32_t count = 0;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
            count += static_cast<CTextEditDisplayEntryText*>(entry)->GetDisplayLineCount();
        }
    }
    return count;
}

// Counts as the offsets do, with 1 for an empty line: "hello", "" and "ab" give 8.
int32_t CTextEditControl::CountCharacters() const {
    int32_t count = 0;
    for (const auto& [number, line] : line_index_) {
        count += std::max(line->text.GetLength(), 1);
    }
    return count;
}

// Gives the length of what GetText returns, with two characters for each break between lines:
// "hello", "" and "ab" give 7 + 4 = 11.
int32_t CTextEditControl::GetTextLength() const {
    int32_t length = 0;
    for (const auto& [number, line] : line_index_) {
        length += line->text.GetLength();
    }
    return line_index_.empty() ? 0 : length + 2 * (static_cast<int32_t>(line_index_.size()) - 1);
}

bool CTextEditControl::RebuildLineTexts() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    bool any = false;
    for (const auto& [number, line] : line_index_) {
        // The operator does not short-circuit, so the remaining lines are still joined after one
        // has reported true.
        any |= line->JoinDisplayLines();
    }
    return any;
}

// Frees the entries and empties both indexes, which would otherwise point at freed memory. The
// callers hold document_lock_, as this method does not take it. Deletion goes through the base
// type, whose destructor must therefore be virtual.
void CTextEditControl::DeleteAllEntries() {
    CTextEditDisplayEntryBase* entry = first_entry_;
    while (entry != nullptr) {
        CTextEditDisplayEntryBase* next = entry->next;
        delete entry;
        entry = next;
    }
    first_entry_ = last_entry_ = nullptr;
    line_index_.clear();
    picture_index_.clear();
    picture_walk_ = 0;
}

bool CTextEditControl::ClearDocument() {
    std::lock_guard<CBrixLock> hold(document_lock_);
    const bool had = first_entry_ != nullptr;
    // Another text follows: an undo must not bring the old one into it.
    ClearUndoLists();
    DeleteAllEntries();
    scroll_offset = ui::Point{0, 0};
    selection_.Reset();
    fonts_.Clear();
    fonts_.SetDefaultFonts();
    return had;
}

// Judges by the first entry alone: an empty rectangle there means that layout has not reached the
// document.
bool CTextEditControl::IsLaidOut() const {
    return first_entry_ != nullptr && !first_entry_->rectangle.IsEmpty();
}

bool CTextEditControl::SetCurrentFontFromCharacter(int32_t display_line, int32_t index) {
    const CTextEditDisplayLine* found = FindDisplayLine(display_line);
    if (found == nullptr) {
        return false;
    }
    // A position after the last character takes the font of the character before it: in a display
    // line of five characters, index 5 reads character 4.
    const int32_t at = index >= found->text.GetLength() ? found->text.GetLength() - 1 : index;
    const int64_t id = found->text.GetFontId(at);
    if (id == -1) {
        return false;
    }
    fonts_.SetCurrentFontId(id);
    return true;
}

// The two display lines may come in either order. Two display lines of the same document line have
// no entry between them, so the answer is false, and pictures that are not shown do not count.
bool CTextEditControl::HasPictureBetween(int32_t display_line_a, int32_t display_line_b) const {
    const CTextEditDisplayEntryText* a = FindLineOfDisplayLine(std::min(display_line_a, display_line_b));
    const CTextEditDisplayEntryText* b = FindLineOfDisplayLine(std::max(display_line_a, display_line_b));
    if (a == nullptr || b == nullptr || a == b) {
        return false;
    }
    for (auto* entry = a->next; entry != nullptr && entry != b; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kImageKind &&
            static_cast<CTextEditDisplayEntryImage*>(entry)->shown) {
            return true;
        }
    }
    return false;
}

CTextEditDisplayEntryImage* CTextEditControl::GetSelectedPicture() const {
    for (CTextEditDisplayEntryImage* picture : picture_index_) {
        if (picture->selected && picture->shown) {
            return picture;
        }
    }
    return nullptr;
}

void CTextEditControl::SetPicturesSelected(bool selected) {
    for (CTextEditDisplayEntryImage* picture : picture_index_) {
        picture->selected = selected;
    }
}

// Gives each character without a font the font of the one before it. The first falls back on the
// current font, then the default font, then id 0. With current font 2, the ids -1, 4, -1 become 2,
// 4, 4.
void CTextEditControl::FillMissingFonts(CTextEditString* text) {
    int64_t previous = fonts_.GetCurrentFontId();
    if (previous == -1) {
        previous = fonts_.GetDefaultFontId();
    }
    if (previous == -1) {
        previous = 0;
    }
    for (int32_t i = 0; i < text->GetLength(); ++i) {
        if (text->GetFontId(i) == -1) {
            text->SetFontId(i, previous);
        }
        previous = text->GetFontId(i);
    }
}

void CTextEditControl::SetCurrentFontIds(CTextEditString* text) {
    text->SetAllFontIds(fonts_.GetCurrentFontId());
}

void CTextEditControl::SetDefaultFontIds(CTextEditString* text) {
    const CTextFontDefinitionEntry* font = fonts_.GetDefaultFont();
    text->SetAllFontIds(font != nullptr ? font->id : -1);
}

bool CTextEditControl::IsTypingCharacter(char16_t c) const {
    if (ui::IsControlKeyDown() || ui::IsAltKeyDown()) {
        return false;
    }
    if (c < 0x80) {
        return c != 0 && typing_set.FindAnsiChar(static_cast<char>(c)) >= 0;
    }
    // Letters outside ASCII are typed as well; the halves of a surrogate
    // pair are judged together by the character handler.
    return (c >= 0xD800 && c <= 0xDFFF) || ui::IsPrintableChar(c);
}

bool CTextEditControl::IsReadOnly() const {
    // A control without an owning editor counts as read-only, so it shows no caret on focus.
    return owner_editor_ == nullptr || owner_editor_->IsReadOnly();
}

bool CTextEditControl::IsWordBreakAnsi(char c) const {
    return c != '\0' && word_break_set.FindAnsiChar(c) >= 0;
}

bool CTextEditControl::IsWordBreakWide(char16_t c) const {
    // The range check must precede the narrowing cast: 0x012C would otherwise shrink to 0x2C, a
    // comma, and wrongly end a word. Characters outside ASCII therefore do not break words.
    return c != 0 && c < 0x80 && IsWordBreakAnsi(static_cast<char>(c));
}

int32_t CTextEditControl::GetCurrentFontSize() {
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    // The stored size can be negative, so its magnitude is returned; 14 stands in when there is no
    // current font.
    return font != nullptr ? std::abs(font->size) : 14;
}

bool CTextEditControl::IsCurrentFontBold() {
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    return font != nullptr && font->bold;
}

bool CTextEditControl::IsCurrentFontUnderline() {
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    return font != nullptr && font->underline;
}

bool CTextEditControl::IsCurrentFontItalic() {
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    return font != nullptr && font->italic;
}

bool CTextEditControl::IsCurrentFontStrikeOut() {
    const CTextFontDefinitionEntry* font = fonts_.GetCurrentFont();
    return font != nullptr && font->strike_out;
}

// ---- CTextDocument ----

int32_t CTextEditControl::GetDocumentLineCount() {
    return static_cast<int32_t>(line_index_.size());
}

// Hands out a pointer into the entry itself, so writes change the document directly, and the
// pointer is dead once the line is deleted.
CTextEditString* CTextEditControl::GetDocumentLineText(int32_t line) {
    CTextEditDisplayEntryText* found = GetLine(line);
    return found != nullptr ? &found->text : nullptr;
}

// Both ends are inclusive: a line of five characters accepts 0 to 4 and refuses 5. An empty line
// is always refused, and so is one that carries a rule. A refused call changes nothing.
bool CTextEditControl::SetRunFont(int32_t line, int32_t first, int32_t last, int64_t font_id) {
    CTextEditDisplayEntryText* found = GetLine(line);
    if (found == nullptr || first < 0 || last < first || last >= found->text.GetLength() ||
        found->line.on) {
        return false;
    }
    for (int32_t i = first; i <= last; ++i) {
        found->text.SetFontId(i, font_id);
    }
    return true;
}

bool CTextEditControl::SetLineBullet(int32_t line, int32_t level, int32_t type) {
    CTextEditDisplayEntryText* found = GetLine(line);
    if (found == nullptr) {
        return false;
    }
    found->bullet.on = true;
    // An out-of-range level is pulled to the nearest limit rather than refused, while the type is
    // stored as given.
    found->bullet.level = std::clamp(level, 0, CTextEditBulletInfo::kMaxLevel);
    found->bullet.type = type;
    return true;
}

bool CTextEditControl::SetLineRule(int32_t line, int32_t width, ui::COLORREF colour) {
    CTextEditDisplayEntryText* found = GetLine(line);
    if (found == nullptr) {
        return false;
    }
    // Once this is set, SetRunFont refuses the line until the rule is switched off again.
    found->line.on = true;
    found->line.width = width;
    found->line.colour = colour;
    return true;
}

// When the line is missing or has no bullet, the outputs are left untouched, so they may be read
// only after a true result.
bool CTextEditControl::GetLineBullet(int32_t line, int32_t* level, int32_t* type) {
    const CTextEditDisplayEntryText* found = GetLine(line);
    if (found == nullptr || !found->bullet.on) {
        return false;
    }
    *level = found->bullet.level;
    *type = found->bullet.type;
    return true;
}

bool CTextEditControl::GetLineRule(int32_t line, int32_t* width, ui::COLORREF* colour) {
    const CTextEditDisplayEntryText* found = GetLine(line);
    if (found == nullptr || !found->line.on) {
        return false;
    }
    *width = found->line.width;
    *colour = found->line.colour;
    return true;
}

// Display lines carry their own text with font ids, so they must be rebuilt from the document
// lines before the layout can use the new ids.
void CTextEditControl::OnFontIdsChanged() {
    RebuildLineEntries();
    LayoutDocument();
}
