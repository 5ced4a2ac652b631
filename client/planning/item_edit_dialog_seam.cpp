/*
 * Keeps one program-wide runner pointer, null until set; the setter replaces it without taking
 * ownership.
 */
#include "client/planning/item_edit_dialog_seam.h"

namespace {

CItemEditDialogRunner* g_runner = nullptr;

}  // namespace

void SetItemEditDialogRunner(CItemEditDialogRunner* runner) { g_runner = runner; }

CItemEditDialogRunner* GetItemEditDialogRunner() { return g_runner; }
