#pragma once

#include <cstdint>

#include "client/charts/chart_filter_rows.h"
#include "client/resources/filter_header_resource_ids.h"

// The chart filter header's rows and groups as data: where each row lies,
// its caption, control and toggle, and each group's title, width and
// caption columns.

// Which text a row's caption is.
enum class ChartFilterCaption { Own, First, Second, None };

struct ChartFilterRowDef {
    ChartFilterRow row;
    int32_t control_id;
    int32_t toggle_id;  // 0: none
    int32_t caption_id;
    ChartFilterCaption caption;
};

struct ChartFilterGroupDef {
    int32_t title_id;
    int32_t width;
    // The group exists while this row is on; kFilterRowCount: while any of
    // its rows is.
    ChartFilterRow key_row;
    ChartFilterRowDef rows[3];
    int32_t row_count;
    // Caption column; the product group's when its first row is alone.
    int32_t caption_width;
    int32_t lone_first_caption_width;
};

// clang-format off
inline constexpr ChartFilterGroupDef kChartFilterGroups[] = {
    {kStringGroupItemNumberDate, 335, kFilterRowCount,
     {{kFilterItemNumberRow, kControlItemNumber, 0, kStringCaptionItemNumber, ChartFilterCaption::Own},
      {kFilterCreatedDateRow, kControlCreatedRange, 0, kStringCaptionCreated, ChartFilterCaption::First},
      {kFilterModifiedDateRow, kControlModifiedRange, 0, kStringCaptionModified, ChartFilterCaption::Own}},
     3, 48, 48},
    {kStringGroupItemAttribute, 250, kFilterRowCount,
     {{kFilterItemTypeRow, kControlItemType, kToggleItemType, kStringCaptionItemType, ChartFilterCaption::Own},
      {kFilterItemPriorityRow, kControlItemPriority, kToggleItemPriority, kStringCaptionItemPriority, ChartFilterCaption::Own},
      {kFilterItemCategoryRow, kControlItemCategory, kToggleItemCategory, kStringCaptionItemCategory, ChartFilterCaption::Own}},
     3, 72, 72},
    {kStringGroupProduct, 250, kFilterProductRow,
     {{kFilterProductRow, kControlProduct, kToggleProduct, kStringCaptionProduct, ChartFilterCaption::Own},
      {kFilterProductReleaseRow, kControlProductRelease, kToggleProductRelease, kStringCaptionProductRelease, ChartFilterCaption::Own},
      {kFilterTargetReleaseRow, kControlTargetRelease, kToggleTargetRelease, kStringCaptionTargetRelease, ChartFilterCaption::Own}},
     3, 88, 50},
    {kStringGroupUser, 240, kFilterCreatedByRow,
     {{kFilterCreatedByRow, kControlCreatedBy, kToggleCreatedBy, kStringCaptionCreatedBy, ChartFilterCaption::Second},
      {kFilterAssignedToRow, kControlAssignedTo, kToggleAssignedTo, kStringCaptionAssignedTo, ChartFilterCaption::Own},
      {kFilterResolvedByRow, kControlResolvedBy, kToggleResolvedBy, kStringCaptionResolvedBy, ChartFilterCaption::Own}},
     3, 73, 73},
    {kStringGroupSprint, 270, kFilterSprintRow,
     {{kFilterSprintRow, kControlSprint, 0, kStringCaptionSprint, ChartFilterCaption::Own}},
     1, 40, 40},
    {kStringGroupWorkflowDisplay, 220, kFilterRowCount,
     {{kFilterStepRow, kControlStep, kToggleStep, kStringCaptionStep, ChartFilterCaption::Own},
      {kFilterDisplayIntervalRow, kControlDisplayInterval, 0, kStringCaptionDisplayInterval, ChartFilterCaption::Own},
      {kFilterShowTrendLineRow, kControlShowTrendLine, 0, 0, ChartFilterCaption::None}},
     3, 80, 80},
};
// clang-format on

// The item number group's caption columns when all three of its rows show.
inline constexpr int32_t kChartFilterCompactCaptions[3] = {68, 48, 48};
