#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/storage/coding.h"
#include "foundation/text/brix_string.h"

class CFileInterface;

// What every file of the engine shares: a 50-byte zero-filled magic text and
// a 32-bit version, little-endian integers, sibling files named by a suffix
// before the extension, and replacements that survive a crash.

constexpr int32_t kMagicFieldSize = 50;
constexpr int32_t kHeaderPrefixSize = 54;  // magic field + version
constexpr int32_t kNameFieldSize = 120;    // names in schema and definition files

// Zero-fills the magic field, copies the magic into it and sets the version.
void PutHeaderPrefix(uint8_t* header, const char* magic, int32_t version);
// The magic matches including its terminating zero; the rest of the field is
// not looked at.
bool HasMagic(const uint8_t* header, const char* magic);
inline int32_t GetHeaderVersion(const uint8_t* header) {
    return DecodeInt32(header + kMagicFieldSize);
}

// Copies an 8-bit name into a zero-filled field; false when it does not fit
// with its terminator.
bool PutNameField(uint8_t* field, const CBrixString& name);
// The text of a field up to its first zero (never past the field).
CBrixString GetNameField(const uint8_t* field);

// Positioned whole reads and writes; false on a short transfer.
bool ReadAt(CFileInterface& file, int64_t offset, void* buffer, int32_t count);
bool WriteAt(CFileInterface& file, int64_t offset, const void* buffer, int32_t count);

// The folder part of path followed by its file name with every "." replaced
// by suffix + ".": ("/db/Table_3.dat", "_dict") gives "/db/Table_3_dict.dat".
// Empty when either input is empty.
CBrixString MakeSuffixedPath(const CBrixString& path, const char* suffix);

// The path with "_tmp" appended: where a rewrite is built.
CBrixString MakeTemporaryPath(const CBrixString& path);

// The id of a table or column name: 0 for an empty name, otherwise the hash
// of the upper-cased 8-bit name, made non-negative.
int64_t GetNameID(const CBrixString& name);

// Replaces several files as one step. Each temporary file must be complete
// and closed. A marker naming the moves is written durably first; then every
// temporary file is renamed over its target and the marker removed. A crash
// in between is finished by RecoverFileSet at the next open, so readers
// never see some files of the set new and others old. Temporary and target
// files must lie in the marker's folder.
bool CommitFileSet(const CBrixString& marker,
                   const std::vector<std::pair<CBrixString, CBrixString>>& moves);
// Completes an interrupted CommitFileSet; true when there was nothing to do
// or the set was completed.
bool RecoverFileSet(const CBrixString& marker);
