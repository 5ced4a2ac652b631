#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text/brix_string.h"

class CMainFrame;

// Comment kinds of request 219.
constexpr int32_t kItemCommentKind = 0;
constexpr int32_t kItemQuestionKind = 1;
constexpr int32_t kItemResponseKind = 2;

// The read-only view of an item's comments (or questions and responses)
// until the conversation editors come: each as a header line "author,
// date" and its text, read from the server. *any tells whether there was
// one.
CBrixString ReadCommentsAsText(CMainFrame& frame, int64_t item_id, const std::vector<int32_t>& kinds,
                               bool* any);
