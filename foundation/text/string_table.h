#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Numbered string tables. A program registers its texts (id -> 8-bit text)
// once at start; CBrixString::LoadString reads them. Each table belongs to a
// module key: null stands for the running program, any other pointer names a
// library that brings its own table. Registration adds to a table and a
// later text replaces an earlier one of the same id. Thread-safe.

struct StringTableEntry {
    int32_t id;
    const char* text;
};

// Copies the entries (null texts are skipped); false when nothing was added.
bool RegisterStringTable(const StringTableEntry* entries, size_t count,
                         const void* module = nullptr);
// Forgets every text of a module's table.
void ClearStringTable(const void* module = nullptr);
// The text of `id` in the module's table; false when there is none.
bool LookupStringTableText(int32_t id, const void* module, std::string& text);
