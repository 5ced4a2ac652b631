/*
 * Answers desktop calls from memory. Choosers, message boxes and menus first record or count the
 * call, then take the front of their own queue, so answers are used in the order queued and a
 * cancelled call still leaves its record. Clipboard bytes sit in a map keyed by MIME type with the
 * image held beside it; setting text or an image replaces both, while typed data is added to what
 * is there.
 */
#include "platform/ui/scripted_services.h"

#include "platform/ui/messages.h"

namespace ui {

namespace {

const QString kText = QStringLiteral("text/plain");

}  // namespace

// Assigning a fresh object empties queues, records and clipboard and restores the default work
// area, cursor and OpenUrl result. Services::Current() is not affected.
void ScriptedServices::Reset() { *this = ScriptedServices(); }

// Typed entries go too, so text must be set before the SetClipboardData calls that accompany it.
bool ScriptedServices::SetClipboardText(const QString& text) {
    // Like the system clipboard: new text replaces whatever was there.
    clipboard_.clear();
    clipboard_image_ = QImage();
    clipboard_[kText] = text.toUtf8();
    ++clipboard_writes;
    return true;
}

bool ScriptedServices::GetClipboardText(QString* text) {
    const auto found = clipboard_.find(kText);
    // An empty string that was set still has an entry, so it returns true; only a missing entry
    // fails, leaving *text untouched.
    if (found == clipboard_.end()) return false;
    *text = QString::fromUtf8(found->second);
    return true;
}

bool ScriptedServices::SetClipboardImage(const QImage& image) {
    // Refused before the clear, so the earlier contents survive and no write is counted.
    if (image.isNull()) return false;
    clipboard_.clear();
    clipboard_image_ = image;
    ++clipboard_writes;
    return true;
}

bool ScriptedServices::GetClipboardImage(QImage* image) {
    if (clipboard_image_.isNull()) return false;
    *image = clipboard_image_;
    return true;
}

bool ScriptedServices::SetClipboardData(const QString& mime_type, const QByteArray& data) {
    clipboard_[mime_type] = data;
    ++clipboard_writes;
    return true;
}

bool ScriptedServices::GetClipboardData(const QString& mime_type, QByteArray* data) {
    const auto found = clipboard_.find(mime_type);
    if (found == clipboard_.end()) return false;
    *data = found->second;
    return true;
}

bool ScriptedServices::ChooseOpenFiles(Window*, const FileChooserRequest& request,
                                       QStringList* files) {
    chooser_requests.push_back(request);
    if (open_answers_.empty()) return false;
    const QStringList answer = open_answers_.front();
    open_answers_.pop_front();
    // An empty answer is used up and cancels this call only: with an empty list and then one file
    // queued, the first call returns false and the second gets the file.
    if (answer.isEmpty()) return false;
    *files = answer;
    return true;
}

bool ScriptedServices::ChooseSaveFile(Window*, const FileChooserRequest& request, QString* file) {
    chooser_requests.push_back(request);
    if (save_answers_.empty()) return false;
    const QString answer = save_answers_.front();
    save_answers_.pop_front();
    if (answer.isEmpty()) return false;
    *file = answer;
    return true;
}

bool ScriptedServices::ChooseFolder(Window*, const QString& title, const QString& initial, bool,
                                    QString* folder) {
    // Folder requests share chooser_requests with the open and save choosers, in call order.
    FileChooserRequest request;
    request.title = title;
    request.folder = initial;
    chooser_requests.push_back(request);
    if (folder_answers_.empty()) return false;
    const QString answer = folder_answers_.front();
    folder_answers_.pop_front();
    if (answer.isEmpty()) return false;
    *folder = answer;
    return true;
}

bool ScriptedServices::ChooseFont(Window*, FontChoice* font) {
    // Recorded first, because font is also the output and is overwritten below.
    fonts_offered.push_back(*font);
    if (font_answers_.empty()) return false;
    *font = font_answers_.front();
    font_answers_.pop_front();
    return true;
}

bool ScriptedServices::ChooseColour(Window*, COLORREF initial, COLORREF* chosen) {
    colours_offered.push_back(initial);
    if (colour_answers_.empty()) return false;
    *chosen = colour_answers_.front();
    colour_answers_.pop_front();
    return true;
}

int32_t ScriptedServices::ShowMessageBox(Window*, const QString& text, const QString& caption,
                                         uint32_t flags) {
    message_boxes.push_back({text, caption, flags});
    if (!box_answers_.empty()) {
        const int32_t answer = box_answers_.front();
        box_answers_.pop_front();
        return answer;
    }
    // The mask drops icon and default-button bits: MB_YESNO | MB_DEFBUTTON2 is 0x104, which masks
    // to 0x4 and answers IDNO. Queued answers are returned above without a check against these
    // flags.
    switch (flags & MB_TYPEMASK) {
    case MB_YESNO: return (flags & MB_DEFBUTTON2) ? IDNO : IDYES;
    case MB_YESNOCANCEL:
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

int32_t ScriptedServices::TrackMenu(Window*, const Menu&, Point) {
    ++menus_tracked;
    if (menu_answers_.empty()) return 0;
    const int32_t answer = menu_answers_.front();
    menu_answers_.pop_front();
    return answer;
}

bool ScriptedServices::OpenUrl(const QUrl& url) {
    opened_urls.push_back(url);
    return open_url_result_;
}

}  // namespace ui
