#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/text/brix_string.h"

// The question asked before rows are deleted names what goes: one row by
// its name (the "%s" of the one_id text), several by their count (the
// "%ld" of the several_id text).
CBrixString DeleteQuestion(int32_t one_id, const CBrixString& name, int32_t several_id,
                           size_t count);

class CColumnViewControl;

// The question for the rows selected in the list; one row is named by its
// text in the column (the first unless told).
CBrixString DeleteSelectedQuestion(CColumnViewControl& list, int32_t one_id, int32_t several_id,
                                   int32_t column = 0);
