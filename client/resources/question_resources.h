#pragma once

// Registers the question editor's tool bar and texts and the Add Question
// dialog's template. Called by RegisterClientResources.
void RegisterQuestionResources();
