// The name resolvers of the command processor: texts of the commands to the
// server's ids. Each asks the server anew; a name matches when it equals the
// record's name in full, ignoring case. A name two records match resolves to
// neither (kNameMatchesSeveral), and a listing the server did not answer to
// kNameUnanswered, never to "not found".

#include <memory>
#include <vector>

#include "cli/command_line_interface.h"
#include "cli/command_processor.h"
#include "cli/group_path.h"
#include "cli/name_match.h"
#include "cli/record_containers.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_filter.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/files/file_paths.h"

namespace {

// Compares the full texts: "alpha" matches "Alpha" but not "Alpha 2".
bool NameMatches(const CBrixString& name, const CBrixString& record_name) {
    return name.CompareNoCase(record_name) == 0;
}

// The id of the one record whose name (name_of gives it) matches, as
// NameMatch answers it; found receives that record.
template <class Record, class NameOf>
int64_t MatchRecordByName(COwnedRecordMap<Record>& records, const CBrixString& name, NameOf name_of,
                          Record** found) {
    NameMatch match;
    records.ForEach([&](Record& candidate) {
        if (NameMatches(name, name_of(candidate))) {
            // Ids 4 and 9 turn the answer to kNameMatchesSeveral, while 4 added twice still
            // answers 4. found moves on with each match, so it is meaningful only when the
            // returned id is 0 or more. It points at a record of the map and has to be copied
            // while the map exists.
            match.Add(candidate.ID);
            *found = &candidate;
        }
    });
    return match.GetId();
}

// For the listings whose failure the client library also answers for an
// empty list: only a lost connection says that no answer came.
int64_t EmptyOrUnanswered(CCommandClientInterface* client) {
    // Asked after the listing has failed, so that a connection lost during the call is seen here.
    return client->IsConnected() ? kNameNotFound : kNameUnanswered;
}

}  // namespace

int64_t CCommandProcessor::ResolveProductId(const CBrixString& name, bool active_only) {
    CCommandClientInterface* client = GetClientInterface();
    // An empty name is turned away before the server is asked, as it would otherwise match a
    // record whose name is blank.
    if (client == nullptr || name.IsEmpty()) {
        return kNameNotFound;
    }
    COwnedRecordMap<CClientDataProduct> products;
    // A false from this listing counts as no answer at once. The look-ups of releases, item types,
    // priorities, categories and users do the same; those of the definition tree, items, sprints
    // and attachments go through EmptyOrUnanswered instead.
    if (!client->GetProducts(products.map(), active_only)) {
        return kNameUnanswered;
    }
    NameMatch match;
    products.ForEach([&](CClientDataProduct& product) {
        if (NameMatches(name, product.Name)) {
            match.Add(product.ID);
        }
    });
    return match.GetId();
}

int64_t CCommandProcessor::ResolveProductReleaseId(int64_t product_id, const CBrixString& name,
                                                   bool active_only, CBrixString* description) {
    CCommandClientInterface* client = GetClientInterface();
    // The failed outcomes of a look-up are negative (-1 to -3), so passing one on as product_id
    // ends here without a request. The answer is then kNameNotFound whatever the first failure
    // was, so a caller that wants to tell the cause has to check the product's outcome first.
    if (client == nullptr || name.IsEmpty() || product_id < 0) {
        return kNameNotFound;
    }
    COwnedRecords<CClientDataProductRelease> releases;
    if (!client->GetProductDefinitionsAndReleases(product_id, releases.list(), active_only)) {
        return kNameUnanswered;
    }
    NameMatch match;
    releases.ForEach([&](CClientDataProductRelease& release) {
        // The product is compared again for each release, so the same version under another
        // product neither matches nor makes the answer ambiguous.
        if (release.ProductID == product_id && NameMatches(name, release.Version)) {
            match.Add(release.ID);
            // Written at each match, so the text belongs to the answer only when an id is
            // returned. Without a match it keeps what the caller had in it.
            if (description != nullptr) {
                *description = release.Description;
            }
        }
    });
    return match.GetId();
}

