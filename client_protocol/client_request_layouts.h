#pragma once

#include <cstdint>
#include <vector>

#include "client_protocol/client_body_cursor.h"

// Where the small request bodies that carry no client record lie: ids with a
// flag, id lists, a text with recipients. Bodies of 64-bit values alone are
// written one behind the other. Each layout returns the body length; see
// client_body_cursor.h.

// Lays 64-bit values one behind the other from `at`; returns where they end.
template <class Io, class... Values>
int64_t Int64Run(Io& io, int64_t at, Values&... values) {
    ((io.I64(at, values), at += 8), ...);
    return at;
}

// A body of 64-bit values alone, one behind the other: the requests that
// name records by their ids, and the replies of one id or count.
struct CInt64BodyLayout {
    template <class Io, class... Values>
    int64_t operator()(Io& io, Values&... values) const {
        return io.Finish(Int64Run(io, 0, values...));
    }
};
inline constexpr CInt64BodyLayout kInt64Body{};

// Reply of an int32 status and the 64-bit values it speaks of, if any (the
// new record's id after an add).
struct CStatusReplyLayout {
    template <class Io, class... Values>
    int64_t operator()(Io& io, int32_t& status, Values&... values) const {
        io.I32(0, status);
        return io.Finish(Int64Run(io, 4, values...));
    }
};
inline constexpr CStatusReplyLayout kStatusReply{};

// Reply of a found byte and a spare byte, then the 64-bit values found.
struct CFoundReplyLayout {
    template <class Io, class... Values>
    int64_t operator()(Io& io, uint8_t& found, Values&... values) const {
        io.U8(0, found);
        return io.Finish(Int64Run(io, 2, values...));
    }
};
inline constexpr CFoundReplyLayout kFoundReply{};

// The fixed fields in front of a reply's entries or ids, the entries' count
// among them; kSize is where the entries begin.
struct CCountHeadLayout {
    static constexpr int64_t kSize = 4;
    template <class Io>
    int64_t operator()(Io& io, int32_t& count) const {
        io.I32(0, count);
        return io.Finish(kSize);
    }
};
inline constexpr CCountHeadLayout kCountHead{};

struct CStatusCountHeadLayout {
    static constexpr int64_t kSize = 8;
    template <class Io>
    int64_t operator()(Io& io, int32_t& status, int32_t& count) const {
        io.I32(0, status);
        io.I32(4, count);
        return io.Finish(kSize);
    }
};
inline constexpr CStatusCountHeadLayout kStatusCountHead{};

// A found byte and a spare byte before the count.
struct CFoundCountHeadLayout {
    static constexpr int64_t kSize = 6;
    template <class Io>
    int64_t operator()(Io& io, uint8_t& found, int32_t& count) const {
        io.U8(0, found);
        io.I32(2, count);
        return io.Finish(kSize);
    }
};
inline constexpr CFoundCountHeadLayout kFoundCountHead{};

// The id the list belongs to.
struct CIdCountHeadLayout {
    static constexpr int64_t kSize = 12;
    template <class Io>
    int64_t operator()(Io& io, int64_t& id, int32_t& count) const {
        io.I64(0, id);
        io.I32(8, count);
        return io.Finish(kSize);
    }
};
inline constexpr CIdCountHeadLayout kIdCountHead{};

// The id asked about, a found byte and a spare byte.
struct CIdFoundCountHeadLayout {
    static constexpr int64_t kSize = 14;
    template <class Io>
    int64_t operator()(Io& io, int64_t& id, uint8_t& found, int32_t& count) const {
        io.I64(0, id);
        io.U8(8, found);
        io.I32(10, count);
        return io.Finish(kSize);
    }
};
inline constexpr CIdFoundCountHeadLayout kIdFoundCountHead{};

// An id followed by a flag byte and a spare byte.
struct CIdAndFlagRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& id, uint8_t& flag) const {
        io.I64(0, id);
        io.U8(8, flag);
        return io.Finish(10);
    }
};
inline constexpr CIdAndFlagRequestLayout kIdAndFlagRequest{};

// A flag byte and a spare byte: a request's flag, or the generic boolean
// reply.
struct CFlagBodyLayout {
    template <class Io>
    int64_t operator()(Io& io, uint8_t& flag) const {
        io.U8(0, flag);
        return io.Finish(2);
    }
};
inline constexpr CFlagBodyLayout kFlagBody{};

// A user's rights level on a product: an entry of the product's access list,
// which follows a kIdCountHead of the product.
struct CUserAccessEntryLayout {
    static constexpr int64_t kSize = 12;
    template <class Io>
    int64_t operator()(Io& io, int64_t& user_id, int32_t& level) const {
        io.I64(0, user_id);
        io.I32(8, level);
        return io.Finish(kSize);
    }
};
inline constexpr CUserAccessEntryLayout kUserAccessEntry{};

