// Publishing diagrams as PDF documents: a workflow on one A4 page (title,
// name, date, the legend of its special steps, then the picture), and a
// schema with a page per item type. Lengths are points; y grows upwards
// and a running baseline moves down the page.

#include "admin/workflow_editor/workflow_diagram_pdf.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "admin/catalogue/admin_list_display.h"
#include "admin/catalogue/manage_workflow_panel.h"
#include "admin/resources/workflow_editor_resource_ids.h"
#include "admin/shell/ui/main_frame.h"
#include "admin/shell/ui/message_text.h"
#include "admin/workflow_editor/workflow_edit_entity_step.h"
#include "admin/workflow_editor/workflow_editor.h"
#include "admin/workflow_editor/workflow_schema_display.h"
#include "desktop/pdf/pdf_interface.h"
#include "desktop/ui/image_files.h"
#include "desktop/ui/published_document.h"
#include "foundation/files/folders.h"
#include "foundation/time/date_text.h"
#include "foundation/time/file_time.h"
#include "platform/ui/colour.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"

namespace {

constexpr int32_t kTextColour = ui::RGB(40, 40, 40);
constexpr int32_t kItemTypeTextColour = 0x00000C;
constexpr int32_t kBandColour = ui::RGB(250, 250, 250);
constexpr int32_t kBandRuleColour = ui::RGB(150, 150, 150);
constexpr uint32_t kPdfErrorFlags = ui::MB_OK | ui::MB_ICONERROR;
constexpr double kLineGap = 6.0;
constexpr double kMargin = 10.0;
// The picture never reaches below this baseline.
constexpr double kLowestPictureEdge = 20.0;
// Lies below kLowestPictureEdge, so the number's baseline at 6 stays under a picture that ends at
// 20 or higher.
constexpr double kPageNumberBaseline = 6.0;

// The static is built on first use, so the writer can be set or called at any time during
// start-up. The reference lets SetDiagramJpegWriter replace it in place.
DiagramJpegWriter& JpegWriter() {
    static DiagramJpegWriter writer;
    return writer;
}

bool WriteJpeg(const CBrixString& path, int32_t width, int32_t height, const CBrixImage& image) {
    return JpegWriter() ? JpegWriter()(path, width, height, image)
                        : SaveImageAsJPEG(path, width, height, image);
}

// Carries what the drawing helpers share. y is a copy, so a function that was given a double* for
// the baseline must write the new value back itself.
struct Page {
    CPDFInterface& pdf;
    platform::PdfContent* content;
    double y;
};

double Right(const CPDFInterface& pdf) { return pdf.GetPageMediaBox().right; }

// A text centred across the page on the baseline; the baseline moves down.
void CentredLine(Page& page, const CBrixString& text) {
    // The text is measured at the font size in force, so SetFontSize must come before this call.
    // On a page 595 wide, a text 100 wide starts at (595 - 100) / 2 = 247.5; with a height of 12
    // the baseline then drops by 18.
    const platform::PdfTextMeasures measures = page.pdf.MeasureText(text);
    page.pdf.WriteText(text, page.content, (Right(page.pdf) - measures.width) / 2.0, page.y);
    page.y -= measures.height + kLineGap;
}

// A band across the page from y0 down by height: a light fill between two
// thin rules.
void Band(Page& page, double y0, double height) {
    const double left = page.pdf.GetPageMediaBox().left;
    const double right = Right(page.pdf);
    // The fill is drawn first; after the rules it would cover half of their thickness.
    page.pdf.DrawRectangle(left, y0, right, y0 - height, kBandColour, 1.0, page.content, true);
    page.pdf.DrawLine(left, y0, right, y0, kBandRuleColour, 0.5, page.content);
    page.pdf.DrawLine(left, y0 - height, right, y0 - height, kBandRuleColour, 0.5, page.content);
}

// The five special-step lines at the left margin, in the legend's order.
void LegendLines(Page& page, CWorkflowEditorBase& names, const CWorkflowDiagram& diagram,
                 double line_height) {
    // Pairs a label with the member function that tests for the role, so one loop serves all five
    // lines.
    struct Role {
        int32_t label;
        bool (CWorkflowEditEntityBase::*holds)() const;
    };
    static constexpr Role kRoles[] = {
        {IDS_LEGEND_ENTRY_STEP, &CWorkflowEditEntityBase::IsEntryStep},
        {IDS_LEGEND_IN_PROGRESS_STEP, &CWorkflowEditEntityBase::IsInProgressStep},
        {IDS_LEGEND_RESOLVED_STEP, &CWorkflowEditEntityBase::IsResolveStep},
        {IDS_LEGEND_DEFERRED_STEP, &CWorkflowEditEntityBase::IsDeferStep},
        {IDS_LEGEND_TERMINAL_STEP, &CWorkflowEditEntityBase::IsTerminalStep},
    };
    for (const Role& role : kRoles) {
        // Stays in place when no step holds the role, so the legend keeps its five lines and the
        // band heights worked out by the callers still fit.
        CBrixString name = ui::Resources::String(IDS_LEGEND_NOT_SPECIFIED);
        // A later step with the same role wins.
        for (const auto& step : diagram.GetSteps()) {
            if ((step.get()->*role.holds)()) {
                name = names.GetStepName(step->GetStepId());
            }
        }
        CBrixString line = ui::Resources::String(role.label);
        line.AppendAnsi(" ");
        line.Append(name);
        page.pdf.WriteText(line, page.content, kMargin, page.y);
        page.y -= line_height + kLineGap;
    }
}

// The picture written as a JPEG file and placed at the left margin below
// the baseline, as wide as the page less 20 points and as tall as the
// surface's proportions give, but ending no lower than 20 points above the
// page's bottom edge. False when the file could not be written.
bool Picture(Page& page, const CBrixString& path, const CBrixImage& image, double aspect) {
    const double right = Right(page.pdf);
    // Four pixels are made for one point of page width. On a page 595 wide the picture is (595 -
    // 20) * 4 = 2300 pixels wide; an aspect of 0.5 gives a height of 297 * 4 = 1188, as the cast
    // drops the fraction before multiplying.
    const int32_t width = static_cast<int32_t>(right - 20.0) * 4;
    const int32_t height = static_cast<int32_t>(right * aspect) * 4;
    if (path.IsEmpty() || !WriteJpeg(path, width, height, image)) {
        return false;
    }
    platform::PdfImageBox box;
    box.width = right - 20.0;
    // With the baseline at 700, a page 595 wide and an aspect of 1.5, the wanted height of 892.5
    // is cut to 680.
    box.height = std::min(right * aspect, page.y - kLowestPictureEdge);
    box.only_when_larger = false;
    // A baseline at or below the lowest edge leaves no room, which counts as a failure rather than
    // drawing a box of no or negative height.
    if (box.height <= 0.0) {
        return false;
    }
    // y grows upwards, so the baseline drops by the picture's height first and the image then
    // stands on it.
    page.y -= box.height;
    return page.pdf.DrawImage(path, page.content, kMargin, page.y, box);
}

// Height over width of the surface, or of the picture without a window.
double AspectOf(const CWorkflowEditControl& surface, const CBrixImage& image) {
    const ui::Rect client = surface.GetClientRect();
    if (client.Width() > 0 && client.Height() > 0) {
        // The cast keeps the division from being done in integers: a surface 800 wide and 600 high
        // gives 0.75, not 0.
        return static_cast<double>(client.Height()) / client.Width();
    }
    // An image without width gives 1.0 instead of a division by zero.
    return image.GetWidth() > 0 ? static_cast<double>(image.GetHeight()) / image.GetWidth() : 1.0;
}

CBrixString Today() { return FormatDateText(GetCurrentFileTime(), false, false); }

void ReportFailure(CMainFrame* frame, ui::Window* owner, int32_t message, const CBrixString& path) {
    frame->ShowMessageBox(owner, FormatMessageById(message, path), kPdfErrorFlags);
}

}  // namespace

