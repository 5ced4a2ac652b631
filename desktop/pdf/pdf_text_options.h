#pragma once

#include <cstdint>

// The colour and size of the text a CPDFInterface writes next.
class CPDFTextOptions {
public:
    virtual ~CPDFTextOptions() = default;

    // COLORREF 0x00BBGGRR; callers set it directly.
    int32_t Colour = 0;
    // Points; changed through CPDFInterface::SetFontSize, which refuses
    // sizes that are not above 0.
    double FontSize = 12.0;
};
