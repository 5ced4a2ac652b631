// Executes command entries against the server: resolves their names to ids,
// builds the records the requests carry, sends the requests and judges the
// outcome. Results: 0 success, 1 to 10 the parameter at that position names
// nothing that was found (or more than one thing), 11 processing failed.

#include <climits>
#include <initializer_list>
#include <memory>
#include <utility>

#include "cli/command_entry.h"
#include "cli/command_line_interface.h"
#include "cli/command_processor.h"
#include "cli/console_report.h"
#include "cli/password_source.h"
#include "cli/record_containers.h"
#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_conversation_records.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"
#include "foundation/files/file_interface.h"
#include "foundation/files/file_paths.h"
#include "foundation/text/text_lists.h"
#include "foundation/time/file_time.h"
#include "foundation/time/local_calendar.h"

namespace {

constexpr int64_t kFileTimeDay = 24LL * 3600 * 10000000;

// The highest parameter number whose id was not found; 0 when all were.
int32_t HighestFailure(std::initializer_list<std::pair<int64_t, int32_t>> resolutions) {
    int32_t result = 0;
    for (const auto& [id, number] : resolutions) {
        if (id == -1) {
            result = number;
        }
    }
    return result;
}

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

    // Product (active only), its release (active only) and its item type;
    // the highest failing number counting from first_number, else 0.
    int32_t ResolveItemPath(const ItemFields& fields, int32_t first_number, ItemAddress* address);
    int64_t ResolveItem(const ItemFields& fields, const ItemAddress& address);
    // The common address of the item commands: 0 with the item found.
    int32_t ResolveItemAddress(ItemAddress* address);
    int32_t UpdateFetchedItem(int64_t item_id, void (*change)(CClientDataItem&, void*),
                              void* context);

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

    // The product of a conversation group command: -1 for none given; false
    // when a name was given that names no single active product.
    int64_t ResolveGroupProduct();
    // The group named by the name field under the parent path, not created.
    int64_t ResolveNamedGroup(int64_t* parent);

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
        return kExecuteFailed;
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
            return kExecuteFailed;
    }
}

// ---- Connection ----

