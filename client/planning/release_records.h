#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "client_protocol/client_catalogue_records.h"

class CMainFrame;

using ReleaseRecords = std::map<int64_t, std::unique_ptr<CClientDataProductRelease>>;

// Every release of every product in the frame's cache, as request 134
// gives them (only the active ones when asked), replacing what records
// held; false when none came.
bool FetchReleaseRecords(CMainFrame* frame, bool active_only, ReleaseRecords* records);
