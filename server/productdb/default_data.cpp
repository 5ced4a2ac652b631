/*
 * Holds constant tables: names with descriptions for workflow steps, transitions, priorities,
 * types and categories, a small ready-made workflow, and three document templates. Each getter
 * passes its table to Give, which returns the first row and, if asked, the number of rows taken
 * from the array's type. Nothing is copied or allocated, so callers read the tables in place and
 * must not free them. The ready-made workflow is tied together by name text alone, so a renamed
 * step or transition must be changed in every table that spells it.
 */
#include "server/productdb/default_data.h"

namespace {

// A row can be added without touching a count elsewhere, since Give takes the size from the array.
// The eight steps of kBasicSteps all appear here under the same spelling, which a renaming has to
// keep.
const KorvaneNamedRow kSteps[] = {
    {"Accepted", "The item has been accepted."},
    {"Approved", "The item has been approved."},
    {"Assigned", "The item has been assigned."},
    {"Authorized", "The item has been authorized."},
    {"Awaiting Prioritization", "The item is awaiting prioritization."},
    {"Awaiting Review", "The item is awaiting review."},
    {"Cancelled", "The item has been cancelled."},
    {"Changed", "The item has been changed."},
    {"Closed", "The item has been closed."},
    {"Completed", "The item has been completed."},
    {"Confirmed", "The item has been confirmed."},
    {"Created", "The item has been created."},
    {"Declined", "The item has been declined."},
    {"Deferred", "The item has been deferred."},
    {"Delivered", "The item has been delivered."},
    {"Failed", "The item has been failed."},
    {"Fixed", "The item has been fixed."},
    {"In Progress", "The item is in progress."},
    {"In Testing", "The item is in testing."},
    {"Incomplete", "The item is incomplete."},
    {"Needs Requirements", "The item needs its requirements written."},
    {"New", "The item has been created."},
    {"On Hold", "The item is on hold."},
    {"Opened", "The item has been newly opened."},
    {"Passed", "The item has been passed."},
    {"Planned", "The item has been planned."},
    {"Postponed", "The item has been postponed."},
    {"Rejected", "The item has been rejected."},
    {"Reopened", "The item has been reopened."},
    {"Resolved", "The item has been resolved."},
    {"Reviewed", "The item has been reviewed."},
    {"Scheduled", "The item has been scheduled."},
    {"Screened", "The item has been screened."},
    {"Submitted", "The item has been submitted."},
    {"Suspended", "The item has been suspended."},
    {"Tested", "The item has been tested."},
    {"Verified", "The item has been verified."},
};

// Where a step names a state, a transition names the action that leads to one. Tell rows apart by
// name and not by description: "Start Progress" and "Start" share one text, as do "Stop Progress"
// and "Stop". The order is only roughly alphabetical, so it does not suit a binary search.
const KorvaneNamedRow kTransitions[] = {
    {"Accept", "Accept the item."},
    {"Approve", "Approve the item."},
    {"Assign", "Assign the item."},
    {"Authorize", "Authorize the item."},
    {"Begin Work", "Begin working on the item."},
    {"Cancel", "Cancel the item."},
    {"Change", "Change the item."},
    {"Close", "Close the item."},
    {"Complete", "Complete the item."},
    {"Confirm", "Confirm the item."},
    {"Decline", "Decline the item."},
    {"Defer", "Defer the item."},
    {"Deliver", "Deliver the item."},
    {"Fail", "Fail the item."},
    {"Fix", "Fix the item."},
    {"Hold", "Put the item on hold."},
    {"Needs Review", "The item needs review."},
    {"Pass", "Pass the item."},
    {"Prioritize", "Prioritize the item."},
    {"Re-Evaluate", "Re-evaluate the item."},
    {"Re-Assign", "Re-assign the item."},
    {"Re-Open", "Re-open the item."},
    {"Ready for Testing", "The item is ready for testing."},
    {"Reject", "Reject the item."},
    {"Request More Information", "Request more information."},
    {"Requires More Work", "The item requires more work."},
    {"Requires Prioritization", "The item requires prioritization."},
    {"Resolve and Close", "Resolve and close the item."},
    {"Resolve", "Resolve the item."},
    {"Resume", "Resume the item."},
    {"Retest", "Retest the item."},
    {"Revert", "Revert the item."},
    {"Review", "Review the item."},
    {"Review Again", "Review the item again."},
    {"Schedule", "Schedule the item."},
    {"Start Progress", "Start processing the item."},
    {"Start", "Start processing the item."},
    {"Stop Progress", "Stop processing the item."},
    {"Stop", "Stop processing the item."},
    {"Submit Requirements", "Submit the requirements for the item."},
    {"Submit", "Submit the item."},
    {"Suspend", "Suspend the item."},
    {"Test", "Test the item."},
    {"Test and Close", "Test and close the item."},
    {"Test and Complete", "Test and complete the item."},
    {"Triage", "Triage the item."},
    {"Unassign", "Remove the assignment for the item."},
    {"Verify", "Verify the item."},
    {"Will Not Fix", "The item will not be fixed."},
};

// Runs from most to least urgent, so the order of the rows carries meaning: index 0 is "Priority
// 1", index 3 is "Priority 4".
const KorvaneNamedRow kPriorities[] = {
    {"Priority 1", "Highest priority"},
    {"Priority 2", "Must fix in next service release"},
    {"Priority 3", "Must fix in next major release"},
    {"Priority 4", "Fix as time permits"},
};

const KorvaneNamedRow kTypes[] = {
    {"Defect", "Defect or problem"},
    {"Enhancement", "An enhancement to an existing feature"},
    {"Feature", "New feature"},
    {"Documentation", "Documentation changes"},
};

// The rows mix the part of the product concerned ("User Interface"), the source of the report
// ("Customer") and the effect ("Crash"), so one item may fit several of them.
const KorvaneNamedRow kCategories[] = {
    {"User Interface", "A user interface item"},
    {"Database Subsystem", "A database subsystem item"},
    {"Internal", "An internal found issue"},
    {"Customer", "A customer issue"},
    {"Integration", "An integration issue"},
    {"Build", "A product build issue"},
    {"Deployment", "A product deployment issue"},
    {"External Documentation", "Documentation for external consumption"},
    {"Internal Documentation", "Documentation for internal consumption"},
    {"Install", "A product installation issue"},
    {"Usability", "A product usability issue"},
    {"Incorrect Results", "Produces incorrect results"},
    {"Crash", "Product crashes"},
    {"Data Corruption", "Product corrupts data"},
};

// In each row the third number is the first plus 75 (74 for "Assigned") and the fourth is the
// second plus 50: "Opened" has 259 + 75 = 334 and 19 + 50 = 69. Change the numbers of such a pair
// together. Each flag other than kNoStepFlag is given to exactly one step. The terminal flag does
// not mean that no transition leaves the step: "Closed" still has "Re-Open".
const KorvaneBasicWorkflowStep kBasicSteps[] = {
    {"Opened", 259, 19, 334, 69, kEntryStepFlag},
    {"Assigned", 373, 181, 447, 231, kNoStepFlag},
    {"Resolved", 730, 311, 805, 361, kResolveStepFlag},
    {"Deferred", 60, 191, 135, 241, kDeferStepFlag},
    {"Closed", 345, 437, 420, 487, kTerminalStepFlag},
    {"Reopened", 62, 381, 137, 431, kNoStepFlag},
    {"In Testing", 562, 436, 637, 486, kNoStepFlag},
    {"In Progress", 625, 177, 700, 227, kInProgressStepFlag},
};

// Each row reads as from step, action, to step. The from and to names must match kBasicSteps
// letter for letter, and the actions are spelled as in kTransitions. An action open to several
// steps has a row for each, as "Assign" has for "Opened", "Deferred" and "Reopened", but no step
// lists the same action twice, so its outcome is unambiguous. The straight way through is Opened,
// Assigned, In Progress, Resolved, In Testing, Closed.
const KorvaneBasicWorkflowTransition kBasicTransitions[] = {
    {"Opened", "Defer", "Deferred"},          {"Opened", "Assign", "Assigned"},
    {"Assigned", "Unassign", "Opened"},       {"Deferred", "Assign", "Assigned"},
    {"Assigned", "Defer", "Deferred"},        {"Deferred", "Will Not Fix", "Closed"},
    {"Assigned", "Will Not Fix", "Closed"},   {"Closed", "Re-Open", "Reopened"},
    {"Reopened", "Assign", "Assigned"},       {"Assigned", "Begin Work", "In Progress"},
    {"In Progress", "Re-Assign", "Assigned"}, {"In Progress", "Resolve", "Resolved"},
    {"Resolved", "Test", "In Testing"},       {"In Testing", "Reject", "In Progress"},
    {"In Testing", "Confirm", "Closed"},
};

// The adjacent literals join into one string, so each line must bring its own \r\n or it would run
// into the next. The text has to be defined above kTemplates, which refers to it.
const char kTemplateText1[] =
    "Sprint Retrospective Meeting\r\n"
    "\r\n"
    "[Project/Product Name]\r\n"
    "[Release]\r\n"
    "[Date]\r\n"
    "\r\n"
    "Summary of sprint activities\r\n"
    "List items\r\n"
    "Actions and lessons learnt\r\n"
    "List items\r\n"
    "What did we deliver in this sprint\r\n"
    "List items\r\n"
    "Sprint burndown\r\n"
    "List items\r\n"
    "What were the impediments that were faced\r\n"
    "List items\r\n"
    "What went well\r\n"
    "List items\r\n"
    "What can we do better\r\n"
    "List items\r\n"
    "Action items\r\n"
    "List items\r\n"
    "Closing comments\r\n"
    "List items\r\n";

// Square brackets mark what the writer replaces; the lines without them are headings that stay.
// The empty lines are part of the text too.
const char kTemplateText2[] =
    "Release Notes\r\n"
    "\r\n"
    "[Project/Product Name]\r\n"
    "[Release]\r\n"
    "[Date]\r\n"
    "\r\n"
    "\r\n"
    "Release Features\r\n"
    "\r\n"
    "[List and briefly explain the features in this release]\r\n"
    "\r\n"
    "Enhancements\r\n"
    "\r\n"
    "[List and briefly explain the individual enhancements in this release]\r\n"
    "\r\n"
    "Fixes\r\n"
    "\r\n"
    "[List the fixed issues in this release]\r\n"
    "\r\n"
    "Known Issues and Problems\r\n"
    "\r\n"
    "[List the known issues and problems in this release]\r\n";

// "Item 1" and "Item 2" stand under both "Agenda" and "Action Items", so a line's text alone does
// not tell its section.
const char kTemplateText3[] =
    "Sprint Planning Meeting\r\n"
    "\r\n"
    "[Project/Product Name]\r\n"
    "[Release]\r\n"
    "[Date]\r\n"
    "\r\n"
    "Agenda\r\n"
    "\r\n"
    "Item 1\r\n"
    "Item 2\r\n"
    "\r\n"
    "Notes\r\n"
    "\r\n"
    "[Take notes here]\r\n"
    "\r\n"
    "Action Items\r\n"
    "\r\n"
    "Item 1\r\n"
    "Item 2\r\n"
    "\r\n"
    "Feedback\r\n"
    "\r\n"
    "[Note feedback here]\r\n";

// Each row gives a template's name, its text and a long string that goes with that text. The name
// repeats the first line of the text, so change both together. The pieces of the long string are
// joined with nothing between them, and a break may fall inside an entry: "#2,2," followed by
// "0,21#" becomes "#2,2,0,21#". A space or comma added at a break would therefore alter the
// string.
const KorvaneDocumentTemplate kTemplates[] = {
    {"Sprint Retrospective Meeting", kTemplateText1,
     "##0,-14,0,0,0,0,1,5439488,calibri##1,-28,0,0,0,0,0,32768,calibri##2,-18,0,0,0,0,0,5439488,"
     "calibri##3,-20,0,0,0,0,0,32768,calibri##4,-16,0,0,0,0,0,5439488,calibri#1,0,0,27#0,1,0,0#2,2,"
     "0,21#2,3,0,8#2,4,0,5#0,4,6,6#0,5,0,0#3,6,0,27#4,7,0,9#3,8,0,25#4,9,0,9#3,10,0,33#4,11,0,9#3,"
     "12,0,14#4,13,0,9#3,14,0,40#4,15,0,9#3,16,0,13#4,17,0,9#3,18,0,20#4,19,0,9#3,20,0,11#4,21,0,9#"
     "3,22,0,15#4,23,0,9#0,24,0,0#B6,0,1#B7,1,1#B8,0,1#B9,1,1#B10,0,1#B11,1,1#B12,0,1#B13,1,1#B14,"
     "0,1#B15,1,1#B16,0,1#B17,1,1#B18,0,1#B19,1,1#B20,0,1#B21,1,1#B22,0,1#B23,1,1#L1,2,32768"},
    {"Release Notes", kTemplateText2,
     "##0,-14,0,0,0,0,1,5439488,calibri##1,-18,0,0,0,0,0,5439488,calibri##2,-16,0,0,0,0,0,5439488,"
     "calibri##3,-28,0,0,0,0,0,32768,calibri##4,-20,0,0,0,0,0,32768,calibri#3,0,0,12#0,1,0,0#1,2,0,"
     "21#1,3,0,8#1,4,0,5#0,4,6,6#0,5,0,0#0,6,0,0#4,7,0,15#0,8,0,0#2,9,0,54#0,10,0,0#4,11,0,11#0,12,"
     "0,0#2,13,0,69#0,14,0,0#4,15,0,4#0,16,0,0#2,17,0,38#0,18,0,0#4,19,0,24#0,20,0,0#2,21,0,51#0,"
     "22,0,0#0,23,0,0#0,24,0,0#0,25,0,0#0,26,0,0#0,27,0,0#0,28,0,0#0,29,0,0#0,30,0,0#0,31,0,0#0,32,"
     "0,0#L1,2,32768"},
    {"Sprint Planning Meeting", kTemplateText3,
     "##0,-14,0,0,0,0,1,5439488,calibri##1,-28,0,0,0,0,0,32768,calibri##2,-18,0,0,0,0,0,5439488,"
     "calibri##3,-20,0,0,0,0,0,32768,calibri##4,-16,0,0,0,0,0,5439488,calibri#1,0,0,22#0,1,0,0#2,2,"
     "0,21#2,3,0,8#2,4,0,5#0,4,6,6#0,5,0,0#3,6,0,5#0,7,0,0#4,8,0,5#4,9,0,5#0,10,0,0#3,11,0,4#0,12,"
     "0,0#4,13,0,16#0,14,0,0#3,15,0,11#0,16,0,0#4,17,0,5#4,18,0,5#0,19,0,1#3,20,0,7#0,21,0,0#4,22,"
     "0,19#0,23,0,2#0,24,0,0#0,25,0,0#0,26,0,0#0,27,0,0#B8,0,0#B9,0,0#B17,0,0#B18,0,0#L1,2,32768"},
};

// Takes the array by reference, so that its length N is still part of the type: kPriorities gives
// 4. A plain pointer does not compile here, which rules out a wrong count.
template <typename T, int32_t N>
const T* Give(const T (&rows)[N], int32_t* count) {
    // The count is optional; a caller may pass null and get only the rows.
    if (count != nullptr) {
        *count = N;
    }
    // The array turns into a pointer to its first row. It stays valid after the return because the
    // tables have static storage.
    return rows;
}

}  // namespace

