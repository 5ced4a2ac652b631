#include "client/shell/workflow_step_queries.h"

#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_list.h"

const CStepAtDateRule kStepAtDateRuleA = {3, {1, 2, 4, 5}};
const CStepAtDateRule kStepAtDateRuleB = {4, {1, 2, 3, 0}};
const CStepAtDateRule kStepAtDateRuleC = {2, {1, 3, 4, 0}};

int64_t GetStepRoleId(const CClientDataWorkflowProductItemTypeStepInfo& record, int32_t role) {
    switch (role) {
        case 1: return record.EntryStepID;
        case 2: return record.TerminalStepID;
        case 3: return record.ResolveStepID;
        case 4: return record.InProgressStepID;
        case 5: return record.DeferStepID;
        default: return -1;
    }
}

namespace {

// A role the workflow has no step for (-1) matches nothing.
bool IsRoleStep(int64_t step_id, const CClientDataWorkflowProductItemTypeStepInfo& record,
                int32_t role) {
    const int64_t role_id = GetStepRoleId(record, role);
    return role_id != -1 && step_id == role_id;
}

bool WentInto(const CClientDataWorkflowHistory& entry,
              const CClientDataWorkflowProductItemTypeStepInfo& record, int32_t role) {
    return IsRoleStep(entry.TargetStepID, record, role);
}

}  // namespace

bool IsInStepAtDate(CBrixList* history, int64_t date,
                    const CClientDataWorkflowProductItemTypeStepInfo* record,
                    const CStepAtDateRule& rule) {
    if (history == nullptr || history->GetCount() == 0 || record == nullptr) {
        return false;
    }
    bool in_step = false;
    for (void* value = history->BeginIteration(); value != nullptr; value = history->NextInIteration()) {
        const auto* entry = static_cast<const CClientDataWorkflowHistory*>(value);
        if (entry->RecordCreationTimestamp > date) {
            break;
        }
        if (WentInto(*entry, *record, rule.target)) {
            in_step = true;
            continue;
        }
        for (int32_t reset : rule.resets) {
            if (reset != 0 && WentInto(*entry, *record, reset)) {
                in_step = false;
            }
        }
    }
    history->EndIteration();
    return in_step;
}

bool HistoryShowsItemWasInStep(CBrixList& history, const CClientDataItem& item,
                               const CClientDataWorkflowProductItemTypeStepInfo& record) {
    bool was_in_step = false;
    for (void* value = history.BeginIteration(); value != nullptr; value = history.NextInIteration()) {
        const auto* entry = static_cast<const CClientDataWorkflowHistory*>(value);
        if (WentInto(*entry, record, 3) || IsRoleStep(item.StepID, record, 3)) {
            was_in_step = true;
        } else if (WentInto(*entry, record, 1) || WentInto(*entry, record, 2) ||
                   WentInto(*entry, record, 4) || WentInto(*entry, record, 5)) {
            was_in_step = false;
        }
    }
    history.EndIteration();
    return was_in_step;
}

bool HistoryShowsItemInLastStep(CBrixList& history, const CClientDataItem& item,
                                const CClientDataWorkflowProductItemTypeStepInfo& record) {
    bool in_last_step = false;
    for (void* value = history.BeginIteration(); value != nullptr; value = history.NextInIteration()) {
        const auto* entry = static_cast<const CClientDataWorkflowHistory*>(value);
        in_last_step = WentInto(*entry, record, 5) || IsRoleStep(item.StepID, record, 5);
    }
    history.EndIteration();
    return in_last_step;
}
