#pragma once

// Registers the message inbox's texts and tool bar. Called by
// RegisterClientResources.
void RegisterMessageInboxResources();
