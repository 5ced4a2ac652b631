#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "client/textedit/image_layout_manager.h"
#include "client/textedit/text_document.h"
#include "client/textedit/text_edit_apply_font_change_params.h"
#include "client/textedit/text_edit_cursor_manager.h"
#include "client/textedit/text_edit_display_entry_image.h"
#include "client/textedit/text_edit_display_entry_text.h"
#include "client/textedit/text_edit_main_frame.h"
#include "client/textedit/text_edit_owner_editor.h"
#include "client/textedit/text_edit_pdf_page.h"
#include "client/textedit/text_edit_pdf_width_table.h"
#include "client/textedit/text_edit_selection_manager.h"
#include "client/textedit/text_edit_undo_entry.h"
#include "client/textedit/text_font_manager.h"
#include "desktop/ui/client_native_display_control.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/dc.h"
#include "platform/ui/geometry.h"

class CPDFInterface;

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
    // The whole text, drawn rather than held by a control, for those who
    // read the screen without its pixels.
    std::vector<ui::ShownPart> GetShownParts() const override;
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
    // Document lines joined by CR LF (UTF-16).
    virtual CBrixString GetText();
    // Replaces the document by the pieces of text between line breaks (CR
    // LF, or a lone LF or CR), each without CR, LF and TAB; a text of three
    // or more characters that ends with a line break gets one more empty
    // line. Every character takes the default font; with relayout the lines
    // are wrapped and laid out. False when no line was made.
    virtual bool SetText(const CBrixString& text, bool relayout = true);
    // Appends the pieces between CR LFs as document lines with their fonts;
    // list markers at their starts become bullets.
    virtual bool SetStyledText(const CTextEditString& text);
    // The document lines' styled texts run together without separators.
    virtual CTextEditString GetStyledText();
    // The document lines' styled texts joined by CR LF; false when empty.
    bool GetStyledTextWithBreaks(CTextEditString* text);
    // Document line i takes piece i (bullet and rule off); lines beyond the
    // pieces go.
    bool SetStyledTextWithBreaks(const CTextEditString& text);
    // This control takes the other's text, formats and shown pictures.
    bool CopyDocument(CTextEditControl& source);
    // Every document line rebuilds its text, then the font table writes.
    CBrixString GetFormattingString();
    // Applies a formatting string to the text just set, then wraps and lays
    // out.
    bool SetFormattingString(const CBrixString& formatting);
    // The image layout text of the document's pictures.
    CBrixString GetImageLayoutText();
    // The same without the pictures of this session, which have no
    // attachment yet: the text a record may carry before their upload.
    CBrixString GetStoredImageLayoutText();

    // ---- The main frame and the read-only rule ----
    void SetMainFrame(CTextEditMainFrame* frame) { main_frame_ = frame; }
    CTextEditMainFrame* GetMainFrame() const { return main_frame_; }
    // Without an owner editor, or with its read-only flag set.
    bool IsReadOnly() const;
    CTextEditCursorManager& GetCursor() { return cursor_; }

    // ---- Typing and editing (text_edit_typing.cpp) ----
    // A typed character (WM_CHAR); false when not handled.
    virtual bool HandleCharacter(char16_t c);
    // Inserts (or overwrites with) the typed text at a caret position:
    // pads the line up to pos, capitalises, inserts, auto-corrects after a
    // word-break character, re-wraps and places the caret after the text.
    virtual bool InsertTypedCharacter(const CTextEditString& typed, int32_t line, int32_t pos);
    // Enter: the document line is split at (line, pos).
    virtual bool SplitLine(int32_t line, int32_t pos);
    // Backspace and Delete at (line, pos).
    virtual bool DeleteCharBefore(int32_t line, int32_t pos);
    virtual bool DeleteCharAt(int32_t line, int32_t pos);
    // Removes the selected characters; false without a selection.
    virtual bool DeleteSelection();
    // Removes one display line (its document line when it has no other).
    virtual bool DeleteLine(int32_t line);
    // Copies the display line to the clipboard, then deletes it.
    virtual bool CutLine(int32_t line);
    // The word around the caret on its display line; empty on a word-break
    // character, past the end or on a blank line.
    CBrixString GetWordAtCaret();
    // Index of the first character that is neither blank nor TAB; 0 when
    // there is none.
    static int32_t FirstNonBlank(const CTextEditString& text);
    // The sentence-start and lone-i rules on the text before the caret and
    // the text being typed.
    // first_in_line: the display line is the first of its document line.
    void CapitalizeTyping(CTextEditString* line_text, int32_t pos, bool first_in_line,
                          CTextEditString* typed);

    // ---- Keys, caret and selection (text_edit_keys.cpp) ----
    // A key press (WM_KEYDOWN) with the virtual-key code; false when not
    // handled.
    virtual bool HandleKeyDown(int32_t key);
    // Alt+Backspace undoes, also in a read-only control.
    virtual bool HandleSysKeyDown(int32_t key);
    // The keys a read-only control answers: code 3, Ctrl+A and Ctrl+C.
    bool IsCommandKey(int32_t key) const;
    int32_t FindWordBoundary(const CTextEditString& text, int32_t pos, bool backwards) const;
    // The word of a double-click: false when pos lies outside the line's
    // text; a word-break character under pos stands alone.
    bool FindWordRange(int32_t line, int32_t pos, int32_t* first, int32_t* last) const;
    virtual TextEditPosition GetCaretPosition() const;
    virtual void ShowCaret(bool show);
    // Places the caret (a line past the end becomes the last line) and
    // scrolls it into view.
    void PlaceCaret(int32_t line, int32_t pos);
    // As PlaceCaret without the line check; restarts the blink.
    void MoveCaret(int32_t line, int32_t pos);
    void PlaceCaretAtOffset(int32_t offset);
    // The font at the caret becomes current; the owner's tool bar and size
    // box follow.
    void AfterCaretMove();
    bool ScrollLineIntoView(int32_t line);
    void ClearSelection();
    void SelectAll();
    void BeginSelection(int32_t line, int32_t pos);
    void ExtendSelection(int32_t line, int32_t pos);
    void ExtendSelectionByKey(bool leftwards);
    void BeginMouseSelection(ui::Point point);
    void DragTo(ui::Point point);
    void SelectWordAt(ui::Point point);
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    // TAB types (or changes the bullet level) in an editable control instead
    // of moving the focus.
    bool PreTranslateKey(const ui::KeyMessage& key) override;
    // Ctrl+Tab leaves the editor (Ctrl+Shift+Tab backwards): a tab strip
    // around it does not take it. Ctrl+PageUp and Ctrl+PageDown turn the
    // strip's pages as from any control.
    bool UsesKey(const ui::KeyMessage& key) const override;
    // Repaints the whole control (the caret's saved copy is out of date).
    void RedrawControl();

    // ---- Spelling and auto-correct (text_edit_spelling.cpp) ----
    // Flags the misspelt words of a display line as it is made.
    virtual void MarkMisspellings(CTextEditDisplayLine* display_line);
    // Flags words that repeat the word before them, over a document line.
    virtual void MarkRepeatedWords(CTextEditDisplayEntryText* entry);
    // An empty word, one with a digit, or one equal to its upper case.
    static bool IsExemptWord(const CBrixString& word);
    // Lower case, without enclosing quotes, contractions cut.
    static CBrixString NormalizeSpellingWord(const CBrixString& word);
    bool IsMisspeltWord(const CBrixString& word);
    // The word's correction when it is certain: the table of common
    // misspellings, else the one known word that swapping two neighbouring
    // letters makes. In the typed word's capital and fonts.
    virtual bool SuggestSpelling(const CTextEditString& word, CTextEditString* suggestion);
    // Replaces a misspelt word ending at (line, index) by the suggestion,
    // once per document offset, when the owner's Auto Correct is on.
    virtual bool AutoCorrectWord(int32_t line, int32_t index, int32_t* change, bool rebuild);

    // ---- Format commands (text_edit_format.cpp) ----
    // One undo entry; the selected characters (or the one after the caret,
    // or at a line's end only the typing font) take the change. Always
    // false.
    virtual bool ApplyFontChange(const CTextEditApplyFontChangeParams& params);
    virtual bool ToggleBold();
    virtual bool ToggleItalic();
    virtual bool ToggleUnderline();
    virtual bool ToggleStrikeOut();
    // The colour chooser; on a horizontal line its colour, else the fonts'.
    virtual bool ChooseColor();
    // The font chooser's face and size (its style choice is not used).
    virtual bool ChooseFont();
    // The selection (or the typing font) takes the size, stored as -|size|.
    virtual bool SetFontSize(int32_t size);
    // Characters at document offsets first..last (both included) take the
    // change; the last one's new font becomes current. Without document
    // lines only the current font changes.
    bool ApplyFontChangeToRange(int32_t first, int32_t last,
                                const CTextEditApplyFontChangeParams& params);
    // The table's font with the change applied (added when new); null when
    // the id names no font.
    CTextFontDefinitionEntry* DeriveFont(int64_t font_id,
                                         const CTextEditApplyFontChangeParams& params);
    bool DeriveCurrentFont(const CTextEditApplyFontChangeParams& params);
    // Each target document line's bullet flips on its own (level 0, the
    // type given).
    virtual bool ToggleBullets(int32_t type);
    // One level up or down (0..20) on the target lines with a bullet; marks
    // the document modified even when nothing changed.
    virtual bool ChangeBulletLevel(bool increase);
    bool IsBulletAtCaret();
    // Every target line is a horizontal line.
    bool HasHorizontalLine();
    // The selected horizontal lines take the colour; without a selection
    // the caret's document line takes it.
    bool SetHorizontalLineColour(ui::COLORREF colour);
    // The document lines of the selected display lines, or of the caret's,
    // each once.
    std::vector<CTextEditDisplayEntryText*> GetTargetLines();

    // ---- Clipboard (text_edit_clipboard.cpp) ----
    // The selection, else the caret's display line with a line break.
    virtual bool Copy();
    virtual bool Paste();
    // One undo entry: copies and deletes the selection.
    virtual bool Cut();
    virtual bool CopyLine(int32_t line);
    bool CopySelectedText();
    // The selected characters with their fonts, CR LF between document
    // lines.
    CTextEditString GetSelectedStyledText();
    bool PasteFromClipboard();
    bool PastePicture();
    // The formatting string's bytes and one NUL under the editor's own type.
    bool PutFormattingOnClipboard(const CBrixString& formatting);
    bool HasFormattingOnClipboard();
    CBrixString GetFormattingFromClipboard();
    // Puts text and formatting on the clipboard, in that order.
    bool PutOnClipboard(const CTextEditString& text, const CBrixString& formatting);

    // ---- List markers (text_edit_list_marker.cpp) ----
    struct ListMarker {
        int32_t index = -1;
        int32_t length = 0;
        int32_t kind = 0;
        bool numbered = false;
    };
    // The list marker of a document line's text; index -1 when none.
    ListMarker FindListMarker(const CTextEditDisplayEntryText* line) const;
    // Turns a marker at the start of the line (after its leading TABs)
    // into bullet settings; false when there is none.
    bool ApplyListMarker(CTextEditDisplayEntryText* line);

    // ---- Pictures (text_edit_pictures.cpp) ----
    // Links a prepared picture after the caret's document line; false
    // without a caret or when its id is taken.
    bool InsertPictureAtCaret(CTextEditDisplayEntryImage* picture);
    bool InsertPictureFile(const CBrixString& path);
    // Each path in order; true when one was inserted.
    bool InsertPictureFiles(const std::vector<CBrixString>& paths);
    void OnDropFiles(const std::vector<CBrixString>& paths, ui::Point point) override;
    // Replaces the pictures by those the layout text names, downloaded as
    // attachments of the owners.
    bool LoadImages(int64_t first_owner_id, int64_t second_owner_id, const CBrixString& layout);
    bool AddPictureCopy(const CImageLayoutManagerEntry& layout, const CBrixImage& image);
    // Hides the first selected picture (which leaves the selection).
    virtual bool DeleteSelectedPicture();
    bool RemoveAllPictures();
    // Writes the shown pictures with an id into the picture layout.
    bool StoreImagePositions(bool empty_first);
    // Shows the pictures the layout names at their places, hides the rest.
    bool ApplyImageLayout();
    // Links a picture after the document line of a display line (the end
    // of the chain when there is none), after pictures already placed there.
    void LinkPictureAfterLine(CTextEditDisplayEntryImage* picture, int32_t display_line,
                              const std::set<CTextEditDisplayEntryBase*>& placed);
    virtual bool EnsureLinesAroundPictures();
    bool MarkPicturesInSelection();

    // ---- Undo (text_edit_undo.cpp) ----
    static constexpr size_t kUndoLimit = 25;
    // A new entry with the state before an edit; empties the redo list.
    bool PushUndoEntry();
    // The state after the edit into the newest entry.
    bool CaptureAfterState();
    bool CaptureUndoState(CTextEditUndoEntry* entry, CTextEditUndoState* state);
    virtual bool Undo();
    virtual bool Redo();
    bool ClearRedoList();
    void ClearUndoLists();
    size_t GetUndoCount() const { return undo_list_.size(); }
    size_t GetRedoCount() const { return redo_list_.size(); }
    // The editor's context menu at a client point; needs the main frame and
    // an editable owner editor, which carries the chosen command out.
    virtual void ShowContextMenu(ui::Point point);
    // Whether the mouse lies over one of the owner editor's two scroll bars
    // (the caret stops blinking there).
    virtual bool IsCursorOverScrollBars();
    // Hands the finished buffer to the caret, which blinks over a copy.
    virtual void DrawCaret();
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
    // Every picture of the document, the hidden (deleted) ones too.
    const std::vector<CTextEditDisplayEntryImage*>& GetPictureEntries() const { return picture_index_; }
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
    // Neither Ctrl nor Alt down, and a character of the typing set or any
    // printable character outside ASCII (a surrogate half too).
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
    // DrawVisibleEntries onto a DC the caller paints (a control without a
    // window drawing into its host's buffer).
    bool DrawEntriesOnto(ui::DC& dc, const ui::Rect& clip);

    // ---- PDF output (text_edit_pdf_output.cpp) ----
    // Writes the document on from the caller's page at baseline y (wrapped
    // to the page width, a new page with "Page n" at the foot of the one
    // closed whenever the current one is full) and hands back the page, its
    // content, y and the page number reached. False without a main frame,
    // page or content, or with an empty document; else whether anything
    // was written. The screen shows the same lines before and after.
    virtual bool RenderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                             platform::PdfContent*& content, double& y, int32_t& page_number);
    // Points the PDF output stands right of its usual place (0 after
    // construction); the lines wrap that much narrower.
    void SetPdfIndent(double indent) { pdf_indent_ = indent; }
    // "Page n" centred at the foot of the page in the default font; y is
    // left alone. False without page, content or default font.
    bool WritePageNumber(CPDFInterface& pdf, const CTextEditPdfPage& at);
    // Numbers the full page, writes it, and goes on at the top of a new one
    // of the same size; page and content are null when none could be made.
    bool BreakPdfPage(CPDFInterface& pdf, CTextEditPdfPage& at);
    // The two routines the control shares with the client's lists (the
    // document's own output uses neither): the half-point rule between rows
    // at y + height / 2 - 1, y then down by the height; and the largest
    // height of the text's characters in a font's table (0 for an empty
    // text or without a table).
    virtual bool DrawPdfRule(CPDFInterface& pdf, platform::PdfContent* content, double& y,
                             double height);
    virtual double MeasurePdfTextHeight(const CBrixString& text, CTextEditPdfWidthTable* table);
    // One table for every font the PDF has a face for.
    bool BuildPdfWidthTables(CPDFInterface& pdf);
    void FreePdfWidthTables() { pdf_width_tables_.clear(); }
    // The size of a code point in a font; null when the font has no table.
    const CTextEditPdfCharSize* GetPdfCharacterSize(int64_t font_id, char32_t c);
    bool WrapAllForPdf(double page_right);
    // Deletes the picture files of the last output.
    void DeleteTemporaryFiles();
    const std::vector<CBrixString>& GetTemporaryFiles() const { return temporary_files_; }
    void AddTemporaryFile(const CBrixString& path) { temporary_files_.push_back(path); }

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
    // A picture drag has made its undo entry.
    bool picture_moved = false;
    // New pictures count down from -2, apart from every attachment id.
    int32_t next_picture_id = -2;
    ui::Size largest_picture;
    int32_t painted_first = -1;
    int32_t painted_last = -1;
    CBrixString typing_set;
    CBrixString word_break_set;
    // The vertical bar's positions are offsets divided by this.
    int32_t vertical_scale = 1;
    // Document offsets of the words auto-correct replaced.
    std::set<int32_t> corrected_offsets;

