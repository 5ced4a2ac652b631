#pragma once

#include "platform/ui/testing/dialog_layout_check.h"

class CMainFrame;

// How the program opens the Add Template dialog. It lives in a file of its
// own: the conversation search's resource names repeat some of the item
// dialogs' with other numbers, so the two sets cannot meet in one file.
ui::testing::TemplateOpening AddTemplateOpening(CMainFrame* frame);
