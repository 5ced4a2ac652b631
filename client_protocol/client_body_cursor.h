#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "foundation/storage/coding.h"
#include "foundation/text/brix_string.h"
#include "foundation/text/vl_string_manager.h"

// Transaction bodies lay out a record's fields at fixed offsets, its texts as
// string records one behind the other, and whatever follows the texts at a
// base offset plus the record sizes of the texts before it. A layout is
// written once, as a function object over an "io" that measures, writes or
// reads, so the two ends of a transaction cannot disagree:
//
//   struct CSomeLayout {
//       template <class Io> int64_t operator()(Io& io, CSomeRecord& r) const {
//           io.I64(0, r.ID);
//           const int64_t texts = io.Texts(8, r.Name, r.Description);
//           return io.Finish(16 + texts);   // the body or entry length
//       }
//   };
//
// Offsets count from the start of the body or list entry. Integers are
// little-endian; fields need no alignment. Every field is checked against the
// end of the buffer: a reader refuses a body that is short or whose records
// or counts do not fit, and reads nothing past the end.

static_assert(std::endian::native == std::endian::little,
              "body fields are copied as they lie in memory");

// Largest body a layout may describe.
constexpr int64_t kMaxClientBodyLength = INT32_MAX;

// Measures: every field is accepted, Finish returns the length.
class CClientBodyMeasure {
public:
    static constexpr bool kReading = false;
    static constexpr bool kWriting = false;

    void U8(int64_t, uint8_t&) {}
    void I32(int64_t, int32_t&) {}
    void I64(int64_t, int64_t&) {}
    void U64(int64_t, uint64_t&) {}
    void F64(int64_t, double&) {}
    template <class... T>
    int64_t Texts(int64_t, T&... texts) {
        return (int64_t{0} + ... + CVLStringManager::GetRecordSize(texts));
    }
    int64_t Finish(int64_t length) const { return length; }
};

// Writes into [base, end); the caller zero-fills the body first, so spare
// bytes and record gaps are 0.
class CClientBodyWriter {
public:
    static constexpr bool kReading = false;
    static constexpr bool kWriting = true;

    CClientBodyWriter(uint8_t* base, const uint8_t* end) : base_(base), end_(end) {}

    void U8(int64_t offset, uint8_t& value) { Put(offset, &value, 1); }
    void I32(int64_t offset, int32_t& value) { Put(offset, &value, 4); }
    void I64(int64_t offset, int64_t& value) { Put(offset, &value, 8); }
    void U64(int64_t offset, uint64_t& value) { Put(offset, &value, 8); }
    void F64(int64_t offset, double& value) { Put(offset, &value, 8); }
    template <class... T>
    int64_t Texts(int64_t offset, T&... texts) {
        if (!Fits(offset, 0)) {
            ok_ = false;
            return 0;
        }
        CVLStringManager records;
        records.SetCursor(static_cast<void*>(base_ + offset), end_);
        (records.WriteString(texts), ...);
        if (records.HasError()) {
            ok_ = false;
        }
        return (int64_t{0} + ... + CVLStringManager::GetRecordSize(texts));
    }
    int64_t Finish(int64_t length) const { return ok_ && Fits(0, length) ? length : -1; }

private:
    bool Fits(int64_t offset, int64_t size) const {
        return offset >= 0 && size >= 0 && offset <= end_ - base_ &&
               size <= (end_ - base_) - offset;
    }
    void Put(int64_t offset, const void* value, int64_t size) {
        if (!Fits(offset, size)) {
            ok_ = false;
            return;
        }
        std::memcpy(base_ + offset, value, static_cast<size_t>(size));
    }

    uint8_t* base_;
    const uint8_t* end_;
    bool ok_ = true;
};

// Reads from [base, end). A field that does not lie wholly inside leaves its
// value untouched and fails the read.
class CClientBodyReader {
public:
    static constexpr bool kReading = true;
    static constexpr bool kWriting = false;

    CClientBodyReader(const uint8_t* base, const uint8_t* end) : base_(base), end_(end) {}

