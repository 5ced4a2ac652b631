// The administrator's requests about accounts, users, groups, options, the
// server and its database.

#include <cstring>

#include "admin/shell/admin_exchange.h"
#include "admin/shell/admin_interface.h"
#include "admin_protocol/admin_account_layouts.h"
#include "admin_protocol/admin_transactions.h"

namespace {

// Add and copy results the senders pass on.
constexpr int32_t kGroupFailure = 2;
// AddUser returns this both for an empty name and when no readable reply came, so a caller cannot
// tell the two apart.
constexpr int32_t kUserFailure = 3;
constexpr int32_t kIntegrityFailure = 2;
constexpr int32_t kUpdateCheckFailure = 3;

}  // namespace

// An empty name fails without a request being sent. The values follow the order of the layout: the
// flag first, then the texts.
bool CAdminInterface::AddAdministrator(const CBrixString& user_name, const CBrixString& password,
                                       bool may_edit_administrators) {
    if (user_name.IsEmpty()) {
        return false;
    }
    CBrixString name = user_name;
    CBrixString secret = password;
    bool may_edit = may_edit_administrators;
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_36_ADD_ADMINISTRATOR, kAdminFlagTexts,
                                    may_edit, name, secret);
}

// The old name says which account is meant, and the new one may be the same. Both must be filled;
// an empty password is not refused here but sent as it is.
bool CAdminInterface::UpdateAdministrator(const CBrixString& old_user_name,
                                          const CBrixString& new_user_name,
                                          const CBrixString& password,
                                          bool may_edit_administrators) {
    if (old_user_name.IsEmpty() || new_user_name.IsEmpty()) {
        return false;
    }
    CBrixString old_name = old_user_name;
    CBrixString new_name = new_user_name;
    CBrixString secret = password;
    bool may_edit = may_edit_administrators;
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_37_UPDATE_ADMINISTRATOR,
                                    kAdminFlagTexts, may_edit, old_name, new_name, secret);
}

bool CAdminInterface::DeleteAdministrator(const CBrixString& user_name) {
    if (user_name.IsEmpty()) {
        return false;
    }
    CBrixString name = user_name;
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_38_DELETE_ADMINISTRATOR, kAdminTexts,
                                    name);
}

// Unlike the other list readers, this one also needs at least one entry: a reply that reads well
// but adds nothing gives false. The count is tested after the read because && evaluates its left
// side first.
bool CAdminInterface::GetAdministrators(CBrixList& list) {
    int32_t added = 0;
    return ReadAdminListOf<CAdminDataAdministrator>(
               *this,
               NewAdminRequest(*this, COMM_TRANSACTION_39_GET_ADMINISTRATORS, 0, kAdminTexts),
               kAdminAdministratorEntry, list, &added) &&
           added > 0;
}

// The lock is requested under this connection's own user name, and ReleaseAccountEditLock sends
// the same name. False means that the request was not acknowledged, so the caller must not count
// on holding the lock.
bool CAdminInterface::AcquireAccountEditLock() {
    CBrixString name = user_name_;
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_57_ACQUIRE_ADMINISTRATION_LOCK,
                                    kAdminTexts, name);
}

bool CAdminInterface::ReleaseAccountEditLock() {
    CBrixString name = user_name_;
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_58_RELEASE_ADMINISTRATION_LOCK,
                                    kAdminTexts, name);
}

// Fills the list with the same class as GetUsers, but from another request and with another entry
// layout, so the two layouts are not interchangeable.
bool CAdminInterface::GetUserAssignments(CBrixList& list) {
    return ReadAdminListOf<CAdminDataUser>(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_46_GET_DATABASE_USERS, 0, kAdminTexts),
        kAdminDatabaseUserEntry, list);
}

// The filter travels as a single byte, and the choice of users is left to the server; nothing is
// filtered here.
bool CAdminInterface::GetUsers(CBrixList& list, bool active_only) {
    return ReadAdminListOf<CAdminDataUser>(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_48_GET_USERS, 0, kAdminByte, active_only),
        kAdminUserEntry, list);
}

