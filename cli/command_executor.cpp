// Executes command entries against the server: resolves their names to ids,
// builds the records the requests carry, sends the requests and judges the
// outcome. Results: 0 success, 1 to 10 the parameter at that position names
// nothing that was found, 11 processing failed. Every failure leaves its
// cause with the processor.

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_entry.h"
#include "cli/command_line_interface.h"
#include "cli/command_processor.h"
#include "cli/console_report.h"
#include "cli/failure_cause.h"
#include "cli/group_path.h"
#include "cli/name_match.h"
#include "cli/password_source.h"
#include "cli/record_containers.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "client_protocol/client_transactions.h"
#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/text/text_lists.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"

namespace {

constexpr int64_t kFileTimeDay = 24LL * 3600 * 10000000;

// The names a command looked up, judged together. The report line takes
// the highest parameter number that was not found; the cause names each name
// that was looked for and not found, but not those left unasked because what
// they belong to was missing (no release of a product that is not there).
class Lookups {
public:
    // id below 0: no one record found (name_match.h). An owner names what
    // the name was looked for in.
    Lookups& Add(int64_t id, int32_t number, const char* what, const CBrixString& name,
                 const CBrixString& owner = CBrixString(), bool asked = true) {
        if (id < 0) {
            failure_ = number;
            if (asked) {
                cause_ += (cause_.empty() ? "" : "; ") + std::string("parameter ") +
                          std::to_string(number) + ": " + LookupCause(id, what, name, owner);
            }
        }
        return *this;
    }
    int32_t Failure() const { return failure_; }
    const std::string& Cause() const { return cause_; }

private:
    int32_t failure_ = 0;
    std::string cause_;
};

CBrixString Trimmed(CBrixString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// The ids of an item named by product, release, item type and summary.
struct ItemAddress {
    int64_t product = -1;
    int64_t release = -1;
    int64_t item_type = -1;
    int64_t item = -1;
};

struct ItemFields {
    CommandField product;
    CommandField release;
    CommandField item_type;
    CommandField summary;
};

// A user a users field names.
struct NamedUser {
    int64_t id;
    CBrixString name;
};

// The server's rights levels that let a user join a sprint of a product.
constexpr int32_t kRightsFullControl = 0;
constexpr int32_t kRightsReadOnly = 1;

constexpr ItemFields kFirstItem = {kFieldProduct, kFieldRelease, kFieldItemType, kFieldSummary};
constexpr ItemFields kSecondItem = {kFieldSecondProduct, kFieldSecondRelease, kFieldSecondItemType,
                                    kFieldSecondSummary};

class CommandExecution {
public:
    CommandExecution(CCommandProcessor* processor, CCommandClientInterface* client,
                     CCommandEntryBase* entry)
        : processor_(processor), client_(client), entry_(entry) {}

    int32_t Run();

private:
    const CBrixString& Field(CommandField field) const { return entry_->GetField(field); }
    bool Has(CommandField field) const { return entry_->HasField(field); }

    // Leaves the cause with the processor and answers the result.
    int32_t Fail(int32_t result, std::string cause) {
        processor_->SetFailureCause(std::move(cause));
        return result;
    }
    // The lookups' failure (with their cause), or 0 when every name was found.
    int32_t Judge(const Lookups& lookups) {
        return lookups.Failure() == 0 ? kExecuteSuccess : Fail(lookups.Failure(), lookups.Cause());
    }
    // kExecuteSuccess for a request answered 0, else the failure with what
    // the server's status means for that request.
    int32_t Sent(int32_t status, int32_t request, const char* action) {
        if (status == 0) {
            return kExecuteSuccess;
        }
        NoteUnanswered(request, action);
        return Fail(kExecuteFailed, RefusedCause(action, request, status));
    }
    // The same for a request answered yes or no.
    int32_t Sent(bool done, int32_t request, const char* action) {
        if (done) {
            return kExecuteSuccess;
        }
        NoteUnanswered(request, action);
        return Fail(kExecuteFailed, RefusedCause(action, request));
    }
    // A change whose reply was lost may have been stored: a command that
    // told no steps of its own names it as not known.
    void NoteUnanswered(int32_t request, const char* action) {
        if (client_->IsConnected() || request == COMM_TRANSACTION_179_GET_ITEM ||
            processor_->HasProgress()) {
            return;
        }
        const std::string step = std::string("the server carried out the request to ") + action;
        processor_->SetProgress(std::string(), "whether " + step + " is not known");
    }

    // The position (from 1) of the parameter that fills the field.
    int32_t Position(CommandField field) const {
        return CommandFieldPosition(*entry_->GetDefinition(), field);
    }
    // The id of an optional name, -1 when none is given. A name given that
    // matches nothing goes to lookups under its parameter's number: taking
    // it as none would report a change that was never made.
    template <class Resolve>
    int64_t ResolveGiven(CommandField field, const char* what, Lookups* lookups, Resolve resolve,
                         const CBrixString& owner = CBrixString()) {
        if (!Has(field)) {
            return -1;
        }
        const int64_t id = resolve(Field(field));
        lookups->Add(id, Position(field), what, Field(field), owner);
        return id;
    }
    // The users a list field names ("bob, carol"), in order, each once;
    // blank names are skipped, names that match nothing go to lookups.
    std::vector<NamedUser> ResolveUsers(CommandField field, Lookups* lookups);

    // Looks up the product (active only), its release (active only) and its
    // item type, parameters first_number on.
    void ResolveItemPath(const ItemFields& fields, int32_t first_number, ItemAddress* address,
                         Lookups* lookups);
    // The item of that path by its summary (parameter summary_number); -1,
    // with the cause left, when there is none.
    int64_t ResolveItem(const ItemFields& fields, const ItemAddress& address,
                        int32_t summary_number);
    // The common address of the item commands: 0 with the item found.
    int32_t ResolveItemAddress(ItemAddress* address);
    int32_t UpdateFetchedItem(int64_t item_id, void (*change)(CClientDataItem&, void*),
                              void* context);
    // Sends the changed item. Its watchers are told, as of an edit in the
    // desktop client: a change is the same change whichever program makes
    // it (the server tells nobody when nothing changed).
    int32_t SendItemUpdate(CClientDataItem& item);

    // Whether every user may join a sprint of the product, asked before the
    // first change: the server refuses such a user only once the sprint is
    // stored.
    int32_t CheckSprintUsers(int64_t product, const std::vector<NamedUser>& users);
    // The users of the sprint become those of the users field, when given.
    // changed says what the command stored before ("the sprint "S" was
    // added"); replaced: the sprint had users, whom the clearing removes.
    int32_t SetSprintUsers(int64_t sprint_id, const std::vector<NamedUser>& users,
                           const std::string& changed, bool replaced);

    int32_t Login();
    int32_t Logout();
    int32_t AddItem();
    int32_t UpdateItem();
    int32_t DeleteItem();
    int32_t TransitionItem();
    int32_t AssignTargetRelease();
    int32_t AssignUser();
    int32_t AddComment();
    int32_t SetItemActive(bool active);
    int32_t LinkItems(bool link);
    int32_t AddAttachment();
    int32_t DeleteAttachment();
    int32_t ReleaseCommand();
    int32_t ProductDefinitionCommand(bool add);
    int32_t AddSprint();
    int32_t UpdateSprint();
    int32_t DeleteSprint();
    int32_t AddItemToSprint();
    int32_t RemoveItemFromSprint();
    int32_t AddConversationGroup();
    int32_t ChangeConversationGroup(bool remove);
    int32_t AddConversationTopic();
    int32_t ChangeConversationTopic();

    // The product of a conversation group command: -1 for none (""); a name
    // that matches nothing goes to lookups.
    int64_t ResolveGroupProduct(Lookups* lookups);
    // The path of a group of that name under the parent path, when one is
    // given.
    CBrixString NamedGroupPath(const CBrixString& name) const;
    // The group a change names, by its name under its parent path when one
    // is given, into group: found, never made, since acting on a group made
    // for the purpose would report a change to one that was not there;
    // below 0, with the cause left, when there is no one group.
    int64_t FindNamedGroup(CClientDataConversationGroup* group);
    // kExecuteSuccess when no group under the parent path but group_id (-1
    // for none) has the name, else the failure (parameter number) with its
    // cause: for the console a name is the only address.
    int32_t CheckGroupNameFree(int32_t number, const CBrixString& name, int64_t group_id);
    // The same for a topic title in a group, but the topic topic_id.
    int32_t CheckTopicTitleFree(int32_t number, int64_t group_id, const CBrixString& title,
                                int64_t topic_id);
    // The group at the path of the group path field (made where missing
    // when make_missing, what was made going to made); below 0, with the
    // cause left, when there is no one group.
    int64_t ResolveGroupPath(bool make_missing, std::vector<CBrixString>* made = nullptr,
                             const GroupMakeNotice& before_make = nullptr);
    // kExecuteSuccess when the path field is left out or each of its levels
    // holds a name, else the failure with its cause: checked before any
    // request, so that no level of it is made in vain.
    int32_t CheckGroupPath(CommandField field);
    // kExecuteSuccess for a group name a path can hold, else the failure
    // (parameter number) with its cause.
    int32_t CheckGroupNameAddressable(int32_t number, const CBrixString& name);
    // The progress of a command that made the groups of a path on its way
    // to adding what (the group or topic it names), when it made any, told
    // before what is asked for.
    void NoteMadeGroups(const std::vector<CBrixString>& made, const std::string& what);
    // The progress told before each group of a path is asked for, on the way
    // to adding what.
    GroupMakeNotice TellMakingGroups(const std::string& what);
    // The sprint (parameter 1) of a product (2) and its release (3).
    int32_t JudgeSprint(int64_t product, int64_t release, int64_t sprint);

    CCommandProcessor* processor_;
    CCommandClientInterface* client_;
    CCommandEntryBase* entry_;
};

int32_t CommandExecution::Run() {
    const int32_t type = entry_->GetCommandType();
    if (type == kCommandLogin) {
        return Login();
    }
    if (type == kCommandLogout) {
        return Logout();
    }
    if (type == kCommandFile) {
        return processor_->RunCommandFile(Field(kFieldPath)) ? kExecuteSuccess : kExecuteFailed;
    }
    if (!client_->IsLoggedIn()) {
        return Fail(kExecuteFailed, client_->WasConnectionLost()
                                        ? "not logged in: the connection to the server was lost"
                                        : "not logged in (no -login before it succeeded)");
    }
    switch (type) {
        case kCommandAddItem:
            return AddItem();
        case kCommandUpdateItem:
            return UpdateItem();
        case kCommandDeleteItem:
            return DeleteItem();
        case kCommandAddRelease:
        case kCommandUpdateRelease:
        case kCommandDeleteRelease:
        case kCommandCopyRelease:
        case kCommandActivateRelease:
        case kCommandInactivateRelease:
            return ReleaseCommand();
        case kCommandAddProductDefinition:
            return ProductDefinitionCommand(true);
        case kCommandDeleteProductDefinition:
            return ProductDefinitionCommand(false);
        case kCommandTransitionItem:
            return TransitionItem();
        case kCommandAssignTargetRelease:
            return AssignTargetRelease();
        case kCommandAssignUser:
            return AssignUser();
        case kCommandAddComment:
            return AddComment();
        case kCommandActivateItem:
            return SetItemActive(true);
        case kCommandInactivateItem:
            return SetItemActive(false);
        case kCommandLinkItems:
            return LinkItems(true);
        case kCommandUnlinkItems:
            return LinkItems(false);
        case kCommandAddAttachment:
            return AddAttachment();
        case kCommandDeleteAttachment:
            return DeleteAttachment();
        case kCommandAddSprint:
            return AddSprint();
        case kCommandUpdateSprint:
            return UpdateSprint();
        case kCommandDeleteSprint:
            return DeleteSprint();
        case kCommandAddItemToSprint:
            return AddItemToSprint();
        case kCommandRemoveItemFromSprint:
            return RemoveItemFromSprint();
        case kCommandAddConversationGroup:
            return AddConversationGroup();
        case kCommandUpdateConversationGroup:
            return ChangeConversationGroup(false);
        case kCommandDeleteConversationGroup:
            return ChangeConversationGroup(true);
        case kCommandAddConversationTopic:
            return AddConversationTopic();
        case kCommandUpdateConversationTopic:
        case kCommandDeleteConversationTopic:
        case kCommandSetConversationTopicText:
            return ChangeConversationTopic();
        default:
            return Fail(kExecuteFailed, "no such command");
    }
}

// ---- Connection ----

int32_t CommandExecution::Login() {
    CBrixString password;
    const std::string file = std::string(kPasswordFileVariable) + " names a file that is ";
    switch (ResolveLoginPassword(Field(kFieldPassword), &password)) {
        case PasswordSourceResult::kFileNotPrivate:
            return Fail(kExecutePasswordFileNotPrivate, file + "open to others (chmod 600 it)");
        case PasswordSourceResult::kFileUnreadable:
            return Fail(kExecutePasswordFileUnreadable, file + "missing or cannot be read");
        case PasswordSourceResult::kOk:
            break;
    }
    if (client_->IsConnected()) {
        client_->Disconnect();
    }
    client_->SetSessionOpen(false);
    client_->SetServerHost(Field(kFieldServer));
    client_->SetServerPort(entry_->GetPort());
    const bool none_given = password.IsEmpty();
    const int32_t answer = client_->ConnectToServer(Field(kFieldUserName), password);
    password.ZeroBuffer();
    if (answer == 0) {
        client_->SetSessionOpen(true);
        return kExecuteSuccess;
    }
    if (answer == CClientInterface::kLoginConnectFailed && client_->GetSocket() != nullptr) {
        return Fail(kExecuteFailed, ConnectFailureCause(Field(kFieldServer), entry_->GetPort(),
                                                        client_->GetSocket()->GetConnectFailure()));
    }
    return Fail(kExecuteFailed, LogOnFailureCause(Field(kFieldUserName), answer, none_given,
                                                  client_->WasLoginRefusedAtAdministratorPort()));
}

int32_t CommandExecution::Logout() {
    if (!client_->IsLoggedIn()) {
        return Fail(kExecuteFailed, client_->WasConnectionLost()
                                        ? "not logged in: the connection to the server was lost"
                                        : "not logged in");
    }
    client_->SetSessionOpen(false);
    return client_->Disconnect() ? kExecuteSuccess
                                 : Fail(kExecuteFailed, RefusedCause("close the connection"));
}

// ---- Items ----

void CommandExecution::ResolveItemPath(const ItemFields& fields, int32_t first_number,
                                       ItemAddress* address, Lookups* lookups) {
    address->product = processor_->ResolveProductId(Field(fields.product), true);
    address->release =
        processor_->ResolveProductReleaseId(address->product, Field(fields.release), true);
    address->item_type = processor_->ResolveItemTypeId(address->product, Field(fields.item_type));
    const bool product_found = address->product >= 0;
    lookups->Add(address->product, first_number, "active product", Field(fields.product))
        .Add(address->release, first_number + 1, "active release", Field(fields.release),
             Field(fields.product), product_found)
        .Add(address->item_type, first_number + 2, "item type", Field(fields.item_type),
             Field(fields.product), product_found);
}

int64_t CommandExecution::ResolveItem(const ItemFields& fields, const ItemAddress& address,
                                      int32_t summary_number) {
    const int64_t item = processor_->ResolveItemId(address.product, address.release,
                                                   address.item_type, Field(fields.summary));
    if (item == kNameNotFound) {
        Fail(kExecuteFailed, "parameter " + std::to_string(summary_number) + ": no " +
                                 Quoted(Field(fields.item_type)) + " item in " +
                                 Quoted(Field(fields.product)) + " " +
                                 Quoted(Field(fields.release)) + " with the summary " +
                                 Quoted(Field(fields.summary)));
    } else if (item < 0) {
        Fail(kExecuteFailed, "parameter " + std::to_string(summary_number) + ": " +
                                 LookupCause(item, "item", Field(fields.summary),
                                             Field(fields.product) + " " + Field(fields.release)));
    }
    return item;
}

int32_t CommandExecution::ResolveItemAddress(ItemAddress* address) {
    Lookups lookups;
    ResolveItemPath(kFirstItem, 1, address, &lookups);
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    address->item = ResolveItem(kFirstItem, *address, 4);
    return address->item < 0 ? kExecuteFailed : kExecuteSuccess;
}

int32_t CommandExecution::UpdateFetchedItem(int64_t item_id,
                                            void (*change)(CClientDataItem&, void*),
                                            void* context) {
    CClientDataItem item;
    if (const int32_t status = client_->GetItem(item_id, item); status != 0) {
        return Sent(status, COMM_TRANSACTION_179_GET_ITEM, "read the item");
    }
    change(item, context);
    return SendItemUpdate(item);
}

int32_t CommandExecution::SendItemUpdate(CClientDataItem& item) {
    return Sent(client_->UpdateItem(item, true), COMM_TRANSACTION_177_UPDATE_ITEM,
                "update the item");
}

int32_t CommandExecution::AddItem() {
    ItemAddress address;
    Lookups lookups;
    ResolveItemPath(kFirstItem, 1, &address, &lookups);
    int64_t priority = processor_->ResolveItemPriorityId(Field(kFieldPriority));
    lookups.Add(priority, 4, "priority", Field(kFieldPriority));
    // No category ("") leaves the item without one.
    const int64_t category = ResolveGiven(kFieldCategory, "category", &lookups, [&](auto& name) {
        return processor_->ResolveItemCategoryId(name);
    });
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    CClientDataItem item;
    item.ProductID = address.product;
    item.ProductReleaseID = address.release;
    item.ItemTypeID = address.item_type;
    item.ItemPriorityID = priority;
    item.ItemCategoryID = category;
    item.Summary = Field(kFieldSummary);
    item.Description = Field(kFieldDescription);
    item.StepsToReproduce = Field(kFieldStepsToReproduce);
    return Sent(client_->AddItem(item), COMM_TRANSACTION_175_ADD_ITEM, "add the item");
}

namespace {

// A new long text is plain: its formatting (text and image layout, which the
// desktop client saves with the text) goes with the old text, or the old
// formatting would be read over the new words.
void ReplacePlainText(const CBrixString& text, CBrixString& target, CBrixString& text_layout,
                      CBrixString& image_layout) {
    if (text.IsEmpty()) {
        return;
    }
    target = text;
    text_layout.Empty();
    image_layout.Empty();
}

}  // namespace

int32_t CommandExecution::UpdateItem() {
    ItemAddress address;
    Lookups lookups;
    ResolveItemPath(kFirstItem, 1, &address, &lookups);
    if (!Has(kFieldSummary)) {
        lookups.Add(-1, 4, "summary", Field(kFieldSummary));
    }
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    // New values left out ("") keep the item's.
    Lookups new_values;
    const int64_t new_release = ResolveGiven(
        kFieldNewRelease, "active release", &new_values,
        [&](auto& name) {
            return processor_->ResolveProductReleaseId(address.product, name, true);
        },
        Field(kFieldProduct));
    const int64_t new_priority =
        ResolveGiven(kFieldNewPriority, "priority", &new_values,
                     [&](auto& name) { return processor_->ResolveItemPriorityId(name); });
    const int64_t new_category =
        ResolveGiven(kFieldNewCategory, "category", &new_values,
                     [&](auto& name) { return processor_->ResolveItemCategoryId(name); });
    if (const int32_t failed = Judge(new_values); failed != kExecuteSuccess) {
        return failed;
    }
    int64_t item_id = ResolveItem(kFirstItem, address, 4);
    if (item_id < 0) {
        return kExecuteFailed;
    }
    CClientDataItem item;
    if (const int32_t status = client_->GetItem(item_id, item); status != 0) {
        return Sent(status, COMM_TRANSACTION_179_GET_ITEM, "read the item");
    }
    if (new_release >= 0) {
        item.ProductReleaseID = new_release;
    }
    if (new_priority >= 0) {
        item.ItemPriorityID = new_priority;
    }
    if (new_category >= 0) {
        item.ItemCategoryID = new_category;
    }
    if (Has(kFieldNewSummary)) {
        item.Summary = Field(kFieldNewSummary);
    }
    ReplacePlainText(Field(kFieldNewDescription), item.Description, item.DescriptionTL,
                     item.DescriptionIL);
    ReplacePlainText(Field(kFieldNewStepsToReproduce), item.StepsToReproduce,
                     item.StepsToReproduceTL, item.StepsToReproduceIL);
    ReplacePlainText(Field(kFieldNewResolution), item.Resolution, item.ResolutionTL,
                     item.ResolutionIL);
    return SendItemUpdate(item);
}

int32_t CommandExecution::DeleteItem() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    return Sent(client_->DeleteItem(address.item), COMM_TRANSACTION_185_DELETE_ITEM,
                "delete the item");
}

int32_t CommandExecution::TransitionItem() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    COwnedRecordMap<CClientDataWorkflowTransition> transitions;
    if (client_->GetItemTransitions(address.item, transitions.map(), false) != 0 ||
        transitions.GetCount() == 0) {
        return Fail(5, "parameter 5: the item's step has no transition it may take");
    }
    NameMatch match;
    transitions.ForEach([&](CClientDataWorkflowTransition& transition) {
        if (Field(kFieldTransition).CompareNoCase(transition.Name) == 0) {
            match.Add(transition.ID);
        }
    });
    if (!match.IsFound()) {
        return Fail(5,
                    "parameter 5: " + LookupCause(match.GetId(), "transition from the item's step",
                                                  Field(kFieldTransition)));
    }
    int64_t answer = -1;
    return Sent(client_->TransitionItem(address.item, match.GetId(), &answer),
                COMM_TRANSACTION_209_TRANSITION_ITEM, "take the transition");
}

