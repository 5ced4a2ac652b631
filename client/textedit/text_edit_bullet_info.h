#pragma once

#include <cstdint>

// The list-item settings of a document line. The number is computed at
// each wrap, not stored.
class CTextEditBulletInfo {
public:
    static constexpr int32_t kMaxLevel = 20;
    static constexpr int32_t kIndentStep = 24;  // pixels per level
    static constexpr int32_t kTypeBullet = 0;
    static constexpr int32_t kTypeNumber = 1;

    virtual ~CTextEditBulletInfo() = default;

    // (level + 1) x 24 pixels when on, else 0.
    int32_t GetIndent() const { return on ? (level + 1) * kIndentStep : 0; }

    bool on = false;
    int32_t level = 0;
    int32_t number = 0;
    int32_t type = kTypeBullet;
};
