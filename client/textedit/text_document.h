#pragma once

#include <cstdint>

#include "platform/ui/colour.h"

class CTextEditString;

// What the font table needs of the document it belongs to: its document
// lines by number with their bullets and horizontal lines, and a rebuild
// after font ids changed. The rich text edit control is the document.
class CTextDocument {
public:
    virtual ~CTextDocument() = default;

    // Lines are numbered 0 .. count - 1 in document order.
    virtual int32_t GetDocumentLineCount() = 0;
    // Null for a missing line.
    virtual CTextEditString* GetDocumentLineText(int32_t line) = 0;
    // Characters first..last of the line take the font id; refused without
    // the line, for first < 0, last < first, last past the text, and on a
    // horizontal-line line.
    virtual bool SetRunFont(int32_t line, int32_t first, int32_t last, int64_t font_id) = 0;
    // Bullet on, the level clamped to 0..20.
    virtual bool SetLineBullet(int32_t line, int32_t level, int32_t type) = 0;
    virtual bool SetLineRule(int32_t line, int32_t width, ui::COLORREF colour) = 0;
    // False when the line is missing or the bullet / rule is off.
    virtual bool GetLineBullet(int32_t line, int32_t* level, int32_t* type) = 0;
    virtual bool GetLineRule(int32_t line, int32_t* width, ui::COLORREF* colour) = 0;
    // Font ids of the lines changed: rebuild the display and lay out.
    virtual void OnFontIdsChanged() = 0;
};
