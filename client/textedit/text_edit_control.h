#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "client/textedit/image_layout_manager.h"
#include "client/textedit/text_document.h"
#include "client/textedit/text_edit_apply_font_change_params.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client/textedit/text_edit_display_entry_text.h"
#include "client/textedit/text_edit_owner_editor.h"
#include "client/textedit/text_edit_selection_manager.h"
#include "client/textedit/text_font_manager.h"
#include "client/ui/client_native_display_control.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"

// The rich text edit control: a document as a chain of entries (document
// lines and pictures), each document line wrapped into display lines, with
// its font table, picture positions and selection. Every walk over the
// chain holds the re-entrant document lock.
//
// Text enters as lines of UTF-16 styled text; positions count UTF-16 units.
class CTextEditControl : public CClientNativeDisplayControl, public CTextDocument {
public:
    static constexpr ui::COLORREF kTextColour = 0x530000;
    static constexpr ui::COLORREF kHighlightColour = 0xE9C9B4;
    static constexpr ui::COLORREF kMisspeltColour = 0x0000FF;
    static constexpr ui::COLORREF kRepeatedColour = 0xFF0000;
    static constexpr ui::COLORREF kBulletFill = 0x646464;
    static constexpr int32_t kTopMargin = 5;
    static constexpr int32_t kLeftMargin = 5;

    CTextEditControl();
    ~CTextEditControl() override;

    void SetOwnerEditor(CTextEditOwnerEditor* editor) { owner_editor_ = editor; }
    CTextEditOwnerEditor* GetOwnerEditor() const { return owner_editor_; }
    CTextFontManager& GetFonts() { return fonts_; }
    CImageLayoutManager& GetPictureLayout() { return picture_layout_; }
    CTextEditSelectionManager& GetSelection() { return selection_; }
    CBrixLock& GetDocumentLock() { return document_lock_; }

    // ---- Window ----
    // The base creation with a static edge and the caret hidden.
    bool Create(ui::Window* parent, int32_t id) override;
    // Calibri of that height when the face resolves, else the base font;
    // either way the font table adds a default font of that height.
    bool SetFontHeight(const ui::Font* font, int32_t height) override;

    // ---- Handlers ----
    void OnPaint(ui::DC& dc) override;
    void OnSetFocus(ui::Window* old_focus) override;
    void OnKillFocus(ui::Window* new_focus) override;
    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    void OnChar(uint32_t character, uint32_t repeat, uint32_t flags) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnHScroll(int32_t code, int32_t pos, ui::Window* bar) override;
    void OnVScroll(int32_t code, int32_t pos, ui::Window* bar) override;
    bool OnMouseWheel(uint32_t flags, int32_t delta, ui::Point point) override;

    // ---- Text as a whole ----
    // Document lines joined by CR LF.
    virtual CBrixString GetText();
    // Replaces the document by the lines of text (split at CR LF, LF or CR).
    virtual void SetText(const CBrixString& text);
    // Every document line rebuilds its text, then the font table writes.
    CBrixString GetFormattingString();
    // Applies a formatting string to the text just set, then wraps and lays
    // out.
    bool SetFormattingString(const CBrixString& formatting);
    // The image layout text of the document's pictures.
    CBrixString GetImageLayoutText();

