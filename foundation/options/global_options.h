#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// The server-wide policies a client receives after log-in.
class CGlobalOptions {
public:
    CGlobalOptions() { Reset(); }
    virtual ~CGlobalOptions() = default;

    void Reset();

    bool remember_login_forbidden;
    bool password_change_allowed;
    CBrixString text;
    int32_t first_number;
    // 0 month/day/year with comma thousands separator, 1 day/month/year with
    // period separator.
    int32_t date_format;
    int32_t second_number;
};
