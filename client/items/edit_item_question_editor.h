#pragma once

#include "client/collaboration/question_editor.h"
#include "client/items/item_tab_editor.h"

// An item's questions and their responses on a tab.
class CEditItemQuestionEditor : public CItemTabEditor<CQuestionEditor> {};