// Returns 0 on success and otherwise the server's code or kUserFailure. The new id is written only
// on 0, so after a failure the caller's variable keeps its old value; user_id may be null when the
// id is not wanted.
int32_t CAdminInterface::AddUser(const CBrixString& user_name, const CBrixString& full_name,
                                 const CBrixString& password, int64_t* user_id) {
    if (user_name.IsEmpty()) {
        return kUserFailure;
    }
    CBrixString name = user_name;
    CBrixString full = full_name;
    CBrixString secret = password;
    int64_t id = -1;
    int32_t result = kUserFailure;
    if (!ReadAdminReplyOf(*this,
                          NewAdminRequest(*this, COMM_TRANSACTION_50_ADD_USER, 0, kAdminTexts, name,
                                          full, secret),
                          kAdminAddResult, id, result)) {
        return kUserFailure;
    }
    if (result == 0 && user_id != nullptr) {
        *user_id = id;
    }
    return result;
}

// Only the empty name is refused here. The id goes out as given, ahead of the three texts.
bool CAdminInterface::UpdateUser(int64_t user_id, const CBrixString& user_name,
                                 const CBrixString& full_name, const CBrixString& password) {
    if (user_name.IsEmpty()) {
        return false;
    }
    CBrixString name = user_name;
    CBrixString full = full_name;
    CBrixString secret = password;
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_52_UPDATE_USER, kAdminIdTexts, user_id,
                                    name, full, secret);
}

// An id of -1 stands for no user; the && then stops before a request is built.
bool CAdminInterface::DeleteUser(int64_t user_id) {
    return user_id != -1 &&
           AcknowledgedAdminRequest(*this, COMM_TRANSACTION_53_DELETE_USER, kAdminIds, user_id);
}

// Both ids have the same type, so the compiler does not catch a swap: the database user goes
// first, then the user. Neither is checked here.
bool CAdminInterface::ApplyUserAssignments(int64_t database_user_id, int64_t user_id) {
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_54_SET_USER_ASSIGNMENTS, kAdminIds,
                                    database_user_id, user_id);
}

// Only the user id is checked against -1; the group id is passed on whatever its value.
bool CAdminInterface::SetUserGroup(int64_t user_id, int64_t group_id) {
    return user_id != -1 && AcknowledgedAdminRequest(*this, COMM_TRANSACTION_55_SET_USER_GROUP,
                                                     kAdminIds, user_id, group_id);
}

bool CAdminInterface::ForceLogOut(int64_t user_id) {
    return user_id != -1 && AcknowledgedAdminRequest(*this, COMM_TRANSACTION_56_FORCE_USER_LOGOUT,
                                                     kAdminIds, user_id);
}

bool CAdminInterface::GetGroups(CBrixList& list) {
    return ReadAdminListOf<CAdminDataGroup>(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_65_GET_GROUPS, 0, kAdminTexts),
        kAdminGroupEntry, list);
}

// The last argument is the failure value for this kind of object: groups use 2 where AddUser uses
// 3.
int32_t CAdminInterface::AddGroup(const CBrixString& name, const CBrixString& description,
                                  int64_t* group_id) {
    return AddNamed(COMM_TRANSACTION_67_ADD_GROUP, name, description, group_id, kGroupFailure);
}

bool CAdminInterface::DeleteGroup(int64_t group_id) {
    return group_id != -1 &&
           AcknowledgedAdminRequest(*this, COMM_TRANSACTION_69_DELETE_GROUP, kAdminIds, group_id);
}

bool CAdminInterface::UpdateGroup(int64_t group_id, const CBrixString& name,
                                  const CBrixString& description) {
    return UpdateNamed(COMM_TRANSACTION_70_UPDATE_GROUP, group_id, name, description);
}

