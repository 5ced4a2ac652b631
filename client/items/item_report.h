#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

class CAttachmentsControl;
class CClientDataItem;
class CCommentEditor;
class CQuestionEditor;
class CItemHistoryControl;
class CItemLinkEditor;
class CMainFrame;
class CPDFInterface;
class CTextEditor;
namespace platform {
class PdfContent;
class PdfPage;
}  // namespace platform
namespace ui {
class Window;
}

// What the item report prints: the Edit Item dialog's item and controls as
// they stand, unsaved edits included. Null controls print nothing.
struct ItemReportSources {
    CMainFrame* frame = nullptr;
    // The dialog's window: owner of the failure message.
    ui::Window* owner = nullptr;
    const CClientDataItem* item = nullptr;
    // The summary field's text.
    CBrixString summary;
    CTextEditor* description = nullptr;
    CTextEditor* steps = nullptr;
    CTextEditor* resolution = nullptr;
    CItemLinkEditor* links = nullptr;
    CAttachmentsControl* attachments = nullptr;
    CItemHistoryControl* history = nullptr;
    CCommentEditor* comments = nullptr;
    CQuestionEditor* questions = nullptr;
};

// The Edit Item dialog's "Publish to PDF...": a title band, the item's
// fields as a summary block, the summary and the description, then each
// further part that has content on a page of its own. Pages are A4 in
// proportion and at least 595 points wide; texts wrap to the page, and only
// a wider picture widens it.
class CItemReport {
public:
    explicit CItemReport(const ItemReportSources& sources) : sources_(sources) {}
    virtual ~CItemReport() = default;

    // Asks for the file (nothing when cancelled), writes it and opens it;
    // a failure shows 26284 with the path. True when written and opened.
    bool Publish();
    // The report into the file; false when it could not be opened,
    // a page not written or the file not closed.
    bool Write(const CBrixString& path);

    // ---- Steps (the state is the open page, its content, y from the
    // page's bottom and the page count) ----
    // "Item Definition", today's date and the item's fields.
    virtual bool WriteReportHeader(CPDFInterface& pdf, platform::PdfPage*& page,
                                   platform::PdfContent*& content, double& y);
    // A section's title band; a new page first when too little is left.
    virtual bool WriteSectionTitle(CPDFInterface& pdf, platform::PdfPage*& page,
                                   platform::PdfContent*& content, double& y,
                                   int32_t& page_count, int32_t string_id);
    // The page numbered and written, a new one of the same size begun.
    virtual bool StartNextReportPage(CPDFInterface& pdf, platform::PdfPage*& page,
                                     platform::PdfContent*& content, double& y,
                                     int32_t& page_count);
    // The widest picture of the texts, comments and questions, in points:
    // what the page must hold unwrapped.
    virtual int32_t GetReportContentWidth();

    // The page width and height the report chose (after Write).
    double GetPageWidth() const { return width_; }
    double GetPageHeight() const { return height_; }

protected:
    // "Page n" at the foot of the page.
    bool WritePageFooter(CPDFInterface& pdf, platform::PdfPage* page,
                         platform::PdfContent* content, int32_t page_count);

    ItemReportSources sources_;

private:
    double width_ = 0.0;
    double height_ = 0.0;
};
