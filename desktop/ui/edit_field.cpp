/*
 * Implements a self-painted single-line text field and a numeric variant of it. The caret is kept
 * as a column relative to the first visible character, so first_ + caret_ is its index in the
 * text, and code that scrolls has to adjust both. Selection ends are inclusive indexes, valid only
 * while has_selection_ is set. Key, character and clipboard edits run between BeginEdit and
 * EndEdit, which snapshot text, caret and scroll for undo; SetText bypasses that history. Painting
 * and hit testing derive positions from the same width measurement, so the font has to be chosen
 * before either.
 */
#include "desktop/ui/edit_field.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "desktop/ui/toolkit_messages.h"
#include "desktop/ui/ui_utilities.h"
#include "platform/ui/application.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/text.h"

namespace {

constexpr int32_t kTextLeft = 5;
// Five pixels before the text (kTextLeft) plus the five that OnPaint clips off on the right.
constexpr int32_t kFitMargin = 10;
constexpr ui::COLORREF kBorderColour = ui::RGB(169, 177, 184);

bool HasNonAscii(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0x7F; });
}

CBrixString ToBrix(const std::u16string& text) { return CBrixString(text.c_str()); }

std::u16string FromBrix(const CBrixString& text) {
    CBrixString wide(text);
    return std::u16string(wide.GetWide());
}

}  // namespace

// A virtual call during construction runs CEditField's own ClearSelection, never an override.
CEditField::CEditField() { ClearSelection(); }

CEditField::~CEditField() = default;

// ---- Creation and fonts ----

bool CEditField::InitWindow(int32_t id) {
    if (!IsWindow()) {
        return false;
    }
    id_ = id;
    ChooseFont();
    ShowWindow(ui::SW_SHOW);
    return true;
}

bool CEditField::Create(ui::Window* notify_window, int32_t id) {
    if (notify_window == nullptr) {
        return false;
    }
    if (!CreateEx(notify_window, id, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN | ui::WS_TABSTOP,
                  ui::Rect{0, 0, 0, 0})) {
        return false;
    }
    // notify_ has to be set before ChooseFont, which copies the font of that window.
    UseFontOf(notify_window);
    id_ = id;
    ChooseFont();
    ShowWindow(ui::SW_SHOW);
    return true;
}

bool CEditField::CreateControl(ui::Window* parent, int32_t id, uint32_t style, const ui::Rect& rect,
                               const CBrixString& text) {
    // The border style is removed because OnPaint frames the field itself; the tab stop is added
    // whatever style the caller asks for.
    if (!CreateEx(parent, id, (style | ui::WS_TABSTOP) & ~ui::WS_BORDER, rect)) {
        return false;
    }
    UseFontOf(parent);
    if (!text.IsEmpty()) {
        // Stored before InitWindow so that its ChooseFont call already sees the letters the font
        // must cover.
        text_ = FromBrix(text);
    }
    return InitWindow(id);
}

void CEditField::UseFontOf(ui::Window* window) {
    notify_ = window;
    if (window != nullptr && !window->GetFont().IsNull()) {
        SetFont(window->GetFont());
    }
}

bool CEditField::SetFontFromLogFont(const ui::LogFont* description) {
    if (description == nullptr) {
        return false;
    }
    // Works on a copy so that the caller's description keeps its own quality setting. A null
    // description leaves the present font in place.
    ui::LogFont copy = *description;
    copy.quality = ui::CLEARTYPE_QUALITY;
    font_.Delete();
    return font_.Create(copy);
}

// Runs after edits and key presses, so it rebuilds font_ only when the text moves between pure
// ASCII and anything else, or when no font exists yet. borrowed_font_ tells the two states apart:
// true for a font copied from a window, false for the fallback face.
void CEditField::ChooseFont() {
    if (HasNonAscii(text_)) {
        // The notification window's font may lack the letters; one face
        // that has them measures and draws them all.
        if (borrowed_font_ || font_.IsNull()) {
            ui::LogFont fallback;
            fallback.height = 13;
            fallback.face = CBrixString("MS Mincho");
            font_.Delete();
            font_.Create(fallback);
            borrowed_font_ = false;
        }
        return;
    }
    if (!borrowed_font_ || font_.IsNull()) {
        // The source is the notification window's font, or the field's own when there is no such
        // window, and the dialog font when that one is null.
        ui::Font source = notify_ != nullptr ? notify_->GetFont() : GetFont();
        if (source.IsNull()) {
            source = ui::GetDialogFont();
        }
        ui::LogFont copy = source.GetLogFont();
        copy.quality = ui::CLEARTYPE_QUALITY;
        font_.Delete();
        font_.Create(copy);
        borrowed_font_ = true;
    }
}