int32_t CommandExecution::Login() {
    CBrixString password;
    switch (ResolveLoginPassword(Field(kFieldPassword), &password)) {
        case PasswordSourceResult::kFileNotPrivate:
            return kExecutePasswordFileNotPrivate;
        case PasswordSourceResult::kFileUnreadable:
            return kExecutePasswordFileUnreadable;
        case PasswordSourceResult::kOk:
            break;
    }
    if (client_->IsConnected()) {
        client_->Disconnect();
    }
    client_->SetServerHost(Field(kFieldServer));
    client_->SetServerPort(entry_->GetPort());
    int32_t answer = client_->ConnectToServer(Field(kFieldUserName), password);
    password.ZeroBuffer();
    return answer == 0 ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::Logout() {
    if (!client_->IsLoggedIn()) {
        return kExecuteFailed;
    }
    return client_->Disconnect() ? kExecuteSuccess : kExecuteFailed;
}

// ---- Items ----

int32_t CommandExecution::ResolveItemPath(const ItemFields& fields, int32_t first_number,
                                          ItemAddress* address) {
    address->product = processor_->ResolveProductId(Field(fields.product), true);
    address->release =
        processor_->ResolveProductReleaseId(address->product, Field(fields.release), true);
    address->item_type = processor_->ResolveItemTypeId(address->product, Field(fields.item_type));
    return HighestFailure({{address->product, first_number},
                           {address->release, first_number + 1},
                           {address->item_type, first_number + 2}});
}

int64_t CommandExecution::ResolveItem(const ItemFields& fields, const ItemAddress& address) {
    return processor_->ResolveItemId(address.product, address.release, address.item_type,
                                     Field(fields.summary));
}

int32_t CommandExecution::ResolveItemAddress(ItemAddress* address) {
    int32_t failed = ResolveItemPath(kFirstItem, 1, address);
    if (failed != 0) {
        return failed;
    }
    address->item = ResolveItem(kFirstItem, *address);
    return address->item == -1 ? kExecuteFailed : kExecuteSuccess;
}

int32_t CommandExecution::UpdateFetchedItem(int64_t item_id,
                                            void (*change)(CClientDataItem&, void*),
                                            void* context) {
    CClientDataItem item;
    if (client_->GetItem(item_id, item) != 0) {
        return kExecuteFailed;
    }
    change(item, context);
    return client_->UpdateItem(item, false) == 0 ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::AddItem() {
    ItemAddress address;
    ResolveItemPath(kFirstItem, 1, &address);
    int64_t priority = processor_->ResolveItemPriorityId(Field(kFieldPriority));
    int32_t failed = HighestFailure(
        {{address.product, 1}, {address.release, 2}, {address.item_type, 3}, {priority, 4}});
    if (failed != 0) {
        return failed;
    }
    // A category that names nothing leaves the item without one.
    int64_t category =
        Has(kFieldCategory) ? processor_->ResolveItemCategoryId(Field(kFieldCategory)) : -1;
    CClientDataItem item;
    item.ProductID = address.product;
    item.ProductReleaseID = address.release;
    item.ItemTypeID = address.item_type;
    item.ItemPriorityID = priority;
    item.ItemCategoryID = category;
    item.Summary = Field(kFieldSummary);
    item.Description = Field(kFieldDescription);
    item.StepsToReproduce = Field(kFieldStepsToReproduce);
    return client_->AddItem(item) == 0 ? kExecuteSuccess : kExecuteFailed;
}

namespace {

// A long text takes a new plain text only while it carries no formatting.
void ReplacePlainText(const CBrixString& text, CBrixString& target, CBrixString& text_layout,
                      CBrixString& image_layout) {
    if (text.IsEmpty() || !text_layout.IsEmpty()) {
        return;
    }
    target = text;
    text_layout.Empty();
    image_layout.Empty();
}

}  // namespace

int32_t CommandExecution::UpdateItem() {
    ItemAddress address;
    int32_t failed = ResolveItemPath(kFirstItem, 1, &address);
    if (!Has(kFieldSummary)) {
        failed = 4;
    }
    if (failed != 0) {
        return failed;
    }
    // New values that name nothing are left out.
    int64_t new_release =
        Has(kFieldNewRelease)
            ? processor_->ResolveProductReleaseId(address.product, Field(kFieldNewRelease), true)
            : -1;
    int64_t new_priority =
        Has(kFieldNewPriority) ? processor_->ResolveItemPriorityId(Field(kFieldNewPriority)) : -1;
    int64_t new_category =
        Has(kFieldNewCategory) ? processor_->ResolveItemCategoryId(Field(kFieldNewCategory)) : -1;
    int64_t item_id = ResolveItem(kFirstItem, address);
    if (item_id == -1) {
        return kExecuteFailed;
    }
    CClientDataItem item;
    if (client_->GetItem(item_id, item) != 0) {
        return kExecuteFailed;
    }
    if (new_release != -1) {
        item.ProductReleaseID = new_release;
    }
    if (new_priority != -1) {
        item.ItemPriorityID = new_priority;
    }
    if (new_category != -1) {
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
    return client_->UpdateItem(item, false) == 0 ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::DeleteItem() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    return client_->DeleteItem(address.item) == 0 ? kExecuteSuccess : kExecuteFailed;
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
        return 5;
    }
    LastMatch match;
    transitions.ForEach([&](CClientDataWorkflowTransition& transition) {
        if (Field(kFieldTransition).CompareNoCase(transition.Name) == 0) {
            match.Add(transition.ID);
        }
    });
    if (!match.IsFound()) {
        return 5;
    }
    int64_t answer = -1;
    return client_->TransitionItem(address.item, match.GetId(), &answer) == 0 ? kExecuteSuccess
                                                                              : kExecuteFailed;
}

int32_t CommandExecution::AssignTargetRelease() {
    ItemAddress address;
    ResolveItemPath(kFirstItem, 1, &address);
    int64_t target =
        processor_->ResolveProductReleaseId(address.product, Field(kFieldTargetRelease), true);
    int32_t failed = HighestFailure(
        {{address.product, 1}, {address.release, 2}, {address.item_type, 3}, {target, 5}});
    if (failed != 0) {
        return failed;
    }
    address.item = ResolveItem(kFirstItem, address);
    if (address.item == -1) {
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
    int32_t failed = ResolveItemPath(kFirstItem, 1, &address);
    std::pair<int64_t, int64_t> users = {processor_->ResolveUserId(Field(kFieldAssignedUser)),
                                         processor_->ResolveUserId(Field(kFieldResolutionUser))};
    // One name that is found is enough; the other is then left alone.
    if (users.first == -1 && users.second == -1) {
        failed = 6;
    }
    if (failed != 0) {
        return failed;
    }
    address.item = ResolveItem(kFirstItem, address);
    if (address.item == -1) {
        return kExecuteFailed;
    }
    return UpdateFetchedItem(
        address.item,
        [](CClientDataItem& item, void* context) {
            auto* found = static_cast<std::pair<int64_t, int64_t>*>(context);
            if (found->first != -1) {
                item.AssignedUserID = found->first;
            }
            if (found->second != -1) {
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
    return client_->AddItemComment(comment) == 0 ? kExecuteSuccess : kExecuteFailed;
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
    int32_t failed = ResolveItemPath(kFirstItem, 1, &first);
    if (failed != 0) {
        return failed;
    }
    failed = ResolveItemPath(kSecondItem, 5, &second);
    if (failed != 0) {
        return failed;
    }
    first.item = ResolveItem(kFirstItem, first);
    second.item = ResolveItem(kSecondItem, second);
    if (first.item == -1 || second.item == -1) {
        return kExecuteFailed;
    }
    const bool linked = processor_->IsItemLinked(first.item, second.item);
    if (link == linked) {
        return kExecuteFailed;
    }
    bool answer = link ? client_->LinkItems(first.item, second.item)
                       : client_->UnlinkItems(first.item, second.item);
    return answer ? kExecuteSuccess : kExecuteFailed;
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
        return kExecuteFailed;
    }
    // One buffer holds the whole file; what does not fit a 32-bit length is
    // refused.
    const int64_t size = file.GetSize();
    if (size <= 0 || size > INT32_MAX) {
        return kExecuteFailed;
    }
    attachment.Data = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
    if (attachment.Data == nullptr) {
        return kExecuteFailed;
    }
    uint32_t got = 0;
    if (!file.Read(attachment.Data, static_cast<int32_t>(size), &got, true) ||
        static_cast<int64_t>(got) != size) {
        return kExecuteFailed;
    }
    file.Close();
    attachment.OriginalFileSize = size;
    return client_->AddItemAttachment(attachment, true) == 0 ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::DeleteAttachment() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    int64_t attachment = processor_->ResolveAttachmentId(address.item, Field(kFieldFile));
    if (attachment == -1) {
        return kExecuteFailed;
    }
    return client_->DeleteItemAttachment(address.item, -1, attachment) == 0 ? kExecuteSuccess
                                                                            : kExecuteFailed;
}

// ---- Releases and product definitions ----

int32_t CommandExecution::ReleaseCommand() {
    const int32_t type = entry_->GetCommandType();
    const bool active_only = type != kCommandActivateRelease && type != kCommandInactivateRelease;
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), active_only);
    if (product == -1) {
        return 1;
    }
    if (type == kCommandAddRelease) {
        int64_t new_id = -1;
        return client_->AddProductRelease(product, Field(kFieldRelease), Field(kFieldDescription),
                                          &new_id) == 0
                   ? kExecuteSuccess
                   : kExecuteFailed;
    }
    int64_t release =
        processor_->ResolveProductReleaseId(product, Field(kFieldRelease), active_only);
    if (release == -1) {
        return 2;
    }
    bool done = false;
    switch (type) {
        case kCommandUpdateRelease:
            done = client_->UpdateProductRelease(product, release, Field(kFieldNewRelease),
                                                 Field(kFieldNewDescription)) == 0;
            break;
        case kCommandDeleteRelease:
            done = client_->DeleteProductRelease(product, release) == 0;
            break;
        case kCommandCopyRelease: {
            int64_t new_id = -1;
            done =
                client_->CopyProductRelease(product, Field(kFieldNewRelease),
                                            Field(kFieldNewDescription), release, &new_id) == 0 &&
                new_id != -1;
            break;
        }
        case kCommandActivateRelease:
            done = client_->SetProductReleaseActive(release, true);
            break;
        case kCommandInactivateRelease:
            done = client_->SetProductReleaseActive(release, false);
            break;
        default:
            break;
    }
    return done ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::ProductDefinitionCommand(bool add) {
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), true);
    int64_t child_product = processor_->ResolveProductId(Field(kFieldChildProduct), true);
    int32_t failed = HighestFailure({{product, 1}, {child_product, 3}});
    if (failed != 0) {
        return failed;
    }
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease), true);
    int64_t child_release =
        processor_->ResolveProductReleaseId(child_product, Field(kFieldChildRelease), true);
    failed = HighestFailure({{release, 2}, {child_release, 4}});
    if (failed != 0) {
        return failed;
    }
    if (add) {
        int64_t new_id = -1;
        return client_->AddProductDefinition(product, release, child_release, &new_id) == 0
                   ? kExecuteSuccess
                   : kExecuteFailed;
    }
    int64_t definition =
        processor_->ResolveProductDefinitionId(product, release, child_product, child_release);
    if (definition == -1) {
        return kExecuteFailed;
    }
    return client_->DeleteProductDefinition(product, definition) == 0 ? kExecuteSuccess
                                                                      : kExecuteFailed;
}

