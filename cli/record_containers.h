#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_optimized_map.h"
#include "foundation/text/owned_records.h"

// The client records that requests fill into maps and lists belong to the
// caller, who holds them in a COwnedRecords for the length of one resolution.