int32_t CommandExecution::AssignTargetRelease() {
    ItemAddress address;
    Lookups lookups;
    ResolveItemPath(kFirstItem, 1, &address, &lookups);
    int64_t target =
        processor_->ResolveProductReleaseId(address.product, Field(kFieldTargetRelease), true);
    lookups.Add(target, 5, "active release", Field(kFieldTargetRelease), Field(kFieldProduct),
                address.product >= 0);
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    address.item = ResolveItem(kFirstItem, address, 4);
    if (address.item < 0) {
        return kExecuteFailed;
    }
    return UpdateFetchedItem(
        address.item,
        [](CClientDataItem& item, void* context) {
            item.TargetProductReleaseID = *static_cast<int64_t*>(context);
        },
        &target);
}

int32_t CommandExecution::AssignUser() {
    ItemAddress address;
    Lookups lookups;
    ResolveItemPath(kFirstItem, 1, &address, &lookups);
    // A user left out ("") keeps the item's; each one given must be found.
    auto user = [&](auto& name) { return processor_->ResolveUserId(name); };
    std::pair<int64_t, int64_t> users = {
        ResolveGiven(kFieldAssignedUser, "user", &lookups, user),
        ResolveGiven(kFieldResolutionUser, "user", &lookups, user)};
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    address.item = ResolveItem(kFirstItem, address, 4);
    if (address.item < 0) {
        return kExecuteFailed;
    }
    return UpdateFetchedItem(
        address.item,
        [](CClientDataItem& item, void* context) {
            auto* found = static_cast<std::pair<int64_t, int64_t>*>(context);
            if (found->first >= 0) {
                item.AssignedUserID = found->first;
            }
            if (found->second >= 0) {
                item.ResolutionUserID = found->second;
            }
        },
        &users);
}