// Gives back the server's result code, not the id of the copy, so a caller that needs the new
// group has to read the groups again. A source of -1, an empty name and an unreadable reply all
// give 2.
int32_t CAdminInterface::CopyGroup(int64_t source_group_id, const CBrixString& new_name) {
    if (source_group_id == -1 || new_name.IsEmpty()) {
        return kGroupFailure;
    }
    CBrixString name = new_name;
    int32_t result = kGroupFailure;
    if (!ReadAdminReplyOf(*this,
                          NewAdminRequest(*this, COMM_TRANSACTION_71_COPY_GROUP, 0, kAdminIdTexts,
                                          source_group_id, name),
                          kAdminResult, result)) {
        return kGroupFailure;
    }
    return result;
}

// The rights are emptied first, so a request that fails early leaves none of the previous group's
// entries behind. The two flags are stored before the rights block is examined, so they may have
// changed even when the result is false.
bool CAdminInterface::GetGroupPolicy(CAdminDataGroup& group, CKorvaneUserRightsManager& rights) {
    rights.RemoveAll();
    int64_t group_id = group.GroupID;
    return ExchangeAdminRequest(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_73_GET_POLICY, 0, kAdminIds, group_id),
        [&](const uint8_t* reply) {
            const uint8_t* body = nullptr;
            const uint8_t* end = nullptr;
            CAdminPolicyFields fields;
            // Body and end point into the reply, so all reading, the rights block included, takes
            // place inside this callback.
            if (!GetAdminReplyBody(reply, &body, &end) ||
                ReadBody(body, end, kAdminPolicyReply, fields) < 0) {
                return false;
            }
            group.ExplicitLoginRequired = fields.ExplicitLoginRequired;
            group.MayChangePassword = fields.MayChangePassword;
            // A group without rights is a valid answer: the result is true and the list stays
            // empty.
            if (!fields.RightsFollow || fields.BlockLength <= 0) {
                return true;
            }
            // The block must lie inside the reply and be a sound rights list.
            const int64_t room = (end - body) - CAdminPolicyReplyLayout::kBlock;
            // With 40 bytes after the fixed fields, a length of 40 passes and 41 is refused. The
            // room is signed, so a body shorter than the fixed part gives a negative number and
            // refuses every length. The length is known to be positive here, so the cast to
            // unsigned keeps its value.
            return fields.BlockLength <= room &&
                   rights.Deserialize(body + CAdminPolicyReplyLayout::kBlock,
                                      static_cast<uint32_t>(fields.BlockLength));
        });
}

// The counterpart of GetGroupPolicy: fixed fields first, then the serialized rights at the
// layout's block offset. The block is left out when there are no entries.
bool CAdminInterface::SetGroupPolicy(const CAdminDataGroup& group,
                                     CKorvaneUserRightsManager& rights) {
    CAdminPolicyFields fields;
    fields.GroupID = group.GroupID;
    fields.RightsFollow = rights.HasEntries();
    fields.ExplicitLoginRequired = group.ExplicitLoginRequired;
    fields.MayChangePassword = group.MayChangePassword;
    unsigned char* block = nullptr;
    uint32_t block_size = 0;
    // Serialize hands over an array that this method has to release with delete[]. It is not
    // called for an empty list, so block stays null and block_size 0.
    if (fields.RightsFollow && !rights.Serialize(&block, &block_size)) {
        return false;
    }
    // Without entries this is 0, which agrees with RightsFollow being false; the allowance below
    // enlarges the request but is not counted here.
    fields.BlockLength = static_cast<int32_t>(block_size);
    // Room for the block, or the allowance of an empty rights list, and two
    // spare bytes.
    const uint32_t allowance = fields.RightsFollow ? block_size : rights.GetSerializedSize();
    // A block of 40 bytes asks for 42 beyond the fixed fields. The extra size must cover the whole
    // block, because the memcpy below writes block_size bytes past the block offset.
    uint8_t* request =
        NewAdminRequest(*this, COMM_TRANSACTION_75_SET_POLICY, static_cast<int32_t>(allowance) + 2,
                        kAdminPolicyRequest, fields);
    if (request != nullptr && block != nullptr) {
        std::memcpy(TransactionBody(request) + CAdminPolicyRequestLayout::kBlock, block,
                    block_size);
    }
    // The request holds its own copy by now, so the block can go before sending. For an empty list
    // this deletes a null pointer, which does nothing.
    delete[] block;
    return SendAndAck(request);
}

