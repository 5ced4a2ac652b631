/*
 * Records the construction time; the counters start at zero.
 */
#include "server/app/server_statistics.h"

#include "foundation/time/file_time.h"

CKorvaneServerStatistics::CKorvaneServerStatistics() : start_time(GetCurrentFileTime()) {}
