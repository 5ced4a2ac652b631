#pragma once

#include "desktop/ui/task_panel_control_base.h"

class CClientInterface;

// The base of the main display's work panels in the client: the panel
// reaches the server through its owner frame's connection.
class CClientTaskPanelControlBase : public CTaskPanelControlBase {
public:
    // Null without an owner frame.
    CClientInterface* GetClientInterface() override {
        return GetOwnerFrame() != nullptr ? GetOwnerFrame()->GetClientInterface() : nullptr;
    }
};
