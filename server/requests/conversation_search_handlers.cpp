// The conversation search over topic titles, texts and comments, and the
// path of a conversation group up to the top of the tree. Both answer only
// what the user may read.

#include <deque>
#include <set>
#include <vector>

#include "client_protocol/client_conversation_layouts.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/productdb/operation_steps.h"
#include "server/requests/list_reply.h"
#include "server/requests/server_database_interface.h"
#include "server/requests/server_transactions.h"

namespace {

// Replies 334 and 336: the count, the hits or ids, and room behind them.
constexpr int64_t kSearchReplyRoom = 60;
constexpr int64_t kPathReplyRoom = 8;

// Both runs of SelectTopics put this value in the Type condition, so rows of the table with
// another Type cannot become hits.
constexpr int32_t kTopicType = 0;

// A topic as the search reads it.
struct CSearchTopic {
    int64_t id = -1;
    int32_t type = 0;
    // With -1 here there is no group to ask, and CanUserReadConversationTopic answers true at
    // once.
    int64_t group_id = -1;
    int64_t user_id = -1;
    int64_t created = 0;
    int64_t modified = 0;
    CBrixString title;
    CBrixString text;
};

// The topics the filter's author and time ranges select, in table order;
// with only_ids, just the topics named there.
std::vector<CSearchTopic> SelectTopics(CKorvaneDatabaseInterface& db,
                                       const CClientDataConversationFilter& filter,
                                       const std::vector<int64_t>* only_ids) {
    using namespace productdb_steps;
    constexpr const char* kTable = "KorvaneConversationDocument";
    std::vector<CSearchTopic> topics;
    // The first callback builds the query and the second turns the result rows into topics. The
    // outcome of SelectRows is not passed on, so callers see a failed select as an empty list,
    // just like a select without rows.
    SelectRows(
        db, kTable,
        [&] {
            for (const char* column :
                 {kItemIDColumn, kRecordCreationTimestamp, kRecordLastModTimestamp, "ParentGroupID",
                  "Type", "UserID", "Title", "Text"}) {
                db.AddSelectColumn(column);
            }
            // Conditions without a connector between them are joined by AND.
            db.AddIntegerCondition("Type", kNoSQLEqual, kTopicType);
            // The author and the two time ranges are optional: -1 or a zero flag leaves the
            // condition out, and the search is not narrowed by it.
            if (filter.UserID != -1) {
                db.AddInt64Condition("UserID", kNoSQLEqual, filter.UserID);
            }
            if (filter.CreatedRangeActive != 0) {
                // Both ends belong to the range: from 100 to 200 keeps topics created at 100 and
                // at 200.
                db.AddTimestampCondition(kRecordCreationTimestamp, kNoSQLGreaterOrEqual,
                                         filter.CreatedFrom);
                db.AddTimestampCondition(kRecordCreationTimestamp, kNoSQLLessOrEqual,
                                         filter.CreatedTo);
            }
            if (filter.ModifiedRangeActive != 0) {
                db.AddTimestampCondition(kRecordLastModTimestamp, kNoSQLGreaterOrEqual,
                                         filter.ModifiedFrom);
                db.AddTimestampCondition(kRecordLastModTimestamp, kNoSQLLessOrEqual,
                                         filter.ModifiedTo);
            }
            // The ids come on top of the conditions above and do not replace them, so the second
            // run can only return topics that still meet the filter. The caller passes a list only
            // when it has at least one id.
            if (only_ids != nullptr) {
                db.BeginValueSet(kItemIDColumn);
                for (int64_t id : *only_ids) {
                    db.AddValueToSet(id);
                }
                db.EndValueSet();
            }
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(db, kTable);
            // The loop counter is the row member of cells itself, because the cell readers below
            // take their row from there.
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                CSearchTopic topic;
                // A row without a readable id is dropped: the search tells topics apart by id
                // alone.
                if (!cells.ID(topic.id)) {
                    continue;
                }
                cells.Time(kRecordCreationTimestamp, topic.created);
                cells.Time(kRecordLastModTimestamp, topic.modified);
                cells.Int64("ParentGroupID", topic.group_id);
                cells.Int("Type", topic.type);
                cells.Int64("UserID", topic.user_id);
                cells.Text("Title", topic.title);
                cells.Text("Text", topic.text);
                topics.push_back(std::move(topic));
            }
            return true;
        });
    return topics;
}

}  // namespace

