#pragma once

#include <cstdint>

#include "admin_protocol/user_rights_manager.h"
#include "foundation/options/encrypted_file.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/sync/thread_annotations.h"
#include "foundation/text/brix_map.h"
#include "foundation/text/brix_string.h"

class CKorvaneServerGroupManager;
class CKorvaneServerSessionHost;
class CKorvaneServerUserManager;

inline constexpr char kGroupsFileName[] = "KorvaneServerGroupData.cfg";

// One security group: its users share the per-product rights and the two
// policy flags (explicit log-in required, users may change their password).
class CKorvaneServerGroup {
public:
    CKorvaneServerGroup();
    virtual ~CKorvaneServerGroup();
    CKorvaneServerGroup(const CKorvaneServerGroup&) = delete;
    CKorvaneServerGroup& operator=(const CKorvaneServerGroup&) = delete;

    CBrixString name;
    CBrixString description;
    CKorvaneServerGroupManager* owner = nullptr;
    int64_t id = -1;
    int64_t creation_time;
    // Guards the group's rights and policy flags.
    CBrixLock lock;
    CKorvaneUserRightsManager rights;
    uint8_t policy_flag_a = 0;
    uint8_t policy_flag_b = 0;
};

// The security groups of the server and the enciphered groups file. Payload
// (little-endian): int32 version 1, int32 count, int32 next group id, then
// per group: int64 id, int32 number of rights entries, int64 creation time,
// byte flag A, byte flag B, 2 zero bytes, int32 length R of the rights data,
// string records of name and description (each given its reserved size), 20
// zero bytes, R bytes of serialised rights (none when the group has no
// entries). The payload is sized as if every group had 12 + 12n bytes of
// rights, so it ends with 12 zero bytes per group without entries.
class CKorvaneServerGroupManager : public CEncryptedFile {
public:
    static constexpr int32_t kFileVersion = 1;
    static constexpr int32_t kFixedRecordSize = 48;

    CKorvaneServerGroupManager();
    ~CKorvaneServerGroupManager() override;

    void SetFilePath(const CBrixString& path) { file_path_ = path; }
    const CBrixString& GetFilePath() const { return file_path_; }
    void SetServer(CKorvaneServerSessionHost* server) { server_ = server; }
    void SetUserManager(CKorvaneServerUserManager* users) { user_manager_ = users; }

    // Refused (false, no group kept, next id 0) when the file is missing, of
    // another version, cut short or malformed.
    bool LoadGroups();
    bool SaveGroups();

    int64_t AddGroup(const CBrixString& name, const CBrixString& description, int64_t id,
                     int64_t creation_time);
    int64_t CopyGroup(int64_t source_id, const CBrixString& new_name);
    bool DeleteGroup(int64_t id);
    bool UpdateGroup(int64_t id, const CBrixString& name, const CBrixString& description);
    CKorvaneServerGroup* FindGroupById(int64_t id);
    CKorvaneServerGroup* FindGroupByName(const CBrixString& name);

    // The group's level on the product; "None" for a product without an
    // entry and for a group that does not exist (an account without a group
    // has no rights).
    int32_t GetGroupProductRights(int64_t group_id, int64_t product_id);
    int32_t GetGroupUserCount(CKorvaneServerGroup* group);
    bool DisconnectGroupUsers(CKorvaneServerGroup* group);
    bool RemoveGroupFromUsers(CKorvaneServerGroup* group);
    bool RebuildNameMap();

    int32_t GetGroupRecordSize(CKorvaneServerGroup* group);
    int32_t GetFileDataSize();
    int32_t GetNextGroupId() {
        CLockHold hold(lock_);
        return next_group_id_;
    }

    void Lock() ACQUIRE(lock_) { lock_.Lock(); }
    void Unlock() RELEASE(lock_) { lock_.Unlock(); }
    CBrixMap& GetGroupList() { return groups_; }

private:
    bool WriteGroupRecord(CKorvaneServerGroup* group, unsigned char* buffer, int32_t size,
                          int32_t* offset);
    bool ReadGroupRecords(const unsigned char* payload, int32_t length) REQUIRES(lock_);
    void RemoveAllGroups();

    CBrixString file_path_;
    CKorvaneServerSessionHost* server_ = nullptr;
    CBrixMap groups_ GUARDED_BY(lock_);
    CBrixMap name_index_ GUARDED_BY(lock_);
    // Guards groups_, name_index_, next_group_id_ and the groups file; taken before the user
    // manager's lock (server/app/lock_order.h).
    CBrixLock lock_;
    int32_t next_group_id_ GUARDED_BY(lock_) = 0;
    CKorvaneServerUserManager* user_manager_ = nullptr;
};