// ---- Text ----

void CEditField::SetText(const CBrixString& text) {
    text_ = FromBrix(text);
    // The caret and selection stay, but never beyond the new text.
    const int32_t length = Length();
    // The scroll is limited first because the caret limit depends on it. With first_ 3 and caret_
    // 5, a new text of 4 characters keeps first_ at 3 and cuts caret_ to 1, which is index 4, the
    // end.
    first_ = std::min(first_, length);
    caret_ = std::min(caret_, length - first_);
    // The end index is inclusive, so one equal to the new length already lies outside the text.
    if (has_selection_ && selection_end_ >= length) {
        ClearSelection();
    }
    if (IsWindow()) {
        ChooseFont();
        Repaint();
    }
}

CBrixString CEditField::GetText() const { return ToBrix(text_); }

CBrixString CEditField::GetTextAnsi() const {
    CBrixString text = ToBrix(text_);
    if (!text.IsEmpty()) {
        text.MakeAnsi(true);
    }
    return text;
}

// Clears text, scroll, caret and selection together, since an index left over from the old text
// would be out of range for the next insert.
void CEditField::ResetTextForTyping() {
    text_.clear();
    first_ = 0;
    caret_ = 0;
    ClearSelection();
}

void CEditField::ClearSelection() {
    selection_start_ = 0;
    selection_end_ = 0;
    selection_anchor_ = 0;
    has_selection_ = false;
}

bool CEditField::IsCharAllowed(char16_t) { return true; }

void CEditField::NotifyParent() {
    if (notify_ != nullptr) {
        // The message is posted, so the receiver handles it later and gets the field as a raw
        // pointer; the field has to be alive when that pointer is used.
        ui::PostMessage(notify_, ui::kMsgEditFieldChanged, static_cast<uint64_t>(id_),
                        static_cast<int64_t>(reinterpret_cast<intptr_t>(this)));
    }
    ChooseFont();
}

// ---- Measuring ----

int32_t CEditField::Width(int32_t start, int32_t count) const {
    // The start check also protects substr, which throws when the start lies beyond the end. A
    // count that runs past the end is simply cut short by substr.
    if (count <= 0 || start < 0 || start >= Length()) {
        return 0;
    }
    const ui::Font& font = font_.IsNull() ? ui::GetDialogFont() : font_;
    return font.GetTextWidth(ui::ToQString(ToBrix(text_.substr(start, count))));
}

int32_t CEditField::FitWidth() const { return GetClientRect().Width() - kFitMargin; }

// Counts down from the whole remainder until it fits. In a field narrower than the margin FitWidth
// is negative, nothing fits, and the result is 0.
int32_t CEditField::GetVisibleCount() const {
    int32_t count = std::max(Length() - first_, 0);
    while (count > 0 && !Fits(first_, count)) {
        --count;
    }
    return count;
}

// Finds the smallest first index from which the rest of the text fits, which is the furthest the
// field needs to scroll. A text that fits whole gives 0.
int32_t CEditField::MaxScroll() const {
    int32_t drop = 0;
    while (drop < Length() && !Fits(drop, Length() - drop)) {
        ++drop;
    }
    return drop;
}

// Adds up character widths from the first visible one and returns the column whose right edge
// reaches x. With characters 7 pixels wide, x = 12 passes 7, stops at 14 and gives column 1. An x
// beyond the text gives the visible count.
int32_t CEditField::HitColumn(int32_t x) const {
    int32_t sum = 0;
    for (int32_t column = 0; first_ + column < Length(); ++column) {
        sum += Width(first_ + column, 1);
        if (sum >= x) {
            return std::min(column, GetVisibleCount());
        }
    }
    return GetVisibleCount();
}

void CEditField::PlaceCaret() {
    if (!HasFocus()) {
        return;
    }
    // Scrolls right until the text before the caret fits. Each step raises first_ and lowers
    // caret_, so the caret index stays the same: 0 + 12 may become 3 + 9.
    while (caret_ > 0 && Width(first_, caret_) > FitWidth()) {
        ++first_;
        --caret_;
    }
}

