/*
 * Turns short records into the bytes of server replies. Each builder appends numbers and texts to
 * a ScriptedBody in the order the reader takes them, and the body converts to the byte vector it
 * returns. Replies that are a count followed by entries go through List, while those with fields
 * ahead of the count write or prepend them on their own. Fields a test has no say in are filled
 * with constants, so the order and width of the writes carry the format, and one write too many or
 * too few shifts what follows it.
 */
#include "scripted_replies.h"

namespace {

// Writes the number of records as 32 bits, then calls entry once for each record in the order
// given, handing it the same body to append to. No records give a body of the count 0 alone.
template <typename Entry>
std::vector<uint8_t> List(const std::vector<NamedRecord>& records, Entry entry) {
    ScriptedBody body;
    body.I32(static_cast<int32_t>(records.size()));
    for (const NamedRecord& record : records) {
        entry(body, record);
    }
    return body;
}

}  // namespace

std::vector<uint8_t> ProductsReply(const std::vector<NamedRecord>& products) {
    return List(products, [](ScriptedBody& b, const NamedRecord& r) {
        b.I64(r.id).I64(0).U8(r.active ? 1 : 0).U8(0).I32(0).I64(-1);
        b.Texts({CBrixString(r.name.c_str()), CBrixString("")}).Zero(16);
    });
}

std::vector<uint8_t> ReleasesReply(const std::vector<NamedRecord>& releases) {
    return List(releases, [](ScriptedBody& b, const NamedRecord& r) {
        b.I64(r.id).I64(-1).I64(r.owner).I64(0).U8(r.active ? 1 : 0).U8(0).I64(0).I32(0);
        b.Texts({CBrixString(r.name.c_str()), CBrixString("")}).Zero(16);
    });
}

std::vector<uint8_t> ProductItemTypesReply(const std::vector<NamedRecord>& types) {
    return List(types, [](ScriptedBody& b, const NamedRecord& r) {
        b.I64(r.id).I64(0).I64(0);
        b.Texts({CBrixString(r.name.c_str()), CBrixString("")}).Zero(16);
    });
}

std::vector<uint8_t> CatalogueReply(const std::vector<NamedRecord>& records) {
    return List(records, [](ScriptedBody& b, const NamedRecord& r) {
        b.I64(r.id).I64(0).I64(0).I64(0);
        b.Texts({CBrixString(r.name.c_str()), CBrixString("")}).Zero(16);
    });
}

std::vector<uint8_t> UsersReply(const std::vector<NamedRecord>& users) {
    return List(users, [](ScriptedBody& b, const NamedRecord& r) {
        b.I64(r.id).I64(0);
        b.Texts({CBrixString(r.name.c_str())}).Zero(16);
    });
}

std::vector<uint8_t> ItemsReply(const std::vector<NamedRecord>& items) {
    // List begins with its own count, so the 0 that stands ahead of it is built apart and the list
    // is appended: two items give 0, 2 and then the two entries.
    std::vector<uint8_t> body = ScriptedBody().I32(0);
    std::vector<uint8_t> list = List(items, [](ScriptedBody& b, const NamedRecord& r) {
        // The record's id fills the first two fields, so an item's second number equals its id in
        // these replies.
        b.I64(r.id).I64(r.id).I64(0).I64(0).I64(0).I64(0).U8(0).U8(0).I64(0).U8(0).U8(0);
        b.F64(0.0);
        b.I64(r.owner).I64(-1).I64(-1).I64(-1).I64(-1).I64(-1);  // product ... step
        b.I64(-1).I64(-1).I64(-1);                               // type, priority, category
        b.I64(-1).I64(-1).I64(-1);                               // users
        b.I64(-1);                                               // sprint
        b.U8(0).U8(0).U8(0).U8(r.active ? 1 : 0);
        b.Texts({CBrixString(r.name.c_str())}).Zero(8);
    });
    body.insert(body.end(), list.begin(), list.end());
    return body;
}

std::vector<uint8_t> GroupsReply(const std::vector<NamedRecord>& groups) {
    return List(groups, [](ScriptedBody& b, const NamedRecord& r) {
        b.I64(r.id).I64(r.owner).I64(-1).I64(-1).I64(0).U8(0).U8(1).I32(0);
        b.Texts({CBrixString(r.name.c_str()), CBrixString("")}).Zero(16);
    });
}