// ---- Sprints ----

int32_t CommandExecution::AddSprint() {
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), true);
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease), true);
    int32_t failed = HighestFailure({{product, 2}, {release, 3}});
    if (failed != 0) {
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
    if (client_->AddSprint(sprint) != 0) {
        return kExecuteFailed;
    }
    if (Has(kFieldUsers)) {
        CBrixString users = Field(kFieldUsers);
        users.ReplaceAnsi("\"", "");
        CBrixList names;
        if (SplitText(users, ",", names)) {
            processor_->SetSprintUsers(sprint.ID, names);
        }
    }
    return kExecuteSuccess;
}

int32_t CommandExecution::UpdateSprint() {
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), true);
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease), true);
    CClientDataSprintDefinition sprint;
    int64_t sprint_id =
        processor_->ResolveSprintId(product, release, Field(kFieldSprintName), &sprint);
    int32_t failed = HighestFailure({{sprint_id, 1}, {product, 2}, {release, 3}});
    if (failed != 0) {
        return failed;
    }
    // A new release that names nothing leaves the target release.
    int64_t new_release = Has(kFieldNewRelease) ? processor_->ResolveProductReleaseId(
                                                      product, Field(kFieldNewRelease), true)
                                                : -1;
    sprint.Name = Field(kFieldNewSprintName);
    if (Has(kFieldNewDescription)) {
        sprint.Description = Field(kFieldNewDescription);
    }
    if (new_release != -1) {
        sprint.TargetReleaseID = new_release;
    }
    if (client_->UpdateSprint(sprint) != 0) {
        return kExecuteFailed;
    }
    if (Has(kFieldUsers)) {
        CBrixString users = Field(kFieldUsers);
        users.ReplaceAnsi("\"", "");
        CBrixList names;
        if (SplitText(users, ",", names)) {
            processor_->SetSprintUsers(sprint_id, names);
        }
    }
    return kExecuteSuccess;
}

