#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>

#include "platform/ui/colour.h"
#include "platform/ui/geometry.h"

namespace ui {

class Menu;
class Window;

// Message box flags and answers.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_YESNOCANCEL = 0x3;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_TYPEMASK = 0xF;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_DEFBUTTON2 = 0x100;

// The clipboard type of the rich text editor's formatting string.
constexpr const char* kFormattingMimeType = "application/x-korvane-formatting";

// What a file chooser is asked. The filter is pairs of description and
// patterns separated by '|' ("Text files|*.txt;*.log|All files|*.*").
struct FileChooserRequest {
    QString title;
    QString folder;
    QString file_name;
    QString filter;
    bool multiple = false;
    bool confirm_overwrite = false;
};

// What a font chooser starts on and returns: a face and a character height
// in pixels (negative, as fonts are described), with the chooser's style
// choice beside them.
struct FontChoice {
    QString face;
    int32_t height = 0;
    bool bold = false;
    bool italic = false;
};

// The desktop's services the programs use, behind one interface: a Qt
// implementation for the programs and a scripted one for tests. The current
// services are the Qt ones until a test puts others in place.
class Services {
public:
    virtual ~Services() = default;

    static Services& Current();
    // Null restores the Qt services.
    static void SetCurrent(Services* services);

    // Clipboard. Text is whole UTF-16.
    virtual bool SetClipboardText(const QString& text) = 0;
    // False when the clipboard holds no text.
    virtual bool GetClipboardText(QString* text) = 0;
    virtual bool SetClipboardImage(const QImage& image) = 0;
    virtual bool GetClipboardImage(QImage* image) = 0;
    // Data of a type of its own, kept beside any text already set.
    virtual bool SetClipboardData(const QString& mime_type, const QByteArray& data) = 0;
    virtual bool GetClipboardData(const QString& mime_type, QByteArray* data) = 0;

    // Modal choosers; false when cancelled.
    virtual bool ChooseOpenFiles(Window* owner, const FileChooserRequest& request,
                                 QStringList* files) = 0;
    virtual bool ChooseSaveFile(Window* owner, const FileChooserRequest& request, QString* file) = 0;
    virtual bool ChooseFolder(Window* owner, const QString& title, const QString& initial,
                              bool allow_new_folder, QString* folder) = 0;
    // A font chooser over scalable fonts; font holds the start and takes the
    // choice.
    virtual bool ChooseFont(Window* owner, FontChoice* font) = 0;
    // A colour chooser starting on initial.
    virtual bool ChooseColour(Window* owner, COLORREF initial, COLORREF* chosen) = 0;
    // The button pressed (IDOK, IDCANCEL, IDYES, IDNO).
    virtual int32_t ShowMessageBox(Window* owner, const QString& text, const QString& caption,
                                   uint32_t flags) = 0;
    // The command chosen from a pop-up menu, 0 when dismissed.
    virtual int32_t TrackMenu(Window* owner, const Menu& menu, Point screen_point) = 0;

    // Hands a file, web or mailto URL to the desktop's handler.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // The desktop's work area in screen coordinates.
    virtual Rect GetWorkArea() = 0;
    virtual Point GetCursorPos() = 0;
    virtual int32_t GetScreenDpiY() = 0;
};

}  // namespace ui
