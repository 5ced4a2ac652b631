#include "server/app/server_statistics.h"

#include "foundation/file_time.h"

CKorvaneServerStatistics::CKorvaneServerStatistics() : start_time(GetCurrentFileTime()) {}