// Appends a pair of topic id and comment text for the comments on those candidates that are not in
// found. Nothing is matched against the search text here; the caller does that. A topic with three
// comments gives three pairs with the same id.
bool CKorvaneServerDatabaseInterface::SearchConversationComments(
    const std::vector<int64_t>& candidates, const std::set<int64_t>& found,
    std::vector<std::pair<int64_t, CBrixString>>& comments) {
    using namespace productdb_steps;
    constexpr const char* kTable = "KorvaneComment";
    std::vector<int64_t> wanted;
    for (int64_t id : candidates) {
        if (id != -1 && found.count(id) == 0) {
            wanted.push_back(id);
        }
    }
    // With no id left there is nothing to ask for, so the table is not queried with an empty value
    // set.
    if (wanted.empty()) {
        return false;
    }
    return SelectRows(
        database_, kTable,
        [&] {
            database_.AddSelectColumn("ConversationDocumentID");
            database_.AddSelectColumn("Text");
            database_.BeginValueSet("ConversationDocumentID");
            for (int64_t id : wanted) {
                database_.AddValueToSet(id);
            }
            database_.EndValueSet();
        },
        [&](CNoSQLDatabaseResults& results) {
            RowCells cells(database_, kTable);
            bool added = false;
            for (cells.row = 0; cells.row < results.GetRowCount(); ++cells.row) {
                int64_t document_id = -1;
                CBrixString text;
                if (cells.Int64("ConversationDocumentID", document_id) &&
                    cells.Text("Text", text)) {
                    comments.emplace_back(document_id, text);
                    added = true;
                }
            }
            // Rows alone are not enough: the callback reports success only if at least one pair
            // was added.
            return added;
        });
}

