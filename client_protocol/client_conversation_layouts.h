/*
 * Places conversation records at fixed byte offsets in list entries, single replies and requests.
 * As in the catalogue layouts, the cursor type decides whether the call reads into the record or
 * writes from it, so both directions share one set of offsets. The same record class appears in
 * several layouts that carry different subsets of its fields; a field a layout does not name is
 * left as it was. Choosing the layout that belongs to the transaction is therefore the caller's
 * job, since the types alone do not prevent a mix-up.
 */
#pragma once

#include <cstdint>

#include "client_protocol/client_body_cursor.h"
#include "client_protocol/client_conversation_records.h"

// Where conversation groups, documents, search hits and search criteria lie
// in request and reply bodies. Each layout returns the body or entry length;
// see client_body_cursor.h.

// A group of the groups list.
struct CGroupEntryLayout {
    // The two flags share bytes 40 and 41, and Type follows at 42 with no padding. The texts begin
    // at 46, and 8 bytes for each of the two make the fixed length 62.
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationGroup& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.ParentGroupID);
        io.I64(16, r.ProductID);
        io.I64(24, r.CreationUserID);
        io.I64(32, r.RecordCreationTimestamp);
        io.U8(40, r.HasChildren);
        io.U8(41, r.MayChange);
        io.I32(42, r.Type);
        return io.Finish(62 + io.Texts(46, r.Name, r.Description));
    }
};
inline constexpr CGroupEntryLayout kGroupEntry{};

// Carries no group ID, since the group does not exist yet. The fixed length is 20 plus 8 for each
// of the two texts.
struct CAddGroupRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationGroup& r) const {
        io.I64(0, r.ParentGroupID);
        io.I64(8, r.ProductID);
        io.I32(16, r.Type);
        return io.Finish(36 + io.Texts(20, r.Name, r.Description));
    }
};
inline constexpr CAddGroupRequestLayout kAddGroupRequest{};

// The add request with the group ID put in front, which moves every later field up by 8: Type goes
// from 16 to 24, the texts from 20 to 28 and the fixed length from 36 to 44. Keep the two in step
// when a field is added.
struct CUpdateGroupRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationGroup& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.ParentGroupID);
        io.I64(16, r.ProductID);
        io.I32(24, r.Type);
        return io.Finish(44 + io.Texts(28, r.Name, r.Description));
    }
};
inline constexpr CUpdateGroupRequestLayout kUpdateGroupRequest{};

// A document of the template and topic lists (its texts are empty records
// when the request asked for none).
struct CDocumentEntryLayout {
    // The fixed length is 46 plus 8 for each of the four texts, 78 in all. MayWrite is not part of
    // a list entry, so it keeps its earlier value after a read; CDocumentReplyLayout carries it.
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationDocument& r) const {
        io.I64(0, r.ID);
        io.I32(8, r.Type);
        io.I64(12, r.ParentGroupID);
        io.I64(20, r.UserID);
        io.I64(28, r.RecordCreationTimestamp);
        io.I64(36, r.RecordLastModTimestamp);
        io.U8(44, r.MayChange);
        return io.Finish(78 + io.Texts(46, r.Title, r.Text, r.TextIL, r.TextTL));
    }
};
inline constexpr CDocumentEntryLayout kDocumentEntry{};

// Reply with one document: a found byte, and the document only when set.
struct CDocumentReplyLayout {
    // The document fields lie 2 bytes further on than in CDocumentEntryLayout, behind the found
    // byte and one skipped byte: ID moves from 0 to 2 and MayChange from 44 to 46.
    template <class Io>
    int64_t operator()(Io& io, uint8_t& found, CClientDataConversationDocument& r) const {
        io.U8(0, found);
        // The test works in both directions, because a reading cursor has just filled `found`.
        // When it is 0 the body is one byte long and the record is left untouched, so callers must
        // check `found` before using it.
        if (found == 0) {
            return io.Finish(1);
        }
        io.I64(2, r.ID);
        io.I32(10, r.Type);
        io.I64(14, r.ParentGroupID);
        io.I64(22, r.UserID);
        io.I64(30, r.RecordCreationTimestamp);
        io.I64(38, r.RecordLastModTimestamp);
        io.U8(46, r.MayChange);
        io.U8(47, r.MayWrite);
        return io.Finish(48 + io.Texts(48, r.Title, r.Text, r.TextIL, r.TextTL));
    }
};
inline constexpr CDocumentReplyLayout kDocumentReply{};

