/*
 * Proves a connection's identity with a token computed from a banner and an identity text, and
 * carries that proof in two transactions. BuildToken has PrepareBlock lay both texts into block_
 * and mix in a checksum, then takes the MD5 digest of the whole block as text; CheckToken computes
 * the same token and compares. The request carries identity and token, CheckAuthenticationRequest
 * turns it into a verdict, and the result transaction answers it. block_ is scratch space without
 * a lock, so calls that build or check tokens on one manager must not overlap. The deadline class
 * decides when an unauthenticated connection must close.
 */
#include "transport/connection_authentication.h"

#include <chrono>
#include <cstring>

#include "foundation/options/md5_checksum.h"
#include "foundation/storage/checksum.h"
#include "foundation/time/steady_time.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

// Transaction 1: int32 at 66, identity field at 70, token field at 95.
constexpr int kValueOffset = 66;
// The fields adjoin: the int32 fills 66 to 69, the identity 70 to 94 and the token 95 to 127. Each
// text field includes its terminator, which leaves 24 characters for an identity and 32 for a
// token.
constexpr int kIdentityOffset = 70;
constexpr int kIdentityField = 25;
constexpr int kTokenOffset = 95;
constexpr int kTokenField = 33;

// The 8-bit form of a text, without changing the caller's copy.
CBrixString NarrowText(const CBrixString& text) {
    CBrixString copy(text);
    copy.MakeAnsi(false);
    return copy;
}

// A zero-terminated text inside a fixed field; false when no terminator is
// found within it.
bool ReadField(const uint8_t* field, int size, CBrixString* out) {
    // The search stays inside the field, so the assignment below, which reads up to the
    // terminator, cannot run into the next field. A field that starts with zero gives an empty
    // text and still succeeds.
    const void* end = std::memchr(field, 0, static_cast<size_t>(size));
    if (end == nullptr) {
        return false;
    }
    *out = reinterpret_cast<const char*>(field);
    return true;
}

