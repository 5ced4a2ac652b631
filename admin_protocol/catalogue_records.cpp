/*
 * Sets up, copies, checks and frees the catalogue, workflow, notification and backup records. Each
 * constructor runs its class's Reset, which also serves to clear a record for reuse; Reset does
 * not assign ID. An id of -1 means not set, and the add and validity checks refuse it where an id
 * is required. Workflows and schemas own the records in their lists and delete them on Reset and
 * on destruction, so pointers to those records end there.
 */
#include "admin_protocol/catalogue_records.h"

#include <new>

#include "admin_protocol/host_checks.h"
#include "foundation/text/owned_records.h"
#include "foundation/time/file_time.h"

namespace {}  // namespace

CKorvaneDataProduct::CKorvaneDataProduct() {
    Reset();
}

void CKorvaneDataProduct::Reset() {
    KindCode = 0;
    Name.Empty();
    Description.Empty();
    RightsCode = 3;
    RecordCreationTimestamp = GetCurrentFileTime();
    ProductActive = true;
    WorkflowSchemaID = -1;
    NumberItemReferences = 0;
    WorkflowSchemaMayChange = false;
}

CKorvaneDataWorkflowStep::CKorvaneDataWorkflowStep() {
    Reset();
}

void CKorvaneDataWorkflowStep::Reset() {
    KindCode = 3;
    Name.Empty();
    Description.Empty();
    RecordCreationTimestamp = GetCurrentFileTime();
    UseCount = 0;
}

CKorvaneDataWorkflowTransition::CKorvaneDataWorkflowTransition() {
    Reset();
}

void CKorvaneDataWorkflowTransition::Reset() {
    KindCode = 4;
    Name.Empty();
    Description.Empty();
    RecordCreationTimestamp = GetCurrentFileTime();
    UseCount = 0;
}

// Takes over identity and texts only; the target keeps its own creation time and use count.
void CKorvaneDataWorkflowTransition::Assign(const CKorvaneDataWorkflowTransition& other) {
    KindCode = 4;
    ID = other.ID;
    Database = other.Database;
    Name = other.Name;
    Description = other.Description;
}

CKorvaneDataWorkflowDefinition::CKorvaneDataWorkflowDefinition() {
    Reset();
}

CKorvaneDataWorkflowDefinition::~CKorvaneDataWorkflowDefinition() {
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionTransition>(Transitions);
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionStep>(Steps);
}

// Also deletes the steps and transitions, so take out beforehand whatever must survive. In the
// constructor both lists are still empty.
void CKorvaneDataWorkflowDefinition::Reset() {
    KindCode = 5;
    Name.Empty();
    Description.Empty();
    RecordCreationTimestamp = GetCurrentFileTime();
    RecordLastModTimestamp = RecordCreationTimestamp;
    UseCount = 0;
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionTransition>(Transitions);
    DeleteOwnedRecords<CKorvaneDataWorkflowDefinitionStep>(Steps);
}

CKorvaneDataWorkflowDefinitionStep::CKorvaneDataWorkflowDefinitionStep() {
    Reset();
}

// The diagram layout creates steps through the constructor and then fills them. For a step read
// from the short form, the two times set here are the ones that remain.
void CKorvaneDataWorkflowDefinitionStep::Reset() {
    KindCode = 6;
    WorkflowID = -1;
    StepID = -1;
    RecordCreationTimestamp = GetCurrentFileTime();
    RecordLastModTimestamp = RecordCreationTimestamp;
    DrawingCoordLeft = DrawingCoordTop = DrawingCoordRight = DrawingCoordBottom = 0;
    EntryStep = DeferStep = TerminalStep = ResolveStep = InProgressStep = false;
}

CKorvaneDataWorkflowDefinitionTransition::CKorvaneDataWorkflowDefinitionTransition() {
    Reset();
}

void CKorvaneDataWorkflowDefinitionTransition::Reset() {
    KindCode = 7;
    WorkflowID = SourceStepID = TargetStepID = TransitionID = -1;
    RecordCreationTimestamp = GetCurrentFileTime();
    RecordLastModTimestamp = RecordCreationTimestamp;
}

CKorvaneDataWorkflowSchemaWorkflowDefinition::CKorvaneDataWorkflowSchemaWorkflowDefinition() {
    Reset();
}

void CKorvaneDataWorkflowSchemaWorkflowDefinition::Reset() {
    KindCode = 9;
    WorkflowSchemaID = WorkflowID = ItemTypeID = -1;
    NumberItemReferences = 0;
}

