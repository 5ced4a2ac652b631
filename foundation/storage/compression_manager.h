#pragma once

#include <cstdint>
#include <memory>

// Implode and explode of whole buffers. Each user owns its own manager (one
// per direction of a connection); a manager is not shared between threads.
class CCompressionManager {
public:
    CCompressionManager();
    virtual ~CCompressionManager();

    CCompressionManager(const CCompressionManager&) = delete;
    CCompressionManager& operator=(const CCompressionManager&) = delete;

    // Compresses source into destination, whose capacity *destination_length
    // gives on entry; on success it holds the compressed length. Mode 2 codes
    // literals as plain bytes, any other mode codes them for text. False for
    // missing buffers, an empty source, or output that does not fit: callers
    // compress into a buffer as large as the source and keep the source when
    // this fails. Sources of 16 KiB and more take the codec's faster search.
    bool Compress(const void* source, int32_t source_length, void* destination,
                  int32_t* destination_length, int32_t mode);

    // Expands a compressed stream into destination, with the same length
    // convention. False for missing buffers, a corrupt or truncated stream, or
    // output that does not fit.
    bool Decompress(const void* source, int32_t length, void* destination,
                    int32_t* destination_length);

private:
    std::unique_ptr<unsigned char[]> work_area_;
};
