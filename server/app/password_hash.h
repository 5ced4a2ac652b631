#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// Account passwords are kept only as salted PBKDF2-HMAC-SHA256 hashes, in the
// text "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" that takes the
// password's place in the users file and the administrator texts.
class CPasswordHasher {
public:
    static constexpr int32_t kDefaultIterations = 100000;
    static constexpr int32_t kSaltBytes = 16;
    static constexpr int32_t kHashBytes = 32;

    CPasswordHasher() = default;
    virtual ~CPasswordHasher() = default;

    // New hashes use this count; verifying reads the count from the hash, so
    // lowering it (tests do) leaves stored hashes valid.
    void SetIterations(int32_t iterations);
    int32_t GetIterations() const { return iterations_; }

    // The hash text of the password with a fresh random salt; empty when the
    // system's random source or the digest fails.
    CBrixString Hash(const CBrixString& password) const;

    // The password matches the hash text, compared in constant time. False
    // for anything that is not a well-formed hash text.
    static bool Verify(const CBrixString& stored, const CBrixString& password);

    // A hash of no one's password at this hasher's cost: an unknown
    // account's log-on is checked against it, so that it takes as long as a
    // known one's and the time tells nothing about which names exist.
    const CBrixString& DummyHash() const;

    // The text has the shape of a hash text (the prefix), so it is not a
    // password stored in the clear by an older program.
    static bool IsHash(const CBrixString& stored);

private:
    int32_t iterations_ = kDefaultIterations;
    // The dummy hash at a cost other than the default (made when the cost is
    // set, before any log-on reads it); empty at the default cost.
    CBrixString dummy_;
};

// A password of `length` letters and digits from the system's random source,
// without the look-alikes (0 O 1 l I) that a person copying it would confuse;
// empty when the random source fails.
CBrixString MakeRandomPassword(int32_t length);
