#pragma once

#include <cstdint>

#include "platform/ui/key_codes.h"

// The frame's commands as resources: their strings (the description, a
// line feed, the caption), the ribbon's tab and group captions, the
// messages of the frame's commands, the frame's menu and the quick access
// menu, and the frame's keys.

// A key of the frame's key table and the command it gives.
struct CAdminAccelerator {
    uint32_t key;        // virtual key code
    uint32_t modifiers;  // ui::KEY_* flags, exactly
    int32_t command;
};

// Ctrl+A administrators, Ctrl+L log in, Ctrl+G security groups, Ctrl+U
// users, Ctrl+O global options, F1 help.
extern const CAdminAccelerator kAdminAccelerators[];
extern const int32_t kAdminAcceleratorCount;

// The command of a key press in the frame's key table; 0 for none.
int32_t FindAdminAccelerator(const ui::KeyMessage& key);

// Registers the strings and menus above; the administrator's resources call
// it.
void RegisterFrameCommandResources();
