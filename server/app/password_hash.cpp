/*
 * Turns passwords into salted PBKDF2 texts and checks passwords against them, with OpenSSL
 * supplying the random bytes, the derivation and the comparison. Hash and Verify both go through
 * PasswordBytes and Derive, so equal password, salt and count give equal bytes. Hash writes the
 * count and salt beside the result, and Verify reads them back from the text, not from a hasher.
 * Random passwords are drawn separately, from the same random source.
 */
#include "server/app/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/text/utf8.h"

namespace {

// The closing '$' is part of the prefix, so the count begins right after it.
constexpr char kPrefix[] = "pbkdf2-sha256$";
// A stored count above this is taken for damage: verifying it would stall
// the log-on thread.
constexpr long kMostIterations = 10000000;
// The password of the dummy hash.
constexpr char kDummyPassword[] = "no account has it";

// The password's bytes: UTF-8 of a UTF-16 text, the bytes of an 8-bit one,
// so the two forms of an ASCII password hash alike.
std::vector<unsigned char> PasswordBytes(const CBrixString& password) {
    std::vector<unsigned char> bytes;
    int32_t length = password.GetLength();
    if (length < 1) {
        return bytes;
    }
    if (password.IsWide()) {
        // Three bytes for each UTF-16 unit is enough: a surrogate pair takes four bytes for its
        // two units.
        bytes.resize(static_cast<size_t>(length) * 3);
        size_t written =
            EncodeUtf8(static_cast<const char16_t*>(password.GetBuffer()),
                       static_cast<size_t>(length), reinterpret_cast<char*>(bytes.data()));
        bytes.resize(written);
    } else {
        const auto* text = static_cast<const unsigned char*>(password.GetBuffer());
        bytes.assign(text, text + length);
    }
    return bytes;
}

bool Derive(const std::vector<unsigned char>& password, const unsigned char* salt,
            size_t salt_length, long iterations, unsigned char* out, size_t out_length) {
    // An empty vector's data() may be null, so an empty password is passed as a valid pointer with
    // length 0.
    static const char kEmpty = 0;
    const char* bytes = password.empty() ? &kEmpty : reinterpret_cast<const char*>(password.data());
    return PKCS5_PBKDF2_HMAC(bytes, static_cast<int>(password.size()), salt,
                             static_cast<int>(salt_length), static_cast<int>(iterations),
                             EVP_sha256(), static_cast<int>(out_length), out) == 1;
}

std::string ToHex(const unsigned char* data, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0x0F];
    }
    return text;
}

// Takes lower-case digits only, the form ToHex writes; -1 for anything else.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// After a bad digit, out holds the bytes read so far, so callers may use it only when this returns
// true.
bool FromHex(const std::string& text, std::vector<unsigned char>* out) {
    if (text.empty() || text.size() % 2 != 0) {
        return false;
    }
    out->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexValue(text[i]);
        int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out->push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return true;
}

// A wide text comes back empty, which makes IsHash and Verify answer false for it.
std::string AnsiText(const CBrixString& text) {
    if (text.IsWide() || text.GetLength() < 1) {
        return std::string();
    }
    return std::string(static_cast<const char*>(text.GetBuffer()),
                       static_cast<size_t>(text.GetLength()));
}

}  // namespace

CBrixString CPasswordHasher::Hash(const CBrixString& password) const {
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    // The salt must be drawn before Derive reads it; the || also skips the slow derivation when
    // the draw fails.
    if (RAND_bytes(salt, kSaltBytes) != 1 ||
        !Derive(PasswordBytes(password), salt, kSaltBytes, iterations_, hash, kHashBytes)) {
        return CBrixString();
    }
    std::string text = kPrefix + std::to_string(iterations_) + "$" + ToHex(salt, kSaltBytes) + "$" +
                       ToHex(hash, kHashBytes);
    OPENSSL_cleanse(hash, sizeof hash);
    return CBrixString(text.c_str());
}