int32_t CommandExecution::AddComment() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    CClientDataComment comment;
    comment.ItemID = address.item;
    comment.Text = Field(kFieldCommentText);
    comment.UserID = client_->GetLoggedInUserID();
    comment.CommentType = 0;
    return Sent(client_->AddItemComment(comment), COMM_TRANSACTION_211_ADD_ITEM_COMMENT,
                "add the comment");
}

int32_t CommandExecution::SetItemActive(bool active) {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    return UpdateFetchedItem(
        address.item,
        [](CClientDataItem& item, void* context) {
            item.ItemActive = *static_cast<bool*>(context) ? 1 : 0;
        },
        &active);
}

int32_t CommandExecution::LinkItems(bool link) {
    ItemAddress first;
    ItemAddress second;
    Lookups first_lookups;
    ResolveItemPath(kFirstItem, 1, &first, &first_lookups);
    if (const int32_t failed = Judge(first_lookups); failed != kExecuteSuccess) {
        return failed;
    }
    Lookups second_lookups;
    ResolveItemPath(kSecondItem, 5, &second, &second_lookups);
    if (const int32_t failed = Judge(second_lookups); failed != kExecuteSuccess) {
        return failed;
    }
    first.item = ResolveItem(kFirstItem, first, 4);
    if (first.item < 0) {
        return kExecuteFailed;
    }
    second.item = ResolveItem(kSecondItem, second, 8);
    if (second.item < 0) {
        return kExecuteFailed;
    }
    if (link && first.item == second.item) {
        // The server refuses it too, but its answer would not say why.
        return Fail(kExecuteFailed,
                    "parameters 5 to 8 name the item of parameters 1 to 4: an item cannot be "
                    "linked to itself");
    }
    const bool linked = processor_->IsItemLinked(first.item, second.item);
    if (link == linked) {
        return Fail(kExecuteFailed,
                    linked ? "the items are linked already" : "the items are not linked");
    }
    return link ? Sent(client_->LinkItems(first.item, second.item), COMM_TRANSACTION_311_LINK_ITEMS,
                       "link the items")
                : Sent(client_->UnlinkItems(first.item, second.item),
                       COMM_TRANSACTION_312_UNLINK_ITEMS, "unlink the items");
}

