#pragma once

#include <cstdint>

class CCommTransactionContextManager;

// Building and reading the bodies of the transport's own transactions 3 to 8
// (1 and 2 belong to connection authentication). Builders take their buffers
// from the manager's pool and return null when memory fails; readers check
// type and length before they read and return false otherwise.

uint8_t* BuildKeepAlive(CCommTransactionContextManager* manager);
uint8_t* BuildMissingTransactionQuery(CCommTransactionContextManager* manager,
                                      int32_t sequence_number);
bool ReadMissingTransactionQuery(const void* transaction, int32_t* sequence_number);
// The answer to query: the number asked about and whether it is sent again.
uint8_t* BuildMissingTransactionResult(CCommTransactionContextManager* manager, const void* query,
                                       int32_t sequence_number, bool held);
bool ReadMissingTransactionResult(const void* transaction, int32_t* sequence_number, bool* held);
bool ReadBoolResult(const void* transaction, uint8_t* value);
bool ReadIntPairResult(const void* transaction, int32_t* first, int32_t* second);