std::vector<uint8_t> TransitionsReply(const std::vector<NamedRecord>& transitions) {
    // A 0 comes before the count, which List has no place for, so the loop is written out here. No
    // transitions give two zeros and nothing more.
    ScriptedBody body;
    body.I32(0).I32(static_cast<int32_t>(transitions.size()));
    for (const NamedRecord& r : transitions) {
        body.I64(r.id).Texts({CBrixString(r.name.c_str())}).Zero(8);
    }
    return body;
}

std::vector<uint8_t> StatusAndIdReply(int32_t status, int64_t id) {
    return ScriptedBody().I32(status).I64(id).I64(1);
}

std::vector<uint8_t> AddedReply(bool added, int64_t id) {
    return ScriptedBody().U8(added ? 1 : 0).U8(0).I64(id);
}

std::vector<uint8_t> SprintsReply(const std::vector<NamedRecord>& sprints) {
    ScriptedBody body;
    // The pair 1, 0 ahead of the count is what BoolReply writes for true.
    body.U8(1).U8(0).I32(static_cast<int32_t>(sprints.size()));
    for (const NamedRecord& r : sprints) {
        body.I64(r.id).I64(0).I64(0).I64(0).I64(r.owner).I64(10).I64(77);
        body.Texts({CBrixString(r.name.c_str()), CBrixString("")}).Zero(16);
    }
    return body;
}

std::vector<uint8_t> TopicsReply(const std::vector<NamedRecord>& topics) {
    return List(topics, [](ScriptedBody& b, const NamedRecord& r) {
        b.I64(r.id).I32(0).I64(r.owner).I64(77).I64(0).I64(0).U8(1).U8(0);
        // The active flag is not written as a byte here. It picks the fourth text: empty when
        // true, "{layout}" when false, so a test asks for a topic with that text by clearing
        // active.
        b.Texts({CBrixString(r.name.c_str()), CBrixString("text"), CBrixString(""),
                 CBrixString(r.active ? "" : "{layout}")})
            .Zero(32);
    });
}

std::vector<uint8_t> AttachmentsReply(const std::vector<NamedRecord>& attachments) {
    ScriptedBody body;
    body.U8(1).U8(0).I32(static_cast<int32_t>(attachments.size()));
    for (const NamedRecord& r : attachments) {
        // The owner leads this entry and the record's own id comes fourth, unlike the other
        // entries, which begin with the id.
        body.I64(r.owner).I64(-1).I64(-1).I64(r.id).I64(77).I64(0).I32(2).I64(1).I64(0).I64(0);
        body.I32(0).U8(0).U8(0).U64(0);
        body.Texts({CBrixString(r.name.c_str())}).Zero(8);
    }
    return body;
}

std::vector<uint8_t> LinksReply(const std::vector<int64_t>& item_ids) {
    ScriptedBody body;
    body.I32(static_cast<int32_t>(item_ids.size()));
    for (int64_t id : item_ids) {
        body.I64(id);
    }
    // The closing zeros follow the whole list, not each id, so they are there for an empty list
    // too.
    return body.Zero(8);
}

std::vector<uint8_t> DefinitionTreeReply(int64_t definition_id, int64_t child_product,
                                         int64_t child_release) {
    return ScriptedBody()
        .I32(0)
        .I32(1)
        .I64(child_product)
        .I64(child_release)
        .I64(10)
        .I64(definition_id)
        .U8(1)
        .U8(0)
        .Texts({"G1"})
        .Zero(8);
}

// Only the id, written twice, and the summary vary; the other texts are fixed words that a test
// can look for in what the client prints.
std::vector<uint8_t> ItemReply(int64_t id, const std::string& summary) {
    ScriptedBody body;
    body.I32(0).I64(id).I64(id).I64(0).I64(0).I64(0).F64(0.0);
    // Product, release, target release, schema, workflow, step, item type,
    // priority, category, creator, assignee, resolver, sprint.
    body.I64(1)
        .I64(10)
        .I64(10)
        .I64(-1)
        .I64(-1)
        .I64(-1)
        .I64(20)
        .I64(30)
        .I64(-1)
        .I64(77)
        .I64(-1)
        .I64(-1)
        .I64(-1);
    body.U8(1).U8(0);
    body.Texts({CBrixString(summary.c_str()), CBrixString("plain"), CBrixString(""),
                CBrixString(""), CBrixString("steps"), CBrixString(""), CBrixString("{rich}"),
                CBrixString(""), CBrixString(""), CBrixString("")})
        .Zero(8);
    return body;
}

std::vector<uint8_t> StatusReply(int32_t status) {
    return ScriptedBody().I32(status);
}

std::vector<uint8_t> BoolReply(bool value) {
    return ScriptedBody().U8(value ? 1 : 0).U8(0);
}
