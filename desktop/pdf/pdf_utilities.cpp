/*
 * Turns an item filter or a chart filter into a shaded block of label and value lines on a PDF
 * page. A summary first counts the lines, then WriteBlock sizes and paints the box from that count
 * and has the text written over it. The text comes from a list of criteria, built with the name
 * lookup in Names and laid out in one or two columns by WriteCriteria. A chart filter is converted
 * to an item filter so that both kinds share one builder. Counting and building are separate code,
 * so a criterion added to one belongs in the other too.
 */
#include "desktop/pdf/pdf_utilities.h"

#include <string>

#include "desktop/pdf/pdf_chart_filter_source.h"
#include "desktop/pdf/pdf_filter_names.h"
#include "desktop/pdf/pdf_filter_strings.h"
#include "desktop/pdf/pdf_interface.h"
#include "client_protocol/client_item_filter.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "foundation/text/number_text.h"
#include "foundation/files/path_conversion.h"

namespace {

// Both greys have three equal bytes, so the byte order of COLORREF makes no difference to them.
constexpr int32_t kBlockFill = 0xFAFAFA;
constexpr int32_t kBlockRule = 0x969696;
constexpr int32_t kFirstColumnX = 10;
// A date range whose end is "now" (range type 8) shows the current time.
constexpr int32_t kRangeEndsNow = 8;
// Indexed by the display interval; ChartFilterCriteria turns a value outside 0 to 3 into 3 before
// it looks here.
const char* const kIntervalNames[4] = {"Day", "Week", "Month", "Year"};

// Gives the 8-bit form that the joins and the Format calls below work on; WriteText reads 8-bit
// text as UTF-8.
std::string Utf8(const CBrixString& text) {
    return ToPathText(text);
}

// The result of the load is not passed on, so a caller that cares tests the text for emptiness, as
// WriteLabelValue does.
CBrixString LoadText(int32_t id) {
    CBrixString text;
    text.LoadString(id);
    return text;
}

// Lines meant for the first column: 4 gives 2, 5 gives 3. WriteBlock takes the height from it and
// NextColumn the break, so the two have to keep using the same rounding.
int32_t HalfRoundedUp(int32_t count) {
    return (count + 1) / 2;
}

// The names the lookup knows of a list of ids, joined by ", ".
template <typename Lookup>
std::string JoinNames(const std::vector<int64_t>& ids, Lookup&& lookup) {
    std::string joined;
    for (int64_t id : ids) {
        CBrixString name;
        // An id without a name is left out, so a list of unknown ids gives an empty string, and
        // its criterion then gets no line.
        if (!lookup(id, name)) {
            continue;
        }
        // Tests the text so far and not the position, so a skipped first id leaves no leading
        // comma.
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += Utf8(name);
    }
    return joined;
}

// The ids of one of the filter's sets, in order; the set's cursor is left
// reset for the next walker.
std::vector<int64_t> Ids(CClientDataItemFilter& filter, int64_t* (CClientDataItemFilter::*first)(),
                         int64_t* (CClientDataItemFilter::*next)(),
                         void (CClientDataItemFilter::*end)()) {
    std::vector<int64_t> ids;
    // The walk moves a cursor kept in the filter itself, so the filter cannot be const and two
    // walks over the same set must not be nested.
    for (int64_t* id = (filter.*first)(); id != nullptr; id = (filter.*next)()) {
        ids.push_back(*id);
    }
    (filter.*end)();
    return ids;
}

// For range type 8 the stored end is ignored; other types print the end they were given. The
// loaded pattern has to take two narrow strings, the start before the end.
std::string DateRangeText(int64_t start, int64_t end, int32_t rangeType) {
    if (rangeType == kRangeEndsNow) {
        end = GetCurrentFileTime();
    }
    CBrixString format = LoadText(kPdfTextDateRange);
    CBrixString from = FormatDateText(start, false, false);
    CBrixString to = FormatDateText(end, false, false);
    CBrixString text;
    text.Format(format.GetAnsi(), Utf8(from).c_str(), Utf8(to).c_str());
    return Utf8(text);
}

}  // namespace

// ---- Lines ----

