// Writing a rich text document into the pages of a PDF that a caller has
// opened: fonts registered and measured once per output, the document
// wrapped to the page, each entry written on from where the one before it
// stopped, and the screen's wrap and layout restored afterwards.

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "client/textedit/text_edit_control.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/pdf/pdf_page_number.h"
#include "desktop/pdf/pdf_separator_rule.h"
#include "foundation/files/folders.h"
#include "platform/ui/text.h"

namespace {

// Points taken off y before the first entry, and off the top of each page the output adds.
constexpr double kMargin = 10.0;
// What a page opened by the output starts with.
constexpr int32_t kNewPageColour = 0x282828;
constexpr double kNewPageFontSize = 8.0;

}  // namespace

bool CTextEditControl::RenderToPdf(CPDFInterface& pdf, platform::PdfPage*& page,
                                   platform::PdfContent*& content, double& y,
                                   int32_t& page_number) {
    // The output works on a copy of the caller's position and writes it back at the end, so the
    // early returns leave page, content, y and page_number untouched.
    if (main_frame_ == nullptr || page == nullptr || content == nullptr) {
        return false;
    }
    CTextEditPdfPage at{page, content, y, page_number, pdf_indent_};
    bool any = false;
    {
        // Renumbering the fonts rewrites the characters' font ids.
        std::lock_guard<CBrixLock> hold(document_lock_);
        // Registration comes before the width tables, which are keyed by the font ids it settles.
        fonts_.RegisterFontsForPdf(pdf);
        if (first_entry_ == nullptr) {
            return false;
        }
        BuildPdfWidthTables(pdf);
        painted_first = -1;
        painted_last = -1;
        DeleteTemporaryFiles();
        // The indent is taken off the right edge: with a box 612 points wide and an indent of 36,
        // lines wrap at 576.
        WrapAllForPdf(pdf.GetPageMediaBox().right - pdf_indent_);
        at.y -= kMargin;
        for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
            // Each entry moves the shared position on, perhaps to a new page, and the next one
            // starts there. The |= keeps calling entries after one has written something.
            any |= entry->RenderToPdf(pdf, at);
        }
        FreePdfWidthTables();
        // The lines are still broken for the page here. Screen lines and layout come back before
        // the lock is released, so a paint waiting for it never sees the page's wrap.
        RebuildLineEntries();
        LayoutDocument();
    }
    RedrawControl();
    page = at.page;
    content = at.content;
    y = at.y;
    page_number = at.page_number;
    return any;
}

// Uses the document's default font and returns false, writing nothing, when that font cannot be
// selected. The absolute value turns a size held as -12 into 12.
bool CTextEditControl::WritePageNumber(CPDFInterface& pdf, const CTextEditPdfPage& at) {
    const CTextFontDefinitionEntry* font = fonts_.GetDefaultFont();
    if (at.page == nullptr || at.content == nullptr || font == nullptr ||
        !pdf.SelectFont(font->id)) {
        return false;
    }
    pdf.SetFontSize(std::abs(font->size));
    pdf.TextOptions.Colour = static_cast<int32_t>(font->colour);
    return WritePdfPageNumber(pdf, at.content, at.page_number);
}

bool CTextEditControl::DrawPdfRule(CPDFInterface& pdf, platform::PdfContent* content, double& y,
                                   double height) {
    return DrawPdfSeparatorRule(pdf, content, y, height);
}

double CTextEditControl::MeasurePdfTextHeight(const CBrixString& text, CTextEditPdfWidthTable* table) {
    if (text.IsEmpty() || table == nullptr) {
        return 0.0;
    }
    double height = 0.0;
    // Walks code points, not UTF-16 units, so a surrogate pair is looked up as the one character
    // it stands for.
    for (char32_t c : ui::ToQString(text).toStdU32String()) {
        height = std::max(height, table->Get(c).height);
    }
    return height;
}

// Finishes the current page and opens the next with the same right and top edges. On failure
// at.page is null, which callers must check before they write more.
bool CTextEditControl::BreakPdfPage(CPDFInterface& pdf, CTextEditPdfPage& at) {
    // The number has to go on before WritePage, while the old page's content is still there to
    // write into.
    WritePageNumber(pdf, at);
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    pdf.WritePage(at.page);
    at.content = nullptr;
    at.page = pdf.CreatePage();
    if (at.page == nullptr) {
        return false;
    }
    pdf.SetPageMediaBox(0.0, 0.0, box.right, box.top);
    at.content = pdf.StartPageContent();
    if (at.content == nullptr) {
        at.page = nullptr;
        return false;
    }
    // A page 792 points high starts writing at 782.
    at.y = box.top - kMargin;
    ++at.page_number;
    pdf.TextOptions.Colour = kNewPageColour;
    pdf.SetFontSize(kNewPageFontSize);
    return true;
}

// A font with no face in the PDF, or one that cannot be measured, gets no table;
// GetPdfCharacterSize then returns null for its id. False means that no font could be measured.
bool CTextEditControl::BuildPdfWidthTables(CPDFInterface& pdf) {
    pdf_width_tables_.clear();
    for (int32_t i = 0; i < fonts_.GetFontCount(); ++i) {
        const CTextFontDefinitionEntry* font = fonts_.GetFontAt(i);
        const platform::PdfFontFace* face = pdf.GetFontManager().FindFont(font->id);
        CTextEditPdfWidthTable table;
        if (face != nullptr && table.Build(face, std::abs(font->size))) {
            pdf_width_tables_.emplace(font->id, std::move(table));
        }
    }
    return !pdf_width_tables_.empty();
}

// The pointer refers into a table, so it must not be kept once the tables are cleared.
const CTextEditPdfCharSize* CTextEditControl::GetPdfCharacterSize(int64_t font_id, char32_t c) {
    auto found = pdf_width_tables_.find(font_id);
    return found == pdf_width_tables_.end() ? nullptr : &found->second.Get(c);
}

// The &= wraps the remaining entries even after one has failed; the result is true only when all
// of them succeeded.
bool CTextEditControl::WrapAllForPdf(double page_right) {
    RefreshLineOffsets();
    bool all = true;
    for (auto* entry = first_entry_; entry != nullptr; entry = entry->next) {
        if (entry->kind == CTextEditDisplayEntryBase::kTextKind) {
            all &= static_cast<CTextEditDisplayEntryText*>(entry)->WrapForPdf(page_right);
        }
    }
    return all;
}

// The list is emptied whether or not each deletion worked, so no path is tried a second time.
void CTextEditControl::DeleteTemporaryFiles() {
    for (const CBrixString& path : temporary_files_) {
        DeleteFile(path);
    }
    temporary_files_.clear();
}
