/*
 * Computes MD5 through OpenSSL and keeps the result as text and as bytes. Calculate feeds data to
 * Update and, on the last piece, turns the output of Finish into digest_text_, from which
 * ParseDigestText fills digest_, so both forms agree. Once finished_ is set or context_ is null,
 * no more data is taken.
 */
#include "foundation/options/md5_checksum.h"

#include <openssl/evp.h>

#include <cstring>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

CMD5Checksum::CMD5Checksum() {
    std::memset(digest_, 0, sizeof(digest_));
}

void CMD5Checksum::SetDigestText(const CBrixString& text) {
    digest_text_ = text;
}

bool CMD5Checksum::ParseDigestText() {
    if (digest_text_.GetLength() != kDigestTextLength) {
        return false;
    }
    CBrixString narrow(digest_text_);
    const char* text = narrow.GetAnsi();
    if (text == nullptr) {
        return false;
    }
    uint8_t bytes[kDigestSize];
    for (int i = 0; i < kDigestSize; ++i) {
        int high = HexValue(text[2 * i]);
        // Skips the second character when the first is bad, so one test covers both. For "3f" high
        // is 3 and low 15, giving 63.
        int low = high < 0 ? -1 : HexValue(text[2 * i + 1]);
        if (low < 0) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    // Copied only when all 32 characters were good; an earlier failure leaves digest_ as it was.
    std::memcpy(digest_, bytes, sizeof(digest_));
    return true;
}

CMD5ChecksumCalculator::CMD5ChecksumCalculator() : context_(EVP_MD_CTX_new()) {
    // A null context_ marks a failed set-up; Update and Finish test for it.
    if (context_ != nullptr && EVP_DigestInit_ex(context_, EVP_md5(), nullptr) != 1) {
        EVP_MD_CTX_free(context_);
        context_ = nullptr;
    }
}

CMD5ChecksumCalculator::~CMD5ChecksumCalculator() {
    // OpenSSL accepts null here.
    EVP_MD_CTX_free(context_);
}

bool CMD5ChecksumCalculator::Calculate(const void* data, int64_t length, bool more_follows) {
    if (data == nullptr || length < 1 || !Update(data, length)) {
        return false;
    }
    if (more_follows) {
        return true;
    }
    CBrixString text = Finish();
    if (text.GetLength() == 0) {
        return false;
    }
    SetDigestText(text);
    return ParseDigestText();
}

bool CMD5ChecksumCalculator::Update(const void* data, int64_t length) {
    if (context_ == nullptr || finished_ || length < 0 || (data == nullptr && length > 0)) {
        return false;
    }
    return EVP_DigestUpdate(context_, data, static_cast<size_t>(length)) == 1;
}

CBrixString CMD5ChecksumCalculator::Finish() {
    CBrixString text;
    if (context_ == nullptr || finished_) {
        return text;
    }
    // Set first, so a failed final call cannot be followed by more data.
    finished_ = true;
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context_, bytes, &size) != 1 || size != kDigestSize) {
        return text;
    }
    static const char kHex[] = "0123456789abcdef";
    char hex[kDigestTextLength + 1];
    for (int i = 0; i < kDigestSize; ++i) {
        // High half first: byte 63 becomes "3f", the order ParseDigestText reads.
        hex[2 * i] = kHex[bytes[i] >> 4];
        hex[2 * i + 1] = kHex[bytes[i] & 0x0F];
    }
    hex[kDigestTextLength] = '\0';
    text.AssignAnsi(hex);
    return text;
}

void CMD5ChecksumCalculator::Reset() {
    digest_text_.Empty();
    std::memset(digest_, 0, sizeof(digest_));
}
