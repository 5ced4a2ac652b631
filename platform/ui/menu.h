#pragma once

#include <QIcon>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/ui/geometry.h"

namespace ui {

class Window;

// One entry of a menu: a command, a separator or a pop-up.
struct MenuItem {
    int32_t id = 0;
    QString text;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    QIcon icon;                      // shown before the text; none when null
    std::vector<MenuItem> children;  // a pop-up's entries
    bool IsPopup() const { return !children.empty() || (id == 0 && !separator); }
};

// A menu built in code or from a menu resource. Track shows it as a pop-up
// through the desktop services (the scripted ones answer in tests) and
// returns the chosen command; before it shows, the owner's OnUpdateCommand
// sets each command's enabled and checked state.
class Menu {
public:
    // From menu resource id; false when it is not registered.
    bool LoadMenu(int32_t resource_id);
    void AppendItem(int32_t id, const CBrixString& text);
    void AppendSeparator();
    void AppendPopup(const Menu& popup, const CBrixString& text);
    // The pop-up at top-level position, empty when there is none.
    Menu GetSubMenu(int32_t position) const;
    int32_t GetMenuItemCount() const { return static_cast<int32_t>(items_.size()); }
    // -1 for a pop-up or separator, 0 when out of range.
    int32_t GetMenuItemID(int32_t position) const;
    CBrixString GetMenuString(int32_t position) const;
    // By command anywhere in the menu; false when it is not there.
    bool EnableMenuItem(int32_t id, bool enable);
    bool CheckMenuItem(int32_t id, bool check);
    bool SetMenuItemIcon(int32_t id, const QIcon& icon);
    bool RemoveItem(int32_t id);
    const MenuItem* FindItem(int32_t id) const;
    const std::vector<MenuItem>& Items() const { return items_; }
    bool IsEmpty() const { return items_.empty(); }

    // The chosen command id, 0 when the menu was dismissed.
    int32_t Track(Window* owner, Point screen_point);

private:
    std::vector<MenuItem> items_;
};

}  // namespace ui
