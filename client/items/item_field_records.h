#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client_protocol/client_catalogue_records.h"

class CMainFrame;

// What the item field dialogs ask of the server, as owned records.

// The product's item types in the server's order (request 149); false, and
// none, when it did not answer.
bool FetchProductItemTypes(CMainFrame* frame, int64_t product_id,
                           std::vector<std::unique_ptr<CClientDataItemType>>* types);

// The item's transitions (request 189; results 0 and 2 are answers); false,
// and none, otherwise.
bool FetchItemTransitions(CMainFrame* frame, int64_t item_id,
                          std::vector<std::unique_ptr<CClientDataWorkflowTransition>>* transitions);

// Records in ascending name order, case not counted; equal names keep their
// order.
template <class Record>
void SortRecordsByName(std::vector<std::unique_ptr<Record>>& records);