// Scrolls only to the left, when the index lies before the visible part. An index too far right
// gives a large caret_, which PlaceCaret brings back into view.
void CEditField::SetCaretIndex(int32_t index) {
    index = std::clamp(index, 0, Length());
    if (index < first_) {
        first_ = index;
    }
    caret_ = index - first_;
}

// ---- Painting ----

void CEditField::Repaint() {
    if (IsWindow()) {
        Invalidate(false);
        UpdateWindow();
    }
}

void CEditField::OnPaint(ui::DC& dc) {
    const ui::Rect client = GetClientRect();
    // A disabled field takes the dialog's face and grey text, so that it
    // does not look as if it took typing.
    const bool enabled = IsWindowEnabled();
    const ui::COLORREF background = enabled ? background_ : ui::GetSysColor(ui::COLOR_BTNFACE);
    const ui::COLORREF text_colour = enabled ? text_colour_ : ui::GetSysColor(ui::COLOR_GRAYTEXT);
    dc.FillSolidRect(client, background);
    const ui::Font& font = font_.IsNull() ? ui::GetDialogFont() : font_;
    dc.SelectFont(font);
    dc.SetBkMode(ui::TRANSPARENT);
    ui::Rect clip = client;
    clip.right -= 5;
    dc.IntersectClipRect(clip);

    const int32_t text_height = font.GetMetrics().height;
    // Centres the text vertically, or starts it 3 pixels down when the field is no taller than the
    // font.
    const int32_t y = text_height < client.Height() ? (client.Height() - text_height) / 2 : 3;
    const int32_t length = Length();
    if (first_ < length) {
        dc.SetBkMode(ui::OPAQUE);
        dc.SetBkColor(background);
        dc.SetTextColor(text_colour);
        dc.TextOut(kTextLeft, y, ToBrix(text_.substr(first_)));
        if (has_selection_ && selection_end_ >= first_) {
            // Turns the selection into columns of the visible part. With first_ 2 and a selection
            // of 1 to 4, from is 0 and to is 2, so three characters are redrawn.
            const int32_t from = std::max(selection_start_ - first_, 0);
            const int32_t to = std::min(selection_end_ - first_, length - first_ - 1);
            if (to >= from) {
                dc.SetBkColor(selection_background_);
                dc.SetTextColor(selection_text_);
                // Painted over the plain text already drawn; the opaque background mode is what
                // fills the highlight behind the letters.
                dc.TextOut(kTextLeft + Width(first_, from), y,
                           ToBrix(text_.substr(first_ + from, to - from + 1)));
            }
        }
    }
    if (HasFocus()) {
        const int32_t x = kTextLeft + Width(first_, caret_);
        dc.SelectPen(ui::Pen{ui::PS_SOLID, 1, text_colour_});
        dc.MoveTo(x, 3);
        dc.LineTo(x, std::min(3 + text_height, client.bottom));
    }
    // The clip left out the last five pixels, so it has to go before the frame is drawn or the
    // right edge would be missing.
    dc.SelectClipRect(nullptr);
    if (border_) {
        dc.FrameRect(client, ui::Brush::Solid(kBorderColour));
    }
}

// ---- Keys ----

void CEditField::ReadModifiers(bool* shift, bool* control) {
    uint32_t modifiers = 0;
    ui::Application::GetDispatchModifiers(&modifiers);
    *shift = (modifiers & ui::KEY_SHIFT) != 0;
    *control = (modifiers & ui::KEY_CONTROL) != 0;
}

// Marks one character, since both ends are inclusive, and fixes the anchor that later caret moves
// extend from.
void CEditField::StartSelectionAt(int32_t index) {
    selection_start_ = selection_end_ = selection_anchor_ = index;
    has_selection_ = true;
}

// The anchor may lie on either side of the caret, so the ends are sorted to keep start no greater
// than end.
void CEditField::SpanSelectionToCaret() {
    const int32_t index = GetCaretIndex();
    selection_start_ = std::min(selection_anchor_, index);
    selection_end_ = std::max(selection_anchor_, index);
}

