#pragma once

#include <cstdint>

#include "platform/ui/geometry.h"

class CClientDataItem;
class CClientDataSprintDefinition;
class CClientDataSprintItemDefinition;
class CViewSprintControl;

// One card of the sprint board: an item of the shown sprint with its state
// flags and where it lies. The layout rectangle is in board coordinates; the
// drawing rectangle is that rectangle moved by the scroll position (or by a
// published page's slice).
class CViewSprintControlDisplayEntry {
public:
    static constexpr int32_t kWidth = 240;
    static constexpr int32_t kHeight = 205;
    // Where a card's texts, rule and link mark stand, in pixels from its
    // top left; the board and its PDF place them alike.
    static constexpr int32_t kTextLeft = 8;
    static constexpr int32_t kNumberTop = 5;
    static constexpr int32_t kNumberHeight = 18;
    static constexpr int32_t kLinesTop = 28;
    static constexpr int32_t kLinePitch = 20;
    static constexpr int32_t kRuleTop = 128;
    static constexpr int32_t kSummaryTop = 133;
    static constexpr int32_t kMarkTop = 28;
    static constexpr int32_t kMarkFromRight = 28;
    static constexpr int32_t kMarkSize = 24;
    enum DropSide : int32_t { kDropBefore = 0, kDropAfter = 1 };

    CViewSprintControlDisplayEntry(CViewSprintControl* owner, CClientDataItem* item)
        : owner_(owner), item_(item) {}

    CClientDataItem* GetItem() const { return item_; }
    CViewSprintControl* GetOwner() const { return owner_; }

    // The sprint's record of the card's item; null when the cached sprint
    // does not list it (an item added since the cache was loaded).
    CClientDataSprintItemDefinition* FindSprintItem() const;
    // 0 without a sprint record.
    int32_t GetDisplayOrder() const;
    // False without a sprint record.
    bool SetDisplayOrder(int32_t order);

    // The background image of the card strip for the card's flags:
    // completed over resolved over deferred over other; selected; a drop
    // target before or after.
    int32_t GetImageIndex() const;

    bool selected = false;
    bool completed = false;
    bool resolved = false;
    bool deferred = false;
    bool drawn = false;
    bool drop_target = false;
    int32_t drop_side = kDropBefore;
    ui::Rect layout_rect;
    ui::Rect draw_rect;

private:
    CViewSprintControl* owner_;
    CClientDataItem* item_;
};
