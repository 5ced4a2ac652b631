#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"
#include "platform/ui/colour.h"
#include "platform/ui/font.h"

class CTextFontManager;

// One font of a document's font table: its description, the style flags
// read back from it, its colour and the drawable font made from it.
class CTextFontDefinitionEntry {
public:
    static constexpr int32_t kFaceLimit = 31;  // characters a face keeps

    CTextFontDefinitionEntry() { Reset(); }
    virtual ~CTextFontDefinitionEntry() = default;

    void Reset();
    void SetFaceName(const CBrixString& face) { face_name = face; }
    // Takes face, size and styles from log_font (bold: any weight other
    // than 400) and makes the drawable font; true when it was made.
    bool SyncFromLogFont();

    CTextFontManager* owner = nullptr;
    int64_t id = -1;
    ui::Font font;
    ui::LogFont log_font;
    CBrixString face_name;
    int32_t size = 14;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool strike_out = false;
    ui::COLORREF colour = 0x00530000;
    bool used = false;
    bool is_default = false;
};
