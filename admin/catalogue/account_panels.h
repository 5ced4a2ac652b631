#pragma once

// Registers the account panels with the main display by their task
// commands: users (4043), security groups (4010) and administrators (4006).
void RegisterAccountPanels();
