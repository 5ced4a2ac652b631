/*
 * Adds transaction numbers to those of the two headers it includes, so a handler can name the type
 * it accepts and the type it replies with; the sprint item handler, for one, takes 305 and answers
 * with 306.
 */
#pragma once

#include <cstdint>

// Requests the server answers that none of this system's programs sends;
// the others are named with their senders.
#include "admin_protocol/admin_transactions.h"
#include "client_protocol/client_transactions.h"

constexpr int32_t COMM_TRANSACTION_201_GET_PRODUCT_ITEM_TYPE_WORKFLOW_2 = 201;
constexpr int32_t COMM_TRANSACTION_203_GET_PRODUCT_ITEM_TYPE_WORKFLOW_3 = 203;
constexpr int32_t COMM_TRANSACTION_205_GET_PRODUCT_ITEM_TYPE_WORKFLOW_4 = 205;
constexpr int32_t COMM_TRANSACTION_217_GET_COMMENT = 217;
// A result listed here has its request's number plus one: 217 and 218, 305 and 306, 365 and 366.
constexpr int32_t COMM_TRANSACTION_218_GET_COMMENT_RESULT = 218;
constexpr int32_t COMM_TRANSACTION_265_SET_ITEM_TIMESTAMPS = 265;
constexpr int32_t COMM_TRANSACTION_305_GET_SPRINT_ITEM_ENTRIES = 305;
constexpr int32_t COMM_TRANSACTION_306_GET_SPRINT_ITEM_ENTRIES_RESULT = 306;
constexpr int32_t COMM_TRANSACTION_360_GET_PRODUCT_ITEM_TYPE_WORKFLOW_5 = 360;
constexpr int32_t COMM_TRANSACTION_362_GET_ITEM_ACCESS = 362;
constexpr int32_t COMM_TRANSACTION_364_ENSURE_ITEM_CHANGE_SET = 364;
constexpr int32_t COMM_TRANSACTION_365_GET_ITEM_CHANGE_SETS = 365;
constexpr int32_t COMM_TRANSACTION_366_GET_ITEM_CHANGE_SETS_RESULT = 366;
