#pragma once

#include <cstdint>

// The numbers of the saved item filter dialogs (name and description, the
// list of saved filters, Restore Item Filter) and of Limit View to Matching
// Text: templates, controls, texts, help topics, the list's bitmap and the
// list dialog's own message.

// Add Item Filter and Edit Item Filter.
constexpr int32_t kDialogAddItemFilter = 23014;
constexpr int32_t kDialogEditItemFilter = 23034;
constexpr int32_t kItemFilterDescription = 22008;
constexpr int32_t kItemFilterName = 22009;
constexpr int32_t kHelpAddItemFilter = 1025;
constexpr int32_t kHelpEditItemFilter = 1046;

// Manage Item Filters.
constexpr int32_t kDialogManageItemFilters = 23041;
constexpr int32_t kManageFiltersAdd = 22109;
constexpr int32_t kManageFiltersDelete = 22110;
constexpr int32_t kManageFiltersEdit = 22111;
constexpr int32_t kHelpManageItemFilters = 1027;
constexpr int32_t kBitmapItemFilterRows = 21031;
constexpr int32_t kStringFilterNameExists = 26011;
constexpr int32_t kStringDeleteFilterFailed = 26266;
constexpr int32_t kStringConfirmDeleteFilters = 26267;
constexpr int32_t kStringConfirmDeleteFilter = 26621;
constexpr int32_t kStringRenamedFilterExists = 26279;
constexpr int32_t kStringFilterCreated = 26374;
constexpr int32_t kStringFilterDescription = 26375;
constexpr int32_t kStringFilterName = 26376;
// Posted to itself once it has painted, when opened to save the current
// filter: runs Add.
constexpr uint32_t kMsgStartAddFilter = 1264;

// Restore Item Filter.
constexpr int32_t kDialogSelectItemFilter = 23046;
constexpr int32_t kSelectFilterSelect = 22162;
constexpr int32_t kHelpSelectItemFilter = 1026;

// Limit View to Matching Text.
constexpr int32_t kDialogLimitView = 23039;
constexpr int32_t kLimitViewCaseSensitive = 22091;
constexpr int32_t kLimitViewSearchComments = 22092;
constexpr int32_t kLimitViewText = 22093;
constexpr int32_t kHelpLimitView = 1034;