void SetDiagramJpegWriter(DiagramJpegWriter writer) { JpegWriter() = std::move(writer); }

CDiagramTempPictures::~CDiagramTempPictures() {
    for (const CBrixString& path : paths_) {
        DeleteFile(path);
    }
}

CBrixString CDiagramTempPictures::Take() {
    CBrixString path = GetTempImagePath(CBrixString(".jpg"));
    // Only real paths are remembered, so the destructor has no empty path to delete.
    if (!path.IsEmpty()) {
        paths_.push_back(path);
    }
    return path;
}

// ---- The workflow ----

void CWorkflowEditor::OnPublishToPDF() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || panel_ == nullptr) {
        return;
    }
    // Declared outside the scope that holds the PDF object, so the picture file is deleted only
    // after the document is closed and gone.
    CDiagramTempPictures pictures;
    const CBrixString picture = pictures.Take();
    CBrixImage image;
    // Rendering comes before the file name question, so a diagram that cannot be rendered ends
    // here without a dialog, and the page shows the diagram as it was when the command began.
    if (picture.IsEmpty() || !surface_.RenderToImage(&image)) {
        return;
    }
    // The handle is kept because the editor may be destroyed while the modal dialog runs;
    // afterwards the check must not rely on this object's members.
    const ui::WindowHandle self = GetHandle();
    const CBrixString path = frame->AskPDFFileName(IDS_PUBLISH_WORKFLOW_CAPTION);
    if (path.IsEmpty() || !IsWindowAlive(self)) {
        return;
    }
    bool good = false;
    {
        CWaitCursorScope wait(this);
        CPDFInterface pdf;
        if (pdf.OpenPDF(path)) {
            platform::PdfPage* pdf_page = pdf.CreatePage();
            if (pdf_page != nullptr) {
                pdf.SetPageA4();
                Page page{pdf, pdf.StartPageContent(), pdf.GetPageMediaBox().top};
                bool drawn = false;
                if (page.content != nullptr) {
                    pdf.TextOptions.Colour = kTextColour;
                    pdf.SetFontSize(16.0);
                    // The first baseline is 16 + 10 = 26 points below the top edge, leaving the
                    // margin above a title of 16 points.
                    page.y = pdf.GetPageMediaBox().top - (16.0 + kMargin);
                    CentredLine(page, ui::Resources::String(IDS_WORKFLOW_DEFINITION_TITLE));
                    pdf.SetFontSize(12.0);
                    CentredLine(page, OpenWorkflowName());
                    pdf.SetFontSize(10.0);
                    CentredLine(page, Today());
                    // Takes the running baseline and leaves it below the band, where the picture
                    // then starts.
                    WriteSpecialStepLegend(pdf, page.content, &page.y);
                    // A picture that could not be written fails the
                    // document rather than leave its page empty.
                    drawn = Picture(page, picture, image, AspectOf(surface_, image));
                    // Runs whether or not the picture was drawn, so the content is ended before
                    // the page is written.
                    pdf.EndPageContent(page.content);
                }
                // WritePage stands before &&, so the page is written even when the picture failed;
                // in the same way ClosePDF below is reached for any document that was opened.
                good = pdf.WritePage(pdf_page) && drawn;
            }
            good = pdf.ClosePDF() && good;
        }
    }
    // Checked again before this window is used as the owner of a message box.
    if (!IsWindowAlive(self)) {
        return;
    }
    if (good) {
        frame->ShowMessageBox(this, OpenPublishedDocument(path, frame), ui::MB_ICONINFORMATION);
    } else {
        ReportFailure(frame, this, IDS_PUBLISH_WORKFLOW_FAILED, path);
    }
}

