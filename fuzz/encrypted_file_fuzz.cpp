// The enciphered-file loader under hostile files. The first byte picks how
// the rest becomes the file:
//   even: as it is, bytes on disk;
//   odd:  as the plain form (digest, length, version, payload), which this
//         target enciphers with the file key, so that the header and length
//         checks behind the cipher are reached.
// A file that loads gives a payload inside it, which writes and reads again.
#include <cstring>
#include <vector>

#include "foundation/options/encrypted_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFolder();  // the key text comes from this process's own settings
    CFuzzInput input(data, size);
    const bool plain = (input.Byte() & 1) != 0;
    if (input.size() > (1u << 20)) {
        return 0;
    }
    // One file object for the run, as a program keeps its own (a new one sets
    // up a large block cache).
    static CEncryptedFile& file = *new CEncryptedFile;
    std::vector<uint8_t> bytes = input.Rest();
    if (plain && !bytes.empty()) {
        // The cipher works on whole blocks; the file is what it gives.
        bytes.resize(
            static_cast<size_t>(CEncrypt().GetEncryptedSize(static_cast<int64_t>(bytes.size()))),
            0);
        CBrixString key_text;
        file.GetKeyText(key_text);
        CEncrypt cipher;
        FuzzCheck(
            cipher.EncryptWithKeyText(bytes.data(), static_cast<int64_t>(bytes.size()), key_text),
            "encipher");
    }
    const std::string path = WriteFuzzFile("enciphered.cfg", bytes.data(), bytes.size());
    FuzzCheck(!path.empty(), "write the file");
    unsigned char* payload = nullptr;
    int32_t length = -1;
    if (!file.ReadFile(CBrixString(path.c_str()), &payload, &length)) {
        FuzzCheck(payload == nullptr && length == -1, "a refused file gives nothing");
        return 0;
    }
    FuzzCheck(payload != nullptr && length >= 1 && static_cast<size_t>(length) <= bytes.size(),
              "a payload lies inside its file");
    std::vector<uint8_t> read(payload, payload + length);
    file.FreeBuffer(payload);
    const std::string again = FuzzFolder() + "/enciphered-again.cfg";
    FuzzCheck(file.WriteFile(CBrixString(again.c_str()), read.data(), length),
              "a read payload writes");
    payload = nullptr;
    FuzzCheck(file.ReadFile(CBrixString(again.c_str()), &payload, &length) &&
                  static_cast<size_t>(length) == read.size() &&
                  std::memcmp(payload, read.data(), read.size()) == 0,
              "a written payload reads back");
    file.FreeBuffer(payload);
    return 0;
}