int32_t CommandExecution::DeleteSprint() {
    int64_t product = processor_->ResolveProductId(Field(kFieldProduct), true);
    int64_t release = processor_->ResolveProductReleaseId(product, Field(kFieldRelease), true);
    int64_t sprint_id =
        processor_->ResolveSprintId(product, release, Field(kFieldSprintName), nullptr);
    int32_t failed = HighestFailure({{sprint_id, 1}, {product, 2}, {release, 3}});
    if (failed != 0) {
        return failed;
    }
    return client_->DeleteSprint(sprint_id) == 0 ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::AddItemToSprint() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    CClientDataItem item;
    if (client_->GetItem(address.item, item) != 0) {
        return kExecuteFailed;
    }
    // The sprint is looked for under the item's target release.
    int64_t sprint_id = processor_->ResolveSprintId(item.ProductID, item.TargetProductReleaseID,
                                                    Field(kFieldSprintName), nullptr);
    if (sprint_id == -1) {
        return 5;
    }
    CClientDataSprintItemDefinition entry;
    entry.SprintDefID = sprint_id;
    entry.ItemID = address.item;
    return client_->AddItemToSprint(entry) ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::RemoveItemFromSprint() {
    ItemAddress address;
    int32_t result = ResolveItemAddress(&address);
    if (result != kExecuteSuccess) {
        return result;
    }
    return client_->RemoveItemFromSprint(address.item) ? kExecuteSuccess : kExecuteFailed;
}

// ---- Conversations ----

// The group a command names: its name, under its parent path when one is
// given. Resolving a path creates the groups missing along it, so a group
// that does not exist yet is made and then acted on.
int64_t CommandExecution::ResolveNamedGroup(int64_t* parent) {
    *parent = -1;
    CBrixString path = Field(kFieldGroupName);
    if (Has(kFieldParentPath)) {
        *parent = processor_->ResolveConversationGroupId(Field(kFieldParentPath));
        path = Field(kFieldParentPath) + "/" + Field(kFieldGroupName);
    }
    return processor_->ResolveConversationGroupId(path);
}

// The product a group command names; -1 (no product) when none is given or
// none of that name is found.
int64_t CommandExecution::ResolveGroupProduct() {
    return Has(kFieldProduct) ? processor_->ResolveProductId(Field(kFieldProduct), true) : -1;
}

int32_t CommandExecution::AddConversationGroup() {
    const int64_t product = ResolveGroupProduct();
    // A parent path that cannot be resolved leaves the group at the top.
    const int64_t parent = Has(kFieldParentPath)
                               ? processor_->ResolveConversationGroupId(Field(kFieldParentPath))
                               : -1;
    return processor_->AddConversationGroupPath(parent, product, Field(kFieldGroupName),
                                                Field(kFieldDescription)) != -1
               ? kExecuteSuccess
               : kExecuteFailed;
}

int32_t CommandExecution::ChangeConversationGroup(bool remove) {
    const int64_t product = remove ? -1 : ResolveGroupProduct();
    int64_t parent = -1;
    const int64_t group_id = ResolveNamedGroup(&parent);
    if (group_id == -1) {
        return kExecuteFailed;
    }
    if (remove) {
        return client_->DeleteConversationGroup(group_id) ? kExecuteSuccess : kExecuteFailed;
    }
    CClientDataConversationGroup group;
    if (!processor_->GetConversationGroup(parent, group_id, &group)) {
        return kExecuteFailed;
    }
    if (Has(kFieldNewGroupName)) {
        group.Name = Field(kFieldNewGroupName);
    }
    if (Has(kFieldNewDescription)) {
        group.Description = Field(kFieldNewDescription);
    }
    // An empty or unknown product clears the group's.
    group.ProductID = product;
    return client_->UpdateConversationGroup(group) ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::AddConversationTopic() {
    int64_t group_id = processor_->ResolveConversationGroupId(Field(kFieldGroupPath));
    if (group_id == -1) {
        return kExecuteFailed;
    }
    CClientDataConversationDocument topic;
    topic.Type = 0;
    topic.Title = Trimmed(Field(kFieldTopicTitle));
    topic.ParentGroupID = group_id;
    topic.UserID = client_->GetLoggedInUserID();
    return client_->AddConversationTopic(topic) ? kExecuteSuccess : kExecuteFailed;
}

int32_t CommandExecution::ChangeConversationTopic() {
    int64_t group_id = processor_->ResolveConversationGroupId(Field(kFieldGroupPath));
    if (group_id == -1) {
        return kExecuteFailed;
    }
    CClientDataConversationDocument topic;
    int64_t topic_id =
        processor_->ResolveConversationTopicId(group_id, Trimmed(Field(kFieldTopicTitle)), &topic);
    if (topic_id == -1) {
        return kExecuteFailed;
    }
    bool done = false;
    switch (entry_->GetCommandType()) {
        case kCommandUpdateConversationTopic:
            topic.Title = Trimmed(Field(kFieldNewTopicTitle));
            done = client_->UpdateConversationTopic(topic);
            break;
        case kCommandDeleteConversationTopic:
            done = client_->DeleteConversationTopic(topic_id);
            break;
        case kCommandSetConversationTopicText:
            // Formatted text from the desktop client is never replaced.
            if (!topic.TextTL.IsEmpty()) {
                return kExecuteFailed;
            }
            topic.Text = Trimmed(Field(kFieldText));
            topic.TextTL.Empty();
            topic.TextIL.Empty();
            done = client_->SetConversationTopicText(topic);
            break;
        default:
            break;
    }
    return done ? kExecuteSuccess : kExecuteFailed;
}

}  // namespace

int32_t CCommandProcessor::ExecuteCommand(CCommandEntryBase* entry) {
    CCommandClientInterface* client = GetClientInterface();
    if (entry == nullptr || client == nullptr) {
        return kExecuteNoEntry;
    }
    return CommandExecution(this, client, entry).Run();
}
