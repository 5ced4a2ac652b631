#pragma once

#include <cstdint>

#include "foundation/brix_string.h"
#include "foundation/compression_manager.h"
#include "foundation/vl_string_manager.h"
#include "server/engine/entry_store.h"

// The text values of one table. A stored block is a 10-byte prefix (flag 1
// when compressed, a reserved byte, the string record's length as signed
// 64-bit) and the string record, imploded when that makes records above 32
// bytes smaller. Freed blocks are not reused; compaction gives space back.
class CTextManager : public CEntryStore {
public:
    static constexpr int32_t kPrefixSize = 10;
    static constexpr int32_t kCompressAbove = 32;

    CTextManager();
    ~CTextManager() override;

    int64_t AddText(const CBrixString& text);
    bool GetText(int64_t id, CBrixString& text);
    bool HasText(int64_t id);
    void EnableCompression();

private:
    CVLStringManager strings_;
    CCompressionManager compression_;
    bool compress_ = true;
};