int32_t CommandExecution::AddAttachment() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    const CBrixString& path = Field(kFieldFile);
    CClientDataItemExternalFileRef attachment;
    attachment.ItemID = address.item;
    attachment.DisplayFilename =
        processor_->MakeUniqueAttachmentName(address.item, GetFileNamePart(path));
    attachment.CreationUserID = client_->GetLoggedInUserID();
    attachment.RecordCreationTimestamp = GetCurrentFileTime();
    // The display type under which the item query finds attached files.
    attachment.DisplayType = 0;
    CFileInterface file;
    if (!file.OpenForRead(path)) {
        return Fail(kExecuteFailed, "cannot open " + Quoted(path));
    }
    // One buffer holds the whole file; what does not fit a 32-bit length is
    // refused.
    const int64_t size = file.GetSize();
    if (size <= 0) {
        return Fail(kExecuteFailed, Quoted(path) + " is empty");
    }
    if (size > INT32_MAX) {
        return Fail(kExecuteFailed, Quoted(path) + " is 2 GB or larger");
    }
    attachment.Data = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (attachment.Data == nullptr) {
        return Fail(kExecuteFailed, "no memory for " + Quoted(path));
    }
    uint32_t got = 0;
    if (!file.Read(attachment.Data, static_cast<int32_t>(size), &got, true) ||
        static_cast<int64_t>(got) != size) {
        return Fail(kExecuteFailed, "cannot read " + Quoted(path));
    }
    file.Close();
    attachment.OriginalFileSize = size;
    return Sent(client_->AddItemAttachment(attachment, true),
                COMM_TRANSACTION_191_ADD_ITEM_ATTACHMENT, "add the attachment");
}

int32_t CommandExecution::DeleteAttachment() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    int64_t attachment = processor_->ResolveAttachmentId(address.item, Field(kFieldFile));
    if (attachment < 0) {
        return Fail(kExecuteFailed,
                    "parameter 5: " + (attachment == kNameNotFound
                                           ? "the item has no attachment named " +
                                                 Quoted(GetFileNamePart(Field(kFieldFile)))
                                           : LookupCause(attachment, "attachment",
                                                         GetFileNamePart(Field(kFieldFile)))));
    }
    return Sent(client_->DeleteItemAttachment(address.item, -1, attachment),
                COMM_TRANSACTION_193_DELETE_ITEM_ATTACHMENT, "delete the attachment");
}

// ---- Releases and product definitions ----

int32_t CommandExecution::ReleaseCommand() {
    const int32_t type = entry_->GetCommandType();
    const bool active_only = type != kCommandActivateRelease && type != kCommandInactivateRelease;
    const char* product_kind = active_only ? "active product" : "product";
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), active_only);
    if (const int32_t failed = Judge(Lookups().Add(product, 1, product_kind, Field(kFieldProduct)));
        failed != kExecuteSuccess) {
        return failed;
    }
    if (type == kCommandAddRelease) {
        int64_t new_id = -1;
        return Sent(client_->AddProductRelease(product, Field(kFieldRelease),
                                               Field(kFieldDescription), &new_id),
                    COMM_TRANSACTION_138_ADD_PRODUCT_RELEASE, "add the release");
    }
    CBrixString description;
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease),
                                                          active_only, &description);
    if (const int32_t failed =
            Judge(Lookups().Add(release, 2, active_only ? "active release" : "release",
                                Field(kFieldRelease), Field(kFieldProduct)));
        failed != kExecuteSuccess) {
        return failed;
    }
    switch (type) {
        case kCommandUpdateRelease:
            // A description left out ("") keeps the release's.
            if (Has(kFieldNewDescription)) {
                description = Field(kFieldNewDescription);
            }
            return Sent(client_->UpdateProductRelease(product, release, Field(kFieldNewRelease),
                                                      description),
                        COMM_TRANSACTION_140_UPDATE_PRODUCT_RELEASE, "change the release");
        case kCommandDeleteRelease:
            return Sent(client_->DeleteProductRelease(product, release),
                        COMM_TRANSACTION_142_DELETE_PRODUCT_RELEASE, "delete the release");
        case kCommandCopyRelease: {
            int64_t new_id = -1;
            const int32_t status = client_->CopyProductRelease(
                product, Field(kFieldNewRelease), Field(kFieldNewDescription), release, &new_id);
            if (status == 0 && new_id == -1) {
                return Fail(kExecuteFailed, "the server made no copy of the release");
            }
            return Sent(status, COMM_TRANSACTION_144_COPY_PRODUCT_RELEASE, "copy the release");
        }
        case kCommandActivateRelease:
            return Sent(client_->SetProductReleaseActive(release, true),
                        COMM_TRANSACTION_146_SET_PRODUCT_RELEASE_ACTIVE, "activate the release");
        case kCommandInactivateRelease:
            return Sent(client_->SetProductReleaseActive(release, false),
                        COMM_TRANSACTION_146_SET_PRODUCT_RELEASE_ACTIVE, "inactivate the release");
        default:
            return Fail(kExecuteFailed, "no such command");
    }
}

