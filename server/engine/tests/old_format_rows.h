#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/brix_string.h"

// The rows of the database folder kept in tests/data/old_format, written by
// the engine as it was before empty texts were left out of the text store
// and dictionaries were read on demand: table "Items", rows numbered 0 to
// kRows - 1 inserted in order, then those of owner 6 deleted and
// the notes of owner 2 set to "updated". Each text column holds empty,
// short, long (compressed) and wide texts.
namespace old_format {

constexpr int kRows = 300;
constexpr int64_t kFirstDue = 133000000000000000;

struct Row {
    int64_t number = 0;
    int32_t owner = 0;
    std::u16string title;
    std::u16string notes;
    int64_t due = 0;
    bool done = false;
};

inline std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Narrow when every character is ASCII, as most texts are stored; wide
// otherwise.
inline CBrixString ToText(const std::u16string& text) {
    for (char16_t c : text) {
        if (c > 127) {
            return CBrixString(text.c_str());
        }
    }
    return CBrixString(std::string(text.begin(), text.end()).c_str());
}

// The row as inserted.
inline Row Inserted(int i) {
    Row row;
    row.number = i;
    row.owner = i % 7;
    if (i % 5 == 0) {
        row.title = u"";
    } else if (i % 11 == 0) {
        row.title = u"wide \u00e9t\u00e9 " + Widen(std::to_string(i));
    } else {
        row.title = Widen("title " + std::to_string(i));
    }
    switch (i % 3) {
        case 0:
            row.notes = u"";
            break;
        case 1:
            row.notes = Widen("n" + std::to_string(i));
            break;
        default:
            for (int k = 0; row.notes.size() < 300; ++k) {
                row.notes += Widen("printer jams at page " + std::to_string(i + k) + "; ");
            }
            break;
    }
    row.due = kFirstDue + i * 36000000000LL;
    row.done = i % 2 == 1;
    return row;
}

// Whether the row is still there after the folder's deletes.
inline bool Kept(int i) {
    return i % 7 != 6;
}

// The row as the folder holds it.
inline Row Stored(int i) {
    Row row = Inserted(i);
    if (row.owner == 2) {
        row.notes = u"updated";
    }
    return row;
}

}  // namespace old_format
