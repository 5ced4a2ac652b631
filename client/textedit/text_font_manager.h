#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/textedit/text_font_definition_entry.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"

class CPDFInterface;
class CTextDocument;
class CTextEditString;

// The font table of one document: font definitions under 64-bit ids, kept
// in insertion order, with the id the next font gets, the font typing uses,
// and the document whose characters carry the ids. The readers and writers
// of the formatting string are members too (formatting_string.cpp).
class CTextFontManager {
public:
    static constexpr ui::COLORREF kDefaultColour = 0x00530000;
    static constexpr int32_t kDefaultSize = -14;
    // The sizes the editor's tool bar offers; a size read from a stored or
    // pasted string is held to them.
    static constexpr int32_t kSmallestSize = 8;
    static constexpr int32_t kLargestSize = 72;
    // The size with its magnitude held to the tool bar's range; a negative
    // size (a character height) stays negative.
    static int32_t ClampSize(int32_t size);

    CTextFontManager();
    virtual ~CTextFontManager();
    CTextFontManager(const CTextFontManager&) = delete;
    CTextFontManager& operator=(const CTextFontManager&) = delete;

    void SetDocument(CTextDocument* document) { document_ = document; }
    CTextDocument* GetDocument() const { return document_; }

    // ---- Adding and finding ----
    bool AddFont(const ui::LogFont* log_font, ui::COLORREF colour, bool is_default);
    // Under the given id (0 .. 2^31-1; an id already in the table keeps its
    // first definition). nextId ends above the id.
    bool AddFontFromFields(int64_t id, const CBrixString& face, int32_t size, bool bold,
                           bool underline, bool italic, bool strike_out, ui::COLORREF colour,
                           bool is_default);
    bool AddFontFromFace(const CBrixString& face, int32_t height, ui::COLORREF colour);
    bool AddFontFromGdiFont(const ui::Font* font, int32_t height, ui::COLORREF colour);
    // Face compared without regard to case; id and default flag ignored.
    CTextFontDefinitionEntry* FindFont(const CBrixString& face, int32_t size, bool bold,
                                       bool underline, bool italic, bool strike_out,
                                       ui::COLORREF colour);
    CTextFontDefinitionEntry* FindOrAddFont(const CBrixString& face, int32_t size, bool bold,
                                            bool underline, bool italic, bool strike_out,
                                            ui::COLORREF colour);
    CTextFontDefinitionEntry* GetFont(int64_t id) const;
    CTextFontDefinitionEntry* GetDefaultFont() const;
    bool HasCurrentFont();
    int64_t GetCurrentFontId();
    int64_t GetDefaultFontId() const;
    CTextFontDefinitionEntry* GetCurrentFont();
    void SetCurrentFont(const CTextFontDefinitionEntry* entry);
    void SetCurrentFontId(int64_t id) { current_font_id_ = id; }

    // ---- Removing and renumbering ----
    bool RemoveFont(int64_t id);
    bool RemoveAllFonts();
    void Clear();
    bool ReplaceFontId(int64_t old_id, int64_t new_id);
    bool RemoveUnusedFonts();
    bool RenumberFonts();
    bool CompactFonts();
    void SetDefaultFonts();

    // ---- The formatting string ----
    CBrixString WriteFormattingString();
    CBrixString WriteFormattingRange(const CTextEditString& text, int32_t first_line,
                                     int32_t last_line);
    bool ReadFormattingString(const CBrixString& formatting);
    bool InsertFormattingString(const CBrixString& formatting, CTextEditString* pasted);
    bool ApplyPastedLineRecords(const CBrixString& formatting, int32_t first_line);

    // ---- PDF output (text_font_manager_pdf.cpp) ----
    // Drops unused fonts, numbers the rest from 0, and gives the PDF font
    // manager every font under its id, replacing what an earlier document
    // left there. False without a document; else true when at least one font
    // was found for the PDF.
    bool RegisterFontsForPdf(CPDFInterface& pdf);

    // ---- Inspection ----
    int32_t GetFontCount() const { return static_cast<int32_t>(fonts_.size()); }
    // Insertion order.
    CTextFontDefinitionEntry* GetFontAt(int32_t position) const;
    int64_t GetNextId() const { return next_id_; }

private:
    bool InsertEntry(std::unique_ptr<CTextFontDefinitionEntry> entry);
    void ResetIfEmpty();
    static ui::LogFont MakeLogFont(const CBrixString& face, int32_t size, bool bold,
                                   bool underline, bool italic, bool strike_out);

    std::vector<std::unique_ptr<CTextFontDefinitionEntry>> fonts_;
    std::unordered_map<int64_t, CTextFontDefinitionEntry*> index_;
    int64_t next_id_ = 0;
    int64_t current_font_id_ = -1;
    CTextDocument* document_ = nullptr;
};
