#pragma once

// Gives the link editor and the planning views the Edit Item dialog.
// Called at program start.
void RegisterItemDialogs();
