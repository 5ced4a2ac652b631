#pragma once

// Registers the texts, template and tool bar of the conversation search
// header, the search results and templates lists and the template dialog.
// Called by RegisterClientResources.
void RegisterConversationSearchResources();
