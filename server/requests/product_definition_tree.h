#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "server/productdb/server_records.h"

// One node of the tree of releases that product definitions build: the
// release with its own definitions, the release above it and the definition
// that leads there (-1 for the root).
class CProductDefinitionTreeEntry {
public:
    virtual ~CProductDefinitionTreeEntry() = default;

    CKorvaneDataProductRelease release;
    int64_t ParentReleaseID = -1;
    int64_t DefinitionID = -1;
};
