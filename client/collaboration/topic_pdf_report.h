#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

class CClientDataConversationDocument;
class CCommentEditor;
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

// What a published topic prints: the topic as the panel shows it, unsaved
// edits included. A null topic prints no title band; null editors print
// nothing.
struct TopicPdfSources {
    CMainFrame* frame = nullptr;
    // The panel: owner of the failure message and of the wait cursor.
    ui::Window* owner = nullptr;
    const CClientDataConversationDocument* topic = nullptr;
    // The topic's document editor.
    CTextEditor* document = nullptr;
    // The topic's comments.
    CCommentEditor* comments = nullptr;
};

// Publish Topic to PDF: a title band with the topic's title and today's
// date, the topic's text, and its comments from a new page under a
// "Comments" band. Pages are A4 in proportion and at least 595 points
// wide; wider texts or pictures widen them. "Page n" is at every foot.
class CTopicPdfReport {
public:
    explicit CTopicPdfReport(const TopicPdfSources& sources) : sources_(sources) {}

    // Asks for the file (26250; nothing when cancelled), writes it beside
    // the chosen path and renames it there only when complete, then opens
    // it. A failure shows 26231 naming the file and leaves no file behind.
    // True when written and opened.
    bool Publish();
    // The report into path directly; false when it could not be opened, a
    // page not written or the file not closed.
    bool Write(const CBrixString& path);

    // The page width and height the report chose (after Write).
    double GetPageWidth() const { return width_; }
    double GetPageHeight() const { return height_; }

private:
    bool WriteTopicHeader(CPDFInterface& pdf, platform::PdfContent* content, double& y);
    bool StartNextPage(CPDFInterface& pdf, platform::PdfPage*& page, platform::PdfContent*& content,
                       double& y, int32_t& page_count, double font_size);
    bool WriteCommentsHeading(CPDFInterface& pdf, platform::PdfPage*& page,
                              platform::PdfContent*& content, double& y, int32_t& page_count);
    bool WritePageFooter(CPDFInterface& pdf, platform::PdfPage* page, platform::PdfContent* content,
                         int32_t page_count);

    TopicPdfSources sources_;
    double width_ = 0.0;
    double height_ = 0.0;
};

// The panel's Publish to PDF: CTopicPdfReport(sources).Publish().
inline bool PublishTopicToPdf(const TopicPdfSources& sources) {
    return CTopicPdfReport(sources).Publish();
}
