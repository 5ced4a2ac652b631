/*
 * Appends fields to bytes_ and returns the same object, so calls chain and their order is the
 * layout of the body. Multi-byte integers are shifted out low byte first, whatever the machine's
 * byte order, and string records are built from the same small methods.
 */
#include "testing/scripted_body.h"

#include <cstring>

ScriptedBody& ScriptedBody::Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), bytes, bytes + size);
    return *this;
}

ScriptedBody& ScriptedBody::U8(uint8_t value) {
    return Bytes(&value, 1);
}

ScriptedBody& ScriptedBody::I32(int32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
        // 0x01020304 gives 04 03 02 01. The unsigned cast keeps a negative value's sign out of the
        // shift.
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
    return Bytes(bytes, 4);
}

ScriptedBody& ScriptedBody::U64(uint64_t value) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return Bytes(bytes, 8);
}

ScriptedBody& ScriptedBody::I64(int64_t value) {
    return U64(static_cast<uint64_t>(value));
}

ScriptedBody& ScriptedBody::F64(double value) {
    uint64_t bits = 0;
    // Takes the bit pattern, not the number: 1.0 goes out as six zero bytes, then F0 3F.
    std::memcpy(&bits, &value, 8);
    return U64(bits);
}

ScriptedBody& ScriptedBody::Zero(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
}

ScriptedBody& ScriptedBody::Record(const CBrixString& text) {
    // count, width flag, characters, terminator, then a gap of 2 bytes (8-bit)
    // or 1 byte (UTF-16).
    CBrixString copy(text);
    const int32_t count = copy.GetLength();
    I32(count);
    U8(copy.IsWide() ? 1 : 0);
    if (copy.IsWide()) {
        const char16_t* wide = copy.GetWide();
        for (int32_t i = 0; i < count; ++i) {
            U8(static_cast<uint8_t>(wide[i] & 0xFF));
            U8(static_cast<uint8_t>(wide[i] >> 8));
        }
        Zero(2 + 1);
    } else {
        Bytes(copy.GetAnsi(), static_cast<size_t>(count));
        Zero(1 + 2);
    }
    return *this;
}

ScriptedBody& ScriptedBody::Texts(std::initializer_list<CBrixString> texts) {
    const size_t start = bytes_.size();
    size_t room = 0;
    for (const CBrixString& text : texts) {
        Record(text);
        room += ScriptedRecordSize(text);
    }
    // The zeros follow the last record, not each one. For "name" and "description" the records
    // take 12 + 19 = 31 bytes and the room is 13 + 20 = 33, so 2 zeros are added.
    if (bytes_.size() - start < room) {
        Zero(room - (bytes_.size() - start));
    }
    return *this;
}

size_t ScriptedRecordSize(const CBrixString& text) {
    CBrixString copy(text);
    const size_t width = copy.IsWide() ? 2 : 1;
    return (static_cast<size_t>(copy.GetLength()) + 1) * width + 8;
}
