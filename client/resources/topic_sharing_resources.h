#pragma once

// Registers the Request for Comment dialog and the texts of requesting
// comments and of publishing a topic. Called by RegisterClientResources.
void RegisterTopicSharingResources();
