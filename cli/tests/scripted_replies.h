#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/scripted_body.h"

// Reply bodies of the server's list and result transactions, built field by
// field for the scripted server, so a test states only the records it wants
// the command-line client to see.

struct NamedRecord {
    int64_t id;
    std::string name;
    int64_t owner = -1;  // product of a release, parent of a group
    bool active = true;
};

std::vector<uint8_t> ProductsReply(const std::vector<NamedRecord>& products);        // 133
std::vector<uint8_t> ReleasesReply(const std::vector<NamedRecord>& releases);        // 135
std::vector<uint8_t> ProductItemTypesReply(const std::vector<NamedRecord>& types);   // 150
std::vector<uint8_t> CatalogueReply(const std::vector<NamedRecord>& records);        // 157, 240
std::vector<uint8_t> UsersReply(const std::vector<NamedRecord>& users);              // 164
std::vector<uint8_t> ItemsReply(const std::vector<NamedRecord>& items);              // 182
std::vector<uint8_t> GroupsReply(const std::vector<NamedRecord>& groups);            // 320
std::vector<uint8_t> TransitionsReply(const std::vector<NamedRecord>& transitions);  // 190
std::vector<uint8_t> SprintsReply(const std::vector<NamedRecord>& sprints);  // 299; owner: product
std::vector<uint8_t> TopicsReply(const std::vector<NamedRecord>& topics);    // 331; owner: group
std::vector<uint8_t> AttachmentsReply(const std::vector<NamedRecord>& attachments);  // 198
std::vector<uint8_t> LinksReply(const std::vector<int64_t>& item_ids);               // 314
// One definition tree entry (168): a child product and release under a definition id.
std::vector<uint8_t> DefinitionTreeReply(int64_t definition_id, int64_t child_product,
                                         int64_t child_release);
// One item (180) of product 1, release 10, item type 20, target release 10.
std::vector<uint8_t> ItemReply(int64_t id, const std::string& summary);
// A status alone (141, 143, 178, 293, 295 ...).
std::vector<uint8_t> StatusReply(int32_t status);
// The generic boolean reply.
std::vector<uint8_t> BoolReply(bool value);
// Status and a new id (176 adds the item number after it).
std::vector<uint8_t> StatusAndIdReply(int32_t status, int64_t id);
// Success byte, a spare byte and a new id (316, 322).
std::vector<uint8_t> AddedReply(bool added, int64_t id);
