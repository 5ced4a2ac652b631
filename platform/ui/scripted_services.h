#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/ui/services.h"

namespace ui {

// Desktop services for tests: an in-memory clipboard, answers queued in
// advance for choosers, message boxes and menus, and a record of what the
// code asked for. An empty queue answers as a user who cancels would (No
// where No is the default).
class ScriptedServices : public Services {
public:
    struct MessageBoxCall {
        QString text;
        QString caption;
        uint32_t flags;
    };

    // Queued answers; a chooser answer of nullopt-like empty list cancels.
    void QueueOpenFiles(const QStringList& files) { open_answers_.push_back(files); }
    void QueueSaveFile(const QString& file) { save_answers_.push_back(file); }
    void QueueFolder(const QString& folder) { folder_answers_.push_back(folder); }
    void QueueFont(const FontChoice& font) { font_answers_.push_back(font); }
    void QueueColour(COLORREF colour) { colour_answers_.push_back(colour); }
    void QueueMessageBoxAnswer(int32_t answer) { box_answers_.push_back(answer); }
    void QueueMenuChoice(int32_t command) { menu_answers_.push_back(command); }
    void SetWorkArea(const Rect& area) { work_area_ = area; }
    void SetCursorPos(Point point) { cursor_ = point; }
    void SetOpenUrlResult(bool result) { open_url_result_ = result; }
    void Reset();

    // What was asked.
    std::vector<QUrl> opened_urls;
    std::vector<MessageBoxCall> message_boxes;
    std::vector<FileChooserRequest> chooser_requests;
    // The fonts and colours the choosers started on.
    std::vector<FontChoice> fonts_offered;
    std::vector<COLORREF> colours_offered;
    int32_t menus_tracked = 0;
    int32_t clipboard_writes = 0;

    bool SetClipboardText(const QString& text) override;
    bool GetClipboardText(QString* text) override;
    bool SetClipboardImage(const QImage& image) override;
    bool GetClipboardImage(QImage* image) override;
    bool SetClipboardData(const QString& mime_type, const QByteArray& data) override;
    bool GetClipboardData(const QString& mime_type, QByteArray* data) override;
    bool ChooseOpenFiles(Window* owner, const FileChooserRequest& request,
                         QStringList* files) override;
    bool ChooseSaveFile(Window* owner, const FileChooserRequest& request, QString* file) override;
    bool ChooseFolder(Window* owner, const QString& title, const QString& initial,
                      bool allow_new_folder, QString* folder) override;
    bool ChooseFont(Window* owner, FontChoice* font) override;
    bool ChooseColour(Window* owner, COLORREF initial, COLORREF* chosen) override;
    int32_t ShowMessageBox(Window* owner, const QString& text, const QString& caption,
                           uint32_t flags) override;
    int32_t TrackMenu(Window* owner, const Menu& menu, Point screen_point) override;
    bool OpenUrl(const QUrl& url) override;
    Rect GetWorkArea() override { return work_area_; }
    Point GetCursorPos() override { return cursor_; }
    int32_t GetScreenDpiY() override { return 96; }

private:
    std::deque<QStringList> open_answers_;
    std::deque<QString> save_answers_;
    std::deque<QString> folder_answers_;
    std::deque<FontChoice> font_answers_;
    std::deque<COLORREF> colour_answers_;
    std::deque<int32_t> box_answers_;
    std::deque<int32_t> menu_answers_;
    std::map<QString, QByteArray> clipboard_;
    QImage clipboard_image_;
    Rect work_area_{0, 0, 1280, 1024};
    Point cursor_;
    bool open_url_result_ = true;
};

}  // namespace ui
