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
// with the item update that closes it, or with any other request. One edit
// changes each file or link once: a request that changes again one the run
// has changed (a link made and then undone, a file added and then removed)
// is a second edit, and starts a new run.
class CItemEditRuns {
public:
    // What a files-or-links request changed: a file by its id, a link by
    // its two items, either way round.
    struct Part {
        static Part File(int64_t file_id) { return {kFile, file_id, -1}; }
        static Part Link(int64_t item_id, int64_t other_item_id);
        bool operator<(const Part& other) const;

        int32_t kind = 0;
        int64_t first = -1;
        int64_t second = -1;
    };

    // Notes the part the connection's request changed, before its edit is
    // recorded; a part the run changed already starts a new run.
    void NoteChanged(int32_t connection_id, int64_t user_id, const Part& part);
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
    enum PartKind { kFile = 1, kLink = 2 };
    struct Run {
        int64_t user_id = -1;
        std::set<int64_t> items;
        std::set<Part> parts;
    };
    std::map<int32_t, Run> runs_;
};
