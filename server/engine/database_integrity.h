/*
 * Numbers the outcomes that VerifyIntegrity returns, with zero for a database that passed, so
 * Backup and Restore can test one value before they go on.
 */
#pragma once

#include <cstdint>

// What an integrity check found; the first problem wins.
enum IntegrityCode : int32_t {
    kIntegrityOk = 0,
    kIntegrityTextDeleted = 2,
    kIntegrityTextMissing = 3,
    kIntegrityTextDiffers = 4,
    kIntegrityTextWrongType = 5,
    kIntegrityRowUnreadable = 6,
    kIntegrityDeletedListed = 7,
    kIntegrityIndexCount = 8,
    kIntegrityIndexNoRow = 9,
    kIntegrityIndexRowUnreadable = 10,
    kIntegrityIndexWrongType = 11,
    kIntegrityIndexWrongKey = 12,
    kIntegrityNoColumns = 13,
};