// Finds a tree entry by its pair of child product and child release instead of by a name. The id
// returned is the entry's own, not that of the child product or release. A pair that stands in the
// tree under two entry ids answers kNameMatchesSeveral.
int64_t CCommandProcessor::ResolveProductDefinitionId(int64_t product_id, int64_t release_id,
                                                      int64_t child_product_id,
                                                      int64_t child_release_id) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || product_id < 0 || release_id < 0 || child_product_id < 0 ||
        child_release_id < 0) {
        return kNameNotFound;
    }
    COwnedRecords<CClientDataProductDefinitionTreeEntry> tree;
    // Here 0 means success, the reverse of the listings that answer true or false.
    if (client->GetProductDefinitionTree(product_id, release_id, tree.list()) != 0) {
        return EmptyOrUnanswered(client);
    }
    NameMatch match;
    tree.ForEach([&](CClientDataProductDefinitionTreeEntry& entry) {
        if (entry.ProductID == child_product_id && entry.ReleaseID == child_release_id) {
            match.Add(entry.ID);
        }
    });
    return match.GetId();
}

// Item types are listed per product, so the product has to be resolved before the type's name.
int64_t CCommandProcessor::ResolveItemTypeId(int64_t product_id, const CBrixString& name) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || name.IsEmpty() || product_id < 0) {
        return kNameNotFound;
    }
    COwnedRecordMap<CClientDataItemType> types;
    if (!client->GetProductItemTypes(product_id, types.map())) {
        return kNameUnanswered;
    }
    NameMatch match;
    types.ForEach([&](CClientDataItemType& type) {
        if (NameMatches(name, type.Name)) {
            match.Add(type.ID);
        }
    });
    return match.GetId();
}

int64_t CCommandProcessor::ResolveItemPriorityId(const CBrixString& name) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || name.IsEmpty()) {
        return kNameNotFound;
    }
    COwnedRecordMap<CClientDataItemPriority> priorities;
    if (!client->GetItemPriorities(priorities.map())) {
        return kNameUnanswered;
    }
    NameMatch match;
    priorities.ForEach([&](CClientDataItemPriority& priority) {
        if (NameMatches(name, priority.Name)) {
            match.Add(priority.ID);
        }
    });
    return match.GetId();
}

// Like priorities, categories are looked up without a product, so this needs no earlier look-up.
int64_t CCommandProcessor::ResolveItemCategoryId(const CBrixString& name) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || name.IsEmpty()) {
        return kNameNotFound;
    }
    COwnedRecordMap<CClientDataItemCategory> categories;
    if (!client->GetItemCategories(categories.map())) {
        return kNameUnanswered;
    }
    NameMatch match;
    categories.ForEach([&](CClientDataItemCategory& category) {
        if (NameMatches(name, category.Name)) {
            match.Add(category.ID);
        }
    });
    return match.GetId();
}

int64_t CCommandProcessor::ResolveUserId(const CBrixString& name) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || name.IsEmpty()) {
        return kNameNotFound;
    }
    COwnedRecordMap<CClientDataUser> users;
    if (!client->GetClientUsers(users.map())) {
        return kNameUnanswered;
    }
    NameMatch match;
    users.ForEach([&](CClientDataUser& user) {
        // FullName is the one field compared; a text that equals another field of the user finds
        // nothing.
        if (NameMatches(name, user.FullName)) {
            match.Add(user.ID);
        }
    });
    return match.GetId();
}

int64_t CCommandProcessor::ResolveItemId(int64_t product_id, int64_t release_id,
                                         int64_t item_type_id, const CBrixString& summary) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || summary.IsEmpty() || product_id < 0 || release_id < 0 ||
        item_type_id < 0) {
        return kNameNotFound;
    }
    // The filter narrows the search on the server by product, release, type and text, so few
    // records come back for the exact comparison below. ShowInactive lets inactive items take
    // part, so an active and an inactive item with the same summary answer kNameMatchesSeveral.
    CClientDataItemFilter filter;
    filter.AddProductID(product_id);
    filter.AddReleaseID(release_id);
    filter.ItemTypeID = item_type_id;
    filter.Text = summary;
    filter.ShowInactive = 1;
    COwnedRecordMap<CClientDataItem> items;
    if (client->QueryItems(filter, items.map()) != 0) {
        return EmptyOrUnanswered(client);
    }
    // The server finds the text anywhere in an item's texts; only the whole
    // summary names an item.
    NameMatch match;
    items.ForEach([&](CClientDataItem& item) {
        // A search for "Fix" can bring back "Fix login", which is dropped here.
        if (NameMatches(summary, item.Summary)) {
            match.Add(item.ID);
        }
    });
    return match.GetId();
}

