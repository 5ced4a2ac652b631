/*
 * Helpers the desktop windows share: opening files, links, mail and help pages, saving
 * attachments, clipboard access, measuring and drawing on a DC, and converting OLE dates. Whatever
 * is opened or copied goes through ui::Services::Current(). Failure is reported by the return
 * value, mostly false or an empty result. Drawing helpers put back the pen and brush they found,
 * so calls can be mixed on one DC.
 */
#include "desktop/ui/ui_utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <cmath>

#include "foundation/files/program_folders.h"
#include "foundation/options/site_secrets.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"

namespace {

// Kinds of file the desktop would run rather than show.
constexpr const char* kRunnableSuffixes[] = {
    "desktop", "sh",  "bash", "zsh", "csh", "ksh",  "py",   "pl",  "rb",      "php",
    "js",      "jar", "exe",  "bat", "cmd", "com",  "msi",  "ps1", "vbs",     "run",
    "bin",     "elf", "so",   "deb", "rpm", "appimage", "command", "scr", "pif", "lnk",
};

// Either sign is enough: the file's execute permission or its last suffix. The suffix is
// lowercased first, so "SETUP.EXE" matches "exe".
bool IsRunnable(const QFileInfo& file) {
    if (file.isExecutable()) {
        return true;
    }
    const QString suffix = file.suffix().toLower();
    for (const char* runnable : kRunnableSuffixes) {
        if (suffix == QLatin1String(runnable)) return true;
    }
    return false;
}

bool IsWebOrMail(const QString& text) {
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// Percent-encodes everything but unreserved characters and those in keep, so the text can stand
// inside a URL without its own & or ? acting as separators.
QByteArray Encode(const CBrixString& text, const QByteArray& keep = QByteArray()) {
    return QUrl::toPercentEncoding(ui::ToQString(text), keep);
}

}  // namespace

void LoadImageListFromBitmap(int32_t bitmap_id, ui::ImageList* list, int32_t width) {
    if (list != nullptr) {
        list->LoadFromBitmap(bitmap_id, width);
    }
}

void AddBitmapToImageList(int32_t bitmap_id, ui::ImageList* list) {
    if (list != nullptr) {
        list->AddBitmap(bitmap_id);
    }
}

// The images are returned by value and stay usable after the local list is gone. A bitmap that
// fails to load gives an empty vector.
std::vector<QImage> LoadImageStrip(int32_t bitmap_id, int32_t width) {
    ui::ImageList list;
    std::vector<QImage> images;
    if (list.LoadFromBitmap(bitmap_id, width)) {
        for (int32_t i = 0; i < list.GetImageCount(); ++i) {
            images.push_back(list.GetImage(i));
        }
    }
    return images;
}

// Sorts the text in a fixed order: web and mail addresses first, then a refusal of other "://"
// forms, and what is left is taken as a file path.
bool ShellOpenFile(const CBrixString& path, ui::Window* owner) {
    const QString text = ui::ToQString(path);
    if (text.isEmpty()) {
        return false;
    }
    ui::Services& services = ui::Services::Current();
    if (IsWebOrMail(text)) {
        // Strict parsing rejects a malformed address rather than repairing it into a different
        // one.
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() && services.OpenUrl(url);
    }
    if (text.contains(QLatin1String("://"))) {
        return false;  // no other kind of URL is opened
    }
    const QFileInfo file(text);
    if (!file.exists()) {
        return false;
    }
    if (IsRunnable(file)) {
        const QString question =
            QStringLiteral("\"%1\" is a program or script. Opening it runs it. Open it anyway?")
                .arg(file.fileName());
        // The second button, No, is the default, so pressing Enter out of habit does not run the
        // program.
        const int32_t answer = services.ShowMessageBox(
            owner, question, QStringLiteral("Open File"),
            ui::MB_YESNO | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2);
        if (answer != ui::IDYES) {
            return false;
        }
    }
    // Building the URL from a local path keeps characters such as # as part of the file name; the
    // absolute path makes it independent of the working folder.
    return services.OpenUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

bool WriteAttachmentFile(const CBrixString& path, const uint8_t* data, int64_t length) {
    const QString name = ui::ToQString(path);
    // Null data is accepted with length 0, which writes an empty file.
    if (name.isEmpty() || (data == nullptr && length > 0) || length < 0) {
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an existing file at this path untouched.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Narrowed to the owner before the first byte is written, so the content is not readable by
    // others while it is being saved.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (length > 0 && file.write(reinterpret_cast<const char*>(data), length) != length) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        return false;
    }
    // Applied again to the final name. A false result from this step comes after the file has been
    // put in place.
    return QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

int32_t GetScreenDpiY() { return ui::Services::Current().GetScreenDpiY(); }

bool IsCursorOverWindow(const ui::Window* window) {
    if (window == nullptr || !window->IsWindow()) {
        return false;
    }
    // Tests the window's rectangle only; a window lying on top of it does not change the answer.
    return window->GetWindowRect().Contains(ui::Services::Current().GetCursorPos());
}

bool RepaintWindowNow(ui::Window* window) {
    if (window == nullptr || !window->IsWindow()) {
        return false;
    }
    window->Invalidate(true);
    // Invalidate just marks the area; this makes the paint happen now instead of with the next
    // paint message.
    window->UpdateWindow();
    return true;
}

bool CopyTextToClipboard(ui::Window*, const CBrixString& text) {
    // An empty text leaves the clipboard's present content alone.
    if (text.IsEmpty()) {
        return false;
    }
    return ui::Services::Current().SetClipboardText(ui::ToQString(text));
}

bool ClipboardHasText() {
    QString text;
    // Asks by fetching the text, so it costs as much as GetClipboardText.
    return ui::Services::Current().GetClipboardText(&text);
}

CBrixString GetClipboardText() {
    QString text;
    if (!ui::Services::Current().GetClipboardText(&text)) {
        return CBrixString();
    }
    return ui::FromQString(text);
}

CBrixString GetSupportMailAddress() {
    return GetSiteSecret("KORVANE_SUPPORT_MAIL_ADDRESS", "support@korvane.example");
}

bool SendMailTo(CBrixString address, CBrixString subject, CBrixString body) {
    if (address.IsEmpty()) {
        return false;
    }
    // The @ is kept readable; other reserved characters in the address are encoded and cannot open
    // a query.
    QByteArray url = "mailto:" + Encode(address, "@");
    QByteArray query;
    if (!subject.IsEmpty()) query += "subject=" + Encode(subject);
    // The & is added only when a subject came first. Subject "Q&A" with body "Hi" gives
    // subject=Q%26A&body=Hi.
    if (!body.IsEmpty()) query += (query.isEmpty() ? "" : "&") + QByteArray("body=") + Encode(body);
    if (!query.isEmpty()) url += "?" + query;
    // The parts are encoded already, so the URL is read as encoded; building it from plain text
    // could encode the percent signs again.
    const QUrl mail = QUrl::fromEncoded(url, QUrl::StrictMode);
    return mail.isValid() && ui::Services::Current().OpenUrl(mail);
}

CBrixString HelpPagePath(const CBrixString& path, int32_t context_id) {
    const QString where = ui::ToQString(path);
    // One page given, or a folder (which may be missing).
    if (where.isEmpty() || QFileInfo(where).isFile()) {
        return path;
    }
    // In a folder, context id 42 names "42.html" and 0 names "index.html". Existence is not
    // checked here; ShowHtmlHelp does that.
    return ui::FromQString(QDir(where).absoluteFilePath(
        context_id != 0 ? QString::number(context_id) + QLatin1String(".html") : QStringLiteral("index.html")));
}

bool ShowHtmlHelp(const CBrixString& path, int32_t context_id) {
    if (path.IsEmpty()) {
        return false;
    }
    const QFileInfo page(ui::ToQString(HelpPagePath(path, context_id)));
    if (!page.isFile()) {
        return false;
    }
    return ui::Services::Current().OpenUrl(QUrl::fromLocalFile(page.absoluteFilePath()));
}

// The name is appended without a separator before it, and the folder is not checked for existence.
CBrixString FindHelpFolder(const char* program, const CBrixString& name) {
    CBrixString folder = GetProgramDataFolder(program);
    folder.Append(name);
    folder.AppendAnsi("/");
    return folder;
}

bool FillRectColour(ui::DC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    ui::COLORREF colour) {
    if (dc == nullptr) {
        return false;
    }
    // The pen has the fill's colour, so the outline that Rectangle draws blends into the area.
    const ui::Pen pen = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    const ui::Brush brush = dc->SelectBrush(ui::Brush::Solid(colour));
    const bool drawn = dc->Rectangle(left, top, right, bottom);
    dc->SelectPen(pen);
    dc->SelectBrush(brush);
    return drawn;
}

int32_t GetTextWidth(ui::DC* dc, const char* text) {
    if (dc == nullptr || text == nullptr) {
        return 0;
    }
    return dc->GetTextExtent(QString::fromUtf8(text)).cx;
}

int32_t GetCharWidth(ui::DC* dc, char16_t character) {
    if (dc == nullptr) {
        return 0;
    }
    // Measures one UTF-16 unit; a character outside the basic plane needs two and cannot be passed
    // here.
    return dc->GetTextExtent(QString(QChar(character))).cx;
}

bool TextFitsInRect(ui::DC* dc, const CBrixString& text, const ui::Rect& rect, int32_t margin) {
    if (dc == nullptr || text.IsEmpty()) {
        // With nothing to measure, the text counts as fitting.
        return true;
    }
    // With a width of 100 and a margin of 10, text 90 wide still fits and 91 does not.
    return rect.Width() - margin >= dc->GetTextExtent(text).cx;
}

bool DrawWindowBorder(ui::DC* dc, const ui::Rect& rect, ui::COLORREF colour, int32_t pen_width) {
    if (dc == nullptr) {
        return false;
    }
    ui::Rect frame = rect;
    // Insets the frame for thick pens. Width 2 moves left and top by 1; width 3 moves all four
    // sides by 2, so 0 to 100 becomes 2 to 98.
    if (pen_width > 1) {
        frame.left += pen_width - 1;
        frame.top += pen_width - 1;
    }
    if (pen_width > 2) {
        frame.right -= pen_width - 1;
        frame.bottom -= pen_width - 1;
    }
    // A width of 0 or less is drawn as 1.
    const ui::Pen pen = dc->SelectPen(ui::Pen{ui::PS_SOLID, std::max(pen_width, 1), colour});
    const ui::Brush brush = dc->SelectBrush(ui::Brush::Hollow());
    const bool drawn = dc->Rectangle(frame);
    dc->SelectPen(pen);
    dc->SelectBrush(brush);
    return drawn;
}

bool DrawWindowBorderWithHighlight(ui::DC* dc, const ui::Rect& rect, ui::COLORREF colour) {
    if (dc == nullptr) {
        return false;
    }
    // Keeps the caller's pen. The later SelectPen hands back the white one, which is dropped, so
    // restoring old brings back the right pen.
    const ui::Pen old = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, ui::RGB(255, 255, 255)});
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.left, rect.bottom - 1);
    dc->MoveTo(rect.right - 1, rect.top);
    dc->LineTo(rect.right - 1, rect.bottom - 1);
    // The coloured top and bottom lines come after the white sides and so cover the corners.
    dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    dc->MoveTo(rect.left, rect.bottom - 1);
    const bool drawn = dc->LineTo(rect.right, rect.bottom - 1);
    dc->SelectPen(old);
    return drawn;
}

