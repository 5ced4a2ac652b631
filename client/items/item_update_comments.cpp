// Saving the Edit Item dialog's comments and questions. The dialog shows
// them read-only until the comment editors exist, so there is nothing to
// save yet; the comment editors' code fills these in.

#include "client/items/item_update.h"

bool SaveComments(ItemUpdateContext&) { return false; }

bool SaveQuestions(ItemUpdateContext&) { return false; }
