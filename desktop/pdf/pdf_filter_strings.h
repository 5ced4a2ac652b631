#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/text/string_table.h"

// The texts of the filter summary block, by string-table id. Both desktop
// programs register them with their own string table at start.
enum : int32_t {
    kPdfTextItemNumber = 26161,
    kPdfTextProduct = 26167,
    kPdfTextProducts = 26168,
    kPdfTextSprint = 26170,
    kPdfTextProductReleases = 26166,
    kPdfTextTargetReleases = 26172,
    kPdfTextProductRelease = 26331,
    kPdfTextTargetRelease = 26333,
    kPdfTextCreated = 26155,
    kPdfTextModified = 26164,
    kPdfTextItemType = 26163,
    kPdfTextItemPriority = 26162,
    kPdfTextItemCategory = 26160,
    kPdfTextCreatedBy = 26156,
    kPdfTextAssignedTo = 26154,
    kPdfTextResolvedBy = 26169,
    kPdfTextWorkflowStep = 26171,
    kPdfTextDueDate = 26158,
    kPdfTextEstimatedHours = 26159,
    kPdfTextDisplayInterval = 26157,
    kPdfTextNoChartFilters = 26165,
    kPdfTextNoItemFilters = 26334,
    kPdfTextDateRange = 26265,
    kPdfTextNegated = 26173,
};

extern const StringTableEntry kPdfFilterSummaryStrings[];
extern const size_t kPdfFilterSummaryStringCount;

// Adds the texts above to the running program's string table.
bool RegisterPdfFilterSummaryStrings();
