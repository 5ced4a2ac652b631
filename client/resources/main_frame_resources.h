#pragma once

#include <cstddef>
#include <cstdint>

// The main frame's texts (commands, ribbon tabs, task panel groups and
// items, chart names, questions), the application menu 25007 and the
// panels' popup menu 25016. RegisterClientResources registers them.
void RegisterMainFrameResources();

// The caption of the ribbon's application button.
extern const char kApplicationMenuCaption[];

// The commands whose icons bitmap kBitmapCommandIcons holds, in its order.
extern const int32_t kCommandIconOrder[];
extern const size_t kCommandIconCount;
