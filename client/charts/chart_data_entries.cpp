/*
 * Gives bins their starting date and frees what the entries own: a series its bins, a history its
 * records.
 */
#include "client/charts/chart_data_entries.h"

#include "client_protocol/client_activity_records.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"

CChartDataHistogramEntry::CChartDataHistogramEntry()
    : CChartDataEntryBase(kChartDataBinEntry), bin_date(GetCurrentFileTime()) {}

CChartDataSeriesEntry::~CChartDataSeriesEntry() {
    DeleteOwnedRecords<CChartDataHistogramEntry>(bins);
}

// The key must be set before this call and left alone afterwards, since FindBin looks the bin up
// by it.
bool CChartDataSeriesEntry::AddBin(CChartDataHistogramEntry* bin) {
    return bin != nullptr && bins.SetAtPointer(bin->key, bin);
}

CChartDataWorkflowHistoryEntry::~CChartDataWorkflowHistoryEntry() {
    DeleteOwnedRecords<CClientDataWorkflowHistory>(history);
}