bool CAdminInterface::GetGlobalOptions(CGlobalOptions& options) {
    // Reads into a copy, so a reply that breaks off halfway leaves the caller's options as they
    // were. Starting from the current values keeps whatever the layout does not carry.
    CGlobalOptions read = options;
    if (!ReadAdminReplyOf(
            *this, NewAdminRequest(*this, COMM_TRANSACTION_59_GET_GLOBAL_OPTIONS, 0, kAdminTexts),
            kAdminGlobalOptions, read)) {
        return false;
    }
    options = read;
    return true;
}

bool CAdminInterface::SetGlobalOptions(const CGlobalOptions& options) {
    // The same layout describes these options in both directions, so a change to it affects
    // GetGlobalOptions as well.
    CGlobalOptions sent = options;
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_61_SET_GLOBAL_OPTIONS,
                                    kAdminGlobalOptions, sent);
}

bool CAdminInterface::GetServerStatistics(CAdminDataServerStatistics& statistics) {
    CAdminDataServerStatistics read;
    if (!ReadAdminReplyOf(
            *this,
            NewAdminRequest(*this, COMM_TRANSACTION_33_GET_SERVER_PROPERTIES, 0, kAdminTexts),
            kAdminServerStatistics, read)) {
        return false;
    }
    // Copied member by member, and only after a complete read. Members not named here keep the
    // caller's values, so a statistic added to the layout must be added here too before callers
    // can see it.
    statistics.AdminPort = read.AdminPort;
    statistics.ClientPort = read.ClientPort;
    statistics.StartTime = read.StartTime;
    statistics.LoginCount = read.LoginCount;
    statistics.RequestCount = read.RequestCount;
    statistics.LastUserLoginTime = read.LastUserLoginTime;
    statistics.UsersLoggedIn = read.UsersLoggedIn;
    statistics.HostAddress = read.HostAddress;
    statistics.DatabaseFolder = read.DatabaseFolder;
    statistics.EmailServer = read.EmailServer;
    statistics.DatabaseUnavailable = read.DatabaseUnavailable;
    return true;
}

// Each of the three outputs may be null. They are cleared before the request, so on any result
// other than 0 the caller finds false and empty texts, not leftovers from an earlier check.
int32_t CAdminInterface::CheckForUpdate(bool* update_available, CBrixString* version,
                                        CBrixString* installer) {
    if (update_available != nullptr) {
        *update_available = false;
    }
    if (version != nullptr) {
        version->Empty();
    }
    if (installer != nullptr) {
        installer->Empty();
    }
    int32_t status = kUpdateCheckFailure;
    bool available = false;
    CBrixString read_version;
    CBrixString read_installer;
    const bool read = ExchangeAdminRequest(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_25_GET_SERVER_INFO, 0, kAdminTexts),
        [&](const uint8_t* reply) {
            // The status is read alone first, because the version fields are wanted only when it
            // is 0.
            int32_t first = 0;
            if (!ReadAdminReply(reply, kAdminServerInfoStatus, first)) {
                return false;
            }
            // A status of 5, for instance, ends the reading with success: the method returns 5 and
            // the outputs stay cleared. Returning false here would turn it into
            // kUpdateCheckFailure.
            if (first != 0) {
                status = first;
                return true;
            }
            // Reads the same reply from its start again, this time with the longer layout, so the
            // status is filled a second time.
            return ReadAdminReply(reply, kAdminServerInfo, status, available, read_version,
                                  read_installer);
        });
    if (!read) {
        return kUpdateCheckFailure;
    }
    if (status == 0) {
        if (update_available != nullptr) {
            *update_available = available;
        }
        if (version != nullptr) {
            *version = read_version;
        }
        if (installer != nullptr) {
            *installer = read_installer;
        }
    }
    return status;
}

