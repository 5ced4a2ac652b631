#pragma once

#include "platform/ui/services.h"

namespace ui {

// The desktop services through Qt: the system clipboard, Qt's file and
// folder dialogs, message boxes, pop-up menus, the desktop's URL handler.
class QtServices : public Services {
public:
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
    Rect GetWorkArea() override;
    Point GetCursorPos() override;
    int32_t GetScreenDpiY() override;
};

// Qt's name filter ("Text files (*.txt *.log);;All files (*)") of a filter
// in pairs separated by '|'.
QString ToQtNameFilter(const QString& filter);

}  // namespace ui
