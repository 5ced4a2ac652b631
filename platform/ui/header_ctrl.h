#pragma once

#include <functional>
#include <vector>

#include "platform/ui/window.h"

class QHeaderView;
class QStandardItemModel;

namespace ui {

// Header item text alignment.
constexpr int32_t HDF_LEFT = 0;
constexpr int32_t HDF_RIGHT = 1;
constexpr int32_t HDF_CENTER = 2;

// Sort arrow of a header item.
enum class SortArrow { None, Up, Down };

struct HeaderItem {
    CBrixString text;
    int32_t width = 100;
    int32_t format = HDF_LEFT;
    SortArrow sort = SortArrow::None;
};

// A row of column headings (over QHeaderView). The user's clicks, drags of
// a divider and right-clicks go to the callbacks.
class HeaderCtrl : public Window {
public:
    HeaderCtrl();
    ~HeaderCtrl() override;

    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // The new item's index (at the end for an index past it); -1 on failure.
    int32_t InsertItem(int32_t index, const HeaderItem& item);
    bool DeleteItem(int32_t index);
    void DeleteAllItems();
    int32_t GetItemCount() const;
    bool SetItem(int32_t index, const HeaderItem& item);
    bool GetItem(int32_t index, HeaderItem* item) const;
    bool SetItemWidth(int32_t index, int32_t width);
    int32_t GetItemWidth(int32_t index) const;
    // In the control's client coordinates (after the scroll offset).
    Rect GetItemRect(int32_t index) const;
    // The item under a client point; -1 when none.
    int32_t HitTest(Point point) const;
    // Scrolls the items left by offset pixels (a list scrolled sideways).
    void SetOffset(int32_t offset);
    int32_t GetHeight() const;

    std::function<void(int32_t index)> on_item_click;
    std::function<void(int32_t index, int32_t width)> on_item_resized;
    std::function<void(int32_t index, Point screen_point)> on_right_click;

private:
    QHeaderView* View() const;

    QStandardItemModel* model_ = nullptr;
    std::vector<HeaderItem> items_;
};

}  // namespace ui