int64_t CCommandProcessor::ResolveSprintId(int64_t product_id, int64_t release_id,
                                           const CBrixString& name,
                                           CClientDataSprintDefinition* sprint) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || name.IsEmpty() || product_id < 0 || release_id < 0) {
        return kNameNotFound;
    }
    COwnedRecordMap<CClientDataSprintDefinition> sprints;
    // The request names neither product nor release, so both are compared below along with the
    // name. Equal sprint names in two releases therefore do not clash.
    if (!client->GetSprints(sprints.map())) {
        return EmptyOrUnanswered(client);
    }
    NameMatch match;
    CClientDataSprintDefinition* found = nullptr;
    sprints.ForEach([&](CClientDataSprintDefinition& candidate) {
        if (candidate.ProductID == product_id && candidate.TargetReleaseID == release_id &&
            NameMatches(name, candidate.Name)) {
            match.Add(candidate.ID);
            found = &candidate;
        }
    });
    // Past this test found is set, as it is assigned together with each match. The caller's sprint
    // is left untouched unless exactly one sprint matched.
    if (!match.IsFound()) {
        return match.GetId();
    }
    if (sprint != nullptr) {
        // The record's assignment keeps the target's own id.
        *sprint = *found;
        sprint->ID = found->ID;
    }
    return match.GetId();
}

// False covers more than "not linked": it is also the answer when there is no connection, an id is
// negative or the listing fails. A caller must not read it as proof that the link is absent.
bool CCommandProcessor::IsItemLinked(int64_t item_id, int64_t other_item_id) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || !client->IsConnected() || item_id < 0 || other_item_id < 0) {
        return false;
    }
    CBrixOptimizedMap links;
    if (!client->GetItemLinks(item_id, links)) {
        // The plain map does not free its records by itself here, so both ways out after the call
        // release them, including whatever a failed listing left behind.
        links.RemoveAllAndFreeValues();
        return false;
    }
    // The map is keyed by the id of the item at the other end. The result is kept as a bool
    // because the record found is freed on the next line.
    bool linked = links.Lookup(other_item_id) != nullptr;
    links.RemoveAllAndFreeValues();
    return linked;
}

int64_t CCommandProcessor::ResolveAttachmentId(int64_t item_id, const CBrixString& name) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || name.IsEmpty() || item_id < 0) {
        return kNameNotFound;
    }
    COwnedRecords<CClientDataItemExternalFileRef> attachments;
    if (!client->GetItemAttachments(item_id, -1, attachments.list())) {
        return EmptyOrUnanswered(client);
    }
    // Only the file name part of the text is compared, so an attachment can be named by the path
    // of the file it came from.
    const CBrixString file_name = GetFileNamePart(name);
    NameMatch match;
    attachments.ForEach([&](CClientDataItemExternalFileRef& attachment) {
        if (NameMatches(file_name, attachment.DisplayFilename)) {
            match.Add(attachment.ID);
        }
    });
    return match.GetId();
}

int64_t CCommandProcessor::ResolveConversationTopicId(int64_t group_id, const CBrixString& title,
                                                      CClientDataConversationDocument* document) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || title.IsEmpty() || group_id < 0) {
        return kNameNotFound;
    }
    COwnedRecordMap<CClientDataConversationDocument> topics;
    // Only a negative result means no answer. A group without topics gives 0, goes through the
    // matching and ends as kNameNotFound.
    if (client->ListConversationTopics(group_id, topics.map(), false) < 0) {
        return kNameUnanswered;
    }
    CClientDataConversationDocument* found = nullptr;
    const int64_t id = MatchRecordByName(
        topics, title, [](auto& topic) -> const CBrixString& { return topic.Title; }, &found);
    // Copied only for a single match, and while topics still holds the record; in the other cases
    // the caller's document stays as it was.
    if (id >= 0 && document != nullptr) {
        *document = *found;
    }
    return id;
}

