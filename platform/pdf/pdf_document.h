#pragma once

#include <memory>
#include <string>

#include "platform/pdf/pdf_geometry.h"

// A PDF document written to its file as it is made: PDF 1.7, every stream
// Flate-compressed, fonts embedded whole with the Identity-H encoding and a
// ToUnicode map, no encryption. Pages are made, drawn through their content
// (pdf_content.h) and written one after the other; Close writes the rest.
// The PDF library's exceptions end here: failures are false or null.

namespace platform {

class PdfContent;
class PdfFontFace;

// A page of an open document. Owned by the document until it is written
// (WritePage) or the document closes; the pointer is dead after either.
class PdfPage {
public:
    ~PdfPage();

    const PdfRectangle& media_box() const { return media_box_; }

private:
    friend class PdfDocument;
    PdfPage() = default;

    struct State;
    std::unique_ptr<State> state_;
    PdfRectangle media_box_;
};

class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();  // closes an open document

    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Starts the document at the path (the file is created or replaced; its
    // folder must exist). False when a document is already open or the file
    // cannot be written.
    bool Open(const std::string& path);
    bool IsOpen() const;
    // Writes what is left and the file's trailer; pages not yet written are
    // written with the content they have. False without an open document or
    // when writing fails; the document is closed either way.
    bool Close();

    // A new page at the end of the document, with an all-zero media box;
    // null without an open document.
    PdfPage* CreatePage();
    bool SetMediaBox(PdfPage* page, const PdfRectangle& box);

    // The page's content, made on first use; null without a page.
    PdfContent* StartContent(PdfPage* page);
    // Ends the content, whose pointer is dead afterwards; false when it is
    // null or was ended already.
    bool EndContent(PdfContent* content);
    // Ends the page's content if it is open and writes the page; the page
    // is released whatever the result.
    bool WritePage(PdfPage* page);

private:
    friend class PdfContent;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
