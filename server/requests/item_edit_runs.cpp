/*
 * Keeps, for each connection, the items one edit has already recorded and the parts it has
 * changed. NoteChanged has to come before HasRecorded is asked, since it may empty the run, and
 * NoteRecorded follows once the edit is stored. A run belongs to one user: another user on the
 * same connection starts with an empty one.
 */
#include "server/requests/item_edit_runs.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "server/requests/server_transactions.h"

CItemEditRuns::Part CItemEditRuns::Part::Link(int64_t item_id, int64_t other_item_id) {
    // Ordering the ids makes both directions one part: Link(9, 5) and Link(5, 9) each give {2, 5,
    // 9}.
    return {kLink, std::min(item_id, other_item_id), std::max(item_id, other_item_id)};
}

bool CItemEditRuns::Part::operator<(const Part& other) const {
    return std::tie(kind, first, second) < std::tie(other.kind, other.first, other.second);
}

void CItemEditRuns::NoteChanged(int32_t connection_id, int64_t user_id, const Part& part) {
    Run& run = runs_[connection_id];
    if (run.user_id != user_id || run.parts.count(part) != 0) {
        // The items go too, so HasRecorded answers false and the new edit is recorded again.
        run = Run{user_id, {}, {}};
    }
    run.parts.insert(part);
}

bool CItemEditRuns::HasRecorded(int32_t connection_id, int64_t user_id, int64_t item_id) const {
    const auto run = runs_.find(connection_id);
    return run != runs_.end() && run->second.user_id == user_id &&
           run->second.items.count(item_id) != 0;
}

void CItemEditRuns::NoteRecorded(int32_t connection_id, int64_t user_id, int64_t item_id,
                                 const std::function<bool(int32_t, int64_t)>& live) {
    for (auto run = runs_.begin(); run != runs_.end();) {
        // The caller's own run is kept without asking live; erase returns the next run, so the
        // loop can go on.
        run = run->first != connection_id && !live(run->first, run->second.user_id)
                  ? runs_.erase(run)
                  : std::next(run);
    }
    Run& run = runs_[connection_id];
    if (run.user_id != user_id) {
        run = Run{user_id, {}, {}};
    }
    run.items.insert(item_id);
}

void CItemEditRuns::End(int32_t connection_id) {
    runs_.erase(connection_id);
}

bool CItemEditRuns::Continues(int32_t request_type) {
    switch (request_type) {
        case COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT:
        case COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT:
        case COMM_TRANSACTION_311_LINK_ITEMS:
        case COMM_TRANSACTION_312_UNLINK_ITEMS:
            return true;
        default:
            return false;
    }
}