void CWorkflowEditor::WriteSpecialStepLegend(CPDFInterface& pdf, platform::PdfContent* content,
                                             double* y) {
    if (content == nullptr || y == nullptr) {
        return;
    }
    Page page{pdf, content, *y};
    pdf.SetFontSize(8.0);
    pdf.TextOptions.Colour = kTextColour;
    // One capital letter stands for the line height, so the band does not depend on the step
    // names.
    const double h = pdf.MeasureText(CBrixString("W")).height;
    // Five text lines, 10 points above the first baseline and four gaps of 6. With h = 8 the band
    // is 74 high and the last of the five baselines lies 10 + 4 * 14 = 66 below its top, so the
    // lines stay inside.
    const double band = 5.0 * h + 10.0 + 24.0;
    const double y0 = *y;
    Band(page, y0, band);
    page.y = y0 - 10.0;
    // LegendLines moves the local page's baseline only. The caller's is set from the band instead:
    // y0 = 700 and h = 8 give 700 - 74 - 10 = 616.
    LegendLines(page, *this, surface_, h);
    *y = y0 - band - 10.0;
}

// ---- The schema ----

bool CWorkflowSchemaWorkflowManager::PublishSchemaToPDF() {
    if (frame_ == nullptr || panel_ == nullptr || schema_ == nullptr || entries_.empty()) {
        return false;
    }
    const ui::WindowHandle self = GetHandle();
    const CBrixString path = frame_->AskPDFFileName(IDS_PUBLISH_SCHEMA_CAPTION);
    if (path.IsEmpty() || !IsWindowAlive(self)) {
        return false;
    }
    bool good = false;
    {
        CWaitCursorScope wait(this);
        CDiagramTempPictures pictures;
        CPDFInterface pdf;
        if (pdf.OpenPDF(path)) {
            // Starts as true once the file is open; a failed part turns it false, which also ends
            // the loop over the entries.
            good = true;
            platform::PdfPage* first = pdf.CreatePage();
            // Without a first page the content is null: good then becomes false, no entry is
            // written, and the document is still closed.
            Page page{pdf, first != nullptr ? pdf.StartPageContent() : nullptr, 0.0};
            pdf.SetPageA4();
            // Kept for the later pages, which take their size from this box.
            const platform::PdfRectangle box = pdf.GetPageMediaBox();
            if (page.content != nullptr) {
                pdf.TextOptions.Colour = kTextColour;
                pdf.SetFontSize(16.0);
                page.y = box.top - 26.0;
                CentredLine(page, ui::Resources::String(IDS_WORKFLOW_SCHEMA_DEFINITION_TITLE));
                pdf.SetFontSize(12.0);
                CentredLine(page, schema_->Name);
                pdf.SetFontSize(10.0);
                CentredLine(page, Today());
            } else {
                good = false;
            }
            int32_t page_number = 1;
            for (size_t i = 0; i < entries_.size() && good; ++i) {
                // The first entry shares the page that already carries the schema's title, so only
                // later entries create a page and raise the page number.
                platform::PdfPage* pdf_page = first;
                if (i > 0) {
                    pdf_page = pdf.CreatePage();
                    if (pdf_page == nullptr) {
                        continue;
                    }
                    page.content = pdf.StartPageContent();
                    pdf.SetPageMediaBox(0.0, 0.0, box.right, box.top);
                    ++page_number;
                    pdf.TextOptions.Colour = kTextColour;
                    // Later pages have no title, so their header band starts 10 points below the
                    // top edge.
                    page.y = box.top - 10.0;
                    pdf.SetFontSize(8.0);
                }
                good = WriteItemTypePage(*entries_[i], pdf, pdf_page, page.content, &page.y,
                                         pictures, page_number) &&
                       good;
            }
            good = pdf.ClosePDF() && good;
        }
    }
    if (!IsWindowAlive(self)) {
        return false;
    }
    if (good) {
        frame_->ShowMessageBox(this, OpenPublishedDocument(path, frame_), ui::MB_ICONINFORMATION);
    } else {
        ReportFailure(frame_, this, IDS_PUBLISH_SCHEMA_FAILED, path);
    }
    return good;
}

