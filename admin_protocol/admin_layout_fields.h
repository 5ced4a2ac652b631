#pragma once

#include <cstdint>
#include <cstring>

#include "client_protocol/client_body_cursor.h"
#include "foundation/text/brix_list.h"

// Field helpers for the administrator's body layouts (the pattern of
// client_body_cursor.h: one description per body that measures, writes and
// reads it, shared by the administrator and the server).

// Room a body or entry gives its texts: per text, its byte size with
// terminator plus 16, which is the reserve the string records take plus 8.
// Writers and readers advance by this allotment, never by the bytes the
// records occupy.
template <class Io, class... T>
int64_t AdminTexts(Io& io, int64_t offset, T&... texts) {
    return io.Texts(offset, texts...) + 8 * static_cast<int64_t>(sizeof...(texts));
}

// A byte flag held as a bool; any non-zero byte reads as set.
template <class Io>
void AdminFlag(Io& io, int64_t offset, bool& flag) {
    uint8_t value = flag ? 1 : 0;
    io.U8(offset, value);
    if constexpr (Io::kReading) {
        flag = value != 0;
    }
}

// An int32 on the wire held in an int64 field. A value that does not fit is
// written as the largest int32.
template <class Io>
void AdminI32As64(Io& io, int64_t offset, int64_t& field) {
    int32_t value = field > INT32_MAX   ? INT32_MAX
                    : field < INT32_MIN ? INT32_MIN
                                        : static_cast<int32_t>(field);
    io.I32(offset, value);
    if constexpr (Io::kReading) {
        field = value;
    }
}

// Where the entries of a list body start: the int32 count comes first.
constexpr int64_t kAdminListEntries = 4;

// The length of a list body holding every Record of list, each laid out by
// the entry layout; -1 when it exceeds what a body can hold.
template <class Record, class Layout>
int64_t MeasureAdminListBody(const Layout& layout, CBrixList& list) {
    int64_t length = kAdminListEntries;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        const int32_t entry = MeasureBody(layout, *static_cast<Record*>(e->value));
        if (entry < 0 || length + entry > kMaxClientBodyLength) {
            return -1;
        }
        length += entry;
    }
    return length;
}

// Writes the count and the entries from `at`, as the replier of a list does.
// False, with nothing usable written, when they do not fit before `end`.
template <class Record, class Layout>
bool WriteAdminListBody(uint8_t* at, const uint8_t* end, const Layout& layout, CBrixList& list) {
    const int64_t length = MeasureAdminListBody<Record>(layout, list);
    if (at == nullptr || end == nullptr || length < 0 || length > end - at) {
        return false;
    }
    const int32_t count = list.GetCount();
    std::memcpy(at, &count, 4);
    uint8_t* entry = at + kAdminListEntries;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        auto& record = *static_cast<Record*>(e->value);
        if (!WriteBody(entry, end, layout, record)) {
            return false;
        }
        entry += MeasureBody(layout, record);
    }
    return true;
}
