/*
 * Enciphers and deciphers memory with AES through OpenSSL's EVP interface. The base class holds
 * one key with its mode, direction and vector, and refuses to run until MakeKey has succeeded for
 * the direction asked for. The derived class turns a number or a text into a 32-byte key in its
 * key buffer, then makes that key afresh for each run, so each run starts from a zero vector.
 * In-place work by number or text is cut into slices, while the raw-key and copying methods make
 * one run of the whole length. Both sides must use the same derivation settings and the same
 * slicing to read each other's data.
 */
#include "foundation/options/encrypt.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/options/site_secrets.h"

namespace {

// Built-in defaults of the key settings; every program must agree on them.
const char kDefaultBaseText[] = "Kv7rBx2";
const unsigned char kDefaultFillByte = 0x5A;

// Null for an unsupported pair. MakeKey accepts only the modes and key sizes listed here, so Run,
// which requires a made key, does not meet that case.
const EVP_CIPHER* CipherFor(int mode, int key_bits) {
    if (mode == kAesModeCbc) {
        switch (key_bits) {
            case 128:
                return EVP_aes_128_cbc();
            case 192:
                return EVP_aes_192_cbc();
            case 256:
                return EVP_aes_256_cbc();
        }
    } else if (mode == kAesModeEcb) {
        switch (key_bits) {
            case 128:
                return EVP_aes_128_ecb();
            case 192:
                return EVP_aes_192_ecb();
            case 256:
                return EVP_aes_256_ecb();
        }
    }
    return nullptr;
}

}  // namespace

CBrixString GetCipherBaseText() {
    return GetSiteSecret(kSecretCipherBaseText, kDefaultBaseText);
}

unsigned char GetCipherFillByte() {
    CBrixString text = GetSiteSecret(kSecretCipherFillByte, "");
    const char* digits = text.GetAnsi();
    if (digits == nullptr || digits[0] == 0) {
        return kDefaultFillByte;
    }
    char* end = nullptr;
    // Base 0 lets the setting be decimal, hexadecimal or octal: 65, 0x41 and 0101 all give 65.
    // Trailing characters, as in 65x, fail the test on end below.
    long value = std::strtol(digits, &end, 0);
    // A zero fill byte would leave zero bytes in keys; an unreadable value
    // keeps the built-in one rather than silently changing every key.
    if (end == digits || *end != 0 || value < 1 || value > 255) {
        return kDefaultFillByte;
    }
    return static_cast<unsigned char>(value);
}

// ---------------------------------------------------------------------------
// CAESEncrypt

CAESEncrypt::CAESEncrypt()
    : key_not_made_(true),
      mode_(kAesModeCbc),
      direction_(kAesDirEncrypt),
      vector_{},
      iterations_(14),
      key_bits_(256),
      key_{} {}

CAESEncrypt::~CAESEncrypt() {
    std::memset(key_, 0, sizeof(key_));
}

// All arguments are checked before anything is stored, so a rejected call leaves an earlier key in
// force. With several bad arguments the first check that fails decides the code.
int CAESEncrypt::MakeKey(int mode, int direction, const unsigned char* key, int key_bits,
                         const unsigned char* vector) {
    if (direction != kAesDirEncrypt && direction != kAesDirDecrypt) {
        return kAesBadKeyDirection;
    }
    if (mode != kAesModeCbc && mode != kAesModeEcb) {
        return kAesBadCipherMode;
    }
    if (key_bits != 128 && key_bits != 192 && key_bits != 256) {
        return kAesBadKeyLength;
    }
    if (key == nullptr) {
        return kAesBadKeyMaterial;
    }
    mode_ = mode;
    direction_ = direction;
    key_bits_ = key_bits;
    // The AES round count for the key size: 10 for 128 bits, 12 for 192 and 14 for 256.
    iterations_ = key_bits / 32 + 6;
    // Clearing first removes the tail of a longer earlier key. The copy then reads 16, 24 or 32
    // bytes, which the caller's key must supply.
    std::memset(key_, 0, sizeof(key_));
    std::memcpy(key_, key, key_bits / 8);
    if (vector != nullptr) {
        std::memcpy(vector_, vector, sizeof(vector_));
    } else {
        std::memset(vector_, 0, sizeof(vector_));
    }
    key_not_made_ = false;
    return 0;
}

