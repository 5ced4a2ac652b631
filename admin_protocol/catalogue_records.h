#pragma once

#include <cstdint>

#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

class CKorvaneDatabaseInterface;

// The catalogue and workflow rows as plain records, shared by the server's
// database layer and the administrator. A record owns its texts and entry
// lists; times are UTC FILETIME values, ids -1 until stored.
class CKorvaneDataBase {
public:
    CKorvaneDataBase() = default;
    virtual ~CKorvaneDataBase() = default;
    CKorvaneDataBase(const CKorvaneDataBase&) = delete;
    CKorvaneDataBase& operator=(const CKorvaneDataBase&) = delete;

    int32_t KindCode = 0;
    int64_t ID = -1;
    // The database layer that built the record from a row; not owned.
    CKorvaneDatabaseInterface* Database = nullptr;
};

// A record of a row with a name and a description.
class CKorvaneDataNamed : public CKorvaneDataBase {
public:
    CBrixString Name;
    CBrixString Description;
};

class CKorvaneDataProduct : public CKorvaneDataNamed {
public:
    CKorvaneDataProduct();
    void Reset();
    int32_t RightsCode;
    int64_t RecordCreationTimestamp;
    bool ProductActive;
    int64_t WorkflowSchemaID;
    int64_t NumberItemReferences;
    bool WorkflowSchemaMayChange;
};

class CKorvaneDataWorkflowStep : public CKorvaneDataNamed {
public:
    CKorvaneDataWorkflowStep();
    void Reset();
    int64_t RecordCreationTimestamp;
    int32_t UseCount;  // workflows whose diagram uses the step
};

class CKorvaneDataWorkflowTransition : public CKorvaneDataNamed {
public:
    CKorvaneDataWorkflowTransition();
    void Reset();
    // Name, description and the base fields of another transition.
    void Assign(const CKorvaneDataWorkflowTransition& other);
    int64_t RecordCreationTimestamp;
    int32_t UseCount;
};

class CKorvaneDataWorkflowDefinitionStep;
class CKorvaneDataWorkflowDefinitionTransition;

class CKorvaneDataWorkflowDefinition : public CKorvaneDataNamed {
public:
    CKorvaneDataWorkflowDefinition();
    ~CKorvaneDataWorkflowDefinition() override;
    void Reset();
    int64_t RecordCreationTimestamp;
    int64_t RecordLastModTimestamp;
    int32_t UseCount;       // schema entries that use the workflow
    CBrixList Steps;        // CKorvaneDataWorkflowDefinitionStep, owned
    CBrixList Transitions;  // CKorvaneDataWorkflowDefinitionTransition, owned
};

class CKorvaneDataWorkflowDefinitionStep : public CKorvaneDataBase {
public:
    CKorvaneDataWorkflowDefinitionStep();
    void Reset();
    int64_t WorkflowID;
    int64_t StepID;
    int64_t RecordCreationTimestamp;
    int64_t RecordLastModTimestamp;
    int32_t DrawingCoordLeft;
    int32_t DrawingCoordTop;
    int32_t DrawingCoordRight;
    int32_t DrawingCoordBottom;
    bool EntryStep;
    bool DeferStep;
    bool TerminalStep;
    bool ResolveStep;
    bool InProgressStep;
};

class CKorvaneDataWorkflowDefinitionTransition : public CKorvaneDataBase {
public:
    CKorvaneDataWorkflowDefinitionTransition();
    void Reset();
    int64_t WorkflowID;
    int64_t SourceStepID;
    int64_t TargetStepID;
    int64_t TransitionID;
    int64_t RecordCreationTimestamp;
    int64_t RecordLastModTimestamp;
};

class CKorvaneDataWorkflowSchemaWorkflowDefinition : public CKorvaneDataBase {
public:
    CKorvaneDataWorkflowSchemaWorkflowDefinition();
    void Reset();
    int64_t WorkflowSchemaID;
    int64_t WorkflowID;
    int64_t ItemTypeID;
    int64_t NumberItemReferences;
};

