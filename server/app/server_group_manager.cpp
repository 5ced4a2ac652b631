/*
 * Keeps the server's security groups in memory, ties them to user accounts and moves them to and
 * from the groups file. One map owns the groups by id; a second finds the same objects by a key
 * made from the name, and has to follow each add, rename and delete. Accounts refer to a group by
 * id alone, so deleting one first goes through the user manager to end sessions and clear those
 * ids. Public methods call each other with lock_ already held, so the code relies on one thread
 * being able to take that lock again. Loading replaces what is held and builds each group through
 * the same add path as a new one.
 */
#include "server/app/server_group_manager.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/storage/coding.h"
#include "foundation/time/file_time.h"
#include "server/app/account_file.h"
#include "server/app/account_file_strings.h"
#include "server/app/account_name_key.h"
#include "server/app/server_user_manager.h"

namespace {

constexpr int32_t kGroupHashSize = 109;

}  // namespace

// The current time is only a starting value: AddGroup overwrites it with the time it is given,
// which for a loaded group comes from the file.
CKorvaneServerGroup::CKorvaneServerGroup() : creation_time(GetCurrentFileTime()) {}

CKorvaneServerGroup::~CKorvaneServerGroup() {
    rights.RemoveAll();
}

CKorvaneServerGroupManager::CKorvaneServerGroupManager() {
    groups_.SetHashSize(kGroupHashSize);
    name_index_.SetHashSize(kGroupHashSize);
}

CKorvaneServerGroupManager::~CKorvaneServerGroupManager() {
    RemoveAllGroups();
}

// Pointers are gathered first and deleted only once both maps are empty, so neither map ever holds
// a freed group. next_group_id_ is left as it is; LoadGroups deals with it.
void CKorvaneServerGroupManager::RemoveAllGroups() {
    CLockHold guard(lock_);
    name_index_.RemoveAll();
    std::vector<CKorvaneServerGroup*> groups;
    for (void* v = groups_.BeginIteration(); v != nullptr; v = groups_.NextInIteration()) {
        groups.push_back(static_cast<CKorvaneServerGroup*>(v));
    }
    groups_.EndIteration();
    groups_.RemoveAll();
    for (CKorvaneServerGroup* group : groups) {
        delete group;
    }
}

// Adds a group and returns its id, or -1 for an empty name or when either map does not take the
// entry. An id of -1 asks for the next free number; any other id is used as given, which is how
// loaded groups keep theirs.
int64_t CKorvaneServerGroupManager::AddGroup(const CBrixString& name,
                                             const CBrixString& description, int64_t id,
                                             int64_t creation_time) {
    CLockHold guard(lock_);
    if (name.GetLength() < 1) {
        return -1;
    }
    bool numbered = id == -1;
    auto* group = new CKorvaneServerGroup();
    group->name = name;
    group->description = description;
    group->owner = this;
    group->id = numbered ? static_cast<int64_t>(next_group_id_) : id;
    group->creation_time = creation_time;
    if (!groups_.SetAt64(group->id, group)) {
        delete group;
        return -1;
    }
    // The group is already in groups_ here, so a failure has to take it out again before it is
    // deleted.
    if (!name_index_.SetAt64(GetAccountNameKey(name), group)) {
        groups_.RemoveKey64(group->id);
        delete group;
        return -1;
    }
    // The counter moves only after both maps hold the group, so a failed add uses up no number.
    // With the counter at 5, a numbered add returns 5 and leaves 6, while an add with the explicit
    // id 9 leaves it at 5.
    if (numbered) {
        next_group_id_ += 1;
    }
    return group->id;
}

// The copy gets its own id and the current time as creation time, and takes description, flags and
// rights from the source. The source keeps its users, since membership is stored in the accounts.
int64_t CKorvaneServerGroupManager::CopyGroup(int64_t source_id, const CBrixString& new_name) {
    CLockHold guard(lock_);
    CKorvaneServerGroup* source = FindGroupById(source_id);
    if (new_name.GetLength() < 1 || source == nullptr) {
        return -1;
    }
    int64_t id = AddGroup(new_name, source->description, -1, GetCurrentFileTime());
    if (id == -1) {
        return -1;
    }
    CKorvaneServerGroup* copy = FindGroupById(id);
    copy->policy_flag_a = source->policy_flag_a;
    copy->policy_flag_b = source->policy_flag_b;
    unsigned char* blob = nullptr;
    uint32_t size = 0;
    // Rights are carried over in their serialised form. Serialize allocates the blob and the
    // caller frees it; when it returns false, the copy simply keeps its empty rights.
    if (source->rights.Serialize(&blob, &size)) {
        copy->rights.Deserialize(blob, size);
        delete[] blob;
    }
    return id;
}

