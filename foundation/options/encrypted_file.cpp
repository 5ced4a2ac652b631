/*
 * Wraps one payload in a header with its MD5 digest, length and version, enciphers the whole, and
 * does the reverse on reading. Both directions work in place on a cache buffer and get the key
 * from GetKeyText, so a changed key makes older files unreadable. WriteFile fills the header
 * before enciphering; ReadFile deciphers first, then checks version, length and digest in that
 * order before it hands out a copy of the payload.
 */
#include "foundation/options/encrypted_file.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/file_interface.h"
#include "foundation/options/md5_checksum.h"
#include "foundation/options/site_secrets.h"
#include "foundation/storage/coding.h"

namespace {

constexpr int32_t kCacheLimit = 1024000;
constexpr int32_t kCacheBuckets = 1009;

// Needs a length of at least 1, because Calculate refuses less. A new calculator serves each call,
// since one makes a single digest.
bool Digest(const unsigned char* data, int32_t length, unsigned char* digest) {
    CMD5ChecksumCalculator calculator;
    if (!calculator.Calculate(data, length, false)) {
        return false;
    }
    std::memcpy(digest, calculator.GetDigest(), CMD5Checksum::kDigestSize);
    return true;
}

}  // namespace

CEncryptedFile::CEncryptedFile() : version_(kWrittenVersion) {
    Reset();
}

CEncryptedFile::~CEncryptedFile() = default;

void CEncryptedFile::Reset() {
    version_ = kWrittenVersion;
    cache_.SetHashSize(kCacheBuckets);
    cache_.SetLimit(kCacheLimit);
}

void* CEncryptedFile::AllocateBuffer(int32_t size) {
    return cache_.Allocate(size);
}

bool CEncryptedFile::FreeBuffer(void* block) {
    return cache_.Free(block);
}

CBrixString CEncryptedFile::BuildDefaultKeyText() {
    // Five pieces, each a fixed word and two counters, in a fixed pattern.
    static const char* const kWords[5] = {"ember", "quill", "delta", "north", "cedar"};
    char pieces[5][24];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(pieces[i], sizeof(pieces[i]), "%.3s%d%c", kWords[i], (i + 3) * (i + 7) % 97,
                      'a' + (i * 11 + 5) % 26);
    }
    char text[160];
    std::snprintf(text, sizeof(text), "KvF!%s.%s-%s:%s~%s", pieces[0], pieces[1], pieces[2],
                  pieces[3], pieces[4]);
    // The full text has 38 characters; the cut keeps the first 31, the same limit GetKeyText
    // applies to a site's own text.
    text[31] = 0;
    return CBrixString(text);
}

void CEncryptedFile::GetKeyText(CBrixString& text) {
    CBrixString built = BuildDefaultKeyText();
    text = GetSiteSecret(kSecretFileKeyText, built.GetAnsi());
    built.ZeroBuffer();
    if (text.GetLength() > 31) {
        text.Truncate(31);
    }
}

void CEncryptedFile::InitHeader(unsigned char* plain) {
    std::memset(plain, 0, 20);
    EncodeInt32(plain + 20, kWrittenVersion);
}

// Stores the version before judging it, so GetLastVersion also reports the version of a refused
// header.
bool CEncryptedFile::CheckHeader(const unsigned char* plain) {
    version_ = DecodeInt32(plain + 20);
    return version_ < 3;
}

bool CEncryptedFile::WriteFile(const CBrixString& file_name, const void* payload, int32_t length) {
    if (file_name.IsEmpty() || payload == nullptr || length < 1) {
        return false;
    }
    // A payload of 10 bytes makes 34 with the header and 48 once padded. The sum is 64-bit, so a
    // length near INT32_MAX is caught by the next check instead of wrapping.
    int64_t size = cipher_.GetEncryptedSize(static_cast<int64_t>(length) + kHeaderSize);
    if (size > INT32_MAX) {
        return false;
    }
    auto* plain = static_cast<unsigned char*>(AllocateBuffer(static_cast<int32_t>(size)));
    if (plain == nullptr) {
        return false;
    }
    // Zeroes the padding behind the payload, which is enciphered too.
    std::memset(plain, 0, static_cast<size_t>(size));
    InitHeader(plain);
    std::memcpy(plain + kHeaderSize, payload, static_cast<size_t>(length));
    // InitHeader clears this field, so the length must be set after it. The digest then goes into
    // bytes 0 to 15.
    EncodeInt32(plain + 16, length);
    CBrixString key_text;
    GetKeyText(key_text);
    bool ok = Digest(plain + kHeaderSize, length, plain) &&
              cipher_.EncryptWithKeyText(plain, size, key_text);
    key_text.ZeroBuffer();

    // Written whole to a new file of mode 0600 (options files may hold a
    // password) that replaces the old one in one step: a failed or
    // interrupted write leaves the old file as it was.
    ok = ok && WriteFileAtomically(file_name, plain, size, true);
    FreeBuffer(plain);
    return ok;
}

bool CEncryptedFile::ReadFile(const CBrixString& file_name, unsigned char** payload,
                              int32_t* length) {
    if (file_name.IsEmpty() || payload == nullptr || length == nullptr) {
        return false;
    }
    CFileInterface file;
    if (!file.OpenForRead(file_name)) {
        return false;
    }
    // A file too short to hold the header and one payload byte, or too large
    // for one payload, is not one of ours.
    int64_t size = file.GetSize();
    if (size < kHeaderSize + 1 || size > INT32_MAX) {
        return false;
    }
    auto* plain = static_cast<unsigned char*>(AllocateBuffer(static_cast<int32_t>(size)));
    if (plain == nullptr) {
        return false;
    }
    bool ok = file.Read(plain, static_cast<int32_t>(size), nullptr, true);
    file.Close();
    if (ok) {
        CBrixString key_text;
        GetKeyText(key_text);
        ok = cipher_.DecryptWithKeyText(plain, size, key_text);
        key_text.ZeroBuffer();
    }
    ok = ok && CheckHeader(plain);
    int32_t payload_length = ok ? DecodeInt32(plain + 16) : 0;
    // The stored length is checked against the bytes really present before anything is read by it:
    // a file of 48 bytes can hold at most 24 of payload.
    ok = ok && payload_length >= 1 && payload_length <= size - kHeaderSize;
    if (ok && version_ != 1) {
        unsigned char digest[CMD5Checksum::kDigestSize];
        ok = Digest(plain + kHeaderSize, payload_length, digest) &&
             std::memcmp(digest, plain, sizeof(digest)) == 0;
    }
    unsigned char* block = nullptr;
    if (ok) {
        block = static_cast<unsigned char*>(AllocateBuffer(payload_length));
        ok = block != nullptr;
    }
    if (ok) {
        std::memcpy(block, plain + kHeaderSize, static_cast<size_t>(payload_length));
        *payload = block;
        *length = payload_length;
    }
    // Wipes the deciphered bytes before the buffer returns to the cache, on failure too.
    std::memset(plain, 0, static_cast<size_t>(size));
    FreeBuffer(plain);
    return ok;
}
