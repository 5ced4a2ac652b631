#pragma once

class CColumnViewControl;
class CNativeDisplayControl;

// The fitting a list panel does on every size change, shared by the inbox
// and the sprint list.

// The control's list fills the control's content rectangle (below its tool
// bar), its columns are fitted and it repaints; false when either window is
// missing.
bool ResizeDisplay(CNativeDisplayControl& control, CColumnViewControl& list);

// The panel's child control fills the panel's content rectangle (below the
// panel's tool bar), places its own bars and repaints; false when either
// window is missing.
bool ResizeControl(CNativeDisplayControl& panel, CNativeDisplayControl& control);
