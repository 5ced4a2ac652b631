#pragma once

#include <cstdint>

// The administrator's ribbon and quick access bar as tables: the frame
// builds them in this order.

// A command of a ribbon group; begin_group puts a bar before it.
struct CRibbonCommand {
    int32_t command;
    bool begin_group;
};

struct CRibbonGroup {
    int32_t caption;  // string id
    CRibbonCommand commands[6];  // up to the first 0 command
};

struct CRibbonTab {
    int32_t caption;  // string id
    CRibbonGroup groups[2];  // up to the first 0 caption
};

extern const CRibbonTab kRibbonTabs[];
extern const int32_t kRibbonTabCount;

// A command of the quick access bar: begin_group puts a separator before
// it, hidden ones show only once the user shows them, and the Boolean
// option keeps whether it shows.
struct CQuickAccessCommand {
    int32_t command;
    bool begin_group;
    bool hidden;
    int32_t option_id;
};

extern const CQuickAccessCommand kQuickAccessCommands[];
extern const int32_t kQuickAccessCommandCount;

// The commands of the image strips 5000 (20 x 20) and 5001 (16 x 16), one
// image each, in strip order.
extern const int32_t kCommandImageOrder[];
extern const int32_t kCommandImageCount;
