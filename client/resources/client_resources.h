#pragma once

#include <cstddef>
#include <cstdint>

#include "desktop/ui/resource_messaging_display.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/key_codes.h"

// A key of the frame's key table and the command it gives.
struct CClientAccelerator {
    uint32_t key;        // virtual key code
    uint32_t modifiers;  // ui::KEY_* flags, exactly
    int32_t command;
};

// The frame's keys: Ctrl+L logs in, F1 opens the help.
extern const CClientAccelerator kClientAccelerators[];
extern const size_t kClientAcceleratorCount;

// The command of a key press in the frame's key table; 0 for none.
int32_t FindClientAccelerator(const ui::KeyMessage& key);

// The not-logged-in display's texts and picture.
extern const CAreaMessagingResources kNotLoggedInDisplay;

// The folder of the client's bitmaps: "bitmaps" beside the program, else
// the source tree's (a build that was not installed).
CBrixString GetClientBitmapFolder();

// Registers the client's strings, menus and the toolkit's resources, and
// points the bitmaps at the folder (empty: GetClientBitmapFolder). Once,
// before the frame is made.
void RegisterClientResources(const CBrixString& bitmap_folder = CBrixString());
