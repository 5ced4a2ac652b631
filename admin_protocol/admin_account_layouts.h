#pragma once

#include <cstdint>

#include "admin_protocol/admin_layout_fields.h"
#include "admin_protocol/admin_records.h"
#include "admin_protocol/catalogue_records.h"
#include "client_protocol/client_session_layouts.h"
#include "foundation/options/global_options.h"
#include "foundation/text/brix_string.h"

// Where the fields of the log-in, account, user, group, policy, option,
// statistics and database-maintenance transactions lie. Offsets count from
// the start of the body (the byte after the 66-byte header) or of a list
// entry; each layout returns the body or entry length (the stride to the
// next entry). List replies carry an int32 count at 0 and their entries from
// kAdminListEntries (MeasureAdminListBody and WriteAdminListBody build them).

// Texts only, one behind the other: log-in (user name, password), deleting
// an administrator, the account-edit lock, adding a user (user name, full
// name, password), adding a named record (name, description), restoring.
struct CAdminTextsLayout {
    template <class Io, class... T>
    int64_t operator()(Io& io, T&... texts) const {
        return io.Finish(AdminTexts(io, 0, texts...));
    }
};
inline constexpr CAdminTextsLayout kAdminTexts{};

// One id, then texts: updating a user (user name, full name, password) or a
// named record (name, description), copying (new name).
struct CAdminIdTextsLayout {
    template <class Io, class... T>
    int64_t operator()(Io& io, int64_t& id, T&... texts) const {
        io.I64(0, id);
        return io.Finish(8 + AdminTexts(io, 8, texts...));
    }
};
inline constexpr CAdminIdTextsLayout kAdminIdTexts{};

// A byte, then texts: adding (user name, password) and changing (old name,
// new name, password) an administrator account, whose byte is the may-edit
// flag.
struct CAdminFlagTextsLayout {
    template <class Io, class... T>
    int64_t operator()(Io& io, bool& flag, T&... texts) const {
        AdminFlag(io, 0, flag);
        return io.Finish(2 + AdminTexts(io, 2, texts...));
    }
};
inline constexpr CAdminFlagTextsLayout kAdminFlagTexts{};

// Consecutive int64 fields: ids of deletes, assignments, group changes and
// look-ups.
struct CAdminIdsLayout {
    template <class Io, class... T>
    int64_t operator()(Io& io, T&... ids) const {
        int64_t at = 0;
        ((io.I64(at, ids), at += 8), ...);
        return io.Finish(at);
    }
};
inline constexpr CAdminIdsLayout kAdminIds{};

// One byte: list options (active users only, use counts wanted) and the
// database availability reply.
struct CAdminByteLayout {
    template <class Io>
    int64_t operator()(Io& io, bool& flag) const {
        AdminFlag(io, 0, flag);
        return io.Finish(1);
    }
};
inline constexpr CAdminByteLayout kAdminByte{};

// One int32: results of deletes, copies without id and the integrity
// analysis.
struct CAdminResultLayout {
    template <class Io>
    int64_t operator()(Io& io, int32_t& result) const {
        io.I32(0, result);
        return io.Finish(4);
    }
};
inline constexpr CAdminResultLayout kAdminResult{};

// The reply to an add or copy with id: the new id and the result.
struct CAdminAddResultLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& id, int32_t& result) const {
        io.I64(0, id);
        io.I32(8, result);
        return io.Finish(12);
    }
};
inline constexpr CAdminAddResultLayout kAdminAddResult{};

// The log-in reply: may edit administrator accounts, and the result.
struct CAdminLoginResultLayout {
    template <class Io>
    int64_t operator()(Io& io, uint8_t& may_edit, int32_t& result) const {
        io.U8(0, may_edit);
        io.I32(2, result);
        return io.Finish(6);
    }
};
inline constexpr CAdminLoginResultLayout kAdminLoginResult{};

struct CAdminAdministratorEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CAdminDataAdministrator& r) const {
        AdminFlag(io, 0, r.LoggedOn);
        AdminFlag(io, 1, r.MayEditAdministrators);
        io.I64(2, r.RecordCreationTimestamp);
        return io.Finish(10 + AdminTexts(io, 10, r.UserName, r.Password));
    }
};
inline constexpr CAdminAdministratorEntryLayout kAdminAdministratorEntry{};

struct CAdminGroupEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CAdminDataGroup& r) const {
        io.I64(0, r.GroupID);
        io.I64(8, r.RecordCreationTimestamp);
        AdminFlag(io, 16, r.ExplicitLoginRequired);
        AdminFlag(io, 17, r.MayChangePassword);
        io.I32(18, r.UserCount);
        return io.Finish(22 + AdminTexts(io, 22, r.Name, r.Description));
    }
};
inline constexpr CAdminGroupEntryLayout kAdminGroupEntry{};

// The texts come in another order than the record's: name, full name,
// password.
struct CAdminUserEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CAdminDataUser& r) const {
        io.I64(0, r.UserID);
        io.I64(8, r.RecordCreationTimestamp);
        io.I64(16, r.LastLoginTimestamp);
        io.I32(24, r.LoginCount);
        io.I64(28, r.GroupID);
        AdminFlag(io, 36, r.LoggedIn);
        AdminFlag(io, 37, r.Active);
        return io.Finish(38 + AdminTexts(io, 38, r.UserName, r.FullName, r.Password));
    }
};
inline constexpr CAdminUserEntryLayout kAdminUserEntry{};

// A user id recorded in the database rows, with the names it had.
struct CAdminDatabaseUserEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CAdminDataUser& r) const {
        io.I64(0, r.UserID);
        return io.Finish(8 + AdminTexts(io, 8, r.UserName, r.FullName));
    }
};
inline constexpr CAdminDatabaseUserEntryLayout kAdminDatabaseUserEntry{};