int32_t CommandExecution::ProductDefinitionCommand(bool add) {
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), true);
    int64_t child_product = processor_->ResolveProductId(Field(kFieldChildProduct), true);
    if (const int32_t failed =
            Judge(Lookups()
                      .Add(product, 1, "active product", Field(kFieldProduct))
                      .Add(child_product, 3, "active product", Field(kFieldChildProduct)));
        failed != kExecuteSuccess) {
        return failed;
    }
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease), true);
    int64_t child_release =
        processor_->ResolveProductReleaseId(child_product, Field(kFieldChildRelease), true);
    if (const int32_t failed =
            Judge(Lookups()
                      .Add(release, 2, "active release", Field(kFieldRelease), Field(kFieldProduct))
                      .Add(child_release, 4, "active release", Field(kFieldChildRelease),
                           Field(kFieldChildProduct)));
        failed != kExecuteSuccess) {
        return failed;
    }
    if (add) {
        int64_t new_id = -1;
        return Sent(client_->AddProductDefinition(product, release, child_release, &new_id),
                    COMM_TRANSACTION_169_ADD_PRODUCT_DEFINITION, "add the child release");
    }
    int64_t definition =
        processor_->ResolveProductDefinitionId(product, release, child_product, child_release);
    if (definition == kNameUnanswered) {
        return Fail(kExecuteFailed, "the server did not answer the look-up of the child releases");
    }
    if (definition < 0) {
        return Fail(kExecuteFailed, Quoted(Field(kFieldProduct)) + " " +
                                        Quoted(Field(kFieldRelease)) + " holds no " +
                                        Quoted(Field(kFieldChildProduct)) + " " +
                                        Quoted(Field(kFieldChildRelease)));
    }
    return Sent(client_->DeleteProductDefinition(product, definition),
                COMM_TRANSACTION_173_DELETE_PRODUCT_DEFINITION, "delete the child release");
}

// ---- Sprints ----

std::vector<NamedUser> CommandExecution::ResolveUsers(CommandField field, Lookups* lookups) {
    std::vector<NamedUser> users;
    CBrixString text = Field(field);
    text.ReplaceAnsi("\"", "");
    CBrixList names;
    SplitText(text, ",", names);
    for (int32_t i = 0; i < names.GetCount(); ++i) {
        const CBrixString name = Trimmed(*static_cast<CBrixString*>(names.GetAt(i)));
        // A name matches a user whatever its letter case, so one named again
        // ("bob,BOB") is the same user, who joins once.
        const bool named_before =
            std::any_of(users.begin(), users.end(),
                        [&](const NamedUser& user) { return user.name.CompareNoCase(name) == 0; });
        if (!name.IsEmpty() && !named_before) {
            users.push_back({processor_->ResolveUserId(name), name});
            lookups->Add(users.back().id, Position(field), "user", name);
        }
    }
    names.RemoveAllKeys();
    return users;
}

int32_t CommandExecution::CheckSprintUsers(int64_t product, const std::vector<NamedUser>& users) {
    std::string refused;
    for (const NamedUser& user : users) {
        int32_t level = -1;
        if (!client_->TryGetUserProductAccess(user.id, product, &level)) {
            return Fail(kExecuteFailed, "the server did not answer whether " + Quoted(user.name) +
                                            " may join the sprint");
        }
        if (level != kRightsFullControl && level != kRightsReadOnly) {
            refused += (refused.empty() ? "" : ", ") + Quoted(user.name);
        }
    }
    if (refused.empty()) {
        return kExecuteSuccess;
    }
    return Fail(kExecuteFailed, "parameter " + std::to_string(Position(kFieldUsers)) + ": " +
                                    refused + " may not join a sprint of " +
                                    Quoted(Field(kFieldProduct)) +
                                    " (its users need read-only or full control of the product)");
}

