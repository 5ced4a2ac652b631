/*
 * Copies the live blocks of a store back to back into a temporary data file, writes a compacted
 * dictionary that holds their new places, and swaps both in through CommitFileSet. The old files
 * stay in place until that commit, so an earlier failure only has to delete the copies. Both loops
 * over the dictionary finish with EndIteration, and the marker path derives from the data file's
 * path alone.
 */
#include "server/engine/store_rewrite.h"

#include "foundation/files/file_interface.h"
#include "foundation/files/folders.h"
#include "server/engine/data_store.h"
#include "server/engine/dictionary_manager.h"
#include "server/engine/engine_file.h"

CBrixString MakeCommitMarkerPath(const CBrixString& data_path) {
    return MakeSuffixedPath(data_path, "_commit");
}

std::vector<std::pair<int64_t, int64_t>> CollectLiveBlocks(CDictionaryManager& dictionary) {
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (auto* entry = dictionary.GetFirstEntry(); entry != nullptr;
         entry = dictionary.GetNextEntry()) {
        if (entry->deleted == 0 && entry->location >= 0 && entry->size > 0) {
            blocks.emplace_back(entry->location, entry->size);
        }
    }
    dictionary.EndIteration();
    return blocks;
}

bool RewriteStore(CDictionaryManager& dictionary, CDataStore& data, const BlockTransform& transform,
                  const std::vector<std::pair<CBrixString, CBrixString>>& extra_moves) {
    if (!dictionary.IsOpen() || !data.IsOpen()) {
        return false;
    }
    dictionary.Flush();
    data.Flush();
    CBrixString data_path = data.GetFileName();
    CBrixString dictionary_path = dictionary.GetFileName();
    CBrixString data_copy = MakeTemporaryPath(data_path);
    CBrixString dictionary_copy = MakeTemporaryPath(dictionary_path);

    CFileInterface out;
    uint8_t header[CDataStore::kHeaderSize];
    PutHeaderPrefix(header, CDataStore::kMagic, CDataStore::kVersion);
    bool ok = out.CreateNew(data_copy) && out.Write(header, CDataStore::kHeaderSize, nullptr);
    CDictionaryManager::Relocations moved;
    std::vector<uint8_t> block;
    // Locations count from the end of the header, so blocks of 40 and 60 bytes get 0 and 40
    // although the header is written before them.
    int64_t position = 0;
    for (auto* entry = dictionary.GetFirstEntry(); ok && entry != nullptr;
         entry = dictionary.GetNextEntry()) {
        if (entry->deleted != 0) {
            continue;
        }
        // Checked before the resize, so that the size in a damaged entry is not allocated unseen.
        // One bad block ends the whole rewrite instead of losing its row.
        ok = data.HoldsBlock(entry->location, entry->size);
        if (ok) {
            block.resize(static_cast<size_t>(entry->size));
            // The transform may change a block's length, so block.size() is written and recorded,
            // not entry->size. A refused or emptied block stops the rewrite.
            ok = data.ReadBlock(block.data(), entry->size, entry->location) &&
                 (!transform || transform(entry->id, block)) && !block.empty() &&
                 out.Write(block.data(), static_cast<int32_t>(block.size()), nullptr);
        }
        if (ok) {
            moved[entry->id] = {position, static_cast<int64_t>(block.size())};
            position += static_cast<int64_t>(block.size());
        }
    }
    dictionary.EndIteration();
    ok = ok && out.Flush() && out.Close() && dictionary.WriteCompactedCopy(dictionary_copy, &moved);
    if (!ok) {
        out.Close();
        DeleteFile(data_copy);
        DeleteFile(dictionary_copy);
        return false;
    }
    std::vector<std::pair<CBrixString, CBrixString>> moves = {{data_copy, data_path},
                                                              {dictionary_copy, dictionary_path}};
    moves.insert(moves.end(), extra_moves.begin(), extra_moves.end());
    // Closed before their files are replaced, so that the reopening below reads the new ones.
    data.Close();
    dictionary.Close();
    // The old free blocks describe the old file.
    data.DiscardFreeBlocks();
    ok = CommitFileSet(MakeCommitMarkerPath(data_path), moves);
    bool reopened = dictionary.Open();
    // Reopening is tried even when the commit failed, and data.Open() stands first so that it runs
    // even if the dictionary did not open.
    reopened = data.Open() && reopened;
    return ok && reopened;
}
