#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

// One edit of an item may reach the server as several requests in a row
// from one connection: Edit Item's OK sends the files it adds and removes,
// the links it removes, and then the item itself. Whichever of them stores
// a change records the edit and tells the watchers; the rest of the run
// must not do it again. A run holds the items already recorded; it ends
// with the item update that closes it, or with any other request.
class CItemEditRuns {
public:
    // Whether the connection's run has recorded an edit of the item.
    bool HasRecorded(int32_t connection_id, int64_t user_id, int64_t item_id) const;
    // Notes the item as recorded in the connection's run. Runs of
    // connections `live` no longer knows (a session that ended mid-run) are
    // dropped first.
    void NoteRecorded(int32_t connection_id, int64_t user_id, int64_t item_id,
                      const std::function<bool(int32_t, int64_t)>& live);
    void End(int32_t connection_id);

    // Whether a request of this type continues a run rather than ending it.
    static bool Continues(int32_t request_type);

private:
    struct Run {
        int64_t user_id = -1;
        std::set<int64_t> items;
    };
    std::map<int32_t, Run> runs_;
};