void CEditField::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) {
    bool shift = false;
    bool control = false;
    ReadModifiers(&shift, &control);
    const bool move = key == ui::VK_HOME || key == ui::VK_END || key == ui::VK_LEFT || key == ui::VK_RIGHT;
    if (move && !shift) {
        ClearSelection();
    }
    // Left is excluded here because its selection begins after the move, on the character just
    // passed: from index 3 the caret goes to 2 and character 2 is selected.
    if (move && shift && !has_selection_ && key != ui::VK_LEFT) {
        StartSelectionAt(GetCaretIndex());
    }
    const int32_t length = Length();
    switch (key) {
    case ui::VK_BACK:
        ClearSelection();
        if (GetCaretIndex() > 0) {
            BeginEdit();
            text_.erase(static_cast<size_t>(GetCaretIndex() - 1), 1);
            // The index drops by one either way; with the caret at the left edge, the scroll takes
            // the step instead of the column.
            if (caret_ > 0) {
                --caret_;
            } else {
                --first_;
            }
            EndEdit();
            NotifyParent();
        }
        break;
    case ui::VK_END:
        first_ = MaxScroll();
        caret_ = length - first_;
        break;
    case ui::VK_HOME:
        first_ = 0;
        caret_ = 0;
        break;
    case ui::VK_LEFT:
        if (caret_ > 0) {
            --caret_;
        } else if (first_ > 0) {
            --first_;
        }
        // Goes on from the single step already taken, first over spaces and then over the word. In
        // "ab cd" from index 5, the step gives 4 and the loops stop at 3, the start of "cd".
        if (control) {
            int32_t index = GetCaretIndex();
            while (index > 0 && text_[index - 1] == u' ') --index;
            while (index > 0 && text_[index - 1] != u' ') --index;
            if (index < first_) {
                // Leaves up to five characters visible before the caret after a jump to the left.
                first_ = std::max(index - 5, 0);
            }
            caret_ = index - first_;
        }
        break;
    case ui::VK_RIGHT: {
        const int32_t visible = GetVisibleCount();
        // At the last visible column the text scrolls under the caret instead, until its end is in
        // view.
        if (caret_ < visible) {
            ++caret_;
        } else if (first_ < MaxScroll()) {
            ++first_;
        }
        if (control && length > 0) {
            int32_t index = GetCaretIndex();
            while (index < length && text_[index] != u' ') ++index;
            while (index < length && text_[index] == u' ') ++index;
            index = std::min(index, length - 1);
            // Keeps five columns free after the caret. With 10 visible, first_ 0 and index 12,
            // first_ becomes 7 and the caret column 5.
            if (index - first_ > visible - 5) {
                first_ = std::max(index - visible + 5, 0);
            }
            // Keeps the column from going negative in a narrow field: with 3 visible and index 4,
            // first_ would be 6, so it is held at 4 and the caret column is 0.
            first_ = std::min(first_, index);
            caret_ = index - first_;
        }
        break;
    }
    case ui::VK_INSERT:
        if (control || shift) {
            BeginEdit();
            Paste();
            EndEdit();
        }
        break;
    case ui::VK_DELETE:
        if (has_selection_) {
            BeginEdit();
            DeleteSelection();
            EndEdit();
        } else if (GetCaretIndex() < length) {
            BeginEdit();
            text_.erase(static_cast<size_t>(GetCaretIndex()), 1);
            EndEdit();
            NotifyParent();
        }
        break;
    case 'A':
        if (control) {
            if (length > first_) {
                selection_start_ = selection_anchor_ = first_;
                selection_end_ = length - 1;
                has_selection_ = true;
            }
            caret_ = length - first_;
        }
        break;
    case 'Z':
        if (control) Undo();
        break;
    case 'Y':
        if (control) Redo();
        break;
    default:
        ui::Window::OnKeyDown(key, repeat, flags);
        break;
    }
    if (move && shift) {
        if (!has_selection_) {
            StartSelectionAt(GetCaretIndex());  // Left starts it after moving
        } else {
            SpanSelectionToCaret();
        }
    }
    // Runs after the selection is updated; it may change first_ and caret_ but not their sum, so
    // the selection still matches the caret.
    PlaceCaret();
    ChooseFont();
    Repaint();
}

