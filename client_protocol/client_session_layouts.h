#pragma once

#include <cstdint>

#include "client_protocol/client_body_cursor.h"
#include "foundation/options/global_options.h"

// Where the log-in, its result, the password change and the global options
// lie in request and reply bodies; see client_body_cursor.h.

// Log-in: user name and password records, then 16 bytes of 0.
struct CLoginRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, CBrixString& user_name, CBrixString& password) const {
        return io.Finish(16 + io.Texts(0, user_name, password));
    }
};
inline constexpr CLoginRequestLayout kLoginRequest{};

// Log-in result: status, the user's id and the user's full name.
struct CLoginReplyLayout {
    template <class Io>
    int64_t operator()(Io& io, int32_t& status, int64_t& user_id, CBrixString& text) const {
        io.I32(0, status);
        io.I64(4, user_id);
        return io.Finish(12 + io.Texts(12, text));
    }
};
inline constexpr CLoginReplyLayout kLoginReply{};
// The text of a log-in refused because it reached the administrator port,
// which takes the administrator program's log-on only: the refusal is the
// usual one (status 2), and only this text tells it from a wrong password.
// It says nothing of any account.
inline constexpr char kLoginRefusedAtAdministratorPort[] = "administrator port";

// A new password for the logged-in user.
struct CChangePasswordRequestLayout {
    template <class Io>
    int64_t operator()(Io& io, int64_t& user_id, CBrixString& password) const {
        io.I64(0, user_id);
        return io.Finish(16 + io.Texts(8, password));
    }
};
inline constexpr CChangePasswordRequestLayout kChangePasswordRequest{};
// The answer's flag: 1 changed, 0 refused, and this value when the account
// has that password already (nothing is changed).
inline constexpr uint8_t kPasswordAlreadySet = 2;

// The server-wide policies: two flags and the date format.
struct CGlobalOptionsReplyLayout {
    template <class Io>
    int64_t operator()(Io& io, CGlobalOptions& options) const {
        uint8_t forbidden = options.remember_login_forbidden ? 1 : 0;
        uint8_t allowed = options.password_change_allowed ? 1 : 0;
        int32_t date_format = options.date_format;
        io.U8(0, forbidden);
        io.U8(1, allowed);
        io.I32(2, date_format);
        const int64_t length = io.Finish(6);
        if constexpr (Io::kReading) {
            if (length >= 0) {
                options.remember_login_forbidden = forbidden != 0;
                options.password_change_allowed = allowed != 0;
                options.date_format = date_format;
            }
        }
        return length;
    }
};
inline constexpr CGlobalOptionsReplyLayout kGlobalOptionsReply{};

// The server's notice that it ends the session: why (session_ended_notice.h).
struct CSessionEndedNoticeLayout {
    template <class Io>
    int64_t operator()(Io& io, int32_t& reason) const {
        io.I32(0, reason);
        return io.Finish(4);
    }
};
inline constexpr CSessionEndedNoticeLayout kSessionEndedNotice{};