CKorvaneDataWorkflowSchemaDefinition::CKorvaneDataWorkflowSchemaDefinition() {
    Reset();
}

CKorvaneDataWorkflowSchemaDefinition::~CKorvaneDataWorkflowSchemaDefinition() {
    RemoveAllEntries();
}

void CKorvaneDataWorkflowSchemaDefinition::Reset() {
    KindCode = 8;
    Name.Empty();
    Description.Empty();
    RecordCreationTimestamp = GetCurrentFileTime();
    RecordLastModTimestamp = RecordCreationTimestamp;
    ProductCount = 0;
    RemoveAllEntries();
}

// Returns false, with the list unchanged, when an id is -1, memory runs out or the list refuses
// the entry. An item type that already has an entry is not rejected; the caller has to look for
// duplicates.
bool CKorvaneDataWorkflowSchemaDefinition::AddWorkflowEntry(int64_t workflow_id,
                                                            int64_t item_type_id,
                                                            int64_t entry_id) {
    if (workflow_id == -1 || item_type_id == -1 || entry_id == -1) {
        return false;
    }
    // The non-throwing form turns a lack of memory into the false result callers already handle.
    auto* entry = new (std::nothrow) CKorvaneDataWorkflowSchemaWorkflowDefinition();
    if (entry == nullptr) {
        return false;
    }
    // Copies the schema's ID as it is now, so set that ID before adding entries; a later change
    // does not reach them.
    entry->WorkflowSchemaID = ID;
    entry->WorkflowID = workflow_id;
    entry->ItemTypeID = item_type_id;
    entry->ID = entry_id;
    if (!Entries.AddTail(entry)) {
        delete entry;
        return false;
    }
    return true;
}

// Removes at most one entry, the first of this item type that no item refers to. With two entries
// for type 7 holding 2 and 0 references, the second goes; if only the first existed, the result
// would be false.
bool CKorvaneDataWorkflowSchemaDefinition::RemoveWorkflowEntry(int64_t item_type_id) {
    CKorvaneDataWorkflowSchemaWorkflowDefinition* found = nullptr;
    for (void* value = Entries.BeginIteration(); value != nullptr;
         value = Entries.NextInIteration()) {
        auto* entry = static_cast<CKorvaneDataWorkflowSchemaWorkflowDefinition*>(value);
        if (entry->ItemTypeID == item_type_id && entry->NumberItemReferences == 0) {
            found = entry;
            break;
        }
    }
    // Reached after a match as well as at the end of the list, so the iteration is closed before
    // Remove changes the list.
    Entries.EndIteration();
    if (found == nullptr) {
        return false;
    }
    // Taken out of the list first, so that the list does not hold a pointer to a deleted entry.
    Entries.Remove(found);
    delete found;
    return true;
}

// False means there was nothing to remove, not that something failed; Reset and the destructor
// ignore it.
bool CKorvaneDataWorkflowSchemaDefinition::RemoveAllEntries() {
    if (Entries.GetCount() == 0) {
        return false;
    }
    DeleteOwnedRecords<CKorvaneDataWorkflowSchemaWorkflowDefinition>(Entries);
    return true;
}

CKorvaneDataNotificationDefinition::CKorvaneDataNotificationDefinition() {
    Reset();
}

void CKorvaneDataNotificationDefinition::Reset() {
    KindCode = 10;
    WorkflowSchemaID = WorkflowID = ItemTypeID = WorkflowSchemaDefID = StepID = ItemID = UserID =
        -1;
    NotificationType = 0;
    UserDefinedWatchType = 0;
    NotificationSource = 0;
    Email.Empty();
    RecordCreationTimestamp = GetCurrentFileTime();
    RecordLastModTimestamp = RecordCreationTimestamp;
}

CKorvaneDataNotificationDefinition& CKorvaneDataNotificationDefinition::CopyFrom(
    const CKorvaneDataNotificationDefinition& other) {
    KindCode = 10;
    ID = other.ID;
    NotificationType = other.NotificationType;
    NotificationSource = other.NotificationSource;
    UserDefinedWatchType = other.UserDefinedWatchType;
    RecordCreationTimestamp = other.RecordCreationTimestamp;
    RecordLastModTimestamp = other.RecordLastModTimestamp;
    WorkflowSchemaID = other.WorkflowSchemaID;
    WorkflowID = other.WorkflowID;
    StepID = other.StepID;
    UserID = other.UserID;
    ItemID = other.ItemID;
    Email = other.Email;
    return *this;
}