bool DrawBottomLineBorder(ui::DC* dc, const ui::Rect& rect, ui::COLORREF colour) {
    if (dc == nullptr) {
        return false;
    }
    const ui::Pen old = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, ui::RGB(255, 255, 255)});
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.left, rect.bottom);
    dc->MoveTo(rect.right - 1, rect.top);
    dc->LineTo(rect.right - 1, rect.bottom);
    dc->MoveTo(rect.left, rect.top);
    dc->LineTo(rect.right, rect.top);
    // Drawn last, so the coloured line covers the lower ends of the white sides.
    dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    dc->MoveTo(rect.left, rect.bottom - 1);
    const bool drawn = dc->LineTo(rect.right, rect.bottom - 1);
    dc->SelectPen(old);
    return drawn;
}

bool DrawHorizontalLine(ui::DC* dc, int32_t x, int32_t y, int32_t length, ui::COLORREF colour) {
    if (dc == nullptr) {
        return false;
    }
    const ui::Pen old = dc->SelectPen(ui::Pen{ui::PS_SOLID, 1, colour});
    dc->MoveTo(x, y);
    const bool drawn = dc->LineTo(x + length, y);
    dc->SelectPen(old);
    return drawn;
}

// Splits the date into whole days and seconds, then derives the calendar fields by integer
// arithmetic with no time zone conversion. The output is untouched when the result is false.
bool DateToSystemTime(double date, SYSTEMTIME* time) {
    // The OLE date type holds 1 January 100 to 31 December 9999.
    constexpr double kMin = -657434.0;
    constexpr double kMax = 2958466.0;
    // NaN needs its own test because comparisons with it are false. The upper bound is the first
    // midnight past the range and is itself refused.
    if (time == nullptr || std::isnan(date) || date < kMin || date >= kMax) {
        return false;
    }
    // Whole days count from 30 December 1899; the fraction is the time of
    // day, taken as positive also before that day. Rounded to the second.
    double days = std::trunc(date);
    // For -1.25 the day is -1 and the fraction 0.25, which gives 29 December 1899 at 06:00.
    double fraction = std::fabs(date - days);
    int64_t seconds = static_cast<int64_t>(std::llround(fraction * 86400.0));
    // Rounding can reach a full day, which is no valid time: 1.999997 is 86399.7 seconds and
    // becomes day 2 at midnight.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += date < 0 ? -1 : 1;
    }
    // Days since 1970-01-01, then the civil date (proleptic Gregorian).
    const int64_t z = static_cast<int64_t>(days) - 25569 + 719468;
    // An era is 400 years, or 146097 days, and z counts from 1 March of year 0. Date 45351 gives z
    // 739250, era 5 and day 8765 within it.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The divisions take out leap days before dividing by 365: day 8765 gives year 23 of the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years start in March here, which puts the leap day last. Day 365 gives month index 11 and
    // day 29.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next calendar year, so 2023 becomes 2024 and the example
    // ends as 29 February 2024.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t unix_days = static_cast<int64_t>(days) - 25569;
    // Adding 7 keeps the remainder of a day before 1970 from being negative; Sunday is 0.
    const int64_t weekday = ((unix_days % 7) + 7 + 4) % 7;  // 1970-01-01 was a Thursday
    time->wYear = static_cast<uint16_t>(year);
    time->wMonth = static_cast<uint16_t>(month);
    time->wDay = static_cast<uint16_t>(day);
    time->wDayOfWeek = static_cast<uint16_t>(weekday);
    time->wHour = static_cast<uint16_t>(seconds / 3600);
    time->wMinute = static_cast<uint16_t>(seconds / 60 % 60);
    time->wSecond = static_cast<uint16_t>(seconds % 60);
    time->wMilliseconds = 0;
    return true;
}
