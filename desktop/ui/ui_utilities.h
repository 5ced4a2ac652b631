#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"
#include "foundation/time/local_calendar.h"
#include "platform/ui/dc.h"
#include "platform/ui/image_list.h"
#include "platform/ui/window.h"

// Helpers the controls, panels and dialogs of both desktop programs share.
// They keep no state; failures are false or an empty text, never a message.

// Images: the bitmap resource cut into images `width` wide, with alpha.
void LoadImageListFromBitmap(int32_t bitmap_id, ui::ImageList* list, int32_t width);
void AddBitmapToImageList(int32_t bitmap_id, ui::ImageList* list);
// The same images one by one (the task panels' item images and glyphs);
// empty when the bitmap is missing.
std::vector<QImage> LoadImageStrip(int32_t bitmap_id, int32_t width);

// Opens a file with the desktop's handler, or an http, https or mailto URL.
// A program, a script or a .desktop file opens only after the user said Yes
// to a warning (No is the default). False for an empty text, a missing file
// or another kind of URL.
bool ShellOpenFile(const CBrixString& path, ui::Window* owner);
// Writes a downloaded attachment for opening: readable and writable by the
// user only, never executable.
bool WriteAttachmentFile(const CBrixString& path, const uint8_t* data, int64_t length);
int32_t GetScreenDpiY();
bool IsCursorOverWindow(const ui::Window* window);
bool RepaintWindowNow(ui::Window* window);

// Clipboard. Text goes whole (UTF-16); the owner is not needed on Linux.
bool CopyTextToClipboard(ui::Window* owner, const CBrixString& text);
bool ClipboardHasText();
CBrixString GetClipboardText();

// Mail through the desktop's mail program: a mailto URL with the address,
// subject and body percent-encoded. False for an empty address (nothing is
// asked of the desktop).
bool SendMailTo(CBrixString address, CBrixString subject, CBrixString body);
// Customer support's address, which both programs' Mail to Support write to:
// the site setting KORVANE_SUPPORT_MAIL_ADDRESS (environment, else the site
// settings file), else the built-in address.
CBrixString GetSupportMailAddress();
// Opens a help topic shipped with the program: `path` is the help folder
// (topic n is <folder>/<n>.html, topic 0 <folder>/index.html) or one page.
// False when the page is missing or the desktop could not show it.
bool ShowHtmlHelp(const CBrixString& path, int32_t context_id);
// The page ShowHtmlHelp opens for a topic: `path` itself when it is a
// file, else the topic's page in the folder `path` (which may be missing).
CBrixString HelpPagePath(const CBrixString& path, int32_t context_id);
// The folder of a program's help pages, by its name, among the program's
// data files (GetProgramDataFolder): beside the program in a build tree,
// share/korvane/<program>/ of an installation.
CBrixString FindHelpFolder(const char* program, const CBrixString& name);

// Drawing.
bool FillRectColour(ui::DC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    ui::COLORREF colour);
int32_t GetTextWidth(ui::DC* dc, const char* text);
int32_t GetCharWidth(ui::DC* dc, char16_t character);
bool TextFitsInRect(ui::DC* dc, const CBrixString& text, const ui::Rect& rect, int32_t margin);
// Frames over a window rectangle (right and bottom excluded), drawn on the
// context the window's frame is painted with (OnNcPaint).
bool DrawWindowBorder(ui::DC* dc, const ui::Rect& rect, ui::COLORREF colour, int32_t pen_width);
bool DrawWindowBorderWithHighlight(ui::DC* dc, const ui::Rect& rect, ui::COLORREF colour);
bool DrawBottomLineBorder(ui::DC* dc, const ui::Rect& rect, ui::COLORREF colour);
// A 1-pixel line of `length` pixels from (x, y) to the right; the context's
// pen is given back afterwards. False without a context.
bool DrawHorizontalLine(ui::DC* dc, int32_t x, int32_t y, int32_t length, ui::COLORREF colour);

// A date of the OLE kind (days since 30 December 1899, the fraction the
// time of day) as fields; false for a date out of the type's range. The day
// of week counts from 0 for Sunday, as SYSTEMTIME does.
bool DateToSystemTime(double date, SYSTEMTIME* time);
