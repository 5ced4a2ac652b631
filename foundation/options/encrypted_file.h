#pragma once

#include <cstdint>

#include "foundation/options/encrypt.h"
#include "foundation/storage/cache_memory_manager.h"
#include "foundation/text/brix_string.h"

// One payload stored whole as one enciphered file, refused on reading when it
// was damaged or written under another key. The plain form of the file is
// the MD5 digest of the payload (16 bytes), the payload length (int32), the
// format version (int32, 2 is written), the payload, and zero bytes up to a
// multiple of 16; all of it enciphered with the file key text.
class CEncryptedFile {
public:
    static constexpr int kHeaderSize = 24;
    static constexpr int32_t kWrittenVersion = 2;

    CEncryptedFile();
    virtual ~CEncryptedFile();
    CEncryptedFile(const CEncryptedFile&) = delete;
    CEncryptedFile& operator=(const CEncryptedFile&) = delete;

    void Reset();

    // Writes the payload as the file (mode 0600: options files may hold a
    // password). The old file is replaced in one step, so a failed write
    // leaves it as it was. False for an empty name, no payload or length < 1.
    virtual bool WriteFile(const CBrixString& file_name, const void* payload, int32_t length);
    // Reads and checks the file. On success *payload is a block of this
    // object's cache holding the payload (give it back with FreeBuffer) and
    // *length its size; on failure both are untouched.
    virtual bool ReadFile(const CBrixString& file_name, unsigned char** payload, int32_t* length);
    virtual void* AllocateBuffer(int32_t size);
    virtual bool FreeBuffer(void* block);
    virtual void GetKeyText(CBrixString& text);
    // Remembers the version of a deciphered header; accepts versions below 3.
    virtual bool CheckHeader(const unsigned char* plain);

    // The path that the options store reads and writes.
    void SetFileName(const CBrixString& path) { file_path_ = path; }
    const CBrixString& GetFileName() const { return file_path_; }

    int32_t GetLastVersion() const { return version_; }

    // The file key text the routine builds when the site sets none.
    static CBrixString BuildDefaultKeyText();

protected:
    CEncrypt cipher_;
    CCacheMemoryManager cache_;
    int32_t version_;
    CBrixString file_path_;

private:
    static void InitHeader(unsigned char* plain);
};
