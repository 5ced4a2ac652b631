#pragma once

#include <cstdint>

#include "platform/ui/geometry.h"

class CPDFInterface;
class CTextEditControl;
class COffScreenDeviceContext;
struct CTextEditPdfPage;

// One entry of a document's chain: a document line or a picture. Entries
// are laid out one below the other in document coordinates (never
// scrolled); drawing adds the owner's origin and subtracts its scroll offset.
class CTextEditDisplayEntryBase {
public:
    enum Kind : int32_t { kTextKind = 0, kImageKind = 1 };

    explicit CTextEditDisplayEntryBase(Kind entry_kind) : kind(entry_kind) {}
    virtual ~CTextEditDisplayEntryBase() = default;
    CTextEditDisplayEntryBase(const CTextEditDisplayEntryBase&) = delete;
    CTextEditDisplayEntryBase& operator=(const CTextEditDisplayEntryBase&) = delete;

    // Places the entry at y and moves y below it.
    virtual bool Layout(int32_t* /*y*/) { return false; }
    // Laid out and, less the vertical scroll offset, overlapping clip.
    virtual bool IsVisible(const ui::Rect& clip) const;
    virtual bool Draw() { return false; }
    // Writes the entry at the output's position and moves it below; true
    // when anything was written.
    virtual bool RenderToPdf(CPDFInterface& /*pdf*/, CTextEditPdfPage& /*at*/) { return false; }
    virtual COffScreenDeviceContext* GetDrawingContext() const;
    virtual ui::Point GetScrollOffset() const;
    virtual ui::Point GetOrigin() const;

    CTextEditControl* owner = nullptr;
    CTextEditDisplayEntryBase* previous = nullptr;
    CTextEditDisplayEntryBase* next = nullptr;
    Kind kind;
    ui::Rect rectangle;
};