// Writes one entry's page from its header band to its page number, and closes the page on both
// paths. A false result makes PublishSchemaToPDF stop after this page.
bool CWorkflowSchemaWorkflowManager::WriteItemTypePage(
    CWorkflowSchemaWorkflowManagerDefEntry& entry, CPDFInterface& pdf, platform::PdfPage* pdf_page,
    platform::PdfContent* content, double* y, CDiagramTempPictures& pictures, int32_t page_number) {
    if (content == nullptr) {
        pdf.WritePage(pdf_page);
        return false;
    }
    const CBrixString picture = pictures.Take();
    CWorkflowSchemaWorkflowEditor& editor = entry.editor;
    // An entry whose surface holds no steps yet is opened now, since rendering and the legend both
    // read the editor's own surface.
    if (editor.GetSurface().GetSteps().empty() && entry.entry != nullptr) {
        editor.OpenEntryWorkflow(entry.entry, entry.workflow_name);
    }
    CBrixImage image;
    bool drawn = false;
    // The header waits for a rendered image; if rendering fails, the page is closed without
    // header, picture or number and the entry counts as failed.
    if (editor.GetSurface().RenderToImage(&image)) {
        WriteItemTypeHeader(entry, pdf, content, y);
        Page page{pdf, content, *y};
        // A failed picture does not skip the page number; it only makes the result false.
        drawn = Picture(page, picture, image, AspectOf(editor.GetSurface(), image));
        *y = page.y;
        WritePageNumber(pdf, content, page_number);
    }
    pdf.EndPageContent(content);
    return pdf.WritePage(pdf_page) && drawn;
}

