#pragma once

// Registers the catalogue panels with the main display by their task
// commands: products (4032), item types (4024), item priorities (4020) and
// item categories (4016).
void RegisterCataloguePanels();
