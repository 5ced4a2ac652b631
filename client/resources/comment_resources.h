#pragma once

// Registers the comment editor's tool bar and texts and the comment dialogs'
// templates. Called by RegisterClientResources.
void RegisterCommentResources();
