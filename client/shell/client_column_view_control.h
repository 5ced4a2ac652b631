#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "desktop/ui/stored_layout_column_view.h"
#include "foundation/text/brix_string.h"
#include "platform/pdf/pdf_content.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_geometry.h"

class CMainFrame;
class CPDFInterface;
class CPDFCharMetrics;

// The base of every list of the desktop client: the shared list base's find
// dialog (Ctrl+F, the Find command), column fitting (Ctrl+W) and stored
// widths, with the client's numbers and options, and publishing the list as
// a paginated PDF table (the Publish to PDF command).
//
// A list keeps its widths by overriding GetStoredColumnWidths and
// StoreColumnWidths with its own String option of the client options.
class CClientColumnViewControl : public CStoredLayoutColumnViewControl {
public:
    // Where the rows of a publication stand: the open page, its content, the
    // baseline of the next line (points from the bottom) and the page count.
    struct PdfPosition {
        platform::PdfPage* page = nullptr;
        platform::PdfContent* content = nullptr;
        double y = 0.0;
        int32_t page_number = 1;
    };

    static constexpr double kPdfFontSize = 8.0;
    static constexpr double kPdfMinimumPageWidth = 595.0;
    // A3's width: a wider table wraps its longest cells rather than make a
    // page no printer takes.
    static constexpr double kPdfMaximumPageWidth = 842.0;
    // The A4 proportion, 842 / 595.
    static constexpr double kPdfPageProportion = 1.4151260504201681;

    CClientColumnViewControl();

    void SetMainFrame(CMainFrame* frame) { frame_ = frame; }
    CMainFrame* GetMainFrame() const { return frame_; }
    CApplicationMainFrame* GetDialogFrame() override;

    // ---- Keys and commands ----
    // Ctrl+W: fits every column and stores the widths; nothing on an empty
    // list.
    virtual void FindNext();
    // The Find command is enabled while an entry is selected.
    virtual void OnUpdateFind(ui::CommandState& state);
    virtual bool PublishToPDFDefault();
    // Publish to PDF is enabled while CanPublish.
    virtual void OnUpdatePublish(ui::CommandState& state);

    // ---- Column widths ----
    virtual bool SaveColumnWidths() { return SaveColumnLayout(); }
    virtual bool RestoreColumnWidths() { return RestoreColumnLayout(); }
    // The list's stored width text ("120,80,200"); empty by default.
    virtual bool GetStoredColumnWidths(CBrixString* text);
    // Stores nothing by default (false).
    virtual bool StoreColumnWidths(const CBrixString& text);

    // ---- Publishing ----
    virtual bool CanPublish() { return GetDisplayCount() > 0; }
    // Asks for a file, writes the list there and opens it; true when the
    // file was written and opened. Failures show the failure text (with %s
    // for the file name).
    virtual bool PublishToPDF(int32_t title_string_id, int32_t failure_string_id);
    // The rows alone, from the caller's position on, onto the caller's
    // document; new pages take the media box of the page open at the start.
    // The page open at the end stays open for the caller.
    virtual bool WritePDFPages(CPDFInterface& pdf, PdfPosition& at);
    // The title and date of the first page.
    virtual bool WritePDFRow(CPDFInterface& pdf, platform::PdfContent* content, double& y);
    virtual bool WritePDFHeader(CPDFInterface& pdf, platform::PdfContent* content, double& y,
                                const std::vector<double>& widths);
    // What goes between the date and the column titles; nothing here.
    virtual bool WritePDFPrologue(CPDFInterface&, platform::PdfContent*, double&) { return false; }
    virtual bool WritePDFPageNumber(CPDFInterface& pdf, platform::PdfContent* content,
                                    int32_t page_number);
    virtual bool DrawPDFLine(CPDFInterface& pdf, platform::PdfContent* content, double& y,
                             double separator_height);
    // One width per column into widths (the widest of the title and the
    // longest cell line, plus 12); the sum.
    virtual double WritePDFCell(CPDFInterface& pdf, std::vector<double>& widths,
                                const CPDFCharMetrics* metrics);
    virtual CBrixString GetPDFTitle() { return CBrixString(); }
    virtual bool GetPDFColumnLayout(CPDFInterface& pdf, CPDFCharMetrics* metrics);
    virtual CPDFCharMetrics* AllocatePDFCharMetrics();
    virtual bool FreePDFCharMetrics(CPDFCharMetrics* metrics);
    virtual double MeasurePDFText(const CBrixString& text, const CPDFCharMetrics* metrics);

    // The row pictures: a strip of 16-pixel images; entries number them
    // from 1.
    bool LoadRowImages(int32_t bitmap_id);
    // The check box pictures of selection-list mode: a strip of two
    // 16-pixel images, clear then ticked.
    bool LoadCheckImages(int32_t bitmap_id);

    // ---- Selection by the ids of the rows' server objects ----
    // The id of the object a row shows; -1 unless the list's rows carry one.
    virtual int64_t GetEntryObjectId(const CColumnViewControlEntry& entry) const;
    // Calls the visitor for every selected row in display order; true when
    // any call returned true.
    bool ForEachSelectedEntry(const std::function<bool(CColumnViewControlEntry*)>& visitor);
    // The object id of the first selected row in display order; -1 for none.
    int64_t GetFirstSelectedEntryId();
    // Selects the row that shows the object; false when no row does.
    bool SelectEntryWithId(int64_t id);

    // ---- The shared list base's hooks, with the client's options ----
    bool GetColumnLayout(CBrixString* text) override { return GetStoredColumnWidths(text); }
    bool SetColumnLayout(const CBrixString& text) override { return StoreColumnWidths(text); }
    COptions* GetListOptions() override;
    int32_t ShowListMessage(const CBrixString& text, uint32_t flags) override;

    void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags) override;
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;

protected:
    // The lines of a cell as the publication writes them: the text split at
    // its line feeds (carriage returns dropped).
    static std::vector<CBrixString> CellLines(const CBrixString& text);

private:
    // The row loop of WritePDFPages and PublishToPDF.
    bool WriteRows(CPDFInterface& pdf, PdfPosition& at, const std::vector<double>& widths,
                   const CPDFCharMetrics* metrics, const platform::PdfRectangle& box,
                   bool* page_written);
    void StartPdfPage(CPDFInterface& pdf, PdfPosition& at, const platform::PdfRectangle& box);
    // Narrows the measured widths to a page row of `available` points (no
    // column below its title); their total.
    double FitPdfWidths(CPDFInterface& pdf, std::vector<double>& widths, double available);

    CMainFrame* frame_ = nullptr;
};
