#pragma once

// Registers the tool bar and texts of the Collaborate panel. Called by
// RegisterClientResources.
void RegisterConversationPanelResources();
