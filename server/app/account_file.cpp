/*
 * Saves and loads a whole account payload in one buffer, leaving the record layout to callbacks.
 * Saving encodes the header, lets the writer advance one shared offset through the records, then
 * writes the file in a single call. A loading callback would normally pass its payload to
 * ReadAccountFileHeader before trusting the record count.
 */
#include "server/app/account_file.h"

#include <cstring>

#include "foundation/storage/coding.h"

bool SaveAccountFile(CEncryptedFile& file, const CBrixString& path, int32_t size,
                     std::initializer_list<int32_t> header, CBrixMap& records,
                     const AccountRecordWriter& write_record) {
    int32_t header_size = static_cast<int32_t>(header.size()) * 4;
    if (path.GetLength() < 1 || size < header_size) {
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(file.AllocateBuffer(size));
    if (buffer == nullptr) {
        return false;
    }
    std::memset(buffer, 0, static_cast<size_t>(size));
    int32_t offset = 0;
    for (int32_t field : header) {
        EncodeInt32(buffer + offset, field);
        offset += 4;
    }
    bool ok = true;
    // The first refused record ends the loop, yet EndIteration and FreeBuffer still run, and the
    // short-circuit below keeps a partial payload from being written.
    for (void* v = records.BeginIteration(); ok && v != nullptr; v = records.NextInIteration()) {
        ok = write_record(v, buffer, size, &offset);
    }
    records.EndIteration();
    ok = ok && file.WriteFile(path, buffer, size);
    file.FreeBuffer(buffer);
    return ok;
}

bool LoadAccountFile(
    CEncryptedFile& file, const CBrixString& path,
    const std::function<bool(const unsigned char* payload, int32_t length)>& read_records) {
    if (path.GetLength() < 1) {
        return false;
    }
    unsigned char* payload = nullptr;
    int32_t length = 0;
    if (!file.ReadFile(path, &payload, &length)) {
        return false;
    }
    bool ok = read_records(payload, length);
    // The payload is released here, so read_records must copy whatever it keeps.
    file.FreeBuffer(payload);
    return ok;
}

bool ReadAccountFileHeader(const unsigned char* payload, int32_t length, int32_t version,
                           int32_t header_size, int32_t least_record, int32_t* count) {
    if (length < header_size || DecodeInt32(payload) != version) {
        return false;
    }
    int32_t records = DecodeInt32(payload + 4);
    // Dividing avoids overflow in records * least_record, which must be positive: 108 bytes with
    // an 8-byte header and 20-byte records allow at most 5.
    if (records < 0 || records > (length - header_size) / least_record) {
        return false;
    }
    *count = records;
    return true;
}