bool CKorvaneServerGroupManager::DeleteGroup(int64_t id) {
    CLockHold guard(lock_);
    CKorvaneServerGroup* group = FindGroupById(id);
    if (group == nullptr || user_manager_ == nullptr) {
        return false;
    }
    // Must come before the delete, because it matches accounts against group->id. Its result is
    // not looked at, so a failed save of the users does not stop the deletion.
    RemoveGroupFromUsers(group);
    groups_.RemoveKey64(id);
    delete group;
    // The index still points at the freed group until this rebuild; lock_, held throughout, keeps
    // FindGroupByName from seeing that entry.
    RebuildNameMap();
    return true;
}

bool CKorvaneServerGroupManager::UpdateGroup(int64_t id, const CBrixString& name,
                                             const CBrixString& description) {
    CKorvaneServerGroup* group = FindGroupById(id);
    if (group == nullptr) {
        return false;
    }
    CKorvaneServerGroup* named = FindGroupByName(name);
    // Finding the group itself is fine: that happens when only the description changes, or when
    // the new name gives the same key as the old one.
    if (named != nullptr && named != group) {
        return false;
    }
    CLockHold guard(lock_);
    group->name = name;
    group->description = description;
    RebuildNameMap();
    return true;
}

// The manager keeps ownership of the returned group. The pointer is good only until the group is
// deleted or the groups are loaded again.
CKorvaneServerGroup* CKorvaneServerGroupManager::FindGroupById(int64_t id) {
    CLockHold guard(lock_);
    if (groups_.GetCount() < 1) {
        return nullptr;
    }
    return static_cast<CKorvaneServerGroup*>(groups_.Lookup64(id));
}

CKorvaneServerGroup* CKorvaneServerGroupManager::FindGroupByName(const CBrixString& name) {
    CLockHold guard(lock_);
    return static_cast<CKorvaneServerGroup*>(name_index_.Lookup64(GetAccountNameKey(name)));
}

int32_t CKorvaneServerGroupManager::GetGroupProductRights(int64_t group_id, int64_t product_id) {
    CLockHold guard(lock_);
    CKorvaneServerGroup* group = FindGroupById(group_id);
    if (group == nullptr) {
        return kRightsNone;
    }
    return group->rights.GetProductRights(product_id);
}

// Groups keep no list of members, so the count comes from walking all accounts under the user
// manager's lock and comparing their group_id.
int32_t CKorvaneServerGroupManager::GetGroupUserCount(CKorvaneServerGroup* group) {
    CLockHold guard(lock_);
    if (group == nullptr || user_manager_ == nullptr) {
        return 0;
    }
    int32_t count = 0;
    user_manager_->Lock();
    CBrixMap& users = user_manager_->GetUserList();
    for (void* v = users.BeginIteration(); v != nullptr; v = users.NextInIteration()) {
        count += static_cast<CKorvaneServerUser*>(v)->group_id == group->id ? 1 : 0;
    }
    users.EndIteration();
    user_manager_->Unlock();
    return count;
}

// Works in two passes: ids of logged-on members are collected under the user manager's lock, then
// the sessions are ended by id after it is released. Returns true if at least one session was
// ended, so false also covers a group with nobody logged on.
bool CKorvaneServerGroupManager::DisconnectGroupUsers(CKorvaneServerGroup* group) {
    CLockHold guard(lock_);
    if (group == nullptr || user_manager_ == nullptr) {
        return false;
    }
    std::vector<int64_t> ids;
    user_manager_->Lock();
    CBrixMap& users = user_manager_->GetUserList();
    for (void* v = users.BeginIteration(); v != nullptr; v = users.NextInIteration()) {
        auto* account = static_cast<CKorvaneServerUser*>(v);
        if (account->group_id == group->id && account->logged_on) {
            ids.push_back(account->id);
        }
    }
    users.EndIteration();
    user_manager_->Unlock();
    // Ending a session closes a transport connection: not under the user
    // manager's lock.
    bool ended = false;
    for (int64_t id : ids) {
        // The call stands left of the || so that it runs for every id; the other way round, the
        // first success would skip the remaining users.
        ended = user_manager_->DisconnectUser(id, kSessionEndRightsChanged) || ended;
    }
    return ended;
}

