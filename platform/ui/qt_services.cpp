/*
 * Carries out desktop requests by turning them into Qt calls and turning Qt's answers back into
 * the callers' own ids, rectangles and flags. The clipboard readers and the choosers report
 * success as a bool and write their out parameter just before returning true, so a cancelled or
 * empty request leaves the caller's value as it was. Dialogs built here run through ModalExec,
 * which counts the loop as modal and lets the dialog take input during a reply wait; TrackMenu
 * takes the same steps for its pop-up. State lives in Qt and in the shared ReplyWaitLoop, not in
 * this code.
 */
#include "platform/ui/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <cstdlib>

#include "platform/ui/cursor.h"
#include "platform/ui/file_chooser_typing.h"
#include "platform/ui/font.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/reply_wait_loop.h"
#include "platform/ui/title_bar.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// The top-level widget that holds owner, so a dialog is parented to the whole window and not to a
// control inside it. A null owner, or one whose IsWindow is false, gives null, which Qt takes as
// no parent.
QWidget* OwnerWidget(Window* owner) {
    return owner != nullptr && owner->IsWindow() ? owner->GetWidget()->window() : nullptr;
}

// A copy of each format now on the clipboard. The clipboard owns the object it returns and swaps
// its contents as a whole, so adding a format means building a new object. The caller owns the
// copy until it hands it on.
QMimeData* CopyOfClipboard() {
    auto* copy = new QMimeData();
    if (const QMimeData* current = QGuiApplication::clipboard()->mimeData()) {
        for (const QString& format : current->formats()) {
            copy->setData(format, current->data(format));
        }
    }
    return copy;
}

// Recurses once per submenu level. The order of the tests matters: a separator wins over children,
// and an item with children becomes a submenu that carries no id, so only leaf items can be the
// user's choice.
void AddItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (!item.children.empty()) {
            QMenu* sub = menu->addMenu(item.text);
            // A submenu is a pop-up window of its own, so the font is handed down level by level.
            sub->setFont(menu->font());
            AddItems(sub, item.children);
        } else {
            QAction* action = menu->addAction(item.icon, item.text);
            // TrackMenu reads the id back from here once the action is chosen.
            action->setData(item.id);
            action->setEnabled(item.enabled);
            // Only a checked item is made checkable; the others stay plain actions.
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
        }
    }
}

// A chooser's or message box's own loop, counted as a modal loop; like
// every modal window it takes input during a wait for a reply.
int ModalExec(QDialog& dialog) {
    // Lives until the return, so the loop stays counted for the whole of exec.
    ModalLoopScope modal;
    ReplyWaitLoop::Instance().AllowInput(&dialog);
    const int result = dialog.exec();
    // Has to run while the dialog still exists, since the allow-list entry is found by its window.
    ReplyWaitLoop::Instance().DisallowInput(&dialog);
    return result;
}

}  // namespace

// Parts are taken two at a time, a name and then its patterns: "Text|*.txt;*.log|All|*.*" becomes
// "Text (*.txt *.log);;All (*)". Empty parts are dropped before pairing, so a closing "||" does no
// harm, and a last name without patterns is left out.
QString ToQtNameFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // In a Qt wildcard "*.*" asks for a dot in the name and would hide files without an
        // extension.
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        filters << parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QLatin1String(";;"));
}

bool QtServices::SetClipboardText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    return true;
}

bool QtServices::GetClipboardText(QString* text) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return false;
    *text = data->text();
    return true;
}

bool QtServices::SetClipboardImage(const QImage& image) {
    // A null image is refused before the clipboard is touched, so what it held stays.
    if (image.isNull()) return false;
    QGuiApplication::clipboard()->setImage(image);
    return true;
}

bool QtServices::GetClipboardImage(QImage* image) {
    const QImage found = QGuiApplication::clipboard()->image();
    if (found.isNull()) return false;
    *image = found;
    return true;
}

// Adds or replaces one format and keeps the others. SetClipboardText and SetClipboardImage replace
// the whole contents, so a caller that offers text together with a format of its own sets the text
// first.
bool QtServices::SetClipboardData(const QString& mime_type, const QByteArray& data) {
    QMimeData* copy = CopyOfClipboard();
    copy->setData(mime_type, data);
    // The clipboard takes ownership of copy here; it must not be deleted or used afterwards.
    QGuiApplication::clipboard()->setMimeData(copy);
    return true;
}

bool QtServices::GetClipboardData(const QString& mime_type, QByteArray* data) {
    const QMimeData* current = QGuiApplication::clipboard()->mimeData();
    if (current == nullptr || !current->hasFormat(mime_type)) return false;
    *data = current->data(mime_type);
    return true;
}

