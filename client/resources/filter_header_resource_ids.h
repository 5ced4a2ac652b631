/*
 * Numbers the titles, captions, tooltips and controls of the filter headers, keeping texts (26xxx)
 * and controls (22xxx) in separate ranges. A filter row is spread over several constants: a
 * caption, a control and, for some rows, a toggle, matched by name and not by arithmetic on the
 * values.
 */
#pragma once

#include <cstdint>

// The numbers of the filter headers over the item list and the charts: the
// groups' titles, the rows' captions, the scroll arrows' tooltips and the
// controls' ids.

// Group titles.
constexpr int32_t kStringGroupItemNumberDate = 26413;
constexpr int32_t kStringGroupItemAttribute = 26414;
constexpr int32_t kStringGroupProduct = 26415;
constexpr int32_t kStringGroupSprint = 26416;
constexpr int32_t kStringGroupUser = 26417;
// This title's value lies just below the other five and directly after the Step caption, 26411, so
// titles and captions share one run of numbers. Check both lists before taking a free one.
constexpr int32_t kStringGroupWorkflowDisplay = 26412;

// Row captions.
constexpr int32_t kStringCaptionCreated = 26396;
constexpr int32_t kStringCaptionAssignedTo = 26397;
constexpr int32_t kStringCaptionCreatedBy = 26398;
constexpr int32_t kStringCaptionItemCategory = 26400;
constexpr int32_t kStringCaptionItemPriority = 26401;
constexpr int32_t kStringCaptionItemType = 26402;
constexpr int32_t kStringCaptionProductRelease = 26405;
constexpr int32_t kStringCaptionProduct = 26406;
constexpr int32_t kStringCaptionResolvedBy = 26407;
constexpr int32_t kStringCaptionSprint = 26408;
constexpr int32_t kStringCaptionTargetRelease = 26409;
constexpr int32_t kStringCaptionStep = 26411;
constexpr int32_t kStringCaptionItemNumber = 26419;
constexpr int32_t kStringCaptionModified = 26421;
constexpr int32_t kStringCaptionDisplayInterval = 26078;
// Its text has no colon, unlike the captions above.
constexpr int32_t kStringShowTrendLine = 26198;

// The scroll arrows' tooltips.
constexpr int32_t kStringScrollGroupsLeft = 26424;
constexpr int32_t kStringScrollGroupsRight = 26425;

// Controls.
constexpr int32_t kControlDisplayInterval = 22058;
// Values 22115 and 22134 are not used in this list, and the toggles below fill 22121 to 22130
// between the controls.
constexpr int32_t kControlShowTrendLine = 22059;
constexpr int32_t kControlAssignedTo = 22112;
constexpr int32_t kControlCreatedRange = 22113;
constexpr int32_t kControlCreatedBy = 22114;
constexpr int32_t kControlItemCategory = 22116;
constexpr int32_t kControlItemNumber = 22117;
constexpr int32_t kControlItemPriority = 22118;
constexpr int32_t kControlItemType = 22119;
constexpr int32_t kControlModifiedRange = 22120;
constexpr int32_t kControlProduct = 22131;
constexpr int32_t kControlProductRelease = 22132;
constexpr int32_t kControlResolvedBy = 22133;
constexpr int32_t kControlSprint = 22135;
constexpr int32_t kControlStep = 22136;
constexpr int32_t kControlTargetRelease = 22137;
// The equal / not equal toggles.
constexpr int32_t kToggleAssignedTo = 22121;
// Ten of the sixteen controls have a toggle; the two date ranges, item number, sprint, display
// interval and trend line have none. No fixed offset leads from control to toggle: Assigned To
// goes from 22112 to 22121, Created By from 22114 to 22122.
constexpr int32_t kToggleCreatedBy = 22122;
constexpr int32_t kToggleItemCategory = 22123;
constexpr int32_t kToggleItemPriority = 22124;
constexpr int32_t kToggleItemType = 22125;
constexpr int32_t kToggleProduct = 22126;
constexpr int32_t kToggleProductRelease = 22127;
constexpr int32_t kToggleResolvedBy = 22128;
constexpr int32_t kToggleStep = 22129;
constexpr int32_t kToggleTargetRelease = 22130;
