// The global options of the server object: the two policy flags and the date
// format that every client reads after log-on, kept in the configuration.

#include "server/app/server_interface.h"

namespace {

// Option ids in the configuration's section.
constexpr int32_t kOptionExplicitLogIn = 22;
constexpr int32_t kOptionPasswordChange = 23;
constexpr int32_t kOptionDateFormat = 25;

}  // namespace

bool CKorvaneServerInterface::LoadGlobalOptions() {
    CGlobalOptions loaded;
    bool flag = false;
    bool read = false;
    if (options_.GetBoolean(kOptionExplicitLogIn, &flag)) {
        loaded.remember_login_forbidden = flag;
        read = true;
    }
    if (options_.GetBoolean(kOptionPasswordChange, &flag)) {
        loaded.password_change_allowed = flag;
        read = true;
    }
    int32_t date_format = 0;
    loaded.date_format = options_.GetInteger(kOptionDateFormat, &date_format) ? date_format : 0;
    global_options_ = loaded;
    return read;
}

bool CKorvaneServerInterface::SetGlobalOptions(const CGlobalOptions& options) {
    global_options_.remember_login_forbidden = options.remember_login_forbidden;
    global_options_.password_change_allowed = options.password_change_allowed;
    global_options_.date_format = options.date_format;
    bool stored = options_.SetBoolean(kOptionExplicitLogIn, options.remember_login_forbidden);
    stored = options_.SetBoolean(kOptionPasswordChange, options.password_change_allowed) || stored;
    stored = options_.SetInteger(kOptionDateFormat, options.date_format) || stored;
    return stored && SaveOptions();
}