struct CAdminBackupResultEntryLayout {
    template <class Io>
    int64_t operator()(Io& io, CKorvaneDataDatabaseBackupResults& r) const {
        io.I64(0, r.RecordCreationTimestamp);
        AdminFlag(io, 8, r.BackupRC);
        return io.Finish(10 + AdminTexts(io, 10, r.LogText));
    }
};
inline constexpr CAdminBackupResultEntryLayout kAdminBackupResultEntry{};

// The backup settings, read and written whole. The last backup time does
// not travel.
struct CAdminBackupSettingsLayout {
    template <class Io>
    int64_t operator()(Io& io, CKorvaneDataDatabaseBackupSettings& r) const {
        AdminFlag(io, 0, r.Enabled);
        AdminFlag(io, 1, r.DailyEnabled);
        AdminFlag(io, 2, r.BackupHasBeenPerformed);
        AdminFlag(io, 3, r.UseTimestampInFilename);
        for (int32_t day = 0; day < CKorvaneDataDatabaseBackupSettings::kDayCount; ++day) {
            AdminFlag(io, 4 + 10 * day, r.Day[day]);
            io.I64(6 + 10 * day, r.DayTime[day]);
        }
        return io.Finish(74 + AdminTexts(io, 74, r.BaseFilename, r.OutputPath));
    }
};
inline constexpr CAdminBackupSettingsLayout kAdminBackupSettings{};

struct CAdminServerStatisticsLayout {
    template <class Io>
    int64_t operator()(Io& io, CAdminDataServerStatistics& r) const {
        io.I32(0, r.AdminPort);
        io.I32(4, r.ClientPort);
        io.I64(8, r.StartTime);
        io.I32(16, r.LoginCount);
        io.I64(20, r.RequestCount);
        io.I64(28, r.LastUserLoginTime);
        io.I32(36, r.UsersLoggedIn);
        // 40: reserved int32
        const int64_t texts =
            44 + AdminTexts(io, 44, r.HostAddress, r.DatabaseFolder, r.EmailServer);
        // Added behind the texts every peer reads: an older administrator
        // leaves it unread, and an older server's reply, which ends before
        // it, reads as a server with its database.
        if constexpr (Io::kReading) {
            Io probe = io;
            uint8_t first = 0;
            probe.U8(texts, first);
            if (!probe.Ok()) {
                r.DatabaseUnavailable.Empty();
                return io.Finish(texts);
            }
        }
        return io.Finish(texts + AdminTexts(io, texts, r.DatabaseUnavailable));
    }
};
inline constexpr CAdminServerStatisticsLayout kAdminServerStatistics{};

// The global options: the setting request (61) carries them as the client's
// reply 60 does, so both use that one layout.
inline constexpr const CGlobalOptionsReplyLayout& kAdminGlobalOptions = kGlobalOptionsReply;

// The status of the update check; the rest of its reply is present only
// when the status is 0.
struct CAdminServerInfoStatusLayout {
    template <class Io>
    int64_t operator()(Io& io, int32_t& status) const {
        io.I32(0, status);
        return io.Finish(4);
    }
};
inline constexpr CAdminServerInfoStatusLayout kAdminServerInfoStatus{};

struct CAdminServerInfoLayout {
    template <class Io>
    int64_t operator()(Io& io, int32_t& status, bool& update_available, CBrixString& version,
                       CBrixString& installer) const {
        io.I32(0, status);
        AdminFlag(io, 4, update_available);
        return io.Finish(6 + AdminTexts(io, 6, version, installer));
    }
};
inline constexpr CAdminServerInfoLayout kAdminServerInfo{};

// The restore reply: whether it succeeded, and its log.
struct CAdminRestoreResultLayout {
    template <class Io>
    int64_t operator()(Io& io, bool& succeeded, CBrixString& log) const {
        AdminFlag(io, 0, succeeded);
        return io.Finish(2 + AdminTexts(io, 2, log));
    }
};
inline constexpr CAdminRestoreResultLayout kAdminRestoreResult{};

// The fixed part of a group's policy; the serialised rights block follows at
// kBlock, block_length bytes long.
struct CAdminPolicyFields {
    int64_t GroupID = -1;
    bool RightsFollow = false;
    bool ExplicitLoginRequired = false;
    bool MayChangePassword = false;
    int32_t BlockLength = 0;
};

// The policy reply (no group id).
struct CAdminPolicyReplyLayout {
    static constexpr int64_t kBlock = 8;
    template <class Io>
    int64_t operator()(Io& io, CAdminPolicyFields& r) const {
        AdminFlag(io, 0, r.RightsFollow);
        AdminFlag(io, 1, r.ExplicitLoginRequired);
        AdminFlag(io, 2, r.MayChangePassword);
        io.I32(4, r.BlockLength);
        return io.Finish(kBlock);
    }
};
inline constexpr CAdminPolicyReplyLayout kAdminPolicyReply{};

// The policy request.
struct CAdminPolicyRequestLayout {
    static constexpr int64_t kBlock = 16;
    template <class Io>
    int64_t operator()(Io& io, CAdminPolicyFields& r) const {
        io.I64(0, r.GroupID);
        AdminFlag(io, 8, r.RightsFollow);
        AdminFlag(io, 9, r.ExplicitLoginRequired);
        AdminFlag(io, 10, r.MayChangePassword);
        io.I32(12, r.BlockLength);
        return io.Finish(kBlock);
    }
};
inline constexpr CAdminPolicyRequestLayout kAdminPolicyRequest{};