// Walks the path one level at a time, each found id becoming the parent for the next listing. For
// "Team/Design" the groups under -1 are searched for "Team"; if that has id 5, the groups under 5
// are searched for "Design". With make_missing set, the first level not found switches the walk
// from searching to making.
int64_t CCommandProcessor::ResolveConversationGroupId(const CBrixString& path, bool make_missing,
                                                      CClientDataConversationGroup* group,
                                                      std::vector<CBrixString>* made,
                                                      const GroupMakeNotice& before_make) {
    CCommandClientInterface* client = GetClientInterface();
    std::vector<CBrixString> levels;
    std::vector<CBrixString> made_here;
    // The whole path is read before anything is made: a level that could
    // be neither found nor made would leave the levels above it made.
    if (client == nullptr || !SplitGroupPath(path, &levels)) {
        return kNameNotFound;
    }
    int64_t current = -1;
    CBrixString walked;
    bool making = false;
    for (const CBrixString& name : levels) {
        walked = walked.IsEmpty() ? name : walked + "/" + name;
        if (!making) {
            COwnedRecordMap<CClientDataConversationGroup> groups;
            if (client->ListConversationGroups(current, groups.map()) < 0) {
                // Making a group where the listing went unanswered could make
                // a second one of that name.
                return kNameUnanswered;
            }
            CClientDataConversationGroup* found = nullptr;
            const int64_t id = MatchRecordByName(
                groups, name, [](auto& listed) -> const CBrixString& { return listed.Name; },
                &found);
            if (id >= 0) {
                current = id;
                // Overwritten at each level found, so when the whole path exists it ends as the
                // path's last group.
                if (group != nullptr) {
                    *group = *found;
                }
                continue;
            }
            // An ambiguous level ends the walk even when making is allowed, since neither of the
            // groups can be chosen as parent and another of that name would only add to them.
            if (id == kNameMatchesSeveral || !make_missing) {
                return id;
            }
            making = true;
        }
        // A group just made holds none: the rest of the path is made without
        // looking.
        if (before_make) {
            // Called before each request to make a group, with the paths made so far and the one
            // about to be made. The notice is optional; an empty one is skipped.
            before_make(made_here, walked);
        }
        current = AddConversationGroupPath(current, -1, name, CBrixString());
        // Levels made before the failure stay on the server. As made is filled after each success,
        // the caller can still tell which ones they are.
        if (current == -1) {
            return kNameNotFound;
        }
        made_here.push_back(walked);
        if (made != nullptr) {
            made->push_back(walked);
        }
    }
    return current;
}

// Makes one group under parent_id, which is -1 for the top level; despite the name, it does not
// split a path. Returns the new id, or -1 on failure, the same value as kNameNotFound.
int64_t CCommandProcessor::AddConversationGroupPath(int64_t parent_id, int64_t product_id,
                                                    const CBrixString& name,
                                                    const CBrixString& description) {
    CCommandClientInterface* client = GetClientInterface();
    if (client == nullptr || name.IsEmpty()) {
        return -1;
    }
    CClientDataConversationGroup group;
    group.Name = name;
    group.Name.TrimLeft();
    group.Name.TrimRight();
    // Tested again after trimming: a name of blanks passes the first test and is empty only now.
    if (group.Name.IsEmpty()) {
        return -1;
    }
    group.Description = description;
    group.ParentGroupID = parent_id;
    group.ProductID = product_id;
    if (!client->AddConversationGroup(group)) {
        return -1;
    }
    // The id is read from the record handed to the request, so it is valid only after a successful
    // call.
    return group.ID;
}

// Returns the name unchanged when it is free, when the item has no attachments or when they cannot
// be listed. Otherwise the number goes after the whole name, extension included: if "a.txt" is
// taken the result is "a.txt_1", and if that is taken too, "a.txt_2". The result is unique only
// against the listing read here, so an attachment added later can still take it.
CBrixString CCommandProcessor::MakeUniqueAttachmentName(int64_t item_id, const CBrixString& name) {
    CCommandClientInterface* client = GetClientInterface();
    CBrixString result = name;
    if (name.IsEmpty() || client == nullptr) {
        return result;
    }
    COwnedRecords<CClientDataBase> attachments;
    if (!client->GetItemAttachments(item_id, -1, attachments.list()) ||
        attachments.GetCount() == 0) {
        return result;
    }
    // One list serves every candidate: name_1, name_2 ... until one is free.
    if (!ListContainsText(name, attachments.list())) {
        return result;
    }
    CBrixString base = name;
    for (int32_t counter = 1; counter > 0; ++counter) {
        CBrixString suffix;
        suffix.FormatAnsi("_%ld", counter);
        CBrixString candidate = base + suffix;
        if (!ListContainsText(candidate, attachments.list())) {
            return candidate;
        }
    }
    return result;
}

bool CCommandProcessor::ListContainsText(const CBrixString& text, CBrixList& attachments) {
    for (int32_t i = 0; i < attachments.GetCount(); ++i) {
        // The cast checks nothing at run time, so the list must hold attachment records, as the
        // one from GetItemAttachments does. Null entries are passed over.
        auto* attachment = static_cast<CClientDataItemExternalFileRef*>(attachments.GetAt(i));
        // Case is ignored as in ResolveAttachmentId. If "A.txt" and "a.txt" counted as different
        // here, that look-up would later find both and could resolve neither.
        if (attachment != nullptr && NameMatches(text, attachment->DisplayFilename)) {
            return true;
        }
    }
    return false;
}
