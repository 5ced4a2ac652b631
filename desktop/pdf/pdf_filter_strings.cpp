/*
 * Holds the English texts of the filter summary block as pairs of id and text, and adds them to
 * the program's string table in a single call.
 */
#include "desktop/pdf/pdf_filter_strings.h"

// The labels take one %s each, the date range takes two, and the two "no filters" sentences and
// the negation mark take none. A reworded text must keep its number of placeholders.
const StringTableEntry kPdfFilterSummaryStrings[] = {
    {kPdfTextItemNumber, "Item Number: %s"},
    {kPdfTextProduct, "Product: %s"},
    {kPdfTextProducts, "Products: %s"},
    {kPdfTextSprint, "Sprint: %s"},
    {kPdfTextProductReleases, "Product Releases: %s"},
    {kPdfTextTargetReleases, "Target Releases: %s"},
    {kPdfTextProductRelease, "Product Release: %s"},
    {kPdfTextTargetRelease, "Target Release: %s"},
    {kPdfTextCreated, "Created: %s"},
    {kPdfTextModified, "Modified: %s"},
    {kPdfTextItemType, "Item Type: %s"},
    {kPdfTextItemPriority, "Item Priority: %s"},
    {kPdfTextItemCategory, "Item Category: %s"},
    {kPdfTextCreatedBy, "Created By: %s"},
    {kPdfTextAssignedTo, "Assigned To: %s"},
    {kPdfTextResolvedBy, "Resolved By: %s"},
    {kPdfTextWorkflowStep, "Workflow Step: %s"},
    {kPdfTextDueDate, "Due Date: %s"},
    {kPdfTextEstimatedHours, "Estimated Hours: %s"},
    {kPdfTextDisplayInterval, "Display Interval: %s"},
    {kPdfTextNoChartFilters, "There are no filters applied. All data is included."},
    {kPdfTextNoItemFilters, "There are no filters applied. All data is included."},
    {kPdfTextDateRange, "%s to %s"},
    {kPdfTextNegated, "(Not) "},
};

// Worked out here because the header declares the array without a size, so other files cannot
// apply sizeof to it. New rows are counted automatically.
const size_t kPdfFilterSummaryStringCount =
    sizeof(kPdfFilterSummaryStrings) / sizeof(kPdfFilterSummaryStrings[0]);

bool RegisterPdfFilterSummaryStrings() {
    return RegisterStringTable(kPdfFilterSummaryStrings, kPdfFilterSummaryStringCount);
}