void CWorkflowSchemaWorkflowManager::WriteItemTypeHeader(
    CWorkflowSchemaWorkflowManagerDefEntry& entry, CPDFInterface& pdf,
    platform::PdfContent* content, double* y) {
    pdf.TextOptions.Colour = kItemTypeTextColour;
    pdf.SetFontSize(12.0);
    // Each text is measured at the size it will be written in. All three heights are needed before
    // anything is drawn, because the band has to lie under the text.
    const double h1 = pdf.MeasureText(entry.item_type_name).height;
    pdf.SetFontSize(10.0);
    const double h2 = pdf.MeasureText(entry.workflow_name).height;
    pdf.SetFontSize(8.0);
    const double h3 = pdf.MeasureText(CBrixString("W")).height;
    // Room for two centred lines and five legend lines. With h1 = 12, h2 = 10 and h3 = 8 the band
    // is 118 high; the baselines run from 16 to 16 + 18 + 16 + 4 * 14 = 106 below its top, so 12
    // points remain under the last one.
    const double band = 5.0 * h3 + h1 + h2 + 56.0;
    const double y0 = *y;
    // Has its own baseline; the caller's is set from the band's height at the end, not from where
    // the text stopped.
    Page page{pdf, content, y0};
    Band(page, y0, band);
    page.y = y0 - 16.0;
    pdf.SetFontSize(12.0);
    CentredLine(page, entry.item_type_name);
    pdf.SetFontSize(10.0);
    CentredLine(page, entry.workflow_name);
    pdf.SetFontSize(8.0);
    LegendLines(page, entry.editor, entry.editor.GetSurface(), h3);
    *y = y0 - band;
}

void CWorkflowSchemaWorkflowManager::WritePageNumber(CPDFInterface& pdf,
                                                     platform::PdfContent* content,
                                                     int32_t page_number) {
    pdf.SetFontSize(8.0);
    pdf.TextOptions.Colour = kTextColour;
    CBrixString format = ui::Resources::String(IDS_PAGE_NUMBER);
    CBrixString text;
    text.Format(&format, static_cast<long>(page_number));
    // A separate Page with a fixed baseline puts the number at the same height whatever the
    // picture's size, and leaves the running baseline alone.
    Page page{pdf, content, kPageNumberBaseline};
    CentredLine(page, text);
}