// Searches in two passes: first titles and texts, then the comments of topics that did not match.
// It returns false without a reply only for a wrong request type or a missing server; an
// unreadable body or an inactive user gets an empty list.
bool CKorvaneServerDatabaseInterface::ProcessSearchConversations(CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_333_SEARCH_CONVERSATIONS) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    CClientDataConversationFilter filter;
    std::deque<CClientDataConversationDocumentSearchResults> hits;
    if (body.Read(kSearchRequest, filter) && IsActiveUser(user)) {
        std::vector<CBrixString> words;
        if (!filter.SearchText.IsEmpty()) {
            SplitSearchWords(filter.SearchText, words);
        }
        std::set<int64_t> groups_searched;
        const bool in_groups = filter.GroupID != -1;
        if (in_groups) {
            // The set holds the ids of the whole subtree, so below a topic is in scope when its
            // direct parent group is in the set, with no walk upwards.
            GetGroupAndChildIDs(filter.GroupID, groups_searched);
        }
        // Loaded once, since the rights check of both passes and the location texts at the end
        // look groups up here instead of reading the table for each topic. The map has to outlive
        // the last of these uses.
        COwnedRecordMap<CKorvaneDataConversationGroup> groups;
        database_.GetAllConversationGroups(groups.map());
        const bool case_sensitive = filter.CaseSensitive != 0;
        const bool whole_phrase = filter.MatchPhrase != 0;
        const bool any_word = filter.AnyWord != 0;
        // Titles, texts and comments all go through this one test, so the options mean the same in
        // both passes.
        auto matches = [&](const CBrixString& text) {
            return MatchesSearchText(text, filter.SearchText, words, case_sensitive, whole_phrase,
                                     any_word);
        };
        // Location stays unset here and is filled for all hits together after both passes.
        auto add_hit = [&](const CSearchTopic& topic) {
            CClientDataConversationDocumentSearchResults& hit = hits.emplace_back();
            hit.ID = topic.id;
            hit.Type = topic.type;
            hit.ParentGroupID = topic.group_id;
            hit.UserID = topic.user_id;
            hit.RecordCreationTimestamp = topic.created;
            hit.RecordLastModTimestamp = topic.modified;
            hit.Title = topic.title;
        };
        std::set<int64_t> found;
        std::vector<int64_t> unmatched;
        for (const CSearchTopic& topic : SelectTopics(database_, filter, nullptr)) {
            // Topics that fail here enter neither found nor unmatched, so their comments are never
            // fetched.
            if (!CanUserReadConversationTopic(user, topic.group_id, groups.map()) ||
                (in_groups && groups_searched.count(topic.group_id) == 0)) {
                continue;
            }
            // A field counts only when its flag is set. With both flags zero no topic matches, and
            // as the comment search needs SearchTexts too, the reply is empty.
            if ((filter.SearchTitles != 0 && matches(topic.title)) ||
                (filter.SearchTexts != 0 && matches(topic.text))) {
                add_hit(topic);
                found.insert(topic.id);
            } else {
                unmatched.push_back(topic.id);
            }
        }
        // Searching texts also searches the comments on the topics that
        // passed every test but did not match themselves.
        std::vector<std::pair<int64_t, CBrixString>> comments;
        if (filter.SearchTexts != 0 && !unmatched.empty() &&
            SearchConversationComments(unmatched, found, comments)) {
            std::set<int64_t> matched_set;
            for (const auto& [document_id, text] : comments) {
                // One matching comment is enough. If topic 7 has three comments and the second
                // matches, the third is not tested any more.
                if (matched_set.count(document_id) == 0 && matches(text)) {
                    matched_set.insert(document_id);
                }
            }
            const std::vector<int64_t> matched(matched_set.begin(), matched_set.end());
            if (!matched.empty()) {
                // Comment hits are appended behind the title and text hits, so the reply as a
                // whole is not in table order.
                for (const CSearchTopic& topic : SelectTopics(database_, filter, &matched)) {
                    // Read again: the tests are asked again of what was read.
                    if (found.count(topic.id) == 0 &&
                        CanUserReadConversationTopic(user, topic.group_id, groups.map()) &&
                        (!in_groups || groups_searched.count(topic.group_id) != 0)) {
                        add_hit(topic);
                        found.insert(topic.id);
                    }
                }
            }
        }
        for (CClientDataConversationDocumentSearchResults& hit : hits) {
            hit.Location = GetConversationGroupPathText(groups.map(), hit.ParentGroupID);
        }
    }
    return SendCountedListReply(context, COMM_TRANSACTION_334_SEARCH_CONVERSATIONS_RESULT,
                                kSearchHitEntry, hits, kSearchReplyRoom);
}

// Answers with the full path or with none: no partial path is sent. A refused or failed request
// still gets a reply, with an empty list.
bool CKorvaneServerDatabaseInterface::ProcessGetConversationGroupPath(
    CCommTransactionContext* context) {
    if (!IsRequestOfType(context, COMM_TRANSACTION_335_GET_CONVERSATION_GROUP_PATH) ||
        GetServer() == nullptr) {
        return false;
    }
    const int64_t user = GetSession().user_id;
    CServerRequestBody body(context);
    int64_t group_id = -1;
    std::vector<int64_t> path;
    if (body.Read(kInt64Body, group_id) && IsActiveUser(user) &&
        GetConversationGroupPath(group_id, path)) {
        for (int64_t id : path) {
            // One unreadable group empties the path. For the ids 9, 4 and 1, with 4 unreadable,
            // the reply holds no ids, not 9 and 1.
            if (!CanUserReadConversationGroup(user, id)) {
                path.clear();
                break;
            }
        }
    }
    return SendCountedIdsReply(context, COMM_TRANSACTION_336_GET_CONVERSATION_GROUP_PATH_RESULT,
                               path, kPathReplyRoom);
}