// Two ids, then a release's version and description.
struct CReleaseTextsRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& first, int64_t& second, CBrixString& version,
                       CBrixString& description) const {
        io.I64(0, first);
        io.I64(8, second);
        return io.Finish(32 + io.Texts(16, version, description));
    }
};
inline constexpr CReleaseTextsRequestLayout kReleaseTextsRequest{};

// A copy of a release under a new version, for a user.
struct CCopyReleaseRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& source_release_id, int64_t& product_id, int64_t& user_id,
                       CBrixString& version, CBrixString& description) const {
        io.I64(0, source_release_id);
        io.I64(8, product_id);
        io.I64(16, user_id);
        return io.Finish(40 + io.Texts(24, version, description));
    }
};
inline constexpr CCopyReleaseRequestLayout kCopyReleaseRequest{};

// The workflow history of a product in a time range, limited to items and
// target steps where those are given.
struct CWorkflowHistoryRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& start_time, int64_t& end_time, int64_t& product_id,
                       std::vector<int64_t>& item_ids, std::vector<int64_t>& step_ids) const {
        int32_t items = static_cast<int32_t>(item_ids.size());
        int32_t steps = static_cast<int32_t>(step_ids.size());
        io.I64(0, start_time);
        io.I64(8, end_time);
        io.I64(16, product_id);
        io.I32(24, items);
        io.I32(28, steps);
        if constexpr (Io::kReading) {
            if (!io.CountFits(items, 8) || !io.CountFits(steps, 8)) {
                return -1;
            }
            item_ids.assign(static_cast<size_t>(items), -1);
            step_ids.assign(static_cast<size_t>(steps), -1);
        }
        int64_t at = 32;
        for (int64_t& id : item_ids) {
            io.I64(at, id);
            at += 8;
        }
        for (int64_t& id : step_ids) {
            io.I64(at, id);
            at += 8;
        }
        return io.Finish(at);
    }
};
inline constexpr CWorkflowHistoryRequestLayout kWorkflowHistoryRequest{};

// The remarks of an item, or of a document when the item id is -1.
struct CCommentsRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& item_id, int64_t& document_id,
                       int32_t& comment_type) const {
        io.I64(0, item_id);
        io.I64(8, document_id);
        io.I32(16, comment_type);
        return io.Finish(20);
    }
};
inline constexpr CCommentsRequestLayout kCommentsRequest{};

// A message marked read or unread by its user.
struct CMessageReadRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& user_id, int64_t& message_id, uint8_t& read) const {
        io.I64(0, user_id);
        io.I64(8, message_id);
        io.U8(16, read);
        return io.Finish(18);
    }
};
inline constexpr CMessageReadRequestLayout kMessageReadRequest{};

// The order of items in a sprint: item id and display order, position by
// position.
struct CSprintItemOrderRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& sprint_id, std::vector<int64_t>& item_ids,
                       std::vector<int32_t>& orders) const {
        int32_t n = static_cast<int32_t>(item_ids.size());
        io.I64(0, sprint_id);
        io.I32(8, n);
        if constexpr (Io::kReading) {
            if (!io.CountFits(n, 12)) {
                return -1;
            }
            item_ids.assign(static_cast<size_t>(n), -1);
            orders.assign(static_cast<size_t>(n), 0);
        } else if (orders.size() != item_ids.size()) {
            return -1;
        }
        for (int32_t p = 0; p < n; ++p) {
            io.I64(12 + 12 * int64_t{p}, item_ids[static_cast<size_t>(p)]);
            io.I32(20 + 12 * int64_t{p}, orders[static_cast<size_t>(p)]);
        }
        return io.Finish(12 + 12 * int64_t{n});
    }
};
inline constexpr CSprintItemOrderRequestLayout kSprintItemOrderRequest{};

// A message to the users of a conversation topic.
struct CTopicMessageRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& document_id, std::vector<int64_t>& user_ids,
                       CBrixString& text) const {
        int32_t n = static_cast<int32_t>(user_ids.size());
        io.I64(0, document_id);
        io.I32(8, n);
        int64_t at = 12 + io.Texts(12, text);
        if constexpr (Io::kReading) {
            if (!io.CountFits(n, 8)) {
                return -1;
            }
            user_ids.assign(static_cast<size_t>(n), -1);
        }
        for (int64_t& id : user_ids) {
            io.I64(at, id);
            at += 8;
        }
        return io.Finish(at + 16);
    }
};
inline constexpr CTopicMessageRequestLayout kTopicMessageRequest{};
