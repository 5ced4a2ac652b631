#pragma once

#include <cstdint>

// The numbers of the item grid, the filter selectors and the equal / not
// equal toggle.

// Bitmaps.
constexpr int32_t kBitmapItemRows = 21035;  // active, inactive, watched
constexpr int32_t kBitmapNegateToggle = 21057;  // equal, not equal
constexpr int32_t kBitmapProductSelector = 21061;
constexpr int32_t kBitmapReleaseSelector = 21062;
constexpr int32_t kBitmapSprintSelector = 21074;
constexpr int32_t kBitmapStepSelector = 21076;
constexpr int32_t kBitmapUserSelector = 21082;

// The grid's column titles.
constexpr int32_t kStringColumnAssignedTo = 26377;
constexpr int32_t kStringColumnClosedDate = 26378;
constexpr int32_t kStringColumnCreationDate = 26379;
constexpr int32_t kStringColumnCreatedBy = 26380;
constexpr int32_t kStringColumnDueDate = 26381;
constexpr int32_t kStringColumnEstimatedHours = 26382;
constexpr int32_t kStringColumnCategory = 26383;
constexpr int32_t kStringColumnItemNumber = 26384;
constexpr int32_t kStringColumnPriority = 26385;
constexpr int32_t kStringColumnItemType = 26386;
constexpr int32_t kStringColumnLastModified = 26387;
constexpr int32_t kStringColumnRelease = 26388;
constexpr int32_t kStringColumnTarget = 26389;
constexpr int32_t kStringColumnProduct = 26390;
constexpr int32_t kStringColumnResolvedBy = 26391;
constexpr int32_t kStringColumnResolvedDate = 26392;
constexpr int32_t kStringColumnSprint = 26393;
constexpr int32_t kStringColumnCurrentStep = 26394;
constexpr int32_t kStringColumnSummary = 26395;

// The grid's texts.
constexpr int32_t kStringNoItemsContainText = 26420;
constexpr int32_t kStringItemReport = 26427;
constexpr int32_t kStringTotalInactive = 26431;
constexpr int32_t kStringTotalItemsDisplayed = 26432;

// The toggle's tooltip.
constexpr int32_t kStringNegateToggleTip = 26486;

// The grid's column widths (a String option).
constexpr int32_t kOptionItemGridColumns = 107;
