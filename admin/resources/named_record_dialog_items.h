/*
 * Provides one shared layout for dialogs that ask for a name and a description, as a macro that
 * expands to a bare list of seven items for the braces of a DialogItem array.
 */
#pragma once

#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/window_styles.h"

// The items of a name-and-description dialog: they differ only in their
// label, the width its label column needs and control ids; the fields fill
// the rest of the row.
#define KORVANE_NAMED_RECORD_ITEMS_LABELLED(label, label_width, name_id, description_id)   \
    {-1, ui::ControlKind::Static, label, 7, 9, (label_width), 8, 0},                        \
        {name_id, ui::ControlKind::Edit, "", 10 + (label_width), 7, 243 - (label_width), 12, \
         ui::WS_TABSTOP | ui::ES_AUTOHSCROLL},                                              \
        {-1, ui::ControlKind::Static, "Description:", 7, 27, (label_width), 8, 0},          \
        {description_id, ui::ControlKind::Edit, "", 10 + (label_width), 25, 243 - (label_width), \
         64,                                                                                \
         ui::WS_TABSTOP | ui::ES_MULTILINE | ui::ES_WANTRETURN | ui::ES_AUTOVSCROLL |       \
             ui::WS_VSCROLL},                                                               \
        {ui::IDOK, ui::ControlKind::DefPushButton, "OK", 93, 98, 50, 14, ui::WS_TABSTOP},   \
        {ui::IDCANCEL, ui::ControlKind::PushButton, "Cancel", 148, 98, 50, 14,              \
         ui::WS_TABSTOP},                                                                   \
        {ui::ID_HELP, ui::ControlKind::PushButton, "&Help", 203, 98, 50, 14, ui::WS_TABSTOP}

// Short form with a label column of 70 units. The fields start at 10 + 70 = 80 and are 243 - 70 =
// 173 wide, so they end at 253, level with the Help button. The label width cancels out of that
// sum, so the edge holds for any width below 243.
#define KORVANE_NAMED_RECORD_ITEMS(label, name_id, description_id) \
    KORVANE_NAMED_RECORD_ITEMS_LABELLED(label, 70, name_id, description_id)
