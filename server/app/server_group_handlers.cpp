// Security groups, their policies, and the global options.

#include <cstring>

#include "admin_protocol/admin_account_layouts.h"
#include "client_protocol/client_session_layouts.h"
#include "foundation/time/file_time.h"
#include "server/app/account_lock_hold.h"
#include "server/app/account_name_check.h"
#include "foundation/text/owned_records.h"
#include "server/app/request_reply.h"
#include "server/app/server_incoming_router.h"
#include "server/app/server_interface.h"
#include "server/app/session_transactions.h"

// The groups are copied into records under the lock and the reply is sent after it is released, so
// sending does not hold up other users of the group manager.
bool CKorvaneServerIncomingRouter::OnGetGroups(CCommTransactionContext* context) {
    CBrixList records;
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    {
        CAccountLockHold<CKorvaneServerGroupManager> hold(groups);
        CBrixMap& list = groups.GetGroupList();
        // The list keeps the iteration's position itself, so the lock has to span the whole loop
        // up to EndIteration.
        for (void* v = list.BeginIteration(); v != nullptr; v = list.NextInIteration()) {
            auto* group = static_cast<CKorvaneServerGroup*>(v);
            auto* record = new CAdminDataGroup();
            record->GroupID = group->id;
            record->RecordCreationTimestamp = group->creation_time;
            // policy_flag_a is the explicit log-in rule and policy_flag_b the right to change the
            // password; the handlers below use the same pairing.
            record->ExplicitLoginRequired = group->policy_flag_a != 0;
            record->MayChangePassword = group->policy_flag_b != 0;
            record->UserCount = groups.GetGroupUserCount(group);
            record->Name = group->name;
            record->Description = group->description;
            records.AddTail(record);
        }
        list.EndIteration();
    }
    const bool sent = SendAdminListReply<CAdminDataGroup>(
        context, COMM_TRANSACTION_66_GET_GROUPS_RESULT, kAdminGroupEntry, records);
    // The records were made with new above and are freed here whether or not the reply was sent.
    DeleteOwnedRecords<CAdminDataGroup>(records);
    return sent;
}

// The reply carries an id and a result code. It starts out as -1 with kGroupFailed, which is what
// an unreadable body or an unacceptable name sends back.
bool CKorvaneServerIncomingRouter::OnAddGroup(CCommTransactionContext* context) {
    CBrixString name;
    CBrixString description;
    int64_t id = -1;
    int32_t result = kGroupFailed;
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    if (ReadRequestBody(context, kAdminTexts, name, description) && IsAcceptableAccountName(name)) {
        // Held from the name check to the save, so two requests for the same name cannot both find
        // it free.
        CAccountLockHold<CKorvaneServerGroupManager> hold(groups);
        if (groups.FindGroupByName(name) != nullptr) {
            result = kGroupNameInUse;
        } else {
            id = groups.AddGroup(name, description, -1, GetCurrentFileTime());
            // AddGroup returns only the id, so the group is looked up to give it the global
            // options as its first policy. Later changes to those options do not reach its flags
            // through SetGlobalOptions.
            if (CKorvaneServerGroup* group = groups.FindGroupById(id);
                id != -1 && group != nullptr) {
                const CGlobalOptions& options = server_->GetGlobalOptions();
                group->policy_flag_a = options.remember_login_forbidden ? 1 : 0;
                group->policy_flag_b = options.password_change_allowed ? 1 : 0;
                groups.SaveGroups();
                result = kGroupDone;
            } else {
                // AddGroup may have returned an id whose group was not found; the client must not
                // receive that id along with kGroupFailed.
                id = -1;
            }
        }
    }
    return SendLayoutReply(context, COMM_TRANSACTION_68_ADD_GROUP_RESULT, kAdminAddResult, id,
                           result);
}

bool CKorvaneServerIncomingRouter::OnDeleteGroup(CCommTransactionContext* context) {
    int64_t id = -1;
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    // Its members are logged off and lose the group first.
    const bool deleted = ReadRequestBody(context, kAdminIds, id) && groups.DeleteGroup(id);
    if (deleted) {
        groups.SaveGroups();
    }
    return context->ReplyBool(deleted ? 1 : 0);
}

bool CKorvaneServerIncomingRouter::OnUpdateGroup(CCommTransactionContext* context) {
    int64_t id = -1;
    CBrixString name;
    CBrixString description;
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    // The order matters: the name is filled by ReadRequestBody, and UpdateGroup runs only once the
    // name has passed both checks. Every refusal gives the same reply of 0, without a reason.
    const bool updated = ReadRequestBody(context, kAdminIdTexts, id, name, description) &&
                         !name.IsEmpty() && IsAcceptableAccountName(name) &&
                         groups.UpdateGroup(id, name, description);
    if (updated) {
        groups.SaveGroups();
    }
    return context->ReplyBool(updated ? 1 : 0);
}

// Unlike OnAddGroup, the reply has only the result code and not the new group's id. If CopyGroup
// returns -1, the result stays kGroupFailed.
bool CKorvaneServerIncomingRouter::OnCopyGroup(CCommTransactionContext* context) {
    int64_t source_id = -1;
    CBrixString name;
    int32_t result = kGroupFailed;
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    if (ReadRequestBody(context, kAdminIdTexts, source_id, name) &&
        IsAcceptableAccountName(name)) {
        CAccountLockHold<CKorvaneServerGroupManager> hold(groups);
        if (groups.FindGroupByName(name) != nullptr) {
            result = kGroupNameInUse;
        } else if (groups.CopyGroup(source_id, name) != -1) {
            groups.SaveGroups();
            result = kGroupDone;
        }
    }
    return SendLayoutReply(context, COMM_TRANSACTION_72_COPY_GROUP_RESULT, kAdminResult, result);
}

