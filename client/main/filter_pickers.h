#pragma once

// Gives the item views' release and sprint selectors the planning views'
// pickers. Called at program start.
void RegisterFilterPickers();