bool CPDFUtilities::WriteTextLine(const CBrixString& text, platform::PdfTextMeasures& measures,
                                  CPDFInterface* pdf, platform::PdfContent* content, int32_t& x,
                                  int32_t& y) {
    // A refused line leaves y and measures as they were and so takes no space in the block.
    if (text.IsEmpty() || pdf == nullptr || pdf->GetCurrentFont() == nullptr) {
        return false;
    }
    measures = pdf->MeasureText(text);
    bool written = pdf->WriteText(text, content, x, y);
    // Moves down even when the write failed. The new y is cut to a whole point: 700 with a text
    // height of 7.5 gives 686.5, kept as 686.
    y = static_cast<int32_t>(y - (measures.height + 6));
    return written;
}

bool CPDFUtilities::WriteLabelValue(int32_t labelId, const CBrixString& value,
                                    platform::PdfTextMeasures& measures, CPDFInterface* pdf,
                                    platform::PdfContent* content, int32_t& x, int32_t& y,
                                    bool negated) {
    // The label is itself the format pattern that the value is put into. Without it nothing is
    // written, and the false result keeps the line out of the count in WriteCriteria.
    CBrixString label = LoadText(labelId);
    if (label.IsEmpty()) {
        return false;
    }
    std::string shown = Utf8(value);
    // The negation text goes in front of the value, inside the label's pattern, so one label
    // serves both forms.
    if (negated) {
        shown = Utf8(LoadText(kPdfTextNegated)) + shown;
    }
    CBrixString line;
    line.Format(label.GetAnsi(), shown.c_str());
    return WriteTextLine(line, measures, pdf, content, x, y);
}

