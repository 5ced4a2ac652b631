#pragma once

#include "client/collaboration/comment_editor.h"
#include "client/items/item_tab_editor.h"

// An item's comments on a tab.
class CEditItemCommentEditor : public CItemTabEditor<CCommentEditor> {};
