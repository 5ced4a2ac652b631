/*
 * Declares the rows that seed a new database and the getters that hand them out as arrays, each
 * array's length being written through `count`. The rows name each other by text, since ids exist
 * only after insertion; the writer turns the names into ids when it builds the basic workflow.
 */
#pragma once

#include <cstdint>

// The rows a new product database starts with, as data.

struct KorvaneNamedRow {
    const char* name;
    const char* description;
};

// These are alternatives, not bits to combine: the writer compares for equality, so a step sets at
// most one of its five booleans, and kNoStepFlag leaves all five false.
enum KorvaneStepFlag : int32_t {
    kNoStepFlag = 0,
    kEntryStepFlag,
    kDeferStepFlag,
    kTerminalStepFlag,
    kResolveStepFlag,
    kInProgressStepFlag,
};

struct KorvaneBasicWorkflowStep {
    const char* step;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    KorvaneStepFlag flag;
};

struct KorvaneBasicWorkflowTransition {
    const char* source_step;
    const char* transition;
    const char* target_step;
};

struct KorvaneDocumentTemplate {
    const char* title;
    const char* text;        // lines ending in CR LF
    const char* formatting;  // the editor's formatting string
};

inline constexpr const char* kBasicWorkflowName = "Basic Workflow";
inline constexpr const char* kBasicWorkflowDescription = "This is a basic workflow for items.";
inline constexpr const char* kBasicSchemaName = "Basic Workflow Schema";
inline constexpr const char* kBasicSchemaDescription = "This is a basic workflow schema.";
inline constexpr int32_t kDocumentTemplateType = 1;

const KorvaneNamedRow* GetDefaultWorkflowSteps(int32_t* count);
const KorvaneNamedRow* GetDefaultWorkflowTransitions(int32_t* count);
const KorvaneNamedRow* GetDefaultItemPriorities(int32_t* count);
const KorvaneNamedRow* GetDefaultItemTypes(int32_t* count);
const KorvaneNamedRow* GetDefaultItemCategories(int32_t* count);
const KorvaneBasicWorkflowStep* GetBasicWorkflowSteps(int32_t* count);
const KorvaneBasicWorkflowTransition* GetBasicWorkflowTransitions(int32_t* count);
const KorvaneDocumentTemplate* GetDefaultDocumentTemplates(int32_t* count);
