#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "foundation/options/encrypted_file.h"
#include "foundation/text/brix_map.h"
#include "foundation/text/brix_string.h"

// The frame shared by the users and groups files: a header of 32-bit fields
// (the format version first, the record count second), then the records one
// after another, the whole payload enciphered by the manager's file.

// Writes one record at buffer + *offset and moves *offset past it; false when
// it would pass size.
using AccountRecordWriter =
    std::function<bool(void* entry, unsigned char* buffer, int32_t size, int32_t* offset)>;

// Builds a zeroed payload of size bytes holding header, then every entry of
// records in iteration order, and writes it through file to path. False for no
// path, a size too small for the header, or any failed step.
bool SaveAccountFile(CEncryptedFile& file, const CBrixString& path, int32_t size,
                     std::initializer_list<int32_t> header, CBrixMap& records,
                     const AccountRecordWriter& write_record);

// Reads path through file and hands the payload to read_records; false for no path,
// an unreadable file, or when read_records refuses the payload.
bool LoadAccountFile(
    CEncryptedFile& file, const CBrixString& path,
    const std::function<bool(const unsigned char* payload, int32_t length)>& read_records);

// Checks a payload's header of header_size bytes: its version and a record
// count that could fit when each record takes at least least_record bytes.
bool ReadAccountFileHeader(const unsigned char* payload, int32_t length, int32_t version,
                           int32_t header_size, int32_t least_record, int32_t* count);