bool IsHexToken(const CBrixString& token) {
    // A wide text is refused before its buffer is read as single bytes.
    if (token.GetLength() != CCommConnectionAuthenticationManager::kTokenLength || token.IsWide()) {
        return false;
    }
    const char* text = static_cast<const char*>(token.GetBuffer());
    for (int i = 0; i < CCommConnectionAuthenticationManager::kTokenLength; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

CCommConnectionAuthenticationManager::CCommConnectionAuthenticationManager()
    : source_(nullptr), banner_(kDefaultConnectionBanner) {
    // If this banner is refused for its length, the default one from the initializer stays in use.
    SetBanner(GetConnectionBanner());
    std::memset(block_, 0, sizeof(block_));
}

CCommConnectionAuthenticationManager::~CCommConnectionAuthenticationManager() {
    std::memset(block_, 0, sizeof(block_));
}

bool CCommConnectionAuthenticationManager::SetBanner(const CBrixString& banner) {
    CBrixString narrow = NarrowText(banner);
    // Measured after narrowing, so the length counts the bytes PrepareBlock copies; one byte of
    // the block is left for the terminator.
    if (narrow.GetLength() < 1 || narrow.GetLength() >= kBlockSize) {
        return false;
    }
    banner_ = narrow;
    return true;
}

CBrixString CCommConnectionAuthenticationManager::GetIdentity() {
    return source_ != nullptr ? source_->GetLocalAddressText() : CBrixString();
}

// Both ends must fill the block in exactly this way, or their digests differ. An empty identity
// stands for the manager's own, from GetIdentity.
bool CCommConnectionAuthenticationManager::PrepareBlock(const CBrixString& identity) {
    CBrixString id = NarrowText(identity.IsEmpty() ? GetIdentity() : identity);
    std::memset(block_, 0, sizeof(block_));
    const int32_t banner_length = banner_.GetLength();
    if (banner_length < 1 || banner_length >= kBlockSize) {
        return false;
    }
    std::memcpy(block_, banner_.GetBuffer(), static_cast<size_t>(banner_length) + 1);
    const int32_t identity_length = id.GetLength();
    // The identity overwrites the banner's terminator: a banner of 2 bytes and an identity of 3
    // put the identity at bytes 2 to 4 and the new terminator at 5. An identity that does not fit
    // whole is left out, not cut.
    if (identity_length > 0 && banner_length + identity_length < kBlockSize) {
        std::memcpy(block_ + banner_length, id.GetBuffer(),
                    static_cast<size_t>(identity_length) + 1);
    }
    const size_t text_length = std::strlen(reinterpret_cast<const char*>(block_));
    const uint32_t crc = Crc32(block_, text_length, 0xFFFFFFFFu, false);
    // The checksum of the text is ORed into every word, the zero ones after the text included,
    // which then hold the checksum itself. A word 0x00000041 with checksum 0x10000002 becomes
    // 0x10000043.
    for (int word = 0; word < kBlockSize / 4; ++word) {
        uint32_t value;
        std::memcpy(&value, block_ + 4 * word, sizeof(value));
        value |= crc;
        std::memcpy(block_ + 4 * word, &value, sizeof(value));
    }
    return true;
}

CBrixString CCommConnectionAuthenticationManager::BuildToken(const CBrixString& identity) {
    CBrixString token;
    if (PrepareBlock(identity)) {
        CMD5ChecksumCalculator digest;
        if (digest.Calculate(block_, kBlockSize, false)) {
            token = digest.GetDigestText();
        }
    }
    // Reached on failure too, so the prepared text does not outlive the call; an empty token tells
    // the caller that it failed.
    std::memset(block_, 0, sizeof(block_));
    return token;
}

bool CCommConnectionAuthenticationManager::CheckToken(const CBrixString& token,
                                                      const CBrixString& identity) {
    if (token.IsEmpty()) {
        return false;
    }
    CBrixString expected = BuildToken(identity);
    // An empty expected token means that none could be built, and must not count as a match.
    return !expected.IsEmpty() && expected == NarrowText(token);
}

uint8_t* BuildAuthenticationRequest(CCommTransactionContextManager* manager,
                                    const CBrixString& identity, const CBrixString& token) {
    CBrixString id = NarrowText(identity);
    CBrixString key = NarrowText(token);
    // An identity of 24 characters passes and one of 25 is refused, since the field needs room for
    // the terminator.
    if (manager == nullptr || id.GetLength() >= kIdentityField || !IsHexToken(key)) {
        return nullptr;
    }
    uint8_t* request = manager->AllocateTransaction(COMM_TRANSACTION_1_SIZE);
    if (request == nullptr) {
        return nullptr;
    }
    TransactionHeader(request)->type = COMM_TRANSACTION_1_AUTHENTICATION_REQUEST;
    const int32_t one = 1;
    std::memcpy(request + kValueOffset, &one, sizeof(one));
    if (id.GetLength() > 0) {
        std::memcpy(request + kIdentityOffset, id.GetBuffer(), static_cast<size_t>(id.GetLength()));
    }
    std::memcpy(request + kTokenOffset, key.GetBuffer(), static_cast<size_t>(key.GetLength()));
    return request;
}

bool ReadAuthenticationRequest(const void* request, int32_t* value, CBrixString* identity,
                               CBrixString* token) {
    if (request == nullptr ||
        TransactionHeader(request)->type != COMM_TRANSACTION_1_AUTHENTICATION_REQUEST ||
        GetTransactionLength(request) < COMM_TRANSACTION_1_SIZE) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(request);
    CBrixString id;
    CBrixString key;
    // Both fields go into locals first, so the caller's outputs stay untouched when either one is
    // malformed.
    if (!ReadField(bytes + kIdentityOffset, kIdentityField, &id) ||
        !ReadField(bytes + kTokenOffset, kTokenField, &key)) {
        return false;
    }
    if (value != nullptr) {
        std::memcpy(value, bytes + kValueOffset, sizeof(*value));
    }
    if (identity != nullptr) {
        *identity = id;
    }
    if (token != nullptr) {
        *token = key;
    }
    return true;
}

uint8_t* BuildAuthenticationResult(CCommTransactionContextManager* manager, const void* request) {
    if (manager == nullptr) {
        return nullptr;
    }
    uint8_t* reply = manager->AllocateReply(COMM_TRANSACTION_2_SIZE, request);
    if (reply == nullptr) {
        return nullptr;
    }
    TransactionHeader(reply)->type = COMM_TRANSACTION_2_AUTHENTICATION_RESULT;
    const int32_t one = 1;
    std::memcpy(reply + kValueOffset, &one, sizeof(one));
    return reply;
}

CommAuthenticationVerdict CheckAuthenticationRequest(CCommConnectionAuthenticationManager* manager,
                                                     const void* request, bool strict) {
    int32_t value = 0;
    CBrixString identity;
    CBrixString token;
    // The token is checked against the identity named in the request. An empty one is refused here
    // because PrepareBlock would put this side's own identity in its place.
    if (manager == nullptr || !ReadAuthenticationRequest(request, &value, &identity, &token) ||
        !IsHexToken(token) || identity.IsEmpty() || !manager->CheckToken(token, identity)) {
        return CommAuthenticationVerdict::kRefused;
    }
    // A good token with a value of 0 gives kAnsweredOnly when strict and kAuthenticated otherwise.
    if (strict && value != 1) {
        return CommAuthenticationVerdict::kAnsweredOnly;
    }
    return CommAuthenticationVerdict::kAuthenticated;
}

bool IsAuthenticationAccepted(const void* reply, bool strict) {
    if (reply == nullptr ||
        TransactionHeader(reply)->type != COMM_TRANSACTION_2_AUTHENTICATION_RESULT ||
        GetTransactionLength(reply) < COMM_TRANSACTION_2_SIZE) {
        return false;
    }
    int32_t value;
    // Copied bytewise because offset 66 is not a multiple of 4, so the value may not be aligned
    // for a direct read.
    std::memcpy(&value, static_cast<const uint8_t*>(reply) + kValueOffset, sizeof(value));
    return !strict || value == 1;
}

CCommAuthenticationDeadline::CCommAuthenticationDeadline()
    : start_(SteadyMilliseconds()), deadline_(kDefaultDeadline) {}

void CCommAuthenticationDeadline::Restart() {
    start_ = SteadyMilliseconds();
}

// The deadline plays no part here: a transaction that leaves a required authentication undone
// closes the connection at once.
bool CCommAuthenticationDeadline::MustCloseAfterTransaction(bool required,
                                                            bool authenticated) const {
    return required && !authenticated;
}

bool CCommAuthenticationDeadline::MustCloseWhenIdle(bool required, bool authenticated) const {
    // The time runs from construction or the last Restart. With a deadline of 5000, exactly 5000
    // ms still passes and 5001 closes.
    return required && !authenticated && SteadyMilliseconds() - start_ > deadline_;
}
