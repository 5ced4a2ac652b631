/*
 * Draws a thin rule between rows and moves the caller's y on.
 */
#include "desktop/pdf/pdf_separator_rule.h"

#include "desktop/pdf/pdf_interface.h"

namespace {

constexpr int32_t kRuleColour = 0x00D70000;  // RGB(0, 0, 215)
constexpr double kRuleWidth = 0.5;

}  // namespace

bool DrawPdfSeparatorRule(CPDFInterface& pdf, platform::PdfContent* content, double& y, double height) {
    const platform::PdfRectangle box = pdf.GetPageMediaBox();
    // With y 700 and height 20 the rule lies at 709 and y becomes 680.
    const double at = y + height / 2.0 - 1.0;
    const bool drawn = pdf.DrawLine(0.0, at, box.right - box.left, at, kRuleColour, kRuleWidth, content);
    y -= height;
    return drawn;
}