// No end marker follows the last row, so a caller that walks the table needs the count.
const KorvaneNamedRow* GetDefaultWorkflowSteps(int32_t* count) {
    return Give(kSteps, count);
}

const KorvaneNamedRow* GetDefaultWorkflowTransitions(int32_t* count) {
    return Give(kTransitions, count);
}

// The rows come most urgent first, as in the table.
const KorvaneNamedRow* GetDefaultItemPriorities(int32_t* count) {
    return Give(kPriorities, count);
}

const KorvaneNamedRow* GetDefaultItemTypes(int32_t* count) {
    return Give(kTypes, count);
}

const KorvaneNamedRow* GetDefaultItemCategories(int32_t* count) {
    return Give(kCategories, count);
}

// Gives the steps that the names in GetBasicWorkflowTransitions refer to, so the two tables are
// used together.
const KorvaneBasicWorkflowStep* GetBasicWorkflowSteps(int32_t* count) {
    return Give(kBasicSteps, count);
}

// Both ends of a transition are names, not indexes, so a caller has to look them up among the
// basic steps.
const KorvaneBasicWorkflowTransition* GetBasicWorkflowTransitions(int32_t* count) {
    return Give(kBasicTransitions, count);
}

// The texts inside the rows are pointers to constants as well, so they too last as long as the
// program and are not to be freed.
const KorvaneDocumentTemplate* GetDefaultDocumentTemplates(int32_t* count) {
    return Give(kTemplates, count);
}
