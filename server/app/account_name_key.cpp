/*
 * Hashes a name after bringing both string widths to the same bytes, so equal text gives equal
 * keys. Different names can collide.
 */
#include "server/app/account_name_key.h"

#include <string>

#include "foundation/storage/checksum.h"
#include "foundation/text/utf8.h"

int64_t GetAccountNameKey(const CBrixString& name) {
    int32_t length = name.GetLength();
    if (length < 1) {
        return 0;
    }
    std::string bytes;
    if (name.IsWide()) {
        // Three bytes per unit suffice: a surrogate pair needs four of its six.
        bytes.resize(static_cast<size_t>(length) * 3);
        bytes.resize(EncodeUtf8(static_cast<const char16_t*>(name.GetBuffer()),
                                static_cast<size_t>(length), bytes.data()));
    } else {
        bytes.assign(static_cast<const char*>(name.GetBuffer()), static_cast<size_t>(length));
    }
    for (char& c : bytes) {
        // Folds ASCII letters only; accented capitals keep their own key.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    uint32_t crc = Crc32(bytes.data(), bytes.size(), 0xFFFFFFFFu, false);
    return static_cast<int64_t>(static_cast<int32_t>(crc));
}