bool CAdminInterface::GetBackupSettings(CKorvaneDataDatabaseBackupSettings& settings) {
    CKorvaneDataDatabaseBackupSettings read;
    // Starts from the caller's settings, so members outside the layout survive the copy back. If
    // the read fails, the caller's object is left alone.
    read.CopyFrom(settings);
    if (!ReadAdminReplyOf(
            *this, NewAdminRequest(*this, COMM_TRANSACTION_343_GET_BACKUP_SETTINGS, 0, kAdminTexts),
            kAdminBackupSettings, read)) {
        return false;
    }
    settings.CopyFrom(read);
    return true;
}

bool CAdminInterface::SetBackupSettings(const CKorvaneDataDatabaseBackupSettings& settings) {
    // The parameter is const, so a filled copy is what goes to the request.
    CKorvaneDataDatabaseBackupSettings sent;
    sent.CopyFrom(settings);
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_345_SET_BACKUP_SETTINGS,
                                    kAdminBackupSettings, sent);
}

bool CAdminInterface::GetBackupResults(CBrixList& list) {
    return ReadAdminListOf<CKorvaneDataDatabaseBackupResults>(
        *this, NewAdminRequest(*this, COMM_TRANSACTION_346_GET_BACKUP_RESULTS, 0, kAdminTexts),
        kAdminBackupResultEntry, list);
}

bool CAdminInterface::ClearBackupResults() {
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_348_CLEAR_BACKUP_RESULTS, kAdminTexts);
}

// True means only that the server acknowledged the request, not that the backup has finished. The
// outcome is to be looked for with GetBackupResults.
bool CAdminInterface::StartBackup() {
    return AcknowledgedAdminRequest(*this, COMM_TRANSACTION_349_START_BACKUP, kAdminTexts);
}

// Waits for the result and passes on the server's verdict. False can mean a refused or failed
// restore as well as an unreadable reply.
bool CAdminInterface::RestoreDatabase(const CBrixString& archive,
                                      const CBrixString& database_folder, CBrixString* log) {
    CBrixString archive_text = archive;
    CBrixString folder = database_folder;
    bool succeeded = false;
    CBrixString read_log;
    if (!ReadAdminReplyOf(*this,
                          NewAdminRequest(*this, COMM_TRANSACTION_350_RESTORE_DATABASE, 0,
                                          kAdminTexts, archive_text, folder),
                          kAdminRestoreResult, succeeded, read_log)) {
        return false;
    }
    // Written even when the restore did not succeed, so the caller can show why. After an
    // unreadable reply the log is not touched.
    if (log != nullptr) {
        *log = read_log;
    }
    return succeeded;
}

// A returned 2 may be the server's own result or stand for a failed exchange; the two look alike
// to the caller.
int32_t CAdminInterface::AnalyzeDatabaseIntegrity() {
    int32_t result = kIntegrityFailure;
    if (!ReadAdminReplyOf(
            *this,
            NewAdminRequest(*this, COMM_TRANSACTION_352_ANALYSE_DATABASE_INTEGRITY, 0, kAdminTexts),
            kAdminResult, result)) {
        return kIntegrityFailure;
    }
    return result;
}

// False covers both an unavailable database and a failed request. The scripted fixture answers
// with a byte of 1, which reads as true here.
bool CAdminInterface::IsDatabaseAvailable() {
    bool available = false;
    return ReadAdminReplyOf(*this,
                            NewAdminRequest(*this, COMM_TRANSACTION_358_GET_DATABASE_AVAILABILITY,
                                            0, kAdminTexts),
                            kAdminByte, available) &&
           available;
}
