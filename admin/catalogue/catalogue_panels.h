#pragma once

#include <cstdint>
#include <memory>

#include "admin/shell/ui/main_display.h"

// The panel of a task command, made with the frame when the command runs.
template <class Panel>
void RegisterListPanel(int32_t command) {
    CMainDisplay::RegisterPanelCreator(command, [](CMainFrame* frame) {
        return std::unique_ptr<CTaskPanelContent>(std::make_unique<Panel>(frame));
    });
}

// Registers the catalogue panels with the main display by their task
// commands: products (4032), item types (4024), item priorities (4020) and
// item categories (4016), workflows, workflow schemas, workflow steps and
// workflow transitions; and gives the products panel its schema picker.
void RegisterCataloguePanels();