void CEditField::OnChar(uint32_t character, uint32_t, uint32_t) {
    bool shift = false;
    bool control = false;
    ReadModifiers(&shift, &control);
    switch (character) {
    // Ctrl with a letter arrives as that letter's place in the alphabet: 3 is C, 22 is V and 24 is
    // X.
    case 3:
        if (has_selection_) Copy();
        return;
    // Backspace, Tab, line feed, Enter and Esc also arrive as characters and must not be inserted
    // as text.
    case 8:
    case 9:
    case 10:
    case 13:
    case 27:
        return;
    case 22:
        BeginEdit();
        if (has_selection_) DeleteSelection();
        Paste();
        EndEdit();
        return;
    case 24:
        if (has_selection_) {
            BeginEdit();
            // Copy needs the selection that DeleteSelection clears, so it goes first.
            Copy();
            DeleteSelection();
            EndEdit();
        }
        return;
    default:
        break;
    }
    // The text is stored in 16-bit units, and a larger code would be cut to a different character
    // by the cast.
    if (control || character > 0xFFFF || !IsCharAllowed(static_cast<char16_t>(character))) {
        return;
    }
    BeginEdit();
    if (has_selection_) {
        DeleteSelection();
    }
    text_.insert(static_cast<size_t>(GetCaretIndex()), 1, static_cast<char16_t>(character));
    // Measured with the new character already in the text. If "abcd" is typed where only three
    // characters fit, the d leaves caret_ at 3 and raises first_ to 1, giving index 4.
    if (caret_ + 1 > GetVisibleCount()) {
        ++first_;
    } else {
        ++caret_;
    }
    // Comes before EndEdit so that the recorded scroll and caret are the final ones, which Redo
    // puts back.
    PlaceCaret();
    EndEdit();
    NotifyParent();
    Repaint();
}

// ---- Clipboard and selection ----

void CEditField::Copy() {
    if (!has_selection_ || selection_start_ >= Length()) {
        return;
    }
    // Both ends are included, hence the + 1 in the length below; a selection of 2 to 4 copies
    // three characters.
    const int32_t end = std::min(selection_end_, Length() - 1);
    CopyTextToClipboard(this, ToBrix(text_.substr(selection_start_, end - selection_start_ + 1)));
    Repaint();
}

void CEditField::Paste() {
    if (!ClipboardHasText()) {
        return;
    }
    const CBrixString pasted = GetClipboardText();
    std::u16string text = FromBrix(pasted);
    // Line breaks are dropped because the field has one line; a clipboard holding nothing else
    // changes no text.
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    if (text.empty()) {
        return;
    }
    text_.insert(static_cast<size_t>(GetCaretIndex()), text);
    NotifyParent();
    Repaint();
}

// Leaves BeginEdit and EndEdit to the caller, so that typing or pasting over a selection is one
// undo step rather than two.
void CEditField::DeleteSelection() {
    if (!has_selection_) {
        return;
    }
    const int32_t start = std::min(selection_start_, Length());
    const int32_t end = std::min(selection_end_, Length() - 1);
    if (end >= start) {
        text_.erase(static_cast<size_t>(start), static_cast<size_t>(end - start + 1));
    }
    // Follows the erase, because the index is limited to the length of the shortened text.
    SetCaretIndex(start);
    NotifyParent();
    ClearSelection();
}

// ---- Undo history ----

void CEditField::BeginEdit() {
    // A new edit discards what could still be redone. With five entries and two undone, the first
    // two go, three stay, and the new one is put in front at position 0, where EndEdit looks for
    // it.
    undo_.erase(undo_.begin(), undo_.begin() + undo_position_);
    undo_position_ = 0;
    CEditFieldUndoEntry entry;
    entry.text_before = text_;
    entry.caret_before = caret_;
    entry.first_before = first_;
    undo_.push_front(std::move(entry));
}

void CEditField::EndEdit() {
    CEditFieldUndoEntry& entry = undo_[static_cast<size_t>(undo_position_)];
    entry.text_after = text_;
    entry.caret_after = caret_;
    entry.first_after = first_;
}

void CEditField::Restore(const std::u16string& text, int32_t caret, int32_t first) {
    text_ = text;
    first_ = first;
    caret_ = caret;
    // A selection of the other text would point past this one.
    ClearSelection();
    ChooseFont();
    Repaint();
}

// undo_position_ is the index of the next entry to undo, so Undo reads before stepping on, while
// Redo steps back before reading.
void CEditField::Undo() {
    if (undo_position_ < GetUndoCount()) {
        const CEditFieldUndoEntry& entry = undo_[static_cast<size_t>(undo_position_)];
        ++undo_position_;
        Restore(entry.text_before, entry.caret_before, entry.first_before);
    }
}

void CEditField::Redo() {
    if (undo_position_ > 0) {
        --undo_position_;
        const CEditFieldUndoEntry& entry = undo_[static_cast<size_t>(undo_position_)];
        Restore(entry.text_after, entry.caret_after, entry.first_after);
    }
}