namespace {

// "a", "a and b", "a, b and c".
std::string JoinedClauses(const std::vector<std::string>& clauses) {
    std::string text;
    for (size_t i = 0; i < clauses.size(); ++i) {
        if (i > 0) {
            text += i + 1 == clauses.size() ? " and " : ", ";
        }
        text += clauses[i];
    }
    return text;
}

// What a command of several requests left when it stopped: the steps its
// replies confirmed, the step whose reply was lost (not known: the server
// may have stored it) and what it never asked for. "the sprint "S" was
// added and "bob" joined it, but whether "carol" joined it is not known".
std::string StepsTold(const std::vector<std::string>& done, const std::string& unknown,
                      const std::string& unasked) {
    std::vector<std::string> rest;
    if (!unknown.empty()) {
        rest.push_back("whether " + unknown + " is not known");
    }
    if (!unasked.empty()) {
        rest.push_back(unasked);
    }
    std::string text = JoinedClauses(done);
    if (rest.empty()) {
        return text;
    }
    if (!text.empty()) {
        text += done.size() > 1 ? ", but " : " but ";
    }
    return text + JoinedClauses(rest);
}

std::vector<std::string> QuotedNames(const std::vector<NamedUser>& users, size_t from) {
    std::vector<std::string> names;
    for (size_t i = from; i < users.size(); ++i) {
        names.push_back(Quoted(users[i].name));
    }
    return names;
}

// The users a sprint command never asked to add, from the index on.
std::string UsersNotAsked(const std::vector<NamedUser>& users, size_t from) {
    if (from >= users.size()) {
        return std::string();
    }
    return JoinedClauses(QuotedNames(users, from)) + (users.size() - from == 1 ? " was" : " were") +
           " never asked to join it";
}

// The same users as a set: a name matches a user whatever its letter case,
// and order does not count.
bool SameUsers(const std::vector<NamedUser>& users, std::vector<int64_t> stored) {
    std::vector<int64_t> named;
    for (const NamedUser& user : users) {
        named.push_back(user.id);
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    std::sort(stored.begin(), stored.end());
    stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
    return named == stored;
}

}  // namespace

int32_t CommandExecution::SetSprintUsers(int64_t sprint_id, const std::vector<NamedUser>& users,
                                         const std::string& changed, bool replaced) {
    if (users.empty()) {
        return kExecuteSuccess;
    }
    std::vector<std::string> done = {changed};
    processor_->SetProgress(
        StepsTold(done, "", "its users were not set"),
        replaced ? StepsTold(done, "its users were removed", "the new ones were not added")
                 : StepsTold(done, "", "its users were not set"));
    // The clearing answers no also where there was no user to clear: users
    // still listed say that it was refused.
    if (!client_->ClearSprintUsers(sprint_id)) {
        if (client_->IsConnected()) {
            // Answered: the clearing is no longer in flight.
            const std::string kept = StepsTold(done, "", "its users were not set");
            processor_->SetProgress(kept, kept);
        }
        CBrixList left;
        const bool some_left = client_->GetSprintUsers(sprint_id, left);
        left.RemoveAllKeys();
        if (some_left || !client_->IsConnected()) {
            return Fail(kExecuteFailed, RefusedCause("replace the sprint's users",
                                                     COMM_TRANSACTION_301_CLEAR_SPRINT_USERS));
        }
    }
    if (replaced) {
        done.push_back("its users were removed");
    }
    // Each user was checked; one refused now (its rights changed since) is
    // named with the others, and the rest are still added.
    std::vector<std::string> joined;
    std::vector<std::string> refused;
    // The cause of a refusal names the refused users itself.
    auto confirmed = [&](bool with_refused) {
        std::vector<std::string> clauses = done;
        if (!joined.empty()) {
            clauses.push_back(JoinedClauses(joined) + " joined it");
        }
        if (with_refused && !refused.empty()) {
            clauses.push_back(JoinedClauses(refused) + (refused.size() == 1 ? " was" : " were") +
                              " refused");
        }
        return clauses;
    };
    for (size_t i = 0; i < users.size(); ++i) {
        const std::string name = Quoted(users[i].name);
        processor_->SetProgress(
            StepsTold(confirmed(false), "", UsersNotAsked(users, i)),
            StepsTold(confirmed(true), name + " joined it", UsersNotAsked(users, i + 1)));
        const bool added = client_->AddSprintUser(sprint_id, users[i].id);
        if (!added && !client_->IsConnected()) {
            return Fail(kExecuteFailed, RefusedCause("add a user to the sprint"));
        }
        (added ? joined : refused).push_back(name);
    }
    if (refused.empty()) {
        return kExecuteSuccess;
    }
    const std::string stored = StepsTold(confirmed(false), "", "");
    processor_->SetProgress(stored, stored);
    std::string names;
    for (const std::string& name : refused) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return Fail(kExecuteFailed,
                RefusedCause("add a user to the sprint", COMM_TRANSACTION_300_ADD_SPRINT_USER) +
                    ": " + names);
}

int32_t CommandExecution::AddSprint() {
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), true);
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease), true);
    Lookups lookups;
    lookups.Add(product, 2, "active product", Field(kFieldProduct))
        .Add(release, 3, "active release", Field(kFieldRelease), Field(kFieldProduct),
             product >= 0);
    const std::vector<NamedUser> users = ResolveUsers(kFieldUsers, &lookups);
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    if (const int32_t failed = CheckSprintUsers(product, users); failed != kExecuteSuccess) {
        return failed;
    }
    const int64_t now = GetCurrentFileTime();
    CClientDataSprintDefinition sprint;
    sprint.Name = Field(kFieldSprintName);
    sprint.Description = Field(kFieldDescription);
    sprint.ProductID = product;
    sprint.TargetReleaseID = release;
    sprint.StartTime = StartOfDay(now);
    // Two weeks on, counted in local days: noon keeps a daylight-saving
    // change from moving the end into another day.
    sprint.EndTime = EndOfDay(StartOfDay(now) + 14 * kFileTimeDay + kFileTimeDay / 2);
    sprint.CreationUserID = client_->GetLoggedInUserID();
    if (!users.empty()) {
        processor_->SetProgress(std::string(),
                                StepsTold({}, "the sprint " + Quoted(sprint.Name) + " was added",
                                          "its users were not set"));
    }
    if (const int32_t status = client_->AddSprint(sprint); status != 0) {
        return Sent(status, COMM_TRANSACTION_290_ADD_SPRINT, "add the sprint");
    }
    return SetSprintUsers(sprint.ID, users, "the sprint " + Quoted(sprint.Name) + " was added",
                          false);
}

int32_t CommandExecution::JudgeSprint(int64_t product, int64_t release, int64_t sprint) {
    const bool release_found = product >= 0 && release >= 0;
    CBrixString owner = Field(kFieldProduct) + " " + Field(kFieldRelease);
    return Judge(Lookups()
                     .Add(sprint, 1, "sprint", Field(kFieldSprintName), owner, release_found)
                     .Add(product, 2, "active product", Field(kFieldProduct))
                     .Add(release, 3, "active release", Field(kFieldRelease), Field(kFieldProduct),
                          product >= 0));
}

int32_t CommandExecution::UpdateSprint() {
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), true);
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease), true);
    CClientDataSprintDefinition sprint;
    int64_t sprint_id =
        processor_->ResolveSprintId(product, release, Field(kFieldSprintName), &sprint);
    if (const int32_t failed = JudgeSprint(product, release, sprint_id);
        failed != kExecuteSuccess) {
        return failed;
    }
    // A new release left out ("") keeps the target release.
    Lookups lookups;
    const int64_t new_release = ResolveGiven(
        kFieldNewRelease, "active release", &lookups,
        [&](auto& name) { return processor_->ResolveProductReleaseId(product, name, true); },
        Field(kFieldProduct));
    const std::vector<NamedUser> users = ResolveUsers(kFieldUsers, &lookups);
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    // Users the sprint has already are not sent again: their clearing and
    // adding, cut between, would leave it with none.
    std::vector<int64_t> stored_users;
    if (!users.empty()) {
        CBrixList listed;
        client_->GetSprintUsers(sprint_id, listed);
        for (int32_t i = 0; i < listed.GetCount(); ++i) {
            stored_users.push_back(*static_cast<int64_t*>(listed.GetAt(i)));
        }
        listed.RemoveAllKeys();
        if (!client_->IsConnected()) {
            return Fail(kExecuteFailed, RefusedCause("read the sprint's users"));
        }
    }
    const bool users_change = !users.empty() && !SameUsers(users, stored_users);
    if (users_change) {
        if (const int32_t failed = CheckSprintUsers(product, users); failed != kExecuteSuccess) {
            return failed;
        }
    }
    std::string changed = "the sprint " + Quoted(sprint.Name) + " was changed";
    if (sprint.Name != Field(kFieldNewSprintName)) {
        changed += " (now " + Quoted(Field(kFieldNewSprintName)) + ")";
    }
    sprint.Name = Field(kFieldNewSprintName);
    if (Has(kFieldNewDescription)) {
        sprint.Description = Field(kFieldNewDescription);
    }
    if (new_release >= 0) {
        sprint.TargetReleaseID = new_release;
    }
    if (users_change) {
        processor_->SetProgress(std::string(),
                                StepsTold({}, changed, "its users were left as they were"));
    }
    if (const int32_t status = client_->UpdateSprint(sprint); status != 0) {
        return Sent(status, COMM_TRANSACTION_292_UPDATE_SPRINT, "change the sprint");
    }
    if (!users_change) {
        return kExecuteSuccess;
    }
    return SetSprintUsers(sprint_id, users, changed, !stored_users.empty());
}

int32_t CommandExecution::DeleteSprint() {
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), true);
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease), true);
    int64_t sprint_id =
        processor_->ResolveSprintId(product, release, Field(kFieldSprintName), nullptr);
    if (const int32_t failed = JudgeSprint(product, release, sprint_id);
        failed != kExecuteSuccess) {
        return failed;
    }
    return Sent(client_->DeleteSprint(sprint_id), COMM_TRANSACTION_294_DELETE_SPRINT,
                "delete the sprint");
}