class CKorvaneDataWorkflowSchemaDefinition : public CKorvaneDataNamed {
public:
    CKorvaneDataWorkflowSchemaDefinition();
    ~CKorvaneDataWorkflowSchemaDefinition() override;
    void Reset();

    bool AddWorkflowEntry(int64_t workflow_id, int64_t item_type_id, int64_t entry_id);
    // Removes the first entry of the item type that no item uses.
    bool RemoveWorkflowEntry(int64_t item_type_id);
    bool RemoveAllEntries();

    int64_t RecordCreationTimestamp;
    int64_t RecordLastModTimestamp;
    int32_t ProductCount;  // products that use the schema
    CBrixList Entries;     // CKorvaneDataWorkflowSchemaWorkflowDefinition, owned
};

class CKorvaneDataNotificationDefinition : public CKorvaneDataBase {
public:
    CKorvaneDataNotificationDefinition();
    void Reset();
    // Everything but the item type id and the schema entry id.
    CKorvaneDataNotificationDefinition& CopyFrom(const CKorvaneDataNotificationDefinition& other);
    // Complete enough to store: someone to tell, and where it applies.
    bool IsValid() const;

    int64_t WorkflowSchemaID;
    int64_t WorkflowID;
    int64_t ItemTypeID;
    int64_t WorkflowSchemaDefID;
    int64_t StepID;
    int64_t ItemID;
    int64_t UserID;                // the user to notify
    int32_t NotificationType;      // 0 message to the user, 1 e-mail
    int32_t UserDefinedWatchType;  // what the watch reacts to
    int32_t NotificationSource;    // 0 step rule, 1 watch on one item
    CBrixString Email;
    int64_t RecordCreationTimestamp;
    int64_t RecordLastModTimestamp;
};

// Priority, item type and category share one shape.
class CKorvaneDataCatalogueEntry : public CKorvaneDataNamed {
public:
    void Reset();
    int64_t RecordCreationTimestamp = 0;
    int64_t RecordLastModTimestamp = 0;
    int64_t NumberItemReferences = 0;
};

class CKorvaneDataItemPriority : public CKorvaneDataCatalogueEntry {
public:
    CKorvaneDataItemPriority();
    void Reset();
    int32_t Value = 0;  // carried by nobody's transactions
};

class CKorvaneDataItemType : public CKorvaneDataCatalogueEntry {
public:
    CKorvaneDataItemType();
    void Reset();
};

class CKorvaneDataItemCategory : public CKorvaneDataCatalogueEntry {
public:
    CKorvaneDataItemCategory();
    void Reset();
};

class CKorvaneDataDatabaseBackupSettings : public CKorvaneDataBase {
public:
    static constexpr int32_t kDayCount = 7;  // Monday to Sunday

    CKorvaneDataDatabaseBackupSettings();
    void Reset();
    void CopyFrom(const CKorvaneDataDatabaseBackupSettings& other);
    // The last backup time is not compared.
    bool IsEqual(const CKorvaneDataDatabaseBackupSettings& other) const;
    bool IsDifferent(const CKorvaneDataDatabaseBackupSettings& other) const {
        return !IsEqual(other);
    }

    bool Enabled;
    bool DailyEnabled;
    bool BackupHasBeenPerformed;
    bool UseTimestampInFilename;
    CBrixString BaseFilename;
    CBrixString OutputPath;
    bool Day[kDayCount];
    int64_t DayTime[kDayCount];
    int64_t LastBackupTime;
};

class CKorvaneDataDatabaseBackupResults : public CKorvaneDataBase {
public:
    CKorvaneDataDatabaseBackupResults();
    void Reset();
    int64_t RecordCreationTimestamp = 0;  // set when filled
    bool BackupRC;
    CBrixString LogText;
};
