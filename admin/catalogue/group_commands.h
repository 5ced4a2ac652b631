#pragma once

#include <cstdint>

#include "admin/catalogue/groups_display.h"

namespace ui {
class Window;
}

// The commands on one security group that the groups panel and the Select
// Group dialog both offer, acting on a groups list and its records. Each
// runs its dialog or question over the owner (the window holding the
// list) and answers whether it changed something; false too when the owner
// went away meanwhile: a request's wait and a modal dialog run the message
// loop, in which a dropped connection closes windows.

// "Set Policy" for the group; its row rewritten after OK.
bool SetGroupPolicy(CManageGroupsDisplay& list, int64_t group_id, ui::Window* owner);
// "Copy Group"; after OK the list reloaded with the source group selected.
bool CopyGroup(CManageGroupsDisplay& list, int64_t group_id, ui::Window* owner);
// Asks first; the group deleted on the server and from the list, or a
// message naming it.
bool DeleteGroup(CManageGroupsDisplay& list, int64_t group_id, ui::Window* owner);
