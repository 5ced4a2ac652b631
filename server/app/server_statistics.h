#pragma once

#include <cstdint>

// What the server counts since its start, for the administrator's server
// properties.
class CKorvaneServerStatistics {
public:
    CKorvaneServerStatistics();

    // UTC file time of the server's start.
    int64_t start_time;
    // Successful client log-ons.
    int32_t log_on_count = 0;
    // Requests handed on to the database.
    int64_t request_count = 0;
};