    // ---- Slots of editing, formats, clipboard, pictures and PDF output ----
    // The document model calls these; the editing layers fill them in.
    virtual bool HandleKeyDown(int32_t /*key*/) { return false; }
    virtual bool HandleCharacter(char16_t /*c*/) { return false; }
    virtual bool HandleSysKeyDown(int32_t /*key*/) { return false; }
    virtual bool DeleteSelection() { return false; }
    virtual bool DeleteSelectedPicture() { return false; }
    virtual bool ApplyFontChange(const CTextEditApplyFontChangeParams& /*params*/) { return false; }
    virtual bool Copy() { return false; }
    virtual bool Paste() { return false; }
    virtual bool SuggestSpelling(const CBrixString& /*word*/, CBrixString* /*suggestion*/) {
        return false;
    }
    // Marks misspelt words of a display line; the spelling layer fills it in.
    virtual void MarkMisspellings(CTextEditDisplayLine* /*display_line*/) {}
    virtual void MarkRepeatedWords(CTextEditDisplayEntryText* /*entry*/) {}
    virtual bool RenderToPdf() { return false; }
    // The editor's context menu; needs the main frame and the owner editor.
    virtual void ShowContextMenu(ui::Point /*point*/) {}
    virtual bool IsCursorOverScrollBars() { return false; }
    virtual TextEditPosition GetCaretPosition() const { return TextEditPosition{0, 0}; }
    virtual void ShowCaret(bool /*show*/) {}
    // Hands the finished buffer to the caret, which blinks over a copy.
    virtual void DrawCaret() {}
    virtual void MarkModified();
    virtual void ReapplyLineFonts();
    virtual bool IsPointInWindow(ui::Point point, ui::Window* window);
    virtual CBrixString CollapseTrailingBlanks(const CBrixString& text);
    virtual void MakeBlankLine(CTextEditString* target, const CTextEditString& source,
                               bool take_last);
    virtual void CopyFontIds(CTextEditString* target, const CTextEditString& source);
    // Draws every visible entry; true when any drew.
    virtual bool DrawVisibleEntries(const ui::Rect& clip);
    virtual bool SelectCurrentFont();
    virtual bool SetCurrentTextColor();
    virtual bool SelectDrawingFont(const CTextFontDefinitionEntry* font);

    // ---- Chain and index ----
    CTextEditDisplayEntryText* CreateLine(const CTextEditString& text);
    bool AppendLine(const CTextEditString& text);
    bool InsertLineAfter(const CTextEditString& text, CTextEditDisplayEntryText* after);
    // Links an entry at the end of the chain (the chain owns it).
    void LinkEntryAtEnd(CTextEditDisplayEntryBase* entry);
    void RenumberLines();
    bool UnlinkEntry(CTextEditDisplayEntryBase* entry);
    bool SetLineText(int32_t line_number, const CTextEditString& text);
    CTextEditDisplayEntryImage* CreatePicture();
    // Enters a picture into the picture index (after linking it).
    void IndexPicture(CTextEditDisplayEntryImage* picture);
    CTextEditDisplayEntryText* GetLine(int32_t line_number) const;
    CTextEditDisplayEntryImage* FindImageEntry(int64_t picture_id) const;
    CTextEditDisplayEntryImage* GetFirstImageEntry();
    CTextEditDisplayEntryImage* GetNextImageEntry();
    void EndImageWalk() { picture_walk_ = 0; }
    CTextEditDisplayEntryText* GetLastLine() const;
    CTextEditDisplayEntryBase* GetFirstEntry() const { return first_entry_; }
    CTextEditDisplayLine* FindDisplayLine(int32_t number) const;
    CTextEditDisplayEntryText* FindLineOfDisplayLine(int32_t number) const;
    int32_t PositionToOffset(int32_t display_line, int32_t index) const;
    TextEditPosition OffsetToPosition(int32_t offset) const;
    void RefreshLineOffsets();
    void NumberLines();
    int32_t CountDisplayLines() const;
    int32_t CountCharacters() const;
    int32_t GetTextLength() const;
    bool RebuildLineTexts();
    bool ClearDocument();
    bool IsLaidOut() const;
    bool SetCurrentFontFromCharacter(int32_t display_line, int32_t index);
    bool HasPictureBetween(int32_t display_line_a, int32_t display_line_b) const;
    CTextEditDisplayEntryImage* GetSelectedPicture() const;
    void SetPicturesSelected(bool selected);
    void FillMissingFonts(CTextEditString* text);
    void SetCurrentFontIds(CTextEditString* text);
    void SetDefaultFontIds(CTextEditString* text);
    bool IsTypingCharacter(char16_t c) const;
    bool IsWordBreakAnsi(char c) const;
    bool IsWordBreakWide(char16_t c) const;
    int32_t GetCurrentFontSize();
    bool IsCurrentFontBold();
    bool IsCurrentFontUnderline();
    bool IsCurrentFontItalic();
    bool IsCurrentFontStrikeOut();