int32_t CommandExecution::AddItemToSprint() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    CClientDataItem item;
    if (const int32_t status = client_->GetItem(address.item, item); status != 0) {
        return Sent(status, COMM_TRANSACTION_179_GET_ITEM, "read the item");
    }
    // The sprint is looked for under the item's target release.
    int64_t sprint_id = processor_->ResolveSprintId(item.ProductID, item.TargetProductReleaseID,
                                                    Field(kFieldSprintName), nullptr);
    if (sprint_id < 0) {
        return Fail(5,
                    "parameter 5: " + LookupCause(sprint_id, "sprint of the item's target release",
                                                  Field(kFieldSprintName)));
    }
    // An item in that sprint already is not sent again: the server would
    // take it out and put it back, last in the sprint's order.
    if (item.SprintDefID == sprint_id) {
        return kExecuteSuccess;
    }
    CClientDataSprintItemDefinition entry;
    entry.SprintDefID = sprint_id;
    entry.ItemID = address.item;
    return Sent(client_->AddItemToSprint(entry), COMM_TRANSACTION_304_ADD_ITEM_TO_SPRINT,
                "add the item to the sprint");
}

int32_t CommandExecution::RemoveItemFromSprint() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    return Sent(client_->RemoveItemFromSprint(address.item),
                COMM_TRANSACTION_310_REMOVE_ITEM_FROM_SPRINT, "take the item out of its sprint");
}

// ---- Conversations ----

// The cause of a group path that led to no one group: one that was to be
// made could not be, one that was to be found is not there, or the path
// names two groups or went unanswered.
std::string GroupPathCause(int32_t number, const CBrixString& path, int64_t outcome,
                           bool make_missing) {
    std::string cause;
    if (outcome != kNameNotFound) {
        cause = LookupCause(outcome, "group", path);
    } else if (make_missing) {
        cause = "the group " + Quoted(path) + " is not there and cannot be made";
    } else {
        cause = "no group " + Quoted(path);
    }
    return "parameter " + std::to_string(number) + ": " + cause;
}

// "a group "Team" is there already", or "... is in "Names" already".
std::string NameTakenCause(int32_t number, const char* what, const CBrixString& name,
                           const CBrixString& parent) {
    return "parameter " + std::to_string(number) + ": a " + what + " " + Quoted(name) +
           (parent.IsEmpty() ? std::string(" is there") : " is in " + Quoted(parent)) + " already";
}

CBrixString CommandExecution::NamedGroupPath(const CBrixString& name) const {
    return Has(kFieldParentPath) ? Field(kFieldParentPath) + "/" + name : name;
}

int64_t CommandExecution::FindNamedGroup(CClientDataConversationGroup* group) {
    const CBrixString path = NamedGroupPath(Field(kFieldGroupName));
    const int64_t group_id = processor_->ResolveConversationGroupId(path, false, group);
    if (group_id < 0) {
        Fail(kExecuteFailed, GroupPathCause(1, path, group_id, false));
    }
    return group_id;
}

int32_t CommandExecution::CheckGroupNameFree(int32_t number, const CBrixString& name,
                                             int64_t group_id) {
    if (Has(kFieldParentPath)) {
        // A parent the path cannot name is told as such; one not there yet
        // holds no name.
        const int64_t parent =
            processor_->ResolveConversationGroupId(Field(kFieldParentPath), false);
        if (parent == kNameNotFound) {
            return kExecuteSuccess;
        }
        if (parent < 0) {
            return Fail(kExecuteFailed, GroupPathCause(Position(kFieldParentPath),
                                                       Field(kFieldParentPath), parent, false));
        }
    }
    const int64_t found = processor_->ResolveConversationGroupId(NamedGroupPath(name), false);
    if (found == kNameNotFound || (found >= 0 && found == group_id)) {
        return kExecuteSuccess;
    }
    if (found == kNameUnanswered) {
        return Fail(kExecuteFailed, GroupPathCause(number, NamedGroupPath(name), found, false));
    }
    return Fail(kExecuteFailed, NameTakenCause(number, "group", name, Field(kFieldParentPath)));
}

int32_t CommandExecution::CheckTopicTitleFree(int32_t number, int64_t group_id,
                                              const CBrixString& title, int64_t topic_id) {
    const int64_t found = processor_->ResolveConversationTopicId(group_id, title, nullptr);
    if (found == kNameNotFound || (found >= 0 && found == topic_id)) {
        return kExecuteSuccess;
    }
    if (found == kNameUnanswered) {
        return Fail(kExecuteFailed, "parameter " + std::to_string(number) + ": " +
                                        LookupCause(found, "topic", title, Field(kFieldGroupPath)));
    }
    return Fail(kExecuteFailed, NameTakenCause(number, "topic", title, Field(kFieldGroupPath)));
}

int64_t CommandExecution::ResolveGroupProduct(Lookups* lookups) {
    return ResolveGiven(kFieldProduct, "active product", lookups,
                        [&](auto& name) { return processor_->ResolveProductId(name, true); });
}

int64_t CommandExecution::ResolveGroupPath(bool make_missing, std::vector<CBrixString>* made,
                                           const GroupMakeNotice& before_make) {
    const int64_t group_id = processor_->ResolveConversationGroupId(
        Field(kFieldGroupPath), make_missing, nullptr, made, before_make);
    if (group_id < 0) {
        Fail(kExecuteFailed, GroupPathCause(1, Field(kFieldGroupPath), group_id, make_missing));
    }
    return group_id;
}

int32_t CommandExecution::CheckGroupPath(CommandField field) {
    std::vector<CBrixString> levels;
    if (!Has(field) || SplitGroupPath(Field(field), &levels)) {
        return kExecuteSuccess;
    }
    return Fail(kExecuteFailed, "parameter " + std::to_string(Position(field)) +
                                    ": the group path " + Quoted(Field(field)) +
                                    " has an empty level");
}

int32_t CommandExecution::CheckGroupNameAddressable(int32_t number, const CBrixString& name) {
    if (!HoldsGroupPathSeparator(name)) {
        return kExecuteSuccess;
    }
    return Fail(kExecuteFailed, "parameter " + std::to_string(number) + ": the group name " +
                                    Quoted(name) +
                                    " holds / or \\, which separate the levels of a group path");
}

namespace {

// "the group "A" was made", "the groups "A" and "A/B" were made".
std::string MadeGroupsClause(const std::vector<CBrixString>& made) {
    std::vector<std::string> paths;
    for (const CBrixString& path : made) {
        paths.push_back(Quoted(path));
    }
    return (made.size() == 1 ? "the group " : "the groups ") + JoinedClauses(paths) +
           (made.size() == 1 ? " was" : " were") + " made";
}

}  // namespace

void CommandExecution::NoteMadeGroups(const std::vector<CBrixString>& made,
                                      const std::string& what) {
    std::vector<std::string> done;
    if (!made.empty()) {
        done.push_back(MadeGroupsClause(made));
    }
    processor_->SetProgress(
        done.empty() ? std::string() : StepsTold(done, "", what + " was not added"),
        done.empty() ? std::string() : StepsTold(done, what + " was added", ""));
}

GroupMakeNotice CommandExecution::TellMakingGroups(const std::string& what) {
    return [this, what](const std::vector<CBrixString>& made, const CBrixString& next) {
        std::vector<std::string> done;
        if (!made.empty()) {
            done.push_back(MadeGroupsClause(made));
        }
        const std::string unasked = what + " was not added";
        processor_->SetProgress(
            done.empty() ? std::string() : StepsTold(done, "", unasked),
            StepsTold(done, "the group " + Quoted(next) + " was made", unasked));
    };
}

