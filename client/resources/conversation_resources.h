#pragma once

// Registers the templates, texts and tool bar of the conversation groups
// and topics. Called by RegisterClientResources.
void RegisterConversationResources();
