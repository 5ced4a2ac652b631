#include "testing/display/row_in_view.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace row_in_view {

namespace {

using platform::ScreenImage;
using platform::ScreenNode;
using platform::ScreenRect;

// The colour the area holds most: a row's background.
uint32_t MostCommonColour(const ScreenImage& picture, const ScreenRect& area) {
    std::map<uint32_t, int> counts;
    for (int32_t y = area.y; y < area.Bottom(); ++y) {
        for (int32_t x = area.x; x < area.Right(); ++x)
            ++counts[picture.At(x, y)];
    }
    uint32_t colour = 0;
    int best = 0;
    for (const auto& [each, count] : counts) {
        if (count > best) {
            best = count;
            colour = each;
        }
    }
    return colour;
}

std::string Describe(const ScreenRect& rect) {
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.w) +
           "x" + std::to_string(rect.h);
}

}  // namespace

ScreenRect RowArea(const ScreenNode& list) {
    ScreenRect area = list.rect;
    for (const ScreenNode& child : list.children) {
        const ScreenRect& bar = child.rect;
        if (bar.IsEmpty() || !area.Intersects(bar))
            continue;
        // A bar along the bottom is wide and low; one along the right narrow
        // and high.
        if (bar.w > bar.h && bar.Bottom() >= area.Bottom() - 1) {
            area.h = std::min(area.h, bar.y - area.y);
        } else if (bar.h > bar.w && bar.Right() >= area.Right() - 1) {
            area.w = std::min(area.w, bar.x - area.x);
        }
    }
    return area;
}

std::string CheckChosenRowBelowFirstScreenful(const ScreenNode& list, const ScreenImage& picture,
                                              const std::string& chosen) {
    const std::vector<ScreenNode>& rows = list.parts;
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const ScreenNode& row) {
        return row.text.rfind(chosen, 0) == 0;
    });
    if (found == rows.end())
        return chosen + " is not among the rows shown";
    const ScreenNode& row = *found;
    const ScreenRect area = RowArea(list);
    // Wholly in view from top to bottom (a row spans the list's width, under
    // its scroll bar too); the probe gives a row one pixel more than its
    // height.
    const auto whole = [&](const ScreenNode& each) {
        return each.rect.y >= area.y && each.rect.Bottom() - 1 <= area.Bottom();
    };
    const std::string where =
        " (rows in " + Describe(area) + ", " + chosen + " at " + Describe(row.rect) + ")";
    if (!row.checked.value_or(false))
        return chosen + " is not selected";
    if (!whole(row))
        return chosen + " is not wholly in view" + where;
    if (found == rows.begin())
        return chosen + " is the top row shown" + where;
    const ScreenNode& above = *(found - 1);
    if (above.checked.value_or(false))
        return "the row above " + chosen + " is selected too";
    if (found + 1 != rows.end() && whole(*(found + 1))) {
        return "the list is scrolled further than " + chosen +
               " needs: " + (found + 1)->text.substr(0, (found + 1)->text.find('\t')) +
               " below it is wholly in view too" + where;
    }
    const int32_t height = row.rect.h - 1;
    if (area.Bottom() - rows.back().rect.Bottom() >= height) {
        return "an empty row shows after the last one" + where;
    }

    // The picture: the chosen row drawn highlighted, each row wholly in
    // view drawn with its text.
    // Most of a highlighted row is not the plain row's background (a
    // highlight may be shaded, and leave the row's icon plain).
    const uint32_t plain = MostCommonColour(picture, above.rect);
    int32_t on_plain = 0;
    for (int32_t y = row.rect.y; y < row.rect.Bottom(); ++y) {
        for (int32_t x = row.rect.x; x < row.rect.Right(); ++x)
            on_plain += picture.At(x, y) == plain;
    }
    if (on_plain * 2 >= row.rect.w * row.rect.h) {
        return "the picture shows " + chosen + " as plain as the row above it";
    }
    for (const ScreenNode& each : rows) {
        if (whole(each) && picture.CountColours(each.rect.x, each.rect.y, each.rect.Right(),
                                                each.rect.Bottom()) < 3) {
            return "the picture shows no text in the row " +
                   each.text.substr(0, each.text.find('\t')) + " at " + Describe(each.rect);
        }
    }
    return std::string();
}

}  // namespace row_in_view