    void U8(int64_t offset, uint8_t& value) { Get(offset, &value, 1); }
    void I32(int64_t offset, int32_t& value) { Get(offset, &value, 4); }
    void I64(int64_t offset, int64_t& value) { Get(offset, &value, 8); }
    void U64(int64_t offset, uint64_t& value) { Get(offset, &value, 8); }
    void F64(int64_t offset, double& value) { Get(offset, &value, 8); }
    template <class... T>
    int64_t Texts(int64_t offset, T&... texts) {
        if (!Fits(offset, 0)) {
            ok_ = false;
            return 0;
        }
        CVLStringManager records;
        records.SetCursor(static_cast<const void*>(base_ + offset), end_);
        (records.ReadString(texts), ...);
        if (records.HasError()) {
            ok_ = false;
        }
        return (int64_t{0} + ... + CVLStringManager::GetRecordSize(texts));
    }
    // A count read from the body: refused when negative or when that many
    // elements of the given size cannot fit in what is left of the buffer.
    bool CountFits(int32_t count, int64_t element_size) {
        if (count < 0 || (element_size > 0 && count > (end_ - base_) / element_size)) {
            ok_ = false;
        }
        return ok_;
    }
    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    int64_t Finish(int64_t length) const { return ok_ && Fits(0, length) ? length : -1; }

private:
    bool Fits(int64_t offset, int64_t size) const {
        return offset >= 0 && size >= 0 && offset <= end_ - base_ &&
               size <= (end_ - base_) - offset;
    }
    void Get(int64_t offset, void* value, int64_t size) {
        if (!Fits(offset, size)) {
            ok_ = false;
            return;
        }
        std::memcpy(value, base_ + offset, static_cast<size_t>(size));
    }

    const uint8_t* base_;
    const uint8_t* end_;
    bool ok_ = true;
};

// The length a layout gives the arguments (body or entry bytes), or -1 when
// it exceeds what a body can hold.
template <class Layout, class... Args>
int32_t MeasureBody(const Layout& layout, Args&... args) {
    CClientBodyMeasure io;
    const int64_t length = layout(io, args...);
    return length >= 0 && length <= kMaxClientBodyLength ? static_cast<int32_t>(length) : -1;
}

// Zero-fills the layout's length at `at` and writes the fields. False, with
// nothing written, when the length does not fit before `end`.
template <class Layout, class... Args>
bool WriteBody(uint8_t* at, const uint8_t* end, const Layout& layout, Args&... args) {
    const int32_t length = MeasureBody(layout, args...);
    if (at == nullptr || end == nullptr || length < 0 || length > end - at) {
        return false;
    }
    std::memset(at, 0, static_cast<size_t>(length));
    CClientBodyWriter io(at, end);
    return layout(io, args...) == length;
}

// Reads the fields at `at`; returns the length the layout occupies (the
// stride to the next list entry), or -1 when the bytes before `end` do not
// hold it. Fields read before the fault keep their new values, so callers
// read into a fresh record and keep it only on success.
template <class Layout, class... Args>
int32_t ReadBody(const uint8_t* at, const uint8_t* end, const Layout& layout, Args&... args) {
    if (at == nullptr || end == nullptr || end < at) {
        return -1;
    }
    CClientBodyReader io(at, end);
    const int64_t length = layout(io, args...);
    return length >= 0 && length <= kMaxClientBodyLength ? static_cast<int32_t>(length) : -1;
}

// Reads `count` entries laid out one behind the other from `at`: each into a
// new Record, handed to take(Record*), which then owns it. Returns the number
// read, or -1 when the count is negative or an entry is malformed; entries
// handed over before the fault stay with the taker.
template <class Record, class Layout, class Take>
int32_t ReadEntryList(const uint8_t* at, const uint8_t* end, int32_t count, const Layout& layout,
                      Take take) {
    if (count < 0 || at == nullptr || end == nullptr || end < at) {
        return -1;
    }
    for (int32_t i = 0; i < count; ++i) {
        Record* record = new Record;
        const int32_t stride = ReadBody(at, end, layout, *record);
        if (stride <= 0) {
            delete record;
            return -1;
        }
        take(record);
        at += stride;
    }
    return count;
}

// Single fields of a body outside any record: status words, counts, ids.
inline bool ReadBodyInt32(const uint8_t* body, const uint8_t* end, int64_t offset, int32_t* value) {
    if (body == nullptr || end == nullptr || value == nullptr || offset < 0 ||
        end - body < offset + 4) {
        return false;
    }
    *value = DecodeInt32(body + offset);
    return true;
}

inline bool ReadBodyInt64(const uint8_t* body, const uint8_t* end, int64_t offset, int64_t* value) {
    if (body == nullptr || end == nullptr || value == nullptr || offset < 0 ||
        end - body < offset + 8) {
        return false;
    }
    *value = DecodeInt64(body + offset);
    return true;
}