bool CKorvaneServerGroupManager::RemoveGroupFromUsers(CKorvaneServerGroup* group) {
    CLockHold guard(lock_);
    if (group == nullptr || user_manager_ == nullptr) {
        return false;
    }
    // Has to run while the accounts still carry the group's id; once they are set to -1 below, no
    // member would be found to disconnect.
    DisconnectGroupUsers(group);
    user_manager_->Lock();
    CBrixMap& users = user_manager_->GetUserList();
    for (void* v = users.BeginIteration(); v != nullptr; v = users.NextInIteration()) {
        auto* account = static_cast<CKorvaneServerUser*>(v);
        if (account->group_id == group->id) {
            account->group_id = -1;
        }
    }
    users.EndIteration();
    // Saved before the user manager's lock is released, so the file is written from the list as
    // just changed. The save is made even if no account belonged to the group.
    bool saved = user_manager_->SaveUsers();
    user_manager_->Unlock();
    return saved;
}

bool CKorvaneServerGroupManager::RebuildNameMap() {
    CLockHold guard(lock_);
    name_index_.RemoveAll();
    bool ok = true;
    for (void* v = groups_.BeginIteration(); v != nullptr; v = groups_.NextInIteration()) {
        auto* group = static_cast<CKorvaneServerGroup*>(v);
        // SetAt64 comes before && ok, so one failure does not keep the later groups out of the
        // index.
        ok = name_index_.SetAt64(GetAccountNameKey(group->name), group) && ok;
    }
    groups_.EndIteration();
    return ok;
}

// Reserves room for the rights as GetSerializedSize reports it, which can be more than
// WriteGroupRecord uses for a group without entries. The group must not be null, as its lock is
// taken at once.
int32_t CKorvaneServerGroupManager::GetGroupRecordSize(CKorvaneServerGroup* group) {
    CLockHold guard(group->lock);
    return kFixedRecordSize + GetAccountStringSize(group->name) +
           GetAccountStringSize(group->description) +
           static_cast<int32_t>(group->rights.GetSerializedSize());
}

