#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// Arguments and results of CAESEncrypt.
constexpr int kAesModeEcb = 1;
constexpr int kAesModeCbc = 2;
constexpr int kAesDirEncrypt = 0;
constexpr int kAesDirDecrypt = 1;

constexpr int kAesBadKeyDirection = -1;
constexpr int kAesBadKeyMaterial = -2;
constexpr int kAesBadKeyLength = -3;
constexpr int kAesBadCipherMode = -4;
constexpr int kAesKeyNotMade = -5;
constexpr int kAesWrongDirection = -6;
constexpr int kAesBadBlockLength = -7;
constexpr int kAesCipherFailure = -8;

// The block cipher: AES (FIPS-197) with a make-key, block-encrypt and
// block-decrypt interface. Each BlockEncrypt or BlockDecrypt call is one run
// that starts from the vector given to MakeKey.
class CAESEncrypt {
public:
    CAESEncrypt();
    virtual ~CAESEncrypt();

    // mode kAesModeEcb or kAesModeCbc, direction kAesDirEncrypt or
    // kAesDirDecrypt, key_bits 128, 192 or 256, vector 16 bytes or null for
    // zero. 0 on success, a negative code for a bad argument.
    int MakeKey(int mode, int direction, const unsigned char* key, int key_bits,
                const unsigned char* vector);

    // Processes the whole 128-bit blocks of length_bits from input to output
    // (they may be the same buffer). Returns the number of bits processed, or a
    // negative code when no key was made or it was made for the other direction.
    int64_t BlockEncrypt(const unsigned char* input, int64_t length_bits, unsigned char* output);
    int64_t BlockDecrypt(const unsigned char* input, int64_t length_bits, unsigned char* output);

private:
    int64_t Run(int direction, const unsigned char* input, int64_t length_bits,
                unsigned char* output);

    bool key_not_made_;
    int mode_;
    int direction_;
    unsigned char vector_[16];
    int iterations_;
    int key_bits_;
    unsigned char key_[32];
};

// Enciphers and deciphers whole buffers in place with AES-256 in CBC mode and
// a zero vector. Buffers are whole 16-byte blocks (GetEncryptedSize says how
// large); buffers above 200000000 bytes are processed in slices, each its own
// CBC run. Keys come from a key number (base text + number) or a key text.
class CEncrypt : public CAESEncrypt {
public:
    static constexpr int64_t kSliceSize = 200000000;

    CEncrypt();
    ~CEncrypt() override;

    void Reset();

    virtual int64_t GetEncryptedSize(int64_t length);
    virtual bool Encrypt(void* buffer, int64_t length, int32_t key_number);
    virtual bool EncryptWithKeyText(void* buffer, int64_t length, const CBrixString& key_text);
    virtual bool EncryptTo(const void* source, int64_t length, void* destination,
                           int32_t key_number);
    virtual bool EncryptInPlace(void* buffer, int64_t length, const unsigned char* key);
    virtual bool Decrypt(void* buffer, int64_t length, int32_t key_number);
    virtual bool DecryptWithKeyText(void* buffer, int64_t length, const CBrixString& key_text);
    virtual bool DecryptTo(const void* source, int64_t length, void* destination,
                           int32_t key_number);
    virtual bool DecryptInPlace(void* buffer, int64_t length, const unsigned char* key);
    virtual void FixKeyBytes();
    virtual void SetKeyNumber(int32_t key_number);
    virtual const unsigned char* GetKeyBuffer();
    virtual void SetKey(const unsigned char* key);

    // Sizes of the consecutive slices of a buffer of this length (each raised
    // to a multiple of 16); returns their number, at most max_slices filled.
    static int SplitIntoSlices(int64_t length, int64_t* sizes, int max_slices);

protected:
    bool EncryptSliced(void* buffer, int64_t length, const unsigned char* key);
    bool DecryptSliced(void* buffer, int64_t length, const unsigned char* key);

private:
    bool Sliced(int direction, void* buffer, int64_t length, const unsigned char* key);
    bool OneRun(int direction, void* buffer, int64_t length, const unsigned char* key);
    bool RunTo(int direction, const void* source, int64_t length, void* destination);
    void SetKeyFromText(const CBrixString& key_text);

    unsigned char key_buffer_[33];
    CBrixString base_text_;
    int32_t last_key_number_;
    unsigned char fill_byte_;
};

// The key settings every program must share; defaults are built in, a site
// may replace them (see site_secrets.h).
CBrixString GetCipherBaseText();
unsigned char GetCipherFillByte();
