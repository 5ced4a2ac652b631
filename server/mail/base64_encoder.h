#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/brix_string.h"

// Standard base64 (alphabet A-Z a-z 0-9 + /, "=" padding) on one unbroken
// line, as mail authentication and attachments carry it.
class CCommBase64Encoder {
public:
    CCommBase64Encoder() = default;
    virtual ~CCommBase64Encoder() = default;

    CBrixString Encode(const uint8_t* bytes, int32_t length) const;
    // Decodes up to the first "=" or the first character outside the
    // alphabet; a final group of two or three characters gives one or two
    // bytes. *length: the buffer's room in, the bytes written out. False
    // for a missing buffer or when the room does not suffice.
    bool Decode(const CBrixString& text, uint8_t* buffer, int32_t* length) const;
    // The decoded bytes as 8-bit text, up to the first zero byte.
    CBrixString DecodeText(const CBrixString& text) const;

    static std::string EncodeBytes(const std::string& bytes);
    static std::string DecodeBytes(const std::string& text);
};