int32_t CKorvaneServerGroupManager::GetFileDataSize() {
    CLockHold guard(lock_);
    // Starts with the 12 bytes of version, count and next id. The sum is 64-bit so that a total
    // beyond int32_t is noticed and returned as -1 rather than wrapping.
    int64_t size = 12;
    for (void* v = groups_.BeginIteration(); v != nullptr; v = groups_.NextInIteration()) {
        size += GetGroupRecordSize(static_cast<CKorvaneServerGroup*>(v));
    }
    groups_.EndIteration();
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

// Writes one record at *offset and moves *offset past it only on success; on failure the buffer
// may already hold part of the record.
bool CKorvaneServerGroupManager::WriteGroupRecord(CKorvaneServerGroup* group, unsigned char* buffer,
                                                  int32_t size, int32_t* offset) {
    int32_t at = *offset;
    if (at < 0 || static_cast<int64_t>(at) + kFixedRecordSize > size) {
        return false;
    }
    unsigned char* record = buffer + at;
    EncodeInt64(record, group->id);
    EncodeInt32(record + 8, group->rights.GetCount());
    EncodeInt64(record + 12, group->creation_time);
    record[20] = group->policy_flag_a;
    record[21] = group->policy_flag_b;
    int32_t name = 0;
    int32_t description = 0;
    if (!WriteAccountString(buffer, size, at + 28, group->name, &name) ||
        !WriteAccountString(buffer, size, at + 28 + name, group->description, &description)) {
        return false;
    }
    // The strings start at byte 28 but the fixed part counts 48, which leaves a 20-byte gap before
    // the rights. With at = 12 and strings of 16 and 8 bytes, the name is at 40, the description
    // at 56 and the rights at 84.
    int64_t end = static_cast<int64_t>(at) + kFixedRecordSize + name + description;
    if (end > size) {
        return false;
    }
    unsigned char* blob = nullptr;
    uint32_t length = 0;
    if (group->rights.Serialize(&blob, &length)) {
        bool fits = end + length <= size;
        if (fits) {
            EncodeInt32(record + 24, static_cast<int32_t>(length));
            std::memcpy(buffer + end, blob, length);
            end += length;
        }
        delete[] blob;
        if (!fits) {
            return false;
        }
    }
    *offset = static_cast<int32_t>(end);
    return true;
}

// lock_ is held from sizing to writing, so no group can be added or removed in between and the
// records match the computed size.
bool CKorvaneServerGroupManager::SaveGroups() {
    CLockHold guard(lock_);
    int32_t size = GetFileDataSize();
    return SaveAccountFile(
        *this, file_path_, size, {kFileVersion, groups_.GetCount(), next_group_id_}, groups_,
        [this](void* v, unsigned char* buffer, int32_t length, int32_t* offset) {
            return WriteGroupRecord(static_cast<CKorvaneServerGroup*>(v), buffer, length, offset);
        });
}

bool CKorvaneServerGroupManager::ReadGroupRecords(const unsigned char* payload, int32_t length) {
    int32_t count = 0;
    // Every record takes at least its fixed part and two 8-byte strings.
    if (!ReadAccountFileHeader(payload, length, kFileVersion, 12, kFixedRecordSize + 16, &count)) {
        return false;
    }
    // Taken straight from the header, since the adds below pass explicit ids and do not advance
    // the counter.
    next_group_id_ = DecodeInt32(payload + 8);
    int32_t at = 12;
    for (int32_t i = 0; i < count; ++i) {
        if (static_cast<int64_t>(at) + kFixedRecordSize > length) {
            return false;
        }
        const unsigned char* record = payload + at;
        CBrixString name;
        CBrixString description;
        int32_t a = 0;
        int32_t b = 0;
        if (!ReadAccountString(payload, length, at + 28, &name, &a) ||
            !ReadAccountString(payload, length, at + 28 + a, &description, &b)) {
            return false;
        }
        int64_t rights_at = static_cast<int64_t>(at) + kFixedRecordSize + a + b;
        int32_t entries = DecodeInt32(record + 8);
        int32_t rights_length = DecodeInt32(record + 24);
        // The rights length must agree with the entry count: 12 bytes plus 12 per entry, or 0 for
        // none. A length of 36 needs exactly 2 entries; 12, 30 and negative lengths are refused.
        bool shaped = rights_length == 0 ? entries == 0
                                         : rights_length > 12 && (rights_length - 12) % 12 == 0 &&
                                               entries == (rights_length - 12) / 12;
        if (!shaped || rights_at + rights_length > length) {
            return false;
        }
        int64_t id = AddGroup(name, description, DecodeInt64(record), DecodeInt64(record + 12));
        if (id == -1) {
            return false;
        }
        // AddGroup takes no flags or rights, so they are filled in afterwards on the stored group.
        // A failure from here on leaves it in the maps for the caller to clear.
        CKorvaneServerGroup* group = FindGroupById(id);
        group->policy_flag_a = record[20];
        group->policy_flag_b = record[21];
        if (rights_length > 0 &&
            !group->rights.Deserialize(payload + rights_at, static_cast<uint32_t>(rights_length))) {
            return false;
        }
        // The cast cannot lose anything, as the sum was checked above against the int32_t length.
        at = static_cast<int32_t>(rights_at + rights_length);
    }
    return true;
}

bool CKorvaneServerGroupManager::LoadGroups() {
    CLockHold guard(lock_);
    if (server_ == nullptr) {
        return false;
    }
    // The present groups go before the file is read, so a failed load does not bring them back.
    // Without a server set, the return above leaves them untouched.
    RemoveAllGroups();
    // A refused payload leaves no half-loaded groups behind.
    bool loaded =
        // The reader runs inside LoadAccountFile, under the lock taken above,
        // which the checker cannot follow into the call.
        LoadAccountFile(*this, file_path_,
                        [this](const unsigned char* payload,
                               int32_t length) NO_THREAD_SAFETY_ANALYSIS {
            if (ReadGroupRecords(payload, length)) {
                return true;
            }
            RemoveAllGroups();
            next_group_id_ = 0;
            return false;
        });
    // A well-formed file that holds no groups also gives false, so false does not by itself mean
    // the file was refused.
    return loaded && groups_.GetCount() > 0;
}
