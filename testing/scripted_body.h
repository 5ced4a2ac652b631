#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"

// Builds the bytes of a transaction body field by field, one behind the
// other, independently of the code under test: tests state what a body must
// hold and compare. Integers are little-endian.
//
//   ScriptedBody().I32(0).I32(1).I64(42).Texts({"name", "description"}).Zero(16)
class ScriptedBody {
public:
    ScriptedBody& U8(uint8_t value);
    ScriptedBody& I32(int32_t value);
    ScriptedBody& I64(int64_t value);
    ScriptedBody& U64(uint64_t value);
    ScriptedBody& F64(double value);
    ScriptedBody& Zero(size_t count);
    ScriptedBody& Bytes(const void* data, size_t size);
    ScriptedBody& Bytes(const std::vector<uint8_t>& bytes) {
        return Bytes(bytes.data(), bytes.size());
    }
    // Texts as string records one behind the other, followed by zeros up to
    // the room the writers reserve for them (the record sizes summed), so
    // that what follows lies where a body's fixed fields after texts lie.
    ScriptedBody& Texts(std::initializer_list<CBrixString> texts);
    // One string record exactly as a cursor writes it, without the reserve.
    ScriptedBody& Record(const CBrixString& text);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }
    operator std::vector<uint8_t>() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// The room writers reserve for a text: byte size with terminator plus 8.
size_t ScriptedRecordSize(const CBrixString& text);