CBrixString MakeRandomPassword(int32_t length) {
    static constexpr char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr unsigned kAlphabetSize = sizeof kAlphabet - 1;
    // The largest multiple of the alphabet's size below 256: bytes at or
    // above it are drawn again, so every letter is equally likely.
    constexpr unsigned kLimit = 256 - 256 % kAlphabetSize;
    std::string password;
    // A length below 1 skips the loop and gives an empty text, just as a failed draw does.
    while (static_cast<int32_t>(password.size()) < length) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) {
            OPENSSL_cleanse(password.data(), password.size());
            return CBrixString();
        }
        for (unsigned char byte : bytes) {
            // The alphabet has 57 characters, so the limit is 228: bytes 228 to 255 are skipped,
            // and each character is reached by exactly four of the remaining values. Skipped bytes
            // can leave the password short, and the outer loop then draws another 32.
            if (byte < kLimit && static_cast<int32_t>(password.size()) < length) {
                password += kAlphabet[byte % kAlphabetSize];
            }
        }
        OPENSSL_cleanse(bytes, sizeof bytes);
    }
    CBrixString text(password.c_str());
    OPENSSL_cleanse(password.data(), password.size());
    return text;
}

bool CPasswordHasher::IsHash(const CBrixString& stored) {
    return AnsiText(stored).rfind(kPrefix, 0) == 0;
}

// Sets the count before calling Hash, which reads it. Any count but the default costs one full
// derivation here, and a count below 1 becomes 1.
void CPasswordHasher::SetIterations(int32_t iterations) {
    iterations_ = iterations < 1 ? 1 : iterations;
    dummy_ = iterations_ == kDefaultIterations ? CBrixString() : Hash(CBrixString(kDummyPassword));
}

const CBrixString& CPasswordHasher::DummyHash() const {
    if (iterations_ != kDefaultIterations) {
        return dummy_;
    }
    // Built once, by the first call at the default cost, even if several threads arrive together;
    // later calls from any hasher at that cost share it.
    static const CBrixString dummy = CPasswordHasher().Hash(CBrixString(kDummyPassword));
    return dummy;
}

bool CPasswordHasher::Verify(const CBrixString& stored, const CBrixString& password) {
    std::string text = AnsiText(stored);
    if (text.rfind(kPrefix, 0) != 0) {
        return false;
    }
    // For a text Hash made at 100000 iterations, first is 14, second 20 and third 53: six digits
    // of count, then 32 hex digits of salt, with 64 of hash after the last separator.
    size_t first = std::strlen(kPrefix);
    size_t second = text.find('$', first);
    // A missing second separator carries npos into third, so the one test below covers both.
    size_t third = second == std::string::npos ? second : text.find('$', second + 1);
    if (third == std::string::npos || text.find('$', third + 1) != std::string::npos) {
        return false;
    }
    std::string count = text.substr(first, second - first);
    // Nine digits at most fit a 32-bit long, so strtol cannot overflow. The digit test turns away
    // the signs and leading spaces strtol would accept.
    if (count.empty() || count.size() > 9 ||
        count.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    long iterations = std::strtol(count.c_str(), nullptr, 10);
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    // The size test must come before the comparison, which reads kHashBytes bytes from expected.
    // An empty salt is refused by FromHex.
    if (iterations < 1 || iterations > kMostIterations ||
        !FromHex(text.substr(second + 1, third - second - 1), &salt) ||
        !FromHex(text.substr(third + 1), &expected) || expected.size() != kHashBytes) {
        return false;
    }
    unsigned char hash[kHashBytes];
    // The comparison runs only once Derive has filled hash.
    bool ok =
        Derive(PasswordBytes(password), salt.data(), salt.size(), iterations, hash, kHashBytes) &&
        CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
    OPENSSL_cleanse(hash, sizeof hash);
    return ok;
}
