// The item report: the Edit Item dialog's item as a PDF.

#include "client/items/item_report.h"

bool CItemReport::Publish() { return false; }
bool CItemReport::Write(const CBrixString&) { return false; }
bool CItemReport::WriteReportHeader(CPDFInterface&, platform::PdfPage*&, platform::PdfContent*&,
                                    double&) {
    return false;
}
bool CItemReport::WriteSectionTitle(CPDFInterface&, platform::PdfPage*&, platform::PdfContent*&,
                                    double&, int32_t&, int32_t) {
    return false;
}
bool CItemReport::StartNextReportPage(CPDFInterface&, platform::PdfPage*&, platform::PdfContent*&,
                                      double&, int32_t&) {
    return false;
}
int32_t CItemReport::GetReportContentWidth() { return 0; }