int64_t CAESEncrypt::BlockEncrypt(const unsigned char* input, int64_t length_bits,
                                  unsigned char* output) {
    return Run(kAesDirEncrypt, input, length_bits, output);
}

int64_t CAESEncrypt::BlockDecrypt(const unsigned char* input, int64_t length_bits,
                                  unsigned char* output) {
    return Run(kAesDirDecrypt, input, length_bits, output);
}

int64_t CAESEncrypt::Run(int direction, const unsigned char* input, int64_t length_bits,
                         unsigned char* output) {
    if (key_not_made_) {
        return kAesKeyNotMade;
    }
    if (direction != direction_) {
        return kAesWrongDirection;
    }
    if (input == nullptr || output == nullptr || length_bits < 0) {
        return kAesBadBlockLength;
    }
    // Rounds down to whole blocks: 300 bits make 2 blocks, so 32 bytes are processed and the
    // remaining 44 bits are left alone. Less than one block returns 0, which is not an error.
    int64_t bytes = length_bits / 128 * 16;
    if (bytes == 0) {
        return 0;
    }
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    if (context == nullptr) {
        return kAesCipherFailure;
    }
    // Padding has to be off, and set after the cipher is chosen. With it on, EVP would hold back
    // the last block when deciphering, and the check that each update writes as much as it reads
    // would fail.
    bool ok = EVP_CipherInit_ex(context, CipherFor(mode_, key_bits_), nullptr, key_,
                                mode_ == kAesModeCbc ? vector_ : nullptr,
                                direction == kAesDirEncrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(context, 0) == 1;
    // EVP takes int lengths; feed the run in pieces that keep the chaining.
    const int64_t kPiece = 1 << 30;
    int64_t done = 0;
    while (ok && done < bytes) {
        // A full piece is 2^30 bytes, a multiple of 16, so no block is split between updates. The
        // context carries the CBC chaining from one piece to the next.
        int piece = static_cast<int>(bytes - done < kPiece ? bytes - done : kPiece);
        int written = 0;
        ok = EVP_CipherUpdate(context, output + done, &written, input + done, piece) == 1 &&
             written == piece;
        done += piece;
    }
    EVP_CIPHER_CTX_free(context);
    return ok ? bytes * 8 : kAesCipherFailure;
}

// ---------------------------------------------------------------------------
// CEncrypt

CEncrypt::CEncrypt() {
    Reset();
}

CEncrypt::~CEncrypt() {
    std::memset(key_buffer_, 0, sizeof(key_buffer_));
}

// The base text and fill byte are read only here, so an existing object picks up changed settings
// only after another Reset.
void CEncrypt::Reset() {
    last_key_number_ = 0;
    std::memset(key_buffer_, 0, sizeof(key_buffer_));
    base_text_ = GetCipherBaseText();
    fill_byte_ = GetCipherFillByte();
}

int64_t CEncrypt::GetEncryptedSize(int64_t length) {
    if (length <= 0) {
        return 0;
    }
    if (length <= kSliceSize) {
        return (length + 15) / 16 * 16;
    }
    // A full slice is already a multiple of 16, so only the last one needs rounding. For 200000001
    // bytes there are 2 slices, the last holding 1 byte, and the result is 200000016.
    int64_t slices = (length + kSliceSize - 1) / kSliceSize;
    int64_t last = length - (slices - 1) * kSliceSize;
    return (slices - 1) * kSliceSize + (last + 15) / 16 * 16;
}

int CEncrypt::SplitIntoSlices(int64_t length, int64_t* sizes, int max_slices) {
    int count = 0;
    for (int64_t offset = 0; offset < length; offset += kSliceSize) {
        int64_t rest = length - offset;
        int64_t size = rest < kSliceSize ? rest : kSliceSize;
        // Counting goes on after the array is full, so the result is the number of entries needed,
        // and null sizes can be passed just to count. A length of 450000001 gives 200000000,
        // 200000000 and 50000016.
        if (sizes != nullptr && count < max_slices) {
            sizes[count] = (size + 15) / 16 * 16;
        }
        ++count;
    }
    return count;
}

void CEncrypt::SetKey(const unsigned char* key) {
    std::memset(key_buffer_, 0, sizeof(key_buffer_));
    if (key == nullptr) {
        return;
    }
    // Reads exactly 32 bytes, whatever the key's meaning. The buffer's 33rd byte stays zero, so
    // the key is also a terminated string once FixKeyBytes has replaced the zeros before it.
    std::memcpy(key_buffer_, key, 32);
    FixKeyBytes();
}

// Short keys reach full length this way: a key of 9 characters gets the fill byte in positions 9
// to 31. The fill byte is part of the key, so both sides need the same one.
void CEncrypt::FixKeyBytes() {
    for (int i = 0; i < 32; ++i) {
        if (key_buffer_[i] == 0) {
            key_buffer_[i] = fill_byte_;
        }
    }
}

const unsigned char* CEncrypt::GetKeyBuffer() {
    return key_buffer_;
}

void CEncrypt::SetKeyNumber(int32_t key_number) {
    if (key_number == last_key_number_) {
        return;
    }
    last_key_number_ = key_number;
    // The key is the base text followed by the number in decimal: base text Base and number 12
    // give Base12, and SetKey fills the other 26 bytes. The longest number, -2147483648, takes 12
    // bytes with its terminator and fits the array.
    CBrixString text(base_text_);
    char number[16];
    std::snprintf(number, sizeof(number), "%ld", static_cast<long>(key_number));
    text.AppendAnsi(number);
    unsigned char key[32] = {};
    const char* bytes = text.GetAnsi();
    size_t length = bytes != nullptr ? std::strlen(bytes) : 0;
    std::memcpy(key, bytes, length < sizeof(key) ? length : sizeof(key));
    SetKey(key);
    std::memset(key, 0, sizeof(key));
}

void CEncrypt::SetKeyFromText(const CBrixString& key_text) {
    CBrixString text(key_text);
    unsigned char key[32] = {};
    const char* bytes = text.GetAnsi();
    size_t length = bytes != nullptr ? std::strlen(bytes) : 0;
    // One byte fewer than SetKeyNumber takes, so the last key byte is always the fill byte: a text
    // of 40 characters contributes its first 31. Changing this limit would change the keys of
    // longer texts and make their existing data unreadable.
    std::memcpy(key, bytes, length < 31 ? length : 31);
    SetKey(key);
    std::memset(key, 0, sizeof(key));
    text.ZeroBuffer();
}

// Pass the length rounded up by GetEncryptedSize, in a buffer that large. For 100 bytes of data
// that is 112; passing 100 would encipher only the first 96.
bool CEncrypt::Encrypt(void* buffer, int64_t length, int32_t key_number) {
    SetKeyNumber(key_number);
    return EncryptSliced(buffer, length, key_buffer_);
}

bool CEncrypt::Decrypt(void* buffer, int64_t length, int32_t key_number) {
    SetKeyNumber(key_number);
    return DecryptSliced(buffer, length, key_buffer_);
}

bool CEncrypt::EncryptWithKeyText(void* buffer, int64_t length, const CBrixString& key_text) {
    SetKeyFromText(key_text);
    return EncryptSliced(buffer, length, key_buffer_);
}

bool CEncrypt::DecryptWithKeyText(void* buffer, int64_t length, const CBrixString& key_text) {
    SetKeyFromText(key_text);
    return DecryptSliced(buffer, length, key_buffer_);
}

// Uses the caller's 32 bytes as they are, without FixKeyBytes, and makes a single run. Above
// kSliceSize the result differs from that of Encrypt with the same key, so it must be undone by
// DecryptInPlace.
bool CEncrypt::EncryptInPlace(void* buffer, int64_t length, const unsigned char* key) {
    return OneRun(kAesDirEncrypt, buffer, length, key);
}

bool CEncrypt::DecryptInPlace(void* buffer, int64_t length, const unsigned char* key) {
    return OneRun(kAesDirDecrypt, buffer, length, key);
}

bool CEncrypt::EncryptSliced(void* buffer, int64_t length, const unsigned char* key) {
    return Sliced(kAesDirEncrypt, buffer, length, key);
}

bool CEncrypt::DecryptSliced(void* buffer, int64_t length, const unsigned char* key) {
    return Sliced(kAesDirDecrypt, buffer, length, key);
}

// Slice boundaries are part of the data format, because chaining restarts at each one; changing
// kSliceSize would make existing larger buffers unreadable. When a slice fails, the slices before
// it have already been changed in place.
bool CEncrypt::Sliced(int direction, void* buffer, int64_t length, const unsigned char* key) {
    if (buffer == nullptr || key == nullptr || length <= 0) {
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (int64_t offset = 0; offset < length; offset += kSliceSize) {
        // Each slice is its own run. A last slice is never run past the
        // caller's length: only its whole blocks are processed.
        int64_t rest = length - offset;
        int64_t size = rest < kSliceSize ? rest : kSliceSize;
        if (!OneRun(direction, bytes + offset, size, key)) {
            return false;
        }
    }
    return true;
}

bool CEncrypt::OneRun(int direction, void* buffer, int64_t length, const unsigned char* key) {
    if (buffer == nullptr || key == nullptr || length <= 0) {
        return false;
    }
    // Made again for every run because the direction is stored with the key, and Run rejects a key
    // made for the other direction.
    if (MakeKey(kAesModeCbc, direction, key, 256, nullptr) != 0) {
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    int64_t result = direction == kAesDirEncrypt ? BlockEncrypt(bytes, length * 8, bytes)
                                                 : BlockDecrypt(bytes, length * 8, bytes);
    // Run returns the bits processed or a negative code, so zero counts as success.
    return result >= 0;
}

// Works like OneRun but with separate buffers and the key already in key_buffer_, so the caller
// must set the key first. The destination needs room for the whole blocks of length.
bool CEncrypt::RunTo(int direction, const void* source, int64_t length, void* destination) {
    if (source == nullptr || destination == nullptr || length <= 0) {
        return false;
    }
    if (MakeKey(kAesModeCbc, direction, key_buffer_, 256, nullptr) != 0) {
        return false;
    }
    const auto* in = static_cast<const unsigned char*>(source);
    auto* out = static_cast<unsigned char*>(destination);
    int64_t result = direction == kAesDirEncrypt ? BlockEncrypt(in, length * 8, out)
                                                 : BlockDecrypt(in, length * 8, out);
    return result >= 0;
}

bool CEncrypt::EncryptTo(const void* source, int64_t length, void* destination,
                         int32_t key_number) {
    // Tested before SetKeyNumber so that a null destination leaves the current key as it was; a
    // null source is noticed only in RunTo, after the key has been set.
    if (destination == nullptr) {
        return false;
    }
    SetKeyNumber(key_number);
    return RunTo(kAesDirEncrypt, source, length, destination);
}

bool CEncrypt::DecryptTo(const void* source, int64_t length, void* destination,
                         int32_t key_number) {
    if (destination == nullptr) {
        return false;
    }
    SetKeyNumber(key_number);
    // One run without slices, which matches what EncryptTo writes at any length.
    return RunTo(kAesDirDecrypt, source, length, destination);
}