// ---- Mouse and focus ----

void CEditField::OnLButtonDown(uint32_t, ui::Point point) {
    // Gaining focus selects everything and moves the caret to the end, so clearing the selection
    // and finding the clicked column come after it.
    SetFocus();
    ClearSelection();
    caret_ = HitColumn(point.x);
    // Capture keeps the mouse messages coming while a drag is outside the field; OnLButtonUp ends
    // it.
    SetCapture();
    dragging_ = true;
    Repaint();
}

void CEditField::OnMouseMove(uint32_t, ui::Point point) {
    if (!dragging_) {
        return;
    }
    // The selection starts with the first move, not the press, so a click without movement selects
    // nothing.
    if (!has_selection_) {
        StartSelectionAt(GetCaretIndex());
    }
    caret_ = HitColumn(point.x);
    SpanSelectionToCaret();
    Repaint();
}

void CEditField::OnLButtonUp(uint32_t, ui::Point) {
    ReleaseCapture();
    dragging_ = false;
}

// Uses the caret index rather than the point, so it relies on the first click having placed the
// caret. Beyond the last character nothing is selected.
void CEditField::OnLButtonDblClk(uint32_t, ui::Point) {
    SetFocus();
    const int32_t length = Length();
    const int32_t index = GetCaretIndex();
    if (index >= length) {
        return;
    }
    int32_t start = index;
    int32_t end = index;
    // Widens to the word around the index: in "ab cd", index 4 gives 3 to 4. On a space, just that
    // space is selected.
    if (text_[index] != u' ') {
        while (start > 0 && text_[start - 1] != u' ') --start;
        while (end + 1 < length && text_[end + 1] != u' ') ++end;
    }
    selection_start_ = selection_anchor_ = start;
    selection_end_ = end;
    has_selection_ = true;
    SetCaretIndex(start);
    Repaint();
}

void CEditField::OnRButtonDown(uint32_t, ui::Point) {
    SetFocus();
    Repaint();
}

void CEditField::OnSetFocus(ui::Window*) {
    ClearSelection();
    first_ = 0;
    caret_ = 0;
    // An empty text gets no selection, as its inclusive end would be -1.
    if (!text_.empty()) {
        selection_start_ = selection_anchor_ = 0;
        selection_end_ = Length() - 1;
        has_selection_ = true;
    }
    caret_ = Length();
    PlaceCaret();
    Repaint();
}

// Scrolls back to the start, so an unfocused field shows the beginning of its text.
void CEditField::OnKillFocus(ui::Window*) {
    ClearSelection();
    first_ = 0;
    caret_ = 0;
    Repaint();
}

// ---- Number field ----

bool CNumberEditControl::IsCharAllowed(char16_t character) {
    // Checks the character alone, not its place, so "1-2" can be typed; GetValue then reads the
    // leading 1.
    return (character >= u'0' && character <= u'9') || character == u'.' || character == u'-';
}

void CNumberEditControl::OnChar(uint32_t character, uint32_t repeat, uint32_t flags) {
    if (!first_character_seen_) {
        first_character_seen_ = true;
        // Clearing happens before the base class inserts, so the character lands at index 0 of an
        // empty text.
        ResetTextForTyping();
    }
    CEditField::OnChar(character, repeat, flags);
}

double CNumberEditControl::GetValue() const {
    CBrixString ansi = GetTextAnsi();
    const std::string text = ansi.IsEmpty() ? std::string() : std::string(ansi.GetAnsi());
    // Read as "%lf" reads in the C locale, whatever the user's locale says.
    size_t at = text.find_first_not_of(" \t\r\n\f\v");
    if (at == std::string::npos) {
        return 0;
    }
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    if (text[at] == '+') ++at;
    double value = 0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // A lone "-" or a number out of range for a double reads as 0.
    return result.ec == std::errc() ? value : 0;
}

// 3.14159 becomes "3.14". A value too long for the buffer, such as 1e70, returns false and leaves
// the old text in place.
bool CNumberEditControl::SetValue(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
    if (result.ec != std::errc()) {
        return false;
    }
    // std::to_chars writes no terminating null, so the end comes from result.ptr.
    const std::string text(buffer, result.ptr);
    SetText(CBrixString(text.c_str()));
    return !text.empty();
}