// Type 0 needs a user and type 1 a well-formed address; other types pass without a recipient
// check. Schema, workflow and step are required for every type, while the item type is not
// examined.
bool CKorvaneDataNotificationDefinition::IsValid() const {
    if (NotificationType == 0 && UserID == -1) {
        return false;
    }
    if (NotificationType == 1 && !IsValidEmailAddress(Email)) {
        return false;
    }
    if (WorkflowSchemaID == -1 || WorkflowID == -1 || StepID == -1) {
        return false;
    }
    // Only source 1 needs an item: an otherwise valid rule with ItemID -1 passes with source 0 and
    // fails with source 1.
    return NotificationSource != 1 || ItemID != -1;
}

// The part shared by priorities, types and categories. KindCode is left to the derived Reset,
// which sets its own.
void CKorvaneDataCatalogueEntry::Reset() {
    Name.Empty();
    Description.Empty();
    RecordCreationTimestamp = GetCurrentFileTime();
    RecordLastModTimestamp = RecordCreationTimestamp;
    NumberItemReferences = 0;
}

CKorvaneDataItemPriority::CKorvaneDataItemPriority() {
    Reset();
}

void CKorvaneDataItemPriority::Reset() {
    // The qualified name is needed: a plain Reset() here would call this same method without end.
    CKorvaneDataCatalogueEntry::Reset();
    KindCode = 11;
}

CKorvaneDataItemType::CKorvaneDataItemType() {
    Reset();
}

void CKorvaneDataItemType::Reset() {
    CKorvaneDataCatalogueEntry::Reset();
    KindCode = 12;
}

CKorvaneDataItemCategory::CKorvaneDataItemCategory() {
    Reset();
}

void CKorvaneDataItemCategory::Reset() {
    CKorvaneDataCatalogueEntry::Reset();
    KindCode = 13;
}

CKorvaneDataDatabaseBackupSettings::CKorvaneDataDatabaseBackupSettings() {
    Reset();
}

void CKorvaneDataDatabaseBackupSettings::Reset() {
    KindCode = 32;
    Enabled = DailyEnabled = BackupHasBeenPerformed = false;
    UseTimestampInFilename = true;
    BaseFilename.Empty();
    OutputPath.Empty();
    // The clock is read once, so the times of all days and the last backup time start out
    // identical.
    const int64_t now = GetCurrentFileTime();
    for (int32_t day = 0; day < kDayCount; ++day) {
        Day[day] = false;
        DayTime[day] = now;
    }
    LastBackupTime = now;
}

// Copies the settings and the last backup time; ID stays that of the target.
void CKorvaneDataDatabaseBackupSettings::CopyFrom(const CKorvaneDataDatabaseBackupSettings& other) {
    Enabled = other.Enabled;
    DailyEnabled = other.DailyEnabled;
    BackupHasBeenPerformed = other.BackupHasBeenPerformed;
    UseTimestampInFilename = other.UseTimestampInFilename;
    BaseFilename = other.BaseFilename;
    OutputPath = other.OutputPath;
    for (int32_t day = 0; day < kDayCount; ++day) {
        Day[day] = other.Day[day];
        DayTime[day] = other.DayTime[day];
    }
    LastBackupTime = other.LastBackupTime;
}

// LastBackupTime is left out, so settings that differ only there count as equal. A day's time is
// compared even when the day is off, and because Reset fills the times from the clock, two newly
// made objects can compare as different.
bool CKorvaneDataDatabaseBackupSettings::IsEqual(
    const CKorvaneDataDatabaseBackupSettings& other) const {
    if (Enabled != other.Enabled || DailyEnabled != other.DailyEnabled ||
        BackupHasBeenPerformed != other.BackupHasBeenPerformed ||
        UseTimestampInFilename != other.UseTimestampInFilename ||
        !(BaseFilename == other.BaseFilename) || !(OutputPath == other.OutputPath)) {
        return false;
    }
    for (int32_t day = 0; day < kDayCount; ++day) {
        if (Day[day] != other.Day[day] || DayTime[day] != other.DayTime[day]) {
            return false;
        }
    }
    return true;
}

CKorvaneDataDatabaseBackupResults::CKorvaneDataDatabaseBackupResults() {
    Reset();
}

void CKorvaneDataDatabaseBackupResults::Reset() {
    KindCode = 33;
    BackupRC = false;
    LogText.Empty();
}
