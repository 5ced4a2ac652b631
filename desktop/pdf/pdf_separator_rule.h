#pragma once

class CPDFInterface;
namespace platform {
class PdfContent;
}

// The rule between the rows of a published list: half a point wide, across
// the page from its left to its right edge at y + height / 2 - 1, in
// RGB(0, 0, 215); y then moves down by the height. The rich text editor
// carries the same rule. False when nothing could be drawn (y moves anyway).
bool DrawPdfSeparatorRule(CPDFInterface& pdf, platform::PdfContent* content, double& y, double height);
