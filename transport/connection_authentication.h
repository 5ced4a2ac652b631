#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/text/brix_string.h"

class CCommTransactionContextManager;

// The text every program of the system mixes into its connection tokens.
// A site may replace it (setting KORVANE_CONNECTION_BANNER); all programs
// that talk to each other must then share the new text.
inline constexpr char kSecretConnectionBanner[] = "KORVANE_CONNECTION_BANNER";
inline constexpr char kDefaultConnectionBanner[] = "Korvane transport protocol";
CBrixString GetConnectionBanner();

// Where the identity of a connection comes from: its local address text.
class CCommAuthenticationIdentitySource {
public:
    virtual ~CCommAuthenticationIdentitySource() = default;
    virtual CBrixString GetLocalAddressText() = 0;
};

// The token by which a connecting program proves it is one of the system's:
// the MD5 digest of a 120-byte block made from the banner and the identity.
// Not guarded: a socket builds and checks tokens on one thread at a time.
class CCommConnectionAuthenticationManager {
public:
    static constexpr int kBlockSize = 120;
    static constexpr int kTokenLength = 32;

    CCommConnectionAuthenticationManager();
    virtual ~CCommConnectionAuthenticationManager();

    void SetIdentitySource(CCommAuthenticationIdentitySource* source) { source_ = source; }
    // A banner of 1 to 119 characters; anything else keeps the current one.
    bool SetBanner(const CBrixString& banner);
    const CBrixString& GetBanner() const { return banner_; }

    CBrixString GetIdentity();
    // An empty identity stands for GetIdentity.
    bool PrepareBlock(const CBrixString& identity);
    CBrixString BuildToken(const CBrixString& identity);
    bool CheckToken(const CBrixString& token, const CBrixString& identity);

private:
    CCommAuthenticationIdentitySource* source_;
    CBrixString banner_;
    uint8_t block_[kBlockSize];
};

// Transaction 1: identity text (at most 24 characters) and a 32-character
// token. Null when either does not fit or memory fails.
uint8_t* BuildAuthenticationRequest(CCommTransactionContextManager* manager,
                                    const CBrixString& identity, const CBrixString& token);
// Reads transaction 1; false unless it is long enough and both texts end
// inside their fields.
bool ReadAuthenticationRequest(const void* request, int32_t* value, CBrixString* identity,
                               CBrixString* token);
// Transaction 2, the answer to request.
uint8_t* BuildAuthenticationResult(CCommTransactionContextManager* manager, const void* request);

enum class CommAuthenticationVerdict {
    kRefused,       // wrong or malformed token: nothing is answered
    kAnsweredOnly,  // the token matched but strict mode wants 1 in the request
    kAuthenticated,
};
// The accepting side's decision on transaction 1.
CommAuthenticationVerdict CheckAuthenticationRequest(CCommConnectionAuthenticationManager* manager,
                                                     const void* request, bool strict);
// The connecting side's decision on the answer: transaction 2, and in strict
// mode carrying 1.
bool IsAuthenticationAccepted(const void* reply, bool strict);

// When an accepted connection that must authenticate is closed: right after
// its first transaction if that did not authenticate it, or once it stayed
// silent beyond the deadline.
class CCommAuthenticationDeadline {
public:
    static constexpr int32_t kDefaultDeadline = 10000;

    CCommAuthenticationDeadline();
    void Restart();
    void SetDeadline(int32_t milliseconds) { deadline_ = milliseconds; }
    int32_t GetDeadline() const { return deadline_; }
    bool MustCloseAfterTransaction(bool required, bool authenticated) const;
    bool MustCloseWhenIdle(bool required, bool authenticated) const;

private:
    std::atomic<int64_t> start_;
    std::atomic<int32_t> deadline_;
};
