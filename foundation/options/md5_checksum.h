#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// An MD5 digest kept both as its 16 bytes and as 32 lower-case hexadecimal
// characters.
class CMD5Checksum {
public:
    static constexpr int kDigestSize = 16;
    static constexpr int kDigestTextLength = 2 * kDigestSize;

    CMD5Checksum();
    virtual ~CMD5Checksum() = default;

    void SetDigestText(const CBrixString& text);
    // Reads the digest text into the 16 bytes. False, bytes unchanged, unless
    // the text is exactly 32 hexadecimal characters.
    bool ParseDigestText();

    // 32 characters once a digest is made, empty before.
    const CBrixString& GetDigestText() const { return digest_text_; }
    // kDigestSize bytes; zero before a digest is made.
    const uint8_t* GetDigest() const { return digest_; }

protected:
    CBrixString digest_text_;
    uint8_t digest_[kDigestSize];
};

struct evp_md_ctx_st;

// Computes one MD5 digest, from one buffer or from pieces. A calculator makes
// one digest in its life; callers make a new one for each digest.
class CMD5ChecksumCalculator : public CMD5Checksum {
public:
    CMD5ChecksumCalculator();
    ~CMD5ChecksumCalculator() override;
    CMD5ChecksumCalculator(const CMD5ChecksumCalculator&) = delete;
    CMD5ChecksumCalculator& operator=(const CMD5ChecksumCalculator&) = delete;

    // Adds length bytes. With more_follows the digest stays open for further
    // pieces (true); otherwise it is finished and stored, and the result says
    // whether that succeeded. Null data, a length below 1, or a calculator
    // whose digest is already finished: false, nothing changes.
    bool Calculate(const void* data, int64_t length, bool more_follows);
    bool CalculateAlt(const void* data, int64_t length, bool more_follows) {
        return Calculate(data, length, more_follows);
    }

    // Adds bytes to the open digest; false when it is finished or failed.
    bool Update(const void* data, int64_t length);
    // Finishes the digest and returns its text (empty on failure). Does not
    // store it: Calculate does.
    CBrixString Finish();
    // Empties the digest text and zeroes the bytes; the running digest is
    // left as it is.
    void Reset();

private:
    evp_md_ctx_st* context_;
    bool finished_ = false;
};
