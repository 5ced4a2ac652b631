#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/options/encrypt.h"
#include "server/engine/database_backup.h"
#include "server/engine/database_manager.h"

// Turns a backup archive between its stored form and a plain form in which
// the file table and the chunk bodies are not enciphered, walking it as the
// reader does: the header, the table, then each entry's chunks. What does
// not fit is left as it is, so any bytes make some archive. The fuzz target
// enciphers plain inputs with it, and the seed writer deciphers real
// archives into plain seeds.
namespace backup_walk {

inline int64_t Int64At(const std::vector<uint8_t>& b, size_t at) {
    int64_t v = 0;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}
inline int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Whether [at, at + length) is a whole number of cipher blocks inside b.
inline bool Blocks(const std::vector<uint8_t>& b, int64_t at, int64_t length) {
    const auto size = static_cast<int64_t>(b.size());
    return at >= 0 && length > 0 && length % 16 == 0 && at <= size && length <= size - at;
}

inline void Convert(std::vector<uint8_t>& b, bool encipher) {
    if (b.size() < static_cast<size_t>(kBackupHeaderSize)) {
        return;
    }
    const int64_t id = Int64At(b, 54);
    const int64_t table_size = Int64At(b, 62);
    const int32_t count = Int32At(b, 70);
    if (!Blocks(b, kBackupHeaderSize, table_size)) {
        return;
    }
    const CBrixString key = CDatabaseManager::MakeArchiveKeyText(id);
    CEncrypt cipher;
    auto crypt = [&](int64_t at, int64_t length) {
        if (encipher) {
            cipher.EncryptWithKeyText(b.data() + at, length, key);
        } else {
            cipher.DecryptWithKeyText(b.data() + at, length, key);
        }
    };
    if (!encipher) {
        crypt(kBackupHeaderSize, table_size);
    }
    // The table in its plain form, read before it is enciphered.
    const std::vector<uint8_t> table(b.begin() + kBackupHeaderSize,
                                     b.begin() + kBackupHeaderSize + table_size);
    if (encipher) {
        crypt(kBackupHeaderSize, table_size);
    }
    for (int64_t i = 0; i < count && (i + 1) * kBackupEntrySize <= table_size; ++i) {
        const size_t entry = static_cast<size_t>(i * kBackupEntrySize);
        int64_t position = Int64At(table, entry + 120);
        const int32_t chunks = Int32At(table, entry + 136);
        for (int32_t c = 0; c < chunks; ++c) {
            if (position < 0 ||
                position > static_cast<int64_t>(b.size()) - kBackupChunkHeaderSize) {
                break;
            }
            const int64_t enciphered = Int64At(b, static_cast<size_t>(position + 16));
            const int64_t body = position + kBackupChunkHeaderSize;
            if (!Blocks(b, body, enciphered)) {
                break;
            }
            crypt(body, enciphered);
            position = body + enciphered;
        }
    }
}

}  // namespace backup_walk