// Takes the negation text as a sample line and adds the same 6 points as WriteTextLine. The result
// follows the font and size current at the time of the call.
int32_t CPDFUtilities::GetLineHeight(CPDFInterface* pdf) {
    if (pdf == nullptr || pdf->GetCurrentFont() == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(pdf->MeasureText(LoadText(kPdfTextNegated)).height + 6);
}

// Moves to the top of the second column once half the lines are written: with 5 expected lines
// that is after the third. Fewer than 4 lines stay in one column, and the test on x lets the move
// happen only once.
bool CPDFUtilities::NextColumn(int32_t& x, int32_t& y, int32_t topY, int32_t secondColumnX,
                               int32_t lineCount, int32_t linesWritten) {
    if (lineCount < 4 || linesWritten < HalfRoundedUp(lineCount) || x >= secondColumnX) {
        return false;
    }
    x = secondColumnX;
    y = topY;
    return true;
}

// ---- Criteria ----

std::vector<CPDFUtilities::Criterion> CPDFUtilities::ItemFilterCriteria(
    CClientDataItemFilter& filter, bool withDueDate, int32_t releaseLabel, int32_t targetLabel) {
    // Names is used without a test here; WriteFilterLines and WriteChartFilterLines check it
    // first. The order of the criteria below is fixed, since ChartFilterCriteria replaces some of
    // them by index.
    CPDFFilterNameLookup& names = *Names;
    std::vector<Criterion> criteria;
    // Pushes a criterion even for an empty value. The empty one prints nothing but holds its
    // place, so later criteria keep their index whatever the filter contains.
    auto single = [&](int32_t label, const std::string& value, bool negated) {
        Criterion criterion;
        if (!value.empty()) {
            criterion.push_back(Line{label, CBrixString(value.c_str()), negated});
        }
        criteria.push_back(std::move(criterion));
    };
    // An id of -1 means not set and is never looked up; an id the lookup does not know ends the
    // same way, as an empty criterion.
    auto named = [&](int32_t label, int64_t id,
                     bool (CPDFFilterNameLookup::*lookup)(int64_t, CBrixString&), bool negated) {
        CBrixString name;
        const bool known = id != -1 && (names.*lookup)(id, name);
        single(label, known ? Utf8(name) : std::string(), negated);
    };
    // Makes one line of a whole set, however many ids it has, which is why the counters add at
    // most 1 for a set.
    auto joined = [&](int32_t label, const std::vector<int64_t>& ids,
                      bool (CPDFFilterNameLookup::*lookup)(int64_t, CBrixString&), bool negated) {
        single(label,
               JoinNames(ids,
                         [&](int64_t id, CBrixString& name) { return (names.*lookup)(id, name); }),
               negated);
    };

    single(kPdfTextItemNumber, Utf8(filter.ItemNumber), false);

    // The product and the sprint are both shown or both left out: if either lookup fails, the
    // criterion stays empty. Sharing one criterion also keeps the two lines in the same column.
    Criterion sprint;
    CBrixString sprintName;
    CBrixString productName;
    int64_t sprintProduct = -1;
    if (filter.SprintDefID != -1 &&
        names.GetSprint(filter.SprintDefID, sprintName, sprintProduct) &&
        names.GetProductName(sprintProduct, productName)) {
        sprint.push_back(Line{kPdfTextProduct, CBrixString(Utf8(productName).c_str()), false});
        sprint.push_back(Line{kPdfTextSprint, CBrixString(Utf8(sprintName).c_str()), false});
    }
    criteria.push_back(std::move(sprint));

    using Filter = CClientDataItemFilter;
    // The label follows the number of ids and not of names found, so two ids with one unknown
    // still get the plural label.
    const std::vector<int64_t> products =
        Ids(filter, &Filter::GetFirstProductID, &Filter::GetNextProductID, &Filter::EndProductIDs);
    joined(products.size() > 1 ? kPdfTextProducts : kPdfTextProduct, products,
           &CPDFFilterNameLookup::GetProductName, filter.NegateProduct != 0);
    joined(
        releaseLabel,
        Ids(filter, &Filter::GetFirstReleaseID, &Filter::GetNextReleaseID, &Filter::EndReleaseIDs),
        &CPDFFilterNameLookup::GetReleaseName, filter.NegateProductRelease != 0);
    joined(targetLabel,
           Ids(filter, &Filter::GetFirstTargetReleaseID, &Filter::GetNextTargetReleaseID,
               &Filter::EndTargetReleaseIDs),
           &CPDFFilterNameLookup::GetReleaseName, filter.NegateTargetProductRelease != 0);

    // A range that is switched off passes an empty string, so its stored times are not formatted
    // at all.
    single(kPdfTextCreated,
           filter.CreationTimeActive
               ? DateRangeText(filter.CreationStartTime, filter.CreationEndTime,
                               filter.CreationRangeType)
               : std::string(),
           false);
    single(kPdfTextModified,
           filter.ModifiedTimeActive
               ? DateRangeText(filter.ModifiedStartTime, filter.ModifiedEndTime,
                               filter.ModifiedRangeType)
               : std::string(),
           false);

    named(kPdfTextItemType, filter.ItemTypeID, &CPDFFilterNameLookup::GetItemTypeName,
          filter.NegateItemType != 0);
    named(kPdfTextItemPriority, filter.ItemPriorityID, &CPDFFilterNameLookup::GetItemPriorityName,
          filter.NegateItemPriority != 0);
    named(kPdfTextItemCategory, filter.ItemCategoryID, &CPDFFilterNameLookup::GetItemCategoryName,
          filter.NegateItemCategory != 0);
    named(kPdfTextCreatedBy, filter.CreationUserID, &CPDFFilterNameLookup::GetUserName,
          filter.NegateCreationUser != 0);
    named(kPdfTextAssignedTo, filter.AssignedUserID, &CPDFFilterNameLookup::GetUserName,
          filter.NegateAssignedUser != 0);
    named(kPdfTextResolvedBy, filter.ResolutionUserID, &CPDFFilterNameLookup::GetUserName,
          filter.NegateResolutionUser != 0);

    joined(kPdfTextWorkflowStep,
           Ids(filter, &Filter::GetFirstStepID, &Filter::GetNextStepID, &Filter::EndStepIDs),
           &CPDFFilterNameLookup::GetStepName, filter.NegateStep != 0);

    // These two lines come last and match the 2 that CountFilterLines adds for the same flag.
    if (withDueDate) {
        // The record keeps the due date and the estimated hours in its two
        // further values.
        single(kPdfTextDueDate, Utf8(FormatDateText(filter.ExtraTime, false, false)), false);
        single(kPdfTextEstimatedHours, Utf8(FormatDecimalGrouped(filter.ExtraValue)), false);
    }
    return criteria;
}

std::vector<CPDFUtilities::Criterion> CPDFUtilities::ChartFilterCriteria(
    CPDFChartFilterSource& chartFilter) {
    // A local filter, so clearing and refilling its sets below does not touch the chart's own
    // selection.
    CClientDataItemFilter filter;
    chartFilter.ToItemFilter(filter);
    // The header's selectors stand in for the record's id sets.
    filter.ClearProductIDs();
    filter.ClearReleaseIDs();
    filter.ClearTargetReleaseIDs();
    filter.ClearStepIDs();
    for (int64_t id : chartFilter.GetSelectedProductIDs()) {
        filter.AddProductID(id);
    }
    for (int64_t id : chartFilter.GetSelectedReleaseIDs()) {
        filter.AddReleaseID(id);
    }
    for (int64_t id : chartFilter.GetSelectedTargetReleaseIDs()) {
        filter.AddTargetReleaseID(id);
    }
    for (int64_t id : chartFilter.GetSelectedStepIDs()) {
        filter.AddStepID(id);
    }
    // The attribute lists hold the chosen records themselves.
    filter.ItemTypeID = -1;
    filter.ItemPriorityID = -1;
    filter.ItemCategoryID = -1;

    // No due date lines are asked for, since a chart filter's count has no place for them.
    std::vector<Criterion> criteria =
        ItemFilterCriteria(filter, false, kPdfTextProductReleases, kPdfTextTargetReleases);
    // Item type, priority and category follow the modification range (the
    // eighth criterion), in this order.
    struct Chosen {
        int32_t LabelId;
        // Set from the selector's result; the name is used only when this is true and the name is
        // not empty.
        bool Known;
        CBrixString Name;
        bool Negated;
    };
    Chosen chosen[3] = {
        {kPdfTextItemType, false, CBrixString(), filter.NegateItemType != 0},
        {kPdfTextItemPriority, false, CBrixString(), filter.NegateItemPriority != 0},
        {kPdfTextItemCategory, false, CBrixString(), filter.NegateItemCategory != 0},
    };
    chosen[0].Known = chartFilter.GetSelectedItemTypeName(chosen[0].Name);
    chosen[1].Known = chartFilter.GetSelectedPriorityName(chosen[1].Name);
    chosen[2].Known = chartFilter.GetSelectedCategoryName(chosen[2].Name);
    // Index of the item type in the list just built: item number 0, sprint 1, product 2, release
    // 3, target release 4, created 5, modified 6, then 7 to 9 for the three attributes. A
    // criterion inserted before the item type shifts this value.
    constexpr size_t kFirstAttribute = 7;
    for (size_t i = 0; i < 3; ++i) {
        Criterion criterion;
        if (chosen[i].Known && !chosen[i].Name.IsEmpty()) {
            criterion.push_back(Line{chosen[i].LabelId, CBrixString(Utf8(chosen[i].Name).c_str()),
                                     chosen[i].Negated});
        }
        // Replaces the empty placeholder that the -1 ids left, rather than inserting, so the user
        // and step criteria stay behind the attributes.
        criteria[kFirstAttribute + i] = std::move(criterion);
    }
    if (chartFilter.IsDisplayIntervalRowEnabled()) {
        int32_t interval = chartFilter.GetDisplayInterval();
        // Keeps the index inside the four names: -1 and 7 both end up as 3, "Year".
        if (interval < 0 || interval > 3) {
            interval = 3;
        }
        criteria.push_back(
            Criterion{Line{kPdfTextDisplayInterval, kIntervalNames[interval], false}});
    }
    return criteria;
}

// Works from the filter's fields alone, without looking up names, so an id counts even if the
// lookup does not know it. The result is at least 1, which leaves room for the line that says
// there are no filters.
int32_t CPDFUtilities::CountFilterLines(CClientDataItemFilter* filter, bool withDueDate) {
    if (filter == nullptr) {
        return 1;
    }
    int32_t count = 0;
    count += filter->ItemNumber.IsEmpty() ? 0 : 1;
    // Two lines, because the sprint criterion prints its product as well.
    count += filter->SprintDefID != -1 ? 2 : 0;
    count += filter->GetProductID() != -1 ? 1 : 0;
    count += filter->GetReleaseID() != -1 ? 1 : 0;
    count += filter->GetTargetReleaseID() != -1 ? 1 : 0;
    count += filter->CreationTimeActive ? 1 : 0;
    count += filter->ModifiedTimeActive ? 1 : 0;
    count += filter->ItemTypeID != -1 ? 1 : 0;
    count += filter->ItemPriorityID != -1 ? 1 : 0;
    count += filter->ItemCategoryID != -1 ? 1 : 0;
    count += filter->CreationUserID != -1 ? 1 : 0;
    count += filter->AssignedUserID != -1 ? 1 : 0;
    count += filter->ResolutionUserID != -1 ? 1 : 0;
    count += filter->GetStepID() != -1 ? 1 : 0;
    count += withDueDate ? 2 : 0;
    // An item number, a sprint and the due date pair give 1 + 2 + 2 = 5, which WriteBlock lays out
    // as two columns three lines high.
    return count < 1 ? 1 : count;
}

int32_t CPDFUtilities::CountChartFilterLines(CPDFChartFilterSource* chartFilter) {
    if (chartFilter == nullptr) {
        return 1;
    }
    CClientDataItemFilter filter;
    chartFilter->ToItemFilter(filter);
    // Only receives the names the selectors hand out; the count needs just their true or false.
    CBrixString name;
    int32_t count = 0;
    count += filter.ItemNumber.IsEmpty() ? 0 : 1;
    count += filter.SprintDefID != -1 ? 2 : 0;
    // Asks the selectors and not the converted filter, because ChartFilterCriteria prints the
    // selectors' ids in place of the filter's sets.
    count += chartFilter->GetSelectedProductIDs().empty() ? 0 : 1;
    count += chartFilter->GetSelectedReleaseIDs().empty() ? 0 : 1;
    count += chartFilter->GetSelectedTargetReleaseIDs().empty() ? 0 : 1;
    count += filter.CreationTimeActive ? 1 : 0;
    count += filter.ModifiedTimeActive ? 1 : 0;
    count += chartFilter->GetSelectedItemTypeName(name) ? 1 : 0;
    count += chartFilter->GetSelectedPriorityName(name) ? 1 : 0;
    count += chartFilter->GetSelectedCategoryName(name) ? 1 : 0;
    count += filter.CreationUserID != -1 ? 1 : 0;
    count += filter.AssignedUserID != -1 ? 1 : 0;
    count += filter.ResolutionUserID != -1 ? 1 : 0;
    count += chartFilter->GetSelectedStepIDs().empty() ? 0 : 1;
    count += chartFilter->IsDisplayIntervalRowEnabled() ? 1 : 0;
    return count < 1 ? 1 : count;
}

// ---- Writing ----

bool CPDFUtilities::WriteCriteria(const std::vector<Criterion>& criteria, int32_t noFiltersId,
                                  CPDFInterface* pdf, platform::PdfContent* content, int32_t topY,
                                  int32_t secondColumnX, int32_t lineCount) {
    int32_t x = kFirstColumnX;
    int32_t y = topY;
    int32_t written = 0;
    platform::PdfTextMeasures measures;
    for (const Criterion& criterion : criteria) {
        for (const Line& line : criterion) {
            // Only lines that were really written count, both for the column break and for the
            // fallback below.
            if (WriteLabelValue(line.LabelId, line.Value, measures, pdf, content, x, y,
                                line.Negated)) {
                ++written;
            }
        }
        // Checked after a whole criterion, never inside one. With 4 expected lines the break is
        // due after 2, but an item number followed by a sprint puts 3 lines in the first column
        // before it happens.
        NextColumn(x, y, topY, secondColumnX, lineCount, written);
    }
    // When no line was written, the no-filters text takes their place and its own result is
    // returned; otherwise one written line is enough for true.
    if (written == 0) {
        return WriteTextLine(LoadText(noFiltersId), measures, pdf, content, x, y);
    }
    return true;
}

bool CPDFUtilities::WriteFilterLines(CClientDataItemFilter* filter, CPDFInterface* pdf,
                                     platform::PdfContent* content, int32_t topY,
                                     int32_t secondColumnX, int32_t lineCount, bool withDueDate) {
    // A null pdf needs no test here, since WriteTextLine refuses it for every line.
    if (Names == nullptr || filter == nullptr) {
        return false;
    }
    return WriteCriteria(
        ItemFilterCriteria(*filter, withDueDate, kPdfTextProductRelease, kPdfTextTargetRelease),
        kPdfTextNoItemFilters, pdf, content, topY, secondColumnX, lineCount);
}

bool CPDFUtilities::WriteChartFilterLines(CPDFChartFilterSource* chartFilter, CPDFInterface* pdf,
                                          platform::PdfContent* content, int32_t topY,
                                          int32_t secondColumnX, int32_t lineCount) {
    // Here pdf is tested as well, because the font size is set on it directly. The size stays at 8
    // after the call.
    if (Names == nullptr || chartFilter == nullptr || pdf == nullptr) {
        return false;
    }
    pdf->SetFontSize(8);
    return WriteCriteria(ChartFilterCriteria(*chartFilter), kPdfTextNoChartFilters, pdf, content,
                         topY, secondColumnX, lineCount);
}

// Enters with y at the top edge of the block and leaves it 20 points below the bottom edge,
// whatever the writer returns. The fill has to come first, because later painting covers earlier
// painting on a PDF page. Neither pdf nor its page is tested; the summaries do that beforehand.
template <typename WriteLines>
bool CPDFUtilities::WriteBlock(CPDFInterface* pdf, platform::PdfContent* content, double& y,
                               int32_t lineCount, bool oneColumnMargin, double secondColumnShare,
                               WriteLines&& writeLines) {
    const platform::PdfRectangle box = pdf->GetPageMediaBox();
    const int32_t lineHeight = GetLineHeight(pdf);
    // With a line height of 14, three lines take 42 points, or 48 with the one-column margin; five
    // lines stand in two columns and take 3 x 14 = 42.
    double height = lineCount < 4 ? lineHeight * lineCount + (oneColumnMargin ? 6 : 0)
                                  : lineHeight * HalfRoundedUp(lineCount);
    const double top = y;
    pdf->DrawRectangle(box.left, top, box.right, top - height, kBlockFill, 1.0, content, true);
    pdf->DrawLine(box.left, top, box.right, top, kBlockRule, 0.5, content);
    y -= height;
    pdf->DrawLine(box.left, y, box.right, y, kBlockRule, 0.5, content);
    // On a page from 0 to 595 a share of 0.5 gives 297 and a share of 0.25 gives 148, both cut to
    // whole points.
    const int32_t secondColumnX = static_cast<int32_t>((box.left + box.right) * secondColumnShare);
    // The first baseline lies 10 points below the top edge, so the text starts inside the fill.
    const bool written = writeLines(static_cast<int32_t>(top - 10), secondColumnX);
    // Worked out from top again, as y was lowered for the bottom rule: a top of 800 and a height
    // of 42 give 738.
    y = top - height - 20;
    return written;
}

bool CPDFUtilities::WriteFilterSummary(CClientDataItemFilter* filter, CPDFInterface* pdf,
                                       platform::PdfContent* content, double& y, bool large,
                                       bool withDueDate) {
    // Everything is tested before the first drawing call, so a false from here leaves the page,
    // the font size and y unchanged.
    if (Names == nullptr || filter == nullptr || pdf == nullptr || content == nullptr ||
        pdf->GetCurrentFont() == nullptr || pdf->GetCurrentPage() == nullptr) {
        return false;
    }
    // Has to come before WriteBlock, which measures the line height at the current size.
    pdf->SetFontSize(large ? 10 : 8);
    const int32_t lineCount = CountFilterLines(filter, withDueDate);
    return WriteBlock(pdf, content, y, lineCount, true, large ? 0.25 : 0.5,
                      [&](int32_t topY, int32_t secondColumnX) {
                          // Passes on the count that sized the box, so the column break agrees
                          // with the height already drawn.
                          return WriteFilterLines(filter, pdf, content, topY, secondColumnX,
                                                  lineCount, withDueDate);
                      });
}

bool CPDFUtilities::WriteChartFilterSummary(CPDFChartFilterSource* chartFilter, CPDFInterface* pdf,
                                            platform::PdfContent* content, double& y) {
    if (Names == nullptr || chartFilter == nullptr || pdf == nullptr || content == nullptr ||
        pdf->GetCurrentFont() == nullptr || pdf->GetCurrentPage() == nullptr) {
        return false;
    }
    const int32_t lineCount = CountChartFilterLines(chartFilter);
    // The chart block gets no one-column margin, and its second column starts at the middle of the
    // page.
    return WriteBlock(
        pdf, content, y, lineCount, false, 0.5, [&](int32_t topY, int32_t secondColumnX) {
            return WriteChartFilterLines(chartFilter, pdf, content, topY, secondColumnX, lineCount);
        });
}
