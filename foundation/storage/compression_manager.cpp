#include "foundation/storage/compression_manager.h"

#include <cstring>
#include <new>

#include "platform/dcl_codec.h"

namespace {

constexpr uint32_t kDictionarySize = 4096;
// Inputs from this size on (a list's reply, a backup chunk) take the codec's
// faster search: at their length the search costs more than the few bytes the
// thorough one saves. Texts and small replies keep the thorough one.
constexpr int32_t kFastFrom = 16 * 1024;
constexpr int32_t kBinaryMode = 2;

// The source and destination of one call, seen by both callbacks.
struct Transfer {
    const uint8_t* source;
    size_t source_length;
    size_t source_position;
    uint8_t* destination;
    size_t destination_capacity;
    size_t destination_length;
    bool overflow;
};

size_t ReadSource(uint8_t* buffer, size_t size, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t left = transfer->source_length - transfer->source_position;
    const size_t n = size < left ? size : left;
    std::memcpy(buffer, transfer->source + transfer->source_position, n);
    transfer->source_position += n;
    return n;
}

// A piece that would pass the capacity is dropped and the call fails; there is
// no point in producing the rest, so the codec is stopped.
bool WriteDestination(const uint8_t* buffer, size_t size, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    if (size > transfer->destination_capacity - transfer->destination_length) {
        transfer->overflow = true;
        return false;
    }
    std::memcpy(transfer->destination + transfer->destination_length, buffer, size);
    transfer->destination_length += size;
    return true;
}

bool Prepare(const void* source, int32_t source_length, void* destination,
             const int32_t* destination_length, Transfer* transfer) {
    if (source == nullptr || destination == nullptr || destination_length == nullptr ||
        source_length <= 0) {
        return false;
    }
    *transfer = Transfer{static_cast<const uint8_t*>(source),
                         static_cast<size_t>(source_length),
                         0,
                         static_cast<uint8_t*>(destination),
                         static_cast<size_t>(*destination_length > 0 ? *destination_length : 0),
                         0,
                         false};
    return true;
}

}  // namespace

CCompressionManager::CCompressionManager()
    : work_area_(new (std::nothrow) unsigned char[kDclWorkAreaSize]) {}

CCompressionManager::~CCompressionManager() = default;

bool CCompressionManager::Compress(const void* source, int32_t source_length, void* destination,
                                   int32_t* destination_length, int32_t mode) {
    Transfer transfer;
    if (!work_area_ ||
        !Prepare(source, source_length, destination, destination_length, &transfer)) {
        return false;
    }
    const DclLiteralMode literal_mode =
        mode == kBinaryMode ? DclLiteralMode::kBinary : DclLiteralMode::kAscii;
    const DclEffort effort = source_length >= kFastFrom ? DclEffort::kFast : DclEffort::kBest;
    if (DclImplode(ReadSource, WriteDestination, work_area_.get(), &transfer, literal_mode,
                   kDictionarySize, effort) != DclResult::kOk ||
        transfer.overflow) {
        return false;
    }
    *destination_length = static_cast<int32_t>(transfer.destination_length);
    return true;
}

bool CCompressionManager::Decompress(const void* source, int32_t length, void* destination,
                                     int32_t* destination_length) {
    Transfer transfer;
    if (!work_area_ || !Prepare(source, length, destination, destination_length, &transfer)) {
        return false;
    }
    if (DclExplode(ReadSource, WriteDestination, work_area_.get(), &transfer) != DclResult::kOk ||
        transfer.overflow) {
        return false;
    }
    *destination_length = static_cast<int32_t>(transfer.destination_length);
    return true;
}
