#pragma once

#include <cstdint>

class CBrixList;
class CClientDataItem;
class CClientDataWorkflowProductItemTypeStepInfo;

// Questions about where an item stood in its workflow, asked of its
// workflow history (entries of CClientDataWorkflowHistory in the order the
// server lists them). A step record carries five step ids; in record order
// (entry, terminal, resolve, in progress, defer) they are s1 to s5 here.

// Which step an IsInStepAtDate variant looks for and which steps end a stay
// in it.
struct CStepAtDateRule {
    int32_t target;     // 1..5
    int32_t resets[4];  // 1..5; 0 ends the list
};

// A: in s3 (reset by s1, s2, s4, s5); B: in s4 (reset by s1, s2, s3);
// C: in s2 (reset by s1, s3, s4).
extern const CStepAtDateRule kStepAtDateRuleA;
extern const CStepAtDateRule kStepAtDateRuleB;
extern const CStepAtDateRule kStepAtDateRuleC;

// The id of step role 1..5 of a record; -1 for another number.
int64_t GetStepRoleId(const CClientDataWorkflowProductItemTypeStepInfo& record, int32_t role);

// Whether the history puts the item in the rule's target step at the date:
// entries up to the first one later than the date are walked; an entry into
// the target sets the answer, one into a reset step clears it. False for an
// empty or null history or a null record.
bool IsInStepAtDate(CBrixList* history, int64_t date,
                    const CClientDataWorkflowProductItemTypeStepInfo* record,
                    const CStepAtDateRule& rule);

// Whether the item was in s3: set by an entry into s3 (or while the item now
// stands in s3), cleared by an entry into any other role's step.
bool HistoryShowsItemWasInStep(CBrixList& history, const CClientDataItem& item,
                               const CClientDataWorkflowProductItemTypeStepInfo& record);
// Whether the last entry went into s5, or the item now stands in s5.
bool HistoryShowsItemInLastStep(CBrixList& history, const CClientDataItem& item,
                                const CClientDataWorkflowProductItemTypeStepInfo& record);
