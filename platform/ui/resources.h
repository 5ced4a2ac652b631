#pragma once

#include <QIcon>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/geometry.h"

namespace ui {

// The kinds of control a dialog template may hold.
enum class ControlKind {
    PushButton,
    DefPushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Edit,
    Static,
    ComboBox,
    ProgressBar,
    ScrollBar,
    Custom,  // a window of the dialog's own class, bound before it opens
};

// One item of a dialog template; position and size in dialog units.
struct DialogItem {
    int32_t id;
    ControlKind kind;
    const char* text;
    int32_t x;
    int32_t y;
    int32_t cx;
    int32_t cy;
    uint32_t style;
};

// A dialog template: the client area's size in dialog units and its items.
struct DialogTemplate {
    int32_t id;
    const char* caption;
    int32_t cx;
    int32_t cy;
    uint32_t style;
    const DialogItem* items;
    size_t item_count;
};

// One entry of a menu resource, in order: depth 0 entries are the menu's
// top-level entries (pop-ups when id is 0), deeper entries belong to the
// last pop-up above them. A null text is a separator.
struct MenuEntry {
    int32_t depth;
    int32_t id;
    const char* text;
};

struct MenuResource {
    int32_t id;
    const MenuEntry* entries;
    size_t entry_count;
};

// A tool bar resource: button commands in order, 0 for a separator.
struct ToolBarResource {
    int32_t id;
    int32_t image_width;
    int32_t image_height;
    const int32_t* commands;
    size_t command_count;
};

// The fixed base units of the dialogs' font: a dialog unit is 6/4 pixel
// across and 13/8 pixel down.
constexpr int32_t kDialogBaseUnitX = 6;
constexpr int32_t kDialogBaseUnitY = 13;

// a * b / c rounded half away from zero; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
// A rectangle in dialog units as pixels.
Rect DialogUnitsToPixels(int32_t x, int32_t y, int32_t cx, int32_t cy);

// The numbered resources of a program: its string table (the foundation's),
// dialog templates, menus and tool bars (tables in code, registered at
// start), bitmaps (PNG files named by number in a folder) and icons (a
// PNG file a size, in the folder's icons/).
class Resources {
public:
    // The text of id; empty when there is none.
    static CBrixString String(int32_t id);
    static bool String(int32_t id, CBrixString* text);
    // Part `part` (0, 1, ...) of a text split at its line feeds ("caption\n
    // tooltip"); empty when there is no such part.
    static CBrixString StringPart(int32_t id, int32_t part);

    // Tables stay the caller's (static data); a later id replaces an earlier.
    static void RegisterDialogs(const DialogTemplate* templates, size_t count);
    static const DialogTemplate* FindDialog(int32_t id);
    // The ids of every registered dialog template, in ascending order.
    static std::vector<int32_t> GetDialogIds();
    static void RegisterMenus(const MenuResource* menus, size_t count);
    static const MenuResource* FindMenu(int32_t id);
    static void RegisterToolBars(const ToolBarResource* bars, size_t count);
    static const ToolBarResource* FindToolBar(int32_t id);

    // Bitmaps are <folder>/<id>.png.
    static void SetBitmapFolder(const CBrixString& folder);
    // In 32-bit premultiplied form; a null image when missing or unreadable.
    static QImage LoadBitmap(int32_t id);
    // Icons are <folder>/icons/<id>_<size>.png, one file a size; the icon
    // holds every size found, and is null when there is none or no
    // application object.
    static QIcon LoadIcon(int32_t id);
};

}  // namespace ui
