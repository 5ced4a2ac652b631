/*
 * Keys for the texts that item_save_resources.cpp registers, in two separate ranges: 26521 to
 * 26533 for saving and 26283 to 26294 for the report. A new number must not repeat one already in
 * use, or two texts would compete for the same key.
 */
#pragma once

#include <cstdint>

// The numbers of the Edit Item dialog's saving and of the item report.

// Saving.
constexpr int32_t kStringUpdatingItem = 26521;
constexpr int32_t kStringItemChangedBySomeoneElse = 26530;
// The wording matches kStringItemExists of the Add Item dialog, under its own number.
constexpr int32_t kStringItemExistsForProduct = 26531;
constexpr int32_t kStringItemUpdateFailed = 26532;
constexpr int32_t kStringNoRightsToUpdateItem = 26533;

// The item report.
constexpr int32_t kStringPublishItemTitle = 26283;
constexpr int32_t kStringPublishItemFailed = 26284;
constexpr int32_t kStringReportAttachments = 26285;
constexpr int32_t kStringReportComments = 26286;
constexpr int32_t kStringReportDescription = 26287;
constexpr int32_t kStringReportEditHistory = 26288;
constexpr int32_t kStringReportItemLinks = 26289;
constexpr int32_t kStringReportQuestions = 26290;
constexpr int32_t kStringReportResolution = 26291;
constexpr int32_t kStringReportStepsToReproduce = 26292;
constexpr int32_t kStringReportSummary = 26293;
constexpr int32_t kStringReportTitle = 26294;