int32_t CommandExecution::AddConversationGroup() {
    const CBrixString name = Trimmed(Field(kFieldGroupName));
    if (const int32_t failed = CheckGroupNameAddressable(1, name); failed != kExecuteSuccess) {
        return failed;
    }
    if (const int32_t failed = CheckGroupPath(kFieldParentPath); failed != kExecuteSuccess) {
        return failed;
    }
    Lookups lookups;
    const int64_t product = ResolveGroupProduct(&lookups);
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    // A name its parent holds already would make a second group that no
    // command could tell from the first.
    if (const int32_t taken = CheckGroupNameFree(1, name, -1); taken != kExecuteSuccess) {
        return taken;
    }
    int64_t parent = -1;
    if (Has(kFieldParentPath)) {
        std::vector<CBrixString> made;
        parent =
            processor_->ResolveConversationGroupId(Field(kFieldParentPath), true, nullptr, &made,
                                                   TellMakingGroups("the group " + Quoted(name)));
        if (parent < 0) {
            return Fail(kExecuteFailed, GroupPathCause(Position(kFieldParentPath),
                                                       Field(kFieldParentPath), parent, true));
        }
        NoteMadeGroups(made, "the group " + Quoted(name));
    }
    if (processor_->AddConversationGroupPath(parent, product, name, Field(kFieldDescription)) ==
        -1) {
        NoteUnanswered(COMM_TRANSACTION_315_ADD_CONVERSATION_GROUP, "add the group");
        return Fail(kExecuteFailed,
                    RefusedCause("add the group", COMM_TRANSACTION_315_ADD_CONVERSATION_GROUP));
    }
    return kExecuteSuccess;
}

int32_t CommandExecution::ChangeConversationGroup(bool remove) {
    if (const int32_t failed = CheckGroupPath(kFieldParentPath); failed != kExecuteSuccess) {
        return failed;
    }
    if (!remove && Has(kFieldNewGroupName)) {
        if (const int32_t failed = CheckGroupNameAddressable(Position(kFieldNewGroupName),
                                                             Trimmed(Field(kFieldNewGroupName)));
            failed != kExecuteSuccess) {
            return failed;
        }
    }
    Lookups lookups;
    const int64_t product = remove ? -1 : ResolveGroupProduct(&lookups);
    if (const int32_t failed = Judge(lookups); failed != kExecuteSuccess) {
        return failed;
    }
    CClientDataConversationGroup group;
    const int64_t group_id = FindNamedGroup(&group);
    if (group_id < 0) {
        return kExecuteFailed;
    }
    if (remove) {
        return Sent(client_->DeleteConversationGroup(group_id),
                    COMM_TRANSACTION_318_DELETE_CONVERSATION_GROUP, "delete the group");
    }
    if (Has(kFieldNewGroupName)) {
        group.Name = Trimmed(Field(kFieldNewGroupName));
        if (const int32_t taken =
                CheckGroupNameFree(Position(kFieldNewGroupName), group.Name, group_id);
            taken != kExecuteSuccess) {
            return taken;
        }
    }
    if (Has(kFieldNewDescription)) {
        group.Description = Field(kFieldNewDescription);
    }
    // A product left out ("") keeps the group's.
    if (product >= 0) {
        group.ProductID = product;
    }
    return Sent(client_->UpdateConversationGroup(group),
                COMM_TRANSACTION_317_UPDATE_CONVERSATION_GROUP, "change the group");
}

int32_t CommandExecution::AddConversationTopic() {
    if (const int32_t failed = CheckGroupPath(kFieldGroupPath); failed != kExecuteSuccess) {
        return failed;
    }
    const CBrixString title = Trimmed(Field(kFieldTopicTitle));
    // A title the group holds already would make a second topic that no
    // command could tell from the first; a group not there yet holds none.
    int64_t group_id = processor_->ResolveConversationGroupId(Field(kFieldGroupPath), false);
    if (group_id >= 0) {
        if (const int32_t taken = CheckTopicTitleFree(2, group_id, title, -1);
            taken != kExecuteSuccess) {
            return taken;
        }
    } else if (group_id != kNameNotFound) {
        return Fail(kExecuteFailed, GroupPathCause(1, Field(kFieldGroupPath), group_id, false));
    } else {
        // The groups missing on the path are made, as for a new group's
        // parent.
        std::vector<CBrixString> made;
        group_id = ResolveGroupPath(true, &made, TellMakingGroups("the topic " + Quoted(title)));
        if (group_id < 0) {
            return kExecuteFailed;
        }
        NoteMadeGroups(made, "the topic " + Quoted(title));
    }
    CClientDataConversationDocument topic;
    topic.Type = 0;
    topic.Title = title;
    topic.ParentGroupID = group_id;
    topic.UserID = client_->GetLoggedInUserID();
    return Sent(client_->AddConversationTopic(topic), COMM_TRANSACTION_321_ADD_CONVERSATION_TOPIC,
                "add the topic");
}

int32_t CommandExecution::ChangeConversationTopic() {
    if (const int32_t failed = CheckGroupPath(kFieldGroupPath); failed != kExecuteSuccess) {
        return failed;
    }
    int64_t group_id = ResolveGroupPath(false);
    if (group_id < 0) {
        return kExecuteFailed;
    }
    CClientDataConversationDocument topic;
    const CBrixString title = Trimmed(Field(kFieldTopicTitle));
    int64_t topic_id = processor_->ResolveConversationTopicId(group_id, title, &topic);
    if (topic_id < 0) {
        return Fail(
            kExecuteFailed,
            "parameter 2: " +
                (topic_id == kNameNotFound
                     ? "no topic titled " + Quoted(title) + " in " + Quoted(Field(kFieldGroupPath))
                     : LookupCause(topic_id, "topic", title, Field(kFieldGroupPath))));
    }
    switch (entry_->GetCommandType()) {
        case kCommandUpdateConversationTopic: {
            const CBrixString new_title = Trimmed(Field(kFieldNewTopicTitle));
            if (const int32_t taken = CheckTopicTitleFree(3, group_id, new_title, topic_id);
                taken != kExecuteSuccess) {
                return taken;
            }
            topic.Title = new_title;
            return Sent(client_->UpdateConversationTopic(topic),
                        COMM_TRANSACTION_324_UPDATE_CONVERSATION_TOPIC, "change the topic");
        }
        case kCommandDeleteConversationTopic:
            return Sent(client_->DeleteConversationTopic(topic_id),
                        COMM_TRANSACTION_325_DELETE_CONVERSATION_TOPIC, "delete the topic");
        case kCommandSetConversationTopicText:
            // Formatted text from the desktop client is never replaced.
            if (!topic.TextTL.IsEmpty()) {
                return Fail(kExecuteFailed,
                            "the topic's text is formatted (saved by the desktop client) and "
                            "is left as it is");
            }
            topic.Text = Trimmed(Field(kFieldText));
            topic.TextTL.Empty();
            topic.TextIL.Empty();
            return Sent(client_->SetConversationTopicText(topic),
                        COMM_TRANSACTION_323_SET_CONVERSATION_TOPIC_TEXT, "set the topic's text");
        default:
            return Fail(kExecuteFailed, "no such command");
    }
}

}  // namespace

int32_t CCommandProcessor::ExecuteCommand(CCommandEntryBase* entry) {
    CCommandClientInterface* client = GetClientInterface();
    if (entry == nullptr || client == nullptr) {
        return kExecuteNoEntry;
    }
    return CommandExecution(this, client, entry).Run();
}
