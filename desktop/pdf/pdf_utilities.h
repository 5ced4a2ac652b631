#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"
#include "platform/pdf/pdf_geometry.h"

class CClientDataItemFilter;
class CPDFChartFilterSource;
class CPDFFilterNameLookup;
class CPDFInterface;
namespace platform {
class PdfContent;
}

// The filter summary block that heads every published chart, item list,
// roadmap and sprint page: a light grey box across the page between two thin
// rules, one line per criterion of the filter, in two columns from four
// lines on. Positions inside the block are whole points; every step down is
// cut toward zero. Ids become names through the lookup (the main frame's
// caches); an id the lookup does not know is left out.
class CPDFUtilities {
public:
    CPDFUtilities() = default;
    virtual ~CPDFUtilities() = default;

    // Without a lookup nothing is written.
    void SetNameLookup(CPDFFilterNameLookup* names) { Names = names; }

    // Writes the block of an item filter at y and moves y below it. large
    // selects size 10 (else 8) and a second column at a quarter of the page
    // (else at the half); withDueDate adds the due date and estimated hours.
    // False without lookup, filter, content, current font or current page.
    virtual bool WriteFilterSummary(CClientDataItemFilter* filter, CPDFInterface* pdf,
                                    platform::PdfContent* content, double& y, bool large,
                                    bool withDueDate);
    // The same for a chart's filter header: the block is measured at the
    // current size and its lines are written at size 8.
    virtual bool WriteChartFilterSummary(CPDFChartFilterSource* chartFilter, CPDFInterface* pdf,
                                         platform::PdfContent* content, double& y);
    // Measures the text at the current size (integer part) into measures,
    // writes it at (x, y) and lowers y by its height + 6. False for an empty
    // text or without a current font.
    virtual bool WriteTextLine(const CBrixString& text, platform::PdfTextMeasures& measures,
                               CPDFInterface* pdf, platform::PdfContent* content, int32_t& x,
                               int32_t& y);
    // The label's format applied to the value ("(Not) " before it when
    // negated), written with WriteTextLine. False when the label is empty.
    virtual bool WriteLabelValue(int32_t labelId, const CBrixString& value,
                                 platform::PdfTextMeasures& measures, CPDFInterface* pdf,
                                 platform::PdfContent* content, int32_t& x, int32_t& y,
                                 bool negated);
    // The height of "(Not) " at the current size + 6, cut to a whole point;
    // 0 without a current font.
    virtual int32_t GetLineHeight(CPDFInterface* pdf);
    // The lines the writers will produce, at least 1.
    virtual int32_t CountFilterLines(CClientDataItemFilter* filter, bool withDueDate);
    virtual int32_t CountChartFilterLines(CPDFChartFilterSource* chartFilter);
    virtual bool WriteFilterLines(CClientDataItemFilter* filter, CPDFInterface* pdf,
                                  platform::PdfContent* content, int32_t topY,
                                  int32_t secondColumnX, int32_t lineCount, bool withDueDate);
    virtual bool WriteChartFilterLines(CPDFChartFilterSource* chartFilter, CPDFInterface* pdf,
                                       platform::PdfContent* content, int32_t topY,
                                       int32_t secondColumnX, int32_t lineCount);
    // Moves to the top of the second column once half the lines (rounded
    // up) are written; only for four lines or more, and only once.
    virtual bool NextColumn(int32_t& x, int32_t& y, int32_t topY, int32_t secondColumnX,
                            int32_t lineCount, int32_t linesWritten);

private:
    struct Line {
        int32_t LabelId;
        CBrixString Value;
        bool Negated;
    };
    // The lines of one criterion (none when nothing of it is known).
    using Criterion = std::vector<Line>;

    // The criteria of an item filter in writing order; the two release
    // lines take the labels given (the chart filter names them in plural).
    std::vector<Criterion> ItemFilterCriteria(CClientDataItemFilter& filter, bool withDueDate,
                                              int32_t releaseLabel, int32_t targetLabel);
    std::vector<Criterion> ChartFilterCriteria(CPDFChartFilterSource& chartFilter);
    bool WriteCriteria(const std::vector<Criterion>& criteria, int32_t noFiltersId,
                       CPDFInterface* pdf, platform::PdfContent* content, int32_t topY,
                       int32_t secondColumnX, int32_t lineCount);
    // Frames the block of lineCount lines at y and writes its lines through
    // writeLines(topY, secondColumnX); y ends 20 points below the block.
    template <typename WriteLines>
    bool WriteBlock(CPDFInterface* pdf, platform::PdfContent* content, double& y, int32_t lineCount,
                    bool oneColumnMargin, double secondColumnShare, WriteLines&& writeLines);

    CPDFFilterNameLookup* Names = nullptr;
};