// An id that matches no group is not refused: the reply then shows the global options as the
// policy, with the asked id and no rights block.
bool CKorvaneServerIncomingRouter::OnGetPolicy(CCommTransactionContext* context) {
    int64_t id = -1;
    if (!ReadRequestBody(context, kAdminIds, id)) {
        return context->ReplyBool(0);
    }
    CAdminPolicyFields fields;
    fields.GroupID = id;
    // Serialize allocates the block and this method frees it with delete[]. Without rights it
    // stays null with size 0, which the length, the copy and the delete below all allow for.
    unsigned char* block = nullptr;
    uint32_t block_size = 0;
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    {
        CAccountLockHold<CKorvaneServerGroupManager> hold(groups);
        if (CKorvaneServerGroup* group = groups.FindGroupById(id)) {
            fields.ExplicitLoginRequired = group->policy_flag_a != 0;
            fields.MayChangePassword = group->policy_flag_b != 0;
            // Empty rights serialise to nothing: no block follows then.
            if (group->rights.HasEntries() && group->rights.Serialize(&block, &block_size)) {
                fields.RightsFollow = true;
                fields.BlockLength = static_cast<int32_t>(block_size);
            }
        } else {
            const CGlobalOptions& options = server_->GetGlobalOptions();
            fields.ExplicitLoginRequired = options.remember_login_forbidden;
            fields.MayChangePassword = options.password_change_allowed;
        }
    }
    // The block follows directly on the fixed fields, so 40 bytes of rights make a body of kBlock
    // + 40.
    const int64_t length = CAdminPolicyReplyLayout::kBlock + block_size;
    CServerReply reply(context, COMM_TRANSACTION_74_GET_POLICY_RESULT, length);
    reply.WriteAt(0, kAdminPolicyReply, fields);
    if (block != nullptr && reply.Ok()) {
        std::memcpy(reply.body() + CAdminPolicyReplyLayout::kBlock, block, block_size);
    }
    const bool sent = reply.Send();
    delete[] block;
    return sent;
}

// Works in two stages: everything that can be refused is checked first, and only then is the group
// changed, saved and its members disconnected.
bool CKorvaneServerIncomingRouter::OnSetPolicy(CCommTransactionContext* context) {
    CAdminPolicyFields fields;
    const CServerRequestBody request(context);
    const uint8_t* body = request.body();
    const uint8_t* end = request.end();
    if (!request.Read(kAdminPolicyRequest, fields)) {
        return context->ReplyBool(0);
    }
    CKorvaneServerGroupManager& groups = server_->GetGroupManager();
    // Held to the end of the method, since group points into the manager's own data and is used
    // until the last step.
    CAccountLockHold<CKorvaneServerGroupManager> hold(groups);
    CKorvaneServerGroup* group = groups.FindGroupById(fields.GroupID);
    if (group == nullptr) {
        return context->ReplyBool(0);
    }
    // A rights block must lie inside the request and be a sound rights
    // list; it is read into a scratch manager first, so that a bad one
    // changes nothing. Without a block the group has no rights.
    const int64_t room = (end - body) - CAdminPolicyRequestLayout::kBlock;
    // The block is read only after its length has passed the checks below. With a room of 60, a
    // length of 60 passes while 61, 0 and -1 are refused; the sign is tested before the cast,
    // which would turn -1 into 4294967295.
    const uint8_t* block = body + CAdminPolicyRequestLayout::kBlock;
    CKorvaneUserRightsManager scratch;
    if (fields.RightsFollow &&
        (fields.BlockLength <= 0 || fields.BlockLength > room ||
         !scratch.Deserialize(block, static_cast<uint32_t>(fields.BlockLength)))) {
        return context->ReplyBool(0);
    }
    // Brought to 0 or 1, the values OnAddGroup stores as well, so that the comparison below is
    // exact.
    const uint8_t flag_a = fields.ExplicitLoginRequired ? 1 : 0;
    const uint8_t flag_b = fields.MayChangePassword ? 1 : 0;
    // The policy the group holds already is no change: nothing is written
    // and nobody is logged off.
    if (group->policy_flag_a == flag_a && group->policy_flag_b == flag_b &&
        group->rights.GivesSameRights(scratch)) {
        return context->ReplyBool(1);
    }
    group->policy_flag_a = flag_a;
    group->policy_flag_b = flag_b;
    if (fields.RightsFollow) {
        // The same bytes have already been read into scratch under this lock.
        group->rights.Deserialize(block, static_cast<uint32_t>(fields.BlockLength));
    } else {
        group->rights.RemoveAll();
    }
    // The new policy is in the group before its members are cut off, so one who logs on again at
    // once meets the new rules.
    groups.SaveGroups();
    // Its members log on again under the new policy.
    groups.DisconnectGroupUsers(group);
    return context->ReplyBool(1);
}

bool CKorvaneServerIncomingRouter::OnGetGlobalOptions(CCommTransactionContext* context) {
    CGlobalOptions options = server_->GetGlobalOptions();
    return SendLayoutReply(context, COMM_TRANSACTION_60_GET_GLOBAL_OPTIONS_RESULT,
                           kGlobalOptionsReply, options);
}

bool CKorvaneServerIncomingRouter::OnSetGlobalOptions(CCommTransactionContext* context) {
    // Starting from the current options means that a field the request layout does not fill keeps
    // its value.
    CGlobalOptions options = server_->GetGlobalOptions();
    // SetGlobalOptions changes the options in memory before it stores them, so a reply of 0 after
    // a readable request means they were not saved, not that the old ones still apply.
    const bool saved = ReadRequestBody(context, kAdminGlobalOptions, options) &&
                       server_->SetGlobalOptions(options);
    return context->ReplyBool(saved ? 1 : 0);
}