// A hit of a conversation search: the document and where it lies.
struct CSearchHitEntryLayout {
    // Has neither the document's texts nor its MayChange flag, only the title and Location; 44
    // plus 8 for each of these two gives 60.
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationDocumentSearchResults& r) const {
        io.I64(0, r.ID);
        io.I32(8, r.Type);
        io.I64(12, r.ParentGroupID);
        io.I64(20, r.UserID);
        io.I64(28, r.RecordCreationTimestamp);
        io.I64(36, r.RecordLastModTimestamp);
        return io.Finish(60 + io.Texts(44, r.Title, r.Location));
    }
};
inline constexpr CSearchHitEntryLayout kSearchHitEntry{};

struct CAddTopicRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationDocument& r) const {
        io.I32(0, r.Type);
        io.I64(4, r.ParentGroupID);
        io.I64(12, r.UserID);
        return io.Finish(60 + io.Texts(20, r.Title, r.Text, r.TextIL, r.TextTL));
    }
};
inline constexpr CAddTopicRequestLayout kAddTopicRequest{};

// Begins with the topic ID, which puts Type, ParentGroupID, UserID and the texts 8 bytes later
// than in the add request. All four texts are sent, so the record must hold the ones meant to stay
// as well.
struct CSetTopicTextRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationDocument& r) const {
        io.I64(0, r.ID);
        io.I32(8, r.Type);
        io.I64(12, r.ParentGroupID);
        io.I64(20, r.UserID);
        return io.Finish(60 + io.Texts(28, r.Title, r.Text, r.TextIL, r.TextTL));
    }
};
inline constexpr CSetTopicTextRequestLayout kSetTopicTextRequest{};

// Sends the parent group and the title but none of the other texts, so a topic can be renamed or
// moved without loading its contents first.
struct CUpdateTopicRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationDocument& r) const {
        io.I64(0, r.ID);
        io.I64(8, r.ParentGroupID);
        return io.Finish(24 + io.Texts(16, r.Title));
    }
};
inline constexpr CUpdateTopicRequestLayout kUpdateTopicRequest{};

// Request of a conversation search.
struct CSearchRequestLayout {
    // Six one-byte flags fill offsets 0 to 5, so the 8-byte fields start unaligned at 6.
    template <class Io>
    int64_t operator()(Io& io, CClientDataConversationFilter& r) const {
        io.U8(0, r.MatchPhrase);
        io.U8(1, r.AnyWord);
        io.U8(2, r.ThirdOption);
        io.U8(3, r.CaseSensitive);
        io.U8(4, r.SearchTitles);
        io.U8(5, r.SearchTexts);
        io.I64(6, r.UserID);
        io.I64(14, r.GroupID);
        // Both bounds are written even when the range flag behind them is 0. Each of the two range
        // flags is followed by one skipped byte, 39 and 57, which is why ModifiedFrom starts at 40
        // and the text at 58.
        io.I64(22, r.CreatedFrom);
        io.I64(30, r.CreatedTo);
        io.U8(38, r.CreatedRangeActive);
        io.I64(40, r.ModifiedFrom);
        io.I64(48, r.ModifiedTo);
        io.U8(56, r.ModifiedRangeActive);
        return io.Finish(66 + io.Texts(58, r.SearchText));
    }
};
inline constexpr CSearchRequestLayout kSearchRequest{};