private:
    void InitCharacterSets();
    CTextEditDisplayEntryText* InsertLineBefore(const CTextEditString& text,
                                                CTextEditDisplayEntryText* before);
    // Text typed on a horizontal line: a new document line after it holds
    // it, and the caret stands after the text.
    bool StartLineAfter(CTextEditDisplayEntryText* entry, CTextEditString typed);
    // The display line's text becomes text; its document line takes it.
    void ReplaceDisplayText(CTextEditDisplayLine* display_line, const CTextEditString& text);
    void DeleteAllEntries();
    // Links an entry after another (null: at the front).
    void LinkEntryAfter(CTextEditDisplayEntryBase* entry, CTextEditDisplayEntryBase* after);
    // An empty document line after a shown picture that is last or followed
    // by a picture, and one before it likewise; true when one was made.
    bool EnsureLinesAroundPicture(CTextEditDisplayEntryImage* picture);
    void ScrollBy(bool vertical, int32_t code, int32_t pos);

    CTextEditOwnerEditor* owner_editor_ = nullptr;
    CTextEditMainFrame* main_frame_ = nullptr;
    CTextEditCursorManager cursor_;
    // The first half of a surrogate pair typed, until its second half.
    char16_t pending_high_surrogate_ = 0;
    CTextFontManager fonts_;
    CImageLayoutManager picture_layout_;
    CTextEditSelectionManager selection_;
    CBrixLock document_lock_;
    CTextEditDisplayEntryBase* first_entry_ = nullptr;
    CTextEditDisplayEntryBase* last_entry_ = nullptr;
    std::unordered_map<int32_t, CTextEditDisplayEntryText*> line_index_;
    std::vector<CTextEditDisplayEntryImage*> picture_index_;
    // Newest first.
    using UndoList = std::deque<std::unique_ptr<CTextEditUndoEntry>>;
    // Takes the newest entry of from, restores its state before (or after)
    // and puts it on to.
    bool StepHistory(UndoList* from, UndoList* to, bool before);
    UndoList undo_list_;
    UndoList redo_list_;
    size_t picture_walk_ = 0;
    ui::Rect page_rectangle_;
    ui::DC* paint_dc_ = nullptr;
    // Only while an output runs.
    std::unordered_map<int64_t, CTextEditPdfWidthTable> pdf_width_tables_;
    // Pictures of the last PDF output, until the next one or the end.
    std::vector<CBrixString> temporary_files_;
    double pdf_indent_ = 0.0;
};