bool QtServices::ChooseOpenFiles(Window* owner, const FileChooserRequest& request,
                                 QStringList* files) {
    QFileDialog dialog(OwnerWidget(owner), request.title, request.folder,
                       ToQtNameFilter(request.filter));
    dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    SelectOnlyTypedNames(dialog);
    if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
    if (ModalExec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    *files = dialog.selectedFiles();
    return true;
}

bool QtServices::ChooseSaveFile(Window* owner, const FileChooserRequest& request, QString* file) {
    QFileDialog dialog(OwnerWidget(owner), request.title, request.folder,
                       ToQtNameFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's option is the negative one, hence the inversion.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
    SelectOnlyTypedNames(dialog);
    if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
    if (ModalExec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    *file = dialog.selectedFiles().first();
    return true;
}

bool QtServices::ChooseFolder(Window* owner, const QString& title, const QString& initial,
                              bool allow_new_folder, QString* folder) {
    QFileDialog dialog(OwnerWidget(owner), title, initial);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // ReadOnly is what stops the dialog from creating folders.
    dialog.setOption(QFileDialog::ReadOnly, !allow_new_folder);
    SelectOnlyTypedNames(dialog);
    if (ModalExec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    *folder = dialog.selectedFiles().first();
    return true;
}

// The font is both the starting choice and the result. The sign of its height is ignored on the
// way in, and the height is written back negative.
bool QtServices::ChooseFont(Window* owner, FontChoice* font) {
    QFont initial(font->face);
    // A height of 0 leaves Qt's default size, as setPixelSize needs a positive value.
    if (font->height != 0) initial.setPixelSize(std::abs(font->height));
    initial.setBold(font->bold);
    initial.setItalic(font->italic);
    bool ok = false;
    // getFont runs its own loop inside a static call, so the modal count is taken here and not
    // through ModalExec.
    ModalLoopScope modal;
    const QFont chosen = QFontDialog::getFont(&ok, initial, OwnerWidget(owner), QString(),
                                              QFontDialog::ScalableFonts);
    if (!ok) return false;
    font->face = chosen.family();
    int32_t pixels = chosen.pixelSize();
    // Qt gives -1 as the pixel size of a font set in points. At 96 dots an inch, 12 points are 12
    // * 96 / 72 = 16 pixels; adding 0.5 before the cut rounds to nearest.
    if (pixels <= 0) {
        // A size in points: pixels at the screen's resolution.
        pixels = static_cast<int32_t>(chosen.pointSizeF() * GetScreenDpiY() / 72.0 + 0.5);
    }
    // By the Windows convention a negative height is that of the characters, without the internal
    // leading.
    font->height = -pixels;
    font->bold = chosen.bold();
    font->italic = chosen.italic();
    return true;
}

bool QtServices::ChooseColour(Window* owner, COLORREF initial, COLORREF* chosen) {
    ModalLoopScope modal;
    const QColor colour = QColorDialog::getColor(ToQColor(initial), OwnerWidget(owner));
    // Qt reports a cancelled dialog as an invalid colour.
    if (!colour.isValid()) return false;
    *chosen = RGB(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                  static_cast<uint8_t>(colour.blue()));
    return true;
}

int32_t QtServices::ShowMessageBox(Window* owner, const QString& text, const QString& caption,
                                   uint32_t flags) {
    QMessageBox box(OwnerWidget(owner));
    box.setText(text);
    box.setWindowTitle(caption);
    box.setWindowFlags(CloseBoxOnlyFlags());
    // A box narrower than its title would show it cut; the box sizes itself
    // to its layout, which a spacer that wide widens.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()); grid != nullptr) {
        // The spacer goes in a new row below the last, across all columns and with no height, so
        // it affects only the width. The layout takes ownership of it.
        grid->addItem(new QSpacerItem(TitleBarWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The icon is a number held in these bits, not a set of flags, so it is compared whole: in the
    // Win32 values the exclamation's 0x30 contains the bits of both 0x10 and 0x20.
    const uint32_t icon = flags & 0xF0;
    box.setIcon(icon == MB_ICONEXCLAMATION ? QMessageBox::Warning
                : icon == MB_ICONINFORMATION ? QMessageBox::Information
                : icon == MB_ICONQUESTION    ? QMessageBox::Question
                : icon == MB_ICONERROR       ? QMessageBox::Critical
                                             : QMessageBox::NoIcon);
    struct Choice {
        QMessageBox::StandardButton button;
        int32_t answer;
    };
    // One list serves the buttons shown, the default and the answer. Its order counts: the default
    // is picked by index, and the last entry answers for a box closed without a button.
    std::vector<Choice> choices;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices) buttons |= c.button;
    box.setStandardButtons(buttons);
    // The size test keeps the index in range when a box with a single button asks for its second
    // as default.
    const size_t default_index = (flags & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[default_index].button);
    const int pressed = ModalExec(box);
    for (const Choice& c : choices) {
        if (pressed == c.button) return c.answer;
    }
    // The close box: Cancel where there is one, else the last choice.
    return choices.size() > 1 ? choices.back().answer : IDOK;
}

// Returns the id of the chosen item, or 0 when the menu is dismissed, so an item with id 0 looks
// the same as no choice.
int32_t QtServices::TrackMenu(Window* owner, const Menu& menu, Point screen_point) {
    QMenu popup(OwnerWidget(owner));
    // The windows' own font: a pop-up is a window of its own and would
    // take the desktop's larger one.
    popup.setFont(GetDialogFont().GetQFont());
    AddItems(&popup, menu.Items());
    QAction* chosen = nullptr;
    {
        ModalLoopScope modal;
        ReplyWaitLoop::Instance().AllowInput(&popup);
        chosen = popup.exec(QPoint(screen_point.x, screen_point.y));
        ReplyWaitLoop::Instance().DisallowInput(&popup);
    }
    // The popup owns its actions, so the id is read before it goes out of scope.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

bool QtServices::OpenUrl(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

Rect QtServices::GetWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return Rect{0, 0, 1024, 768};
    const QRect area = screen->availableGeometry();
    // Right and bottom lie one past the last pixel, unlike QRect's right() and bottom(): an area
    // at (0, 40) of 1920 by 1040 gives {0, 40, 1920, 1080}.
    return Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

// The qualifier picks the free function; without it the method would call itself.
Point QtServices::GetCursorPos() { return ui::GetCursorPos(); }

// The fraction is cut off, and 0 means that there is no screen.
int32_t QtServices::GetScreenDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int32_t>(screen->logicalDotsPerInchY()) : 0;
}

}  // namespace ui
