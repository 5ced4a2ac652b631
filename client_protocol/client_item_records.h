#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_string.h"

// A work item as the client holds it.
class CClientDataItem : public CClientDataBase {
public:
    CClientDataItem();
    void Reset();

    // Copies the kind, the id and every field; the tag stays.
    CClientDataItem& operator=(const CClientDataItem& other);

    // Same id, kind, column texts, times, number, ids and `ItemActive`; the
    // hours, step-entry values, flags and client texts do not count.
    bool IsEqual(const CClientDataItem& other) const;
    // A summary, product, release, item type and priority are set.
    bool HasRequiredFields() const;
    // The text occurs in the summary, description, steps or resolution.
    bool ContainsText(const CBrixString& text, bool case_sensitive) const;

    CBrixString Summary;
    CBrixString Description;
    CBrixString DescriptionIL;
    CBrixString DescriptionTL;
    CBrixString StepsToReproduce;
    CBrixString StepsToReproduceIL;
    CBrixString StepsToReproduceTL;
    CBrixString Resolution;
    CBrixString ResolutionIL;
    CBrixString ResolutionTL;
    // For the client's own use: never sent, received, compared or searched.
    CBrixString ClientText1;
    CBrixString ClientText2;
    CBrixString ClientText3;
    int64_t RecordCreationTimestamp = 0;
    int64_t RecordLastModTimestamp = 0;
    int64_t DueDate = 0;
    int64_t ResolveStepEntryTime = 0;  // when the item last entered its resolve step
    uint8_t ResolveStepEntryFound = 0;
    int64_t TerminalStepEntryTime = 0;  // ... and a terminal step
    uint8_t TerminalStepEntryFound = 0;
    double EstimatedHours = 0.0;
    int64_t ItemNumber = 0;
    int64_t ProductID = -1;
    int64_t ProductReleaseID = -1;
    int64_t TargetProductReleaseID = -1;
    int64_t WorkflowSchemaID = -1;
    int64_t WorkflowID = -1;
    int64_t StepID = -1;
    int64_t CreationUserID = -1;
    int64_t AssignedUserID = -1;
    int64_t ResolutionUserID = -1;
    int64_t ItemTypeID = -1;
    int64_t ItemPriorityID = -1;
    int64_t ItemCategoryID = -1;
    int64_t SprintDefID = -1;  // -1: in no sprint
    uint8_t HasChangeData = 0;
    uint8_t HasLinks = 0;
    uint8_t Watched = 0;  // the logged-in user watches the item
    uint8_t ItemActive = 1;
};

// The numeric part of an item, for charts.
class CClientDataItemForChart : public CClientDataBase {
public:
    CClientDataItemForChart();
    void Reset();

    int64_t RecordCreationTimestamp = 0;
    int64_t RecordLastModTimestamp = 0;
    int64_t DueDate = 0;
    int64_t ItemNumber = 0;
    int64_t ProductID = -1;
    int64_t ProductReleaseID = -1;
    int64_t TargetProductReleaseID = -1;
    int64_t WorkflowSchemaID = -1;
    int64_t WorkflowID = -1;
    int64_t StepID = -1;
    int64_t CreationUserID = -1;
    int64_t AssignedUserID = -1;
    int64_t ResolutionUserID = -1;
    int64_t ItemTypeID = -1;
    int64_t ItemPriorityID = -1;
    int64_t ItemCategoryID = -1;
    int64_t SprintDefID = -1;
    double EstimatedHours = 0.0;
    uint8_t ItemActive = 1;
};
