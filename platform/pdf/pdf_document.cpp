/*
 * Wraps a streamed PoDoFo document, its unwritten pages and its font cache, and turns the
 * library's exceptions into false or null at the public calls. Being open means that the shared
 * state holds a document, which Open creates and Close drops. A page goes from CreatePage through
 * StartContent and EndContent to WritePage; WritePage ends a content still open, and Close does so
 * for the pages left over. After Close the same object can be opened again.
 */
#include "platform/pdf/pdf_document.h"

#include <algorithm>
#include <exception>

#include "platform/pdf/pdf_library_state.h"

namespace platform {

namespace {

// The library prints its errors and debugging notes to stderr unless told.
void SilenceLibrary() {
    // These switches are global to the library, so the static initializer sets them once per
    // process, on first use.
    static const bool silenced = [] {
        PoDoFo::PdfError::EnableLogging(false);
        PoDoFo::PdfError::EnableDebug(false);
        return true;
    }();
    (void)silenced;
}

}  // namespace

PoDoFo::PdfFont* PdfDocument::State::FontFor(const PdfFontFace& face) {
    auto found = fonts.find(face.path());
    if (found != fonts.end()) {
        return found->second;
    }
    // The font cache of the library tells fonts apart by name, so the path
    // is the name: two files never share an entry. The file is embedded
    // whole: the Identity-H encoding reaches every glyph the face has.
    const char* path = face.path().c_str();
    PoDoFo::PdfFont* font = document->CreateFont(
        path, false, false, false, PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance(),
        PoDoFo::PdfFontCache::eFontCreationFlags_None, true, path);
    // The raise throws, so a failed font never enters the map and the next call for this face
    // tries again.
    if (font == nullptr) {
        PODOFO_RAISE_ERROR_INFO(PoDoFo::ePdfError_InvalidFontFile, "font not loaded");
    }
    fonts.emplace(face.path(), font);
    return font;
}

PdfPage::~PdfPage() = default;

PdfDocument::PdfDocument() : state_(std::make_unique<State>()) {}

PdfDocument::~PdfDocument() {
    if (IsOpen()) {
        Close();
    }
}

bool PdfDocument::Open(const std::string& path) {
    if (IsOpen() || path.empty()) {
        return false;
    }
    SilenceLibrary();
    try {
        state_->document = std::make_unique<PoDoFo::PdfStreamedDocument>(
            path.c_str(), PoDoFo::ePdfVersion_1_7, nullptr, PoDoFo::ePdfWriteMode_Compact);
        return true;
    } catch (const PoDoFo::PdfError&) {
    } catch (const std::exception&) {
    }
    state_->document.reset();
    return false;
}

bool PdfDocument::IsOpen() const {
    return state_->document != nullptr;
}

bool PdfDocument::Close() {
    if (!IsOpen()) {
        return false;
    }
    bool ok = true;
    // Pages not yet written keep what they have; their contents end first.
    for (auto& page : state_->pages) {
        if (page->state_->content != nullptr && !page->state_->content_ended) {
            // EndContent stands left of && so that it runs even after an earlier page failed.
            ok = EndContent(page->state_->content.get()) && ok;
        }
    }
    // The contents hold painters set on library pages that belong to the document, so they must go
    // before it does.
    state_->pages.clear();
    try {
        state_->document->Close();
    } catch (const PoDoFo::PdfError&) {
        ok = false;
    } catch (const std::exception&) {
        ok = false;
    }
    // The document owns these fonts and is deleted next; a later Open reuses the map and must not
    // find them.
    state_->fonts.clear();
    state_->document.reset();
    return ok;
}

PdfPage* PdfDocument::CreatePage() {
    if (!IsOpen()) {
        return nullptr;
    }
    try {
        auto page = std::unique_ptr<PdfPage>(new PdfPage());
        page->state_ = std::make_unique<PdfPage::State>();
        page->state_->page = state_->document->CreatePage(PoDoFo::PdfRect(0, 0, 0, 0));
        if (page->state_->page == nullptr) {
            return nullptr;
        }
        // The vector holds pointers, so the page handed out stays where it is when the vector
        // grows.
        state_->pages.push_back(std::move(page));
        return state_->pages.back().get();
    } catch (const PoDoFo::PdfError&) {
    } catch (const std::exception&) {
    }
    return nullptr;
}

bool PdfDocument::SetMediaBox(PdfPage* page, const PdfRectangle& box) {
    if (page == nullptr || !IsOpen()) {
        return false;
    }
    try {
        PoDoFo::PdfVariant value;
        // PdfRect takes a width and a height, not the far corner: left 10 and right 605 give 595.
        PoDoFo::PdfRect(box.left, box.bottom, box.right - box.left, box.top - box.bottom)
            .ToVariant(value);
        page->state_->page->GetObject()->GetDictionary().AddKey(PoDoFo::PdfName("MediaBox"), value);
        page->media_box_ = box;
        return true;
    } catch (const PoDoFo::PdfError&) {
    } catch (const std::exception&) {
    }
    return false;
}

PdfContent* PdfDocument::StartContent(PdfPage* page) {
    if (page == nullptr || !IsOpen() || page->state_->content_ended) {
        return nullptr;
    }
    if (page->state_->content != nullptr) {
        return page->state_->content.get();
    }
    try {
        auto state = std::make_unique<PdfContent::State>();
        state->document = state_.get();
        state->painter.SetPage(page->state_->page);
        page->state_->content.reset(new PdfContent(std::move(state)));
        return page->state_->content.get();
    } catch (const PoDoFo::PdfError&) {
    } catch (const std::exception&) {
    }
    return nullptr;
}

bool PdfDocument::EndContent(PdfContent* content) {
    if (content == nullptr || !IsOpen()) {
        return false;
    }
    // The pointer is only compared until a page's content matches, so one ended earlier is refused
    // without being followed.
    for (auto& page : state_->pages) {
        if (page->state_->content.get() != content || page->state_->content_ended) {
            continue;
        }
        // Marked first, so a page whose finishing fails still counts as ended and StartContent
        // refuses it.
        page->state_->content_ended = true;
        try {
            // Finished explicitly because the destructor of the content's state would swallow the
            // error.
            content->state_->painter.FinishPage();
            page->state_->content.reset();
            return true;
        } catch (const PoDoFo::PdfError&) {
        } catch (const std::exception&) {
        }
        page->state_->content.reset();
        return false;
    }
    return false;
}

bool PdfDocument::WritePage(PdfPage* page) {
    if (page == nullptr || !IsOpen()) {
        return false;
    }
    // Looks the page up by address before following the pointer: a page already written has left
    // the list.
    auto found =
        std::find_if(state_->pages.begin(), state_->pages.end(),
                     [page](const std::unique_ptr<PdfPage>& p) { return p.get() == page; });
    if (found == state_->pages.end()) {
        return false;
    }
    bool ok = true;
    if (page->state_->content != nullptr && !page->state_->content_ended) {
        // EndContent drops the content but leaves the page list alone, so found stays valid for
        // the erase.
        ok = EndContent(page->state_->content.get());
    }
    // The library writes the page's objects when the document closes; what
    // is released here is ours.
    state_->pages.erase(found);
    return ok;
}

}  // namespace platform
