/*
 * Keeps a menu as a tree of entries, each pop-up holding its own children by value. The tree comes
 * from a resource table or from the Append calls, and changes by command id search it at every
 * depth. Track brings the states up to date from the owner, has the desktop services show the menu
 * and checks their answer against the tree.
 */
#include "platform/ui/menu.h"

#include <functional>

#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/text.h"
#include "platform/ui/window.h"

namespace ui {

namespace {

// Depth first, so the first of two entries with the same id wins. Id 0 never matches, because
// pop-ups carry it. The pointer lasts only until the entries around it are added to or removed.
MenuItem* Find(std::vector<MenuItem>& items, int32_t id) {
    for (MenuItem& item : items) {
        if (!item.separator && item.id == id && id != 0) return &item;
        if (MenuItem* found = Find(item.children, id)) return found;
    }
    return nullptr;
}

bool Remove(std::vector<MenuItem>& items, int32_t id) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!it->separator && it->id == id && id != 0) {
            // Erasing invalidates the iterator, so the search ends here and a second entry with
            // the same id stays.
            items.erase(it);
            return true;
        }
        if (Remove(it->children, id)) return true;
    }
    return false;
}

void UpdateStates(std::vector<MenuItem>& items, Window* owner) {
    for (MenuItem& item : items) {
        if (item.separator) continue;
        if (!item.children.empty()) {
            UpdateStates(item.children, owner);
            continue;
        }
        // Starts from the item's present state, so whatever the owner leaves alone is kept.
        CommandState state;
        state.id = item.id;
        state.enabled = item.enabled;
        state.checked = item.checked;
        if (owner->OnUpdateCommand(state) && state.handled) {
            item.enabled = state.enabled;
            item.checked = state.checked;
            if (state.has_text) item.text = ToQString(state.text);
        }
    }
}

}  // namespace

bool Menu::LoadMenu(int32_t resource_id) {
    const MenuResource* resource = Resources::FindMenu(resource_id);
    if (resource == nullptr) {
        return false;
    }
    items_.clear();
    // The pop-up open at each depth.
    std::vector<std::vector<MenuItem>*> open = {&items_};
    for (size_t i = 0; i < resource->entry_count; ++i) {
        const MenuEntry& entry = resource->entries[i];
        const size_t depth = static_cast<size_t>(std::max(entry.depth, 0));
        if (depth >= open.size()) {
            continue;  // deeper than any open pop-up: a broken table
        }
        // Closes the deeper pop-ups before adding: the push_back below may move this level's
        // items, which would leave pointers to their children dangling. With File (depth 0, id 0),
        // Open (depth 1) and Exit (depth 0), File opens level 1, Open goes into it, and Exit cuts
        // the list back to level 0.
        open.resize(depth + 1);
        MenuItem item;
        item.id = entry.id;
        item.separator = entry.text == nullptr;
        item.text = entry.text != nullptr ? QString::fromUtf8(entry.text) : QString();
        open[depth]->push_back(item);
        if (!item.separator && item.id == 0) {
            open.push_back(&open[depth]->back().children);
        }
    }
    return true;
}

void Menu::AppendItem(int32_t id, const CBrixString& text) {
    MenuItem item;
    item.id = id;
    item.text = ToQString(text);
    items_.push_back(item);
}

void Menu::AppendSeparator() {
    MenuItem item;
    item.separator = true;
    items_.push_back(item);
}

void Menu::AppendPopup(const Menu& popup, const CBrixString& text) {
    MenuItem item;
    item.text = ToQString(text);
    // A copy: later changes to popup do not show here.
    item.children = popup.items_;
    items_.push_back(item);
}

// Returns a copy too, so enabling or checking items in it leaves this menu as it was.
Menu Menu::GetSubMenu(int32_t position) const {
    Menu sub;
    if (position >= 0 && position < GetMenuItemCount()) {
        sub.items_ = items_[static_cast<size_t>(position)].children;
    }
    return sub;
}

int32_t Menu::GetMenuItemID(int32_t position) const {
    if (position < 0 || position >= GetMenuItemCount()) return 0;
    const MenuItem& item = items_[static_cast<size_t>(position)];
    return item.separator || item.IsPopup() ? -1 : item.id;
}

CBrixString Menu::GetMenuString(int32_t position) const {
    if (position < 0 || position >= GetMenuItemCount()) return CBrixString();
    return FromQString(items_[static_cast<size_t>(position)].text);
}

bool Menu::EnableMenuItem(int32_t id, bool enable) {
    MenuItem* item = Find(items_, id);
    if (item == nullptr) return false;
    item->enabled = enable;
    return true;
}

bool Menu::CheckMenuItem(int32_t id, bool check) {
    MenuItem* item = Find(items_, id);
    if (item == nullptr) return false;
    item->checked = check;
    return true;
}

bool Menu::SetMenuItemIcon(int32_t id, const QIcon& icon) {
    MenuItem* item = Find(items_, id);
    if (item == nullptr) return false;
    item->icon = icon;
    return true;
}

bool Menu::RemoveItem(int32_t id) { return Remove(items_, id); }

const MenuItem* Menu::FindItem(int32_t id) const {
    // The cast only lets the const menu share Find, which changes nothing; the result is const
    // again.
    return Find(const_cast<std::vector<MenuItem>&>(items_), id);
}

int32_t Menu::Track(Window* owner, Point screen_point) {
    if (items_.empty()) {
        return 0;
    }
    if (owner != nullptr) {
        UpdateStates(items_, owner);
    }
    // A dismissed menu needs no case of its own: FindItem(0) finds nothing, so the result is 0.
    const int32_t chosen = Services::Current().TrackMenu(owner, *this, screen_point);
    // Only an enabled command of this menu counts.
    const MenuItem* item = FindItem(chosen);
    return item != nullptr && item->enabled ? chosen : 0;
}

}  // namespace ui