    // ---- CTextDocument ----
    int32_t GetDocumentLineCount() override;
    CTextEditString* GetDocumentLineText(int32_t line) override;
    bool SetRunFont(int32_t line, int32_t first, int32_t last, int64_t font_id) override;
    bool SetLineBullet(int32_t line, int32_t level, int32_t type) override;
    bool SetLineRule(int32_t line, int32_t width, ui::COLORREF colour) override;
    bool GetLineBullet(int32_t line, int32_t* level, int32_t* type) override;
    bool GetLineRule(int32_t line, int32_t* width, ui::COLORREF* colour) override;
    void OnFontIdsChanged() override;

    // ---- Layout (text_edit_layout.cpp) ----
    bool RebuildLineEntries(int32_t display_line = -1);
    bool LayoutDocument();
    ui::Size GetDocumentExtent();
    bool MeasureLargestPicture();
    int32_t GetWidestPictureExtent();
    void UpdateOwnerScrollPositions();
    void UpdateOwnerScrollRanges();
    ui::Rect GetDisplayRect();
    ui::Rect GetInnerRect();
    void SetPageRectangle(const ui::Rect& rect) { page_rectangle_ = rect; }
    // The font a character id names, or previous when it names none.
    const CTextFontDefinitionEntry* SelectFontById(int64_t font_id,
                                                   const CTextFontDefinitionEntry* previous,
                                                   bool set_colour);
    // The font measuring starts with: the current font, else the default.
    const CTextFontDefinitionEntry* GetMeasuringFont();
    // The extent of character index of text in font (a surrogate pair's
    // second half measures 0 wide).
    ui::Size MeasureCharacter(const CTextEditString& text, int32_t index,
                              const CTextFontDefinitionEntry* font) const;
    ui::Size MeasureText(const CBrixString& text);
    ui::Size MeasureStyledText(const CTextEditString& text);
    int32_t MeasureDisplayLinePrefix(const CTextEditDisplayLine* display_line, int32_t first,
                                     int32_t last);
    bool IsDisplayLineVisible(int32_t display_line);
    CTextEditDisplayEntryImage* FindPictureAt(ui::Point point) const;
    bool HitTest(ui::Point point, TextEditPosition* position);
    int32_t HitTestInDisplayLine(const CTextEditDisplayLine* display_line, ui::Point point,
                                 bool stop_at_end);
    ui::Rect GetCaretRectangle(int32_t display_line, int32_t index);

    // ---- Painting (text_edit_painting.cpp) ----
    // Paints the document into the off-screen buffer (the window copies it).
    bool PaintDocument();
    // The DC entries draw into during a paint; null outside one.
    ui::DC* GetPaintDC() const { return paint_dc_; }

    // ---- State ----
    ui::Point scroll_offset;
    ui::Point origin;
    ui::COLORREF text_colour = kTextColour;
    ui::COLORREF highlight_colour = kHighlightColour;
    ui::COLORREF second_highlight_colour = kHighlightColour;
    bool insert_mode = true;
    bool button_down = false;
    bool modified = false;
    bool capturing = false;
    int32_t next_picture_id = 1;
    ui::Size largest_picture;
    int32_t painted_first = -1;
    int32_t painted_last = -1;
    CBrixString typing_set;
    CBrixString word_break_set;

private:
    void InitCharacterSets();
    void DeleteAllEntries();
    void ScrollBy(bool vertical, int32_t code, int32_t pos);

    CTextEditOwnerEditor* owner_editor_ = nullptr;
    CTextFontManager fonts_;
    CImageLayoutManager picture_layout_;
    CTextEditSelectionManager selection_;
    CBrixLock document_lock_;
    CTextEditDisplayEntryBase* first_entry_ = nullptr;
    CTextEditDisplayEntryBase* last_entry_ = nullptr;
    std::unordered_map<int32_t, CTextEditDisplayEntryText*> line_index_;
    std::vector<CTextEditDisplayEntryImage*> picture_index_;
    size_t picture_walk_ = 0;
    ui::Rect page_rectangle_;
    ui::DC* paint_dc_ = nullptr;
};
