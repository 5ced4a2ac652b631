#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"
#include "platform/ui/window.h"

// One recorded edit: the text, caret column and first visible index before
// and after it.
class CEditFieldUndoEntry {
public:
    virtual ~CEditFieldUndoEntry() = default;

    std::u16string text_before;
    int32_t caret_before = 0;
    int32_t first_before = 0;
    std::u16string text_after;
    int32_t caret_after = 0;
    int32_t first_after = 0;
};

// The client's own single-line text field. It paints its text, selection,
// caret and border itself, scrolls one character at a time, keeps an
// unlimited undo and redo history, filters typed characters through
// IsCharAllowed, and posts kMsgEditFieldChanged to its notification window
// after every edit that changed the text.
class CEditField : public ui::Window {
public:
    CEditField();
    ~CEditField() override;

    // For a field whose window exists (made from a dialog template).
    virtual bool InitWindow(int32_t id);
    virtual bool Create(ui::Window* notify_window, int32_t id);
    virtual void ClearSelection();
    virtual bool IsCharAllowed(char16_t character);
    virtual void NotifyParent();

    // Replaces the text; no notice, caret, scroll and selection stay.
    void SetText(const CBrixString& text);
    CBrixString GetText() const;
    CBrixString GetTextAnsi() const;
    void UseFontOf(ui::Window* window);
    bool SetFontFromLogFont(const ui::LogFont* description);
    const ui::Font& GetFieldFont() const { return font_; }

    // State, for the owner and for tests.
    int32_t GetFirstVisible() const { return first_; }
    int32_t GetCaretColumn() const { return caret_; }
    int32_t GetCaretIndex() const { return first_ + caret_; }
    bool HasSelection() const { return has_selection_; }
    int32_t GetSelectionStart() const { return selection_start_; }
    int32_t GetSelectionEnd() const { return selection_end_; }  // included
    int32_t GetUndoCount() const { return static_cast<int32_t>(undo_.size()); }
    void SetBorder(bool on) { border_ = on; }
    // Characters from the first visible one that fit the field.
    int32_t GetVisibleCount() const;

    bool CreateControl(ui::Window* parent, int32_t id, uint32_t style, const ui::Rect& rect,
                       const CBrixString& text) override;
    void OnPaint(ui::DC& dc) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnChar(uint32_t character, uint32_t repeat, uint32_t flags) override;
    void OnSetFocus(ui::Window* old_focus) override;
    void OnKillFocus(ui::Window* new_focus) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;

protected:
    const std::u16string& Text() const { return text_; }
    void ResetTextForTyping();

private:
    int32_t Length() const { return static_cast<int32_t>(text_.size()); }
    int32_t Width(int32_t start, int32_t count) const;
    int32_t FitWidth() const;
    bool Fits(int32_t start, int32_t count) const { return Width(start, count) <= FitWidth(); }
    int32_t MaxScroll() const;
    void ChooseFont();
    void PlaceCaret();
    int32_t HitColumn(int32_t x) const;
    void SetCaretIndex(int32_t index);
    void StartSelectionAt(int32_t index);
    void SpanSelectionToCaret();
    void BeginEdit();
    void EndEdit();
    void Restore(const std::u16string& text, int32_t caret, int32_t first);
    void Undo();
    void Redo();
    void Copy();
    void Paste();
    void DeleteSelection();
    void Repaint();
    static void ReadModifiers(bool* shift, bool* control);

    std::u16string text_;
    ui::COLORREF background_ = ui::GetSysColor(ui::COLOR_WINDOW);
    ui::COLORREF selection_background_ = ui::RGB(49, 106, 197);
    ui::COLORREF selection_text_ = ui::RGB(255, 255, 255);
    ui::COLORREF text_colour_ = ui::RGB(0, 0, 0);
    int32_t first_ = 0;
    ui::Window* notify_ = nullptr;
    int32_t caret_ = 0;
    int32_t id_ = 100;
    int32_t selection_start_ = 0;
    int32_t selection_end_ = 0;
    int32_t selection_anchor_ = 0;
    bool has_selection_ = false;
    bool dragging_ = false;
    bool border_ = true;
    bool borrowed_font_ = true;
    ui::Font font_;
    // Newest first; the first undo_position_ entries are undone.
    std::deque<CEditFieldUndoEntry> undo_;
    int32_t undo_position_ = 0;
};

// A field for numbers: digits, point and minus; the first character typed
// replaces the whole text.
class CNumberEditControl : public CEditField {
public:
    bool IsCharAllowed(char16_t character) override;
    void OnChar(uint32_t character, uint32_t repeat, uint32_t flags) override;

    // The text read as a number ("1.2.3" reads 1.2); 0 when unreadable.
    double GetValue() const;
    // Two decimals, no leading blanks; false when the text came out empty.
    bool SetValue(double value);

private:
    CBrixString accepted_{"0123456789"};
    bool first_character_seen_ = false;
};

