#pragma once

#include "desktop/ui/native_display_control.h"

class CClientInterface;

// The client's self-drawn control: the base with the owner frame's server
// interface.
class CClientNativeDisplayControl : public CNativeDisplayControl {
public:
    // Null without an owner frame.
    CClientInterface* GetClientInterface() const {
        return GetOwnerFrame() != nullptr ? GetOwnerFrame()->GetClientInterface() : nullptr;
    }
};
