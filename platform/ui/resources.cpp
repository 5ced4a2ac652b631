/*
 * Looks up a program's resources by number. Dialogs, menus and tool bars are found in maps of one
 * process-wide registry, filled by the Register methods and guarded by a single mutex; texts come
 * from the string table, and pictures are read from the bitmap folder at each call. A lookup that
 * fails gives an empty value or null, so callers test the result. The folder has to be set before
 * pictures are asked for, and tables registered before they are looked up.
 */
#include "platform/ui/resources.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "foundation/text/string_table.h"
#include "platform/ui/text.h"

namespace ui {

namespace {

// The maps hold pointers into the callers' arrays, not copies, so those arrays must outlive every
// lookup. The mutex guards the maps and the folder name, not the tables pointed to.
struct Registry {
    std::mutex mutex;
    std::map<int32_t, const DialogTemplate*> dialogs;
    std::map<int32_t, const MenuResource*> menus;
    std::map<int32_t, const ToolBarResource*> tool_bars;
    QString bitmap_folder;
};

// Created at first use and never destroyed, so it also works while static objects are being set up
// or torn down.
Registry& TheRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) {
        return -1;
    }
    // Widened first, since the product of two 32-bit values can exceed 32 bits.
    const int64_t product = static_cast<int64_t>(a) * b;
    // Half the divisor is added to the magnitude and the sign is put back afterwards, so both
    // signs round alike: 5 * 6 / 4 is (30 + 2) / 4 = 8, and -5 gives -8.
    const int64_t magnitude = (std::llabs(product) + std::llabs(static_cast<int64_t>(c)) / 2) /
                              std::llabs(static_cast<int64_t>(c));
    const bool negative = (product < 0) != (c < 0);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// The size is converted by itself and added to the corner, so equal sizes stay equal wherever they
// stand. With x and cx both 5, left is 8 and right 8 + 8 = 16, where converting the edge at 10
// would give 15.
Rect DialogUnitsToPixels(int32_t x, int32_t y, int32_t cx, int32_t cy) {
    const int32_t left = MulDiv(x, kDialogBaseUnitX, 4);
    const int32_t top = MulDiv(y, kDialogBaseUnitY, 8);
    return Rect{left, top, left + MulDiv(cx, kDialogBaseUnitX, 4),
                top + MulDiv(cy, kDialogBaseUnitY, 8)};
}

CBrixString Resources::String(int32_t id) {
    CBrixString text;
    String(id, &text);
    return text;
}

bool Resources::String(int32_t id, CBrixString* text) {
    std::string value;
    if (!LookupStringTableText(id, nullptr, value)) {
        // Clears what the caller's text held before, so a failed lookup leaves no old text behind.
        text->Empty();
        return false;
    }
    *text = value.c_str();
    return true;
}

CBrixString Resources::StringPart(int32_t id, int32_t part) {
    // Empty parts are kept, so "\nTip" has an empty part 0 and "Tip" as part 1.
    const QStringList parts = ToQString(String(id)).split(QLatin1Char('\n'));
    if (part < 0 || part >= parts.size()) {
        return CBrixString();
    }
    return FromQStringAnsi(parts[part]);
}

void Resources::RegisterDialogs(const DialogTemplate* templates, size_t count) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    for (size_t i = 0; i < count; ++i) {
        r.dialogs[templates[i].id] = &templates[i];
    }
}

const DialogTemplate* Resources::FindDialog(int32_t id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    const auto found = r.dialogs.find(id);
    return found == r.dialogs.end() ? nullptr : found->second;
}

std::vector<int32_t> Resources::GetDialogIds() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    std::vector<int32_t> ids;
    // The map is sorted by id, which gives the ascending order.
    for (const auto& [id, layout] : r.dialogs) ids.push_back(id);
    return ids;
}

void Resources::RegisterMenus(const MenuResource* menus, size_t count) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    for (size_t i = 0; i < count; ++i) {
        r.menus[menus[i].id] = &menus[i];
    }
}

const MenuResource* Resources::FindMenu(int32_t id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    const auto found = r.menus.find(id);
    return found == r.menus.end() ? nullptr : found->second;
}

void Resources::RegisterToolBars(const ToolBarResource* bars, size_t count) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    for (size_t i = 0; i < count; ++i) {
        r.tool_bars[bars[i].id] = &bars[i];
    }
}

const ToolBarResource* Resources::FindToolBar(int32_t id) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    const auto found = r.tool_bars.find(id);
    return found == r.tool_bars.end() ? nullptr : found->second;
}

void Resources::SetBitmapFolder(const CBrixString& folder) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    r.bitmap_folder = ToQString(folder);
}

namespace {

// Returns a copy, so the lock is not held while files are read.
QString BitmapFolder() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> hold(r.mutex);
    return r.bitmap_folder;
}

}  // namespace

QImage Resources::LoadBitmap(int32_t id) {
    const QString folder = BitmapFolder();
    if (folder.isEmpty()) {
        return QImage();
    }
    QImage image(QDir(folder).filePath(QString::number(id) + QStringLiteral(".png")));
    if (image.isNull()) {
        return QImage();
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QIcon Resources::LoadIcon(int32_t id) {
    const QString folder = BitmapFolder();
    QIcon icon;
    // Pictures need the application object.
    if (folder.isEmpty() || QGuiApplication::instance() == nullptr) {
        return icon;
    }
    const QDir icons(QDir(folder).filePath(QStringLiteral("icons")));
    // The underscore belongs to the prefix, so id 12 does not pick up the files of 120.
    const QString prefix = QString::number(id) + QLatin1Char('_');
    for (const QString& name : icons.entryList({prefix + QStringLiteral("*.png")}, QDir::Files)) {
        bool number = false;
        // Takes what stands between the prefix and the four characters of ".png": "12_16.png"
        // gives 16, while "12_big.png" is no number and is passed over. The number is only a
        // check; the icon takes the size from the picture itself.
        name.mid(prefix.size(), name.size() - prefix.size() - 4).toInt(&number);
        const QPixmap picture(icons.filePath(name));
        if (number && !picture.isNull()) {
            icon.addPixmap(picture);
        }
    }
    return icon;
}

}  // namespace ui
