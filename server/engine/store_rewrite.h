#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "foundation/text/brix_string.h"

class CDataStore;
class CDictionaryManager;

// Rewrites a store (dictionary + data file): every live block, changed or not
// by transform, is copied into a fresh data file, and the data file, a
// compacted dictionary and any extra prepared files replace the old ones as
// one set (CommitFileSet). Ids are kept; deleted entries and the space of
// freed blocks are dropped. On failure before the commit the store is left
// exactly as it was, still open. Both parts are open again afterwards.
using BlockTransform = std::function<bool(int64_t id, std::vector<uint8_t>& block)>;

bool RewriteStore(CDictionaryManager& dictionary, CDataStore& data, const BlockTransform& transform,
                  const std::vector<std::pair<CBrixString, CBrixString>>& extra_moves);

// Where RewriteStore records a commit in progress for this data file; the
// store's owner calls RecoverFileSet on it before opening the store.
CBrixString MakeCommitMarkerPath(const CBrixString& data_path);

// The live blocks of a store as (location, size): what RebuildFreeBlocks needs.
std::vector<std::pair<int64_t, int64_t>> CollectLiveBlocks(CDictionaryManager& dictionary);
