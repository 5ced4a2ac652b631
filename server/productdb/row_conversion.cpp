// Conversion of the result grid of a select into records. Column ids are
// looked up once per conversion and cells are read by id; a cell that cannot
// be read leaves the field at its constructor value.

#include <new>
#include <vector>

#include "server/productdb/korvane_database_interface.h"
#include "server/productdb/operation_steps.h"

namespace {

// How ToList arranges the grid before it reads it. kKeepOrder takes the rows as the select left
// them.
enum SortKind { kKeepOrder, kSortByCreation, kSortByName };

// Reads the cells of one row after another into record fields.
class RowReader {
public:
    // Keeps references to the interface and its result grid, so a reader must not outlive them.
    // ToList and ToMap make a new one for each conversion, because the remembered column ids
    // belong to one table.
    RowReader(CKorvaneDatabaseInterface& db, const char* table)
        : db_(db), results_(db.GetResults()), table_(table) {}

    // Set by the loops in ToList and ToMap. Every read uses its current value, so the fill
    // functions never handle a row number.
    int32_t row = 0;

    // The one read whose failure reaches the loop: a row without a readable id is not turned into
    // a record.
    bool ReadID(int64_t& id) { return results_.GetInt64ValueByID(row, ID(kItemIDColumn), id); }
    // The getter's answer is dropped here and in most readers below, so a fill function cannot
    // tell a stored value from a default one.
    void Text(const char* column, CBrixString& field) {
        results_.GetStringValueByID(row, ID(column), field);
    }
    void Bool(const char* column, bool& field) {
        results_.GetBooleanValueByID(row, ID(column), field);
    }
    // A flag the client protocol's records hold as a byte: 1 or 0.
    void Bool(const char* column, uint8_t& field) {
        // The getter needs a real bool to write to, so the byte goes through a local one. It
        // starts from the present field, so after a failed read the old truth value stays, reduced
        // to 1 or 0: a field of 5 becomes 1.
        bool value = field != 0;
        // Calls the bool overload, not itself: a bool variable cannot bind to the uint8_t
        // reference.
        Bool(column, value);
        field = value ? 1 : 0;
    }
    void Int(const char* column, int32_t& field) {
        results_.GetIntegerValueByID(row, ID(column), field);
    }
    // A code field whose cell cannot be read becomes 0.
    void Code(const char* column, int32_t& field) {
        // Differs from Int in the failure case alone. Int keeps the constructor value, which may
        // be something other than 0; use this one where 0 has to stand for a missing code.
        if (!results_.GetIntegerValueByID(row, ID(column), field)) {
            field = 0;
        }
    }
    void Int64(const char* column, int64_t& field) {
        results_.GetInt64ValueByID(row, ID(column), field);
    }
    void Double(const char* column, double& field) {
        results_.GetDoubleValueByID(row, ID(column), field);
    }
    // The getter gives a time for every cell, also for a missing one.
    void Time(const char* column, int64_t& field) {
        results_.GetTimestampValueByID(row, ID(column), field);
    }

private:
    // Looks a column up once and then answers from the small table in ids_. The full item
    // conversion reads 29 columns, so 1000 rows need 29 lookups by name and not 29,000.
    int64_t ID(const char* column) {
        for (const auto& [name, id] : ids_) {
            // Compares addresses, not characters. The same literal in a fill function has the same
            // address for every row, so it is found again. Equal text at another address merely
            // costs a second lookup with the same outcome. A reused buffer must not be passed: its
            // address would bring back the id of the earlier name.
            if (name == column) {
                return id;
            }
        }
        const int64_t id = db_.GetColumnID(table_, column);
        // Whatever the lookup returned is remembered, also for a column that was not found, so the
        // question is not repeated for each row.
        ids_.emplace_back(column, id);
        return id;
    }

    CKorvaneDatabaseInterface& db_;
    CNoSQLDatabaseResults& results_;
    CBrixString table_;
    // Holds the bare name pointers, so the names must live as long as the reader. String literals
    // and the global column names do.
    std::vector<std::pair<const char*, int64_t>> ids_;
};

// Has to run before rows are read, since the reader addresses rows by position and a later sort
// would move them.
void Sort(CKorvaneDatabaseInterface& db, const char* table, SortKind sort) {
    if (sort == kKeepOrder) {
        return;
    }
    // Any kind other than kKeepOrder and kSortByCreation ends up at "Name", so kSortByName is only
    // for tables with that column.
    const char* column = sort == kSortByCreation ? kRecordCreationTimestamp : "Name";
    db.GetResults().SortByColumnID(db.GetColumnID(table, column), true);
}

// Turns each row into a new Record and appends it to the list, in row order. Fill gets the reader
// and the record and copies the columns. Returns true when at least one record was added, so no
// rows gives false. Earlier contents of the list stay, and the result grid is not emptied.
template <typename Record, typename Fill>
bool ToList(CKorvaneDatabaseInterface& db, const char* table, CBrixList& list, SortKind sort,
            Fill fill) {
    const int32_t rows = db.GetResults().GetRowCount();
    if (rows < 1) {
        return false;
    }
    RowReader reader(db, table);
    // The sort rearranges the grid itself, so the list order below follows from it and the grid
    // stays sorted after the call.
    Sort(db, table, sort);
    bool result = false;
    for (reader.row = 0; reader.row < rows; ++reader.row) {
        auto* record = new (std::nothrow) Record();
        // A failed allocation skips the row and goes on, also on the first row. If every
        // allocation fails, result is still false at the end.
        if (record == nullptr) {
            continue;
        }
        productdb_steps::SetDatabase(*record, db);
        // The id is read first, because without it the record is dropped and filling it would be
        // wasted work.
        if (reader.ReadID(record->ID)) {
            fill(reader, *record);
            // Once the list has taken the record it must not be deleted here; the continue jumps
            // over the delete. A record the list refused still belongs to this function.
            if (list.AddTail(record)) {
                result = true;
                continue;
            }
        }
        delete record;
        // A bad row ends the conversion only while nothing has been added. If row 0 has no id, the
        // answer is false at once. If row 0 is added, row 1 fails and row 2 is added, the answer
        // is true with two records.
        if (!result) {
            return false;
        }
    }
    return result;
}

// Like ToList, but stores each record under its id. There is no sort choice, as records are found
// by id and not by position.
template <typename Record, typename Fill>
bool ToMap(CKorvaneDatabaseInterface& db, const char* table, CBrixOptimizedMap& map, Fill fill) {
    const int32_t rows = db.GetResults().GetRowCount();
    if (rows < 1) {
        return false;
    }
    RowReader reader(db, table);
    bool result = false;
    for (reader.row = 0; reader.row < rows; ++reader.row) {
        auto* record = new (std::nothrow) Record();
        if (record == nullptr) {
            continue;
        }
        productdb_steps::SetDatabase(*record, db);
        if (reader.ReadID(record->ID)) {
            fill(reader, *record);
            // Here result takes the outcome of the latest insertion, whereas in ToList it stays
            // true after the first success.
            result = map.SetAtPointer(record->ID, record);
            if (result) {
                continue;
            }
        }
        delete record;
        // After a refused insertion result is false, so the conversion ends, though records stored
        // earlier remain in the map. A row with an unreadable id leaves result as the previous row
        // set it: after a stored row it is skipped, as the very first row it ends the conversion.
        // A caller must therefore not take false to mean an empty map.
        if (!result) {
            return false;
        }
    }
    return result;
}

// Shared by priorities, types and categories. It is a template because it relies only on equal
// field names; a record type without one of these five fields does not compile.
template <typename Record>
void ReadCatalogueEntry(RowReader& r, Record& record) {
    r.Time(kRecordCreationTimestamp, record.RecordCreationTimestamp);
    r.Time(kRecordLastModTimestamp, record.RecordLastModTimestamp);
    r.Text("Name", record.Name);
    r.Text("Description", record.Description);
    r.Int64("NumberItemReferences", record.NumberItemReferences);
}

// The columns every item conversion reads besides the texts.
template <typename Record>
void ReadItemNumbers(RowReader& r, Record& item) {
    // Used for full items, item summaries and chart items, so a column added here is read in all
    // three conversions and needs a field in both record types.
    r.Time(kRecordCreationTimestamp, item.RecordCreationTimestamp);
    r.Time(kRecordLastModTimestamp, item.RecordLastModTimestamp);
    r.Time("DueDate", item.DueDate);
    r.Double("EstimatedHours", item.EstimatedHours);
    r.Int64("ItemNumber", item.ItemNumber);
    r.Int64("ProductID", item.ProductID);
    r.Int64("ProductReleaseID", item.ProductReleaseID);
    r.Int64("TargetProductReleaseID", item.TargetProductReleaseID);
    r.Int64("WorkflowSchemaID", item.WorkflowSchemaID);
    r.Int64("WorkflowID", item.WorkflowID);
    r.Int64("StepID", item.StepID);
    r.Int64("ItemTypeID", item.ItemTypeID);
    r.Int64("ItemPriorityID", item.ItemPriorityID);
    r.Int64("ItemCategoryID", item.ItemCategoryID);
    r.Int64("CreationUserID", item.CreationUserID);
    r.Int64("AssignedUserID", item.AssignedUserID);
    r.Int64("ResolutionUserID", item.ResolutionUserID);
    // The type of the field picks the overload: a bool is read directly, a byte goes through the
    // version that stores 1 or 0.
    r.Bool("ItemActive", item.ItemActive);
}

// Serves both item conversions, so that a full item and a summary agree in every column they
// share.
void ReadItem(RowReader& r, CClientDataItem& item, bool long_texts) {
    ReadItemNumbers(r, item);
    r.Text("Summary", item.Summary);
    // A summary stops here with the nine long texts at their constructor values. That says nothing
    // about the stored texts, so such a record must not be used as if it held the complete item.
    if (!long_texts) {
        return;
    }
    r.Text("Description", item.Description);
    r.Text("DescriptionIL", item.DescriptionIL);
    r.Text("DescriptionTL", item.DescriptionTL);
    r.Text("StepsToReproduce", item.StepsToReproduce);
    r.Text("StepsToReproduceIL", item.StepsToReproduceIL);
    r.Text("StepsToReproduceTL", item.StepsToReproduceTL);
    r.Text("Resolution", item.Resolution);
    r.Text("ResolutionIL", item.ResolutionIL);
    r.Text("ResolutionTL", item.ResolutionTL);
}

}  // namespace

// Sorted by creation time, because the rows have no other column that tells when a backup ran.
bool CKorvaneDatabaseInterface::ResultsToBackupResults(CBrixList& list) {
    return ToList<CKorvaneDataDatabaseBackupResults>(
        *this, "KorvaneBackupResults", list, kSortByCreation,
        [](RowReader& r, CKorvaneDataDatabaseBackupResults& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Bool("BackupRC", rec.BackupRC);
            r.Text("LogText", rec.LogText);
        });
}

// Reads all the table's own columns but, of the two time stamps, only the creation one;
// RecordLastModTimestamp is not filled.
bool CKorvaneDatabaseInterface::ResultsToProducts(CBrixList& list) {
    return ToList<CKorvaneDataProduct>(
        *this, "KorvaneProduct", list, kKeepOrder, [](RowReader& r, CKorvaneDataProduct& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Text("Name", rec.Name);
            r.Text("Description", rec.Description);
            r.Int64("WorkflowSchemaID", rec.WorkflowSchemaID);
            r.Bool("ProductActive", rec.ProductActive);
            r.Int64("NumberItemReferences", rec.NumberItemReferences);
        });
}

bool CKorvaneDatabaseInterface::ResultsToProductReleases(CBrixList& list) {
    return ToList<CKorvaneDataProductRelease>(
        *this, "KorvaneProductRelease", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataProductRelease& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Text("Version", rec.Version);
            r.Text("Description", rec.Description);
            r.Int64("ProductID", rec.ProductID);
            r.Int64("UserID", rec.UserID);
            r.Int64("NumberItemReferences", rec.NumberItemReferences);
            r.Bool("Active", rec.Active);
        });
}

// Reads the three link ids and no time stamps, so any time field in the record keeps its
// constructor value.
bool CKorvaneDatabaseInterface::ResultsToProductDefinitions(CBrixList& list) {
    return ToList<CKorvaneDataProductDefinition>(
        *this, "KorvaneProductDefinition", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataProductDefinition& rec) {
            r.Int64("ParentProductID", rec.ParentProductID);
            r.Int64("ParentProductReleaseID", rec.ParentProductReleaseID);
            r.Int64("ChildProductReleaseID", rec.ChildProductReleaseID);
        });
}

bool CKorvaneDatabaseInterface::ResultsToWorkflowSteps(CBrixList& list) {
    return ToList<CKorvaneDataWorkflowStep>(*this, "KorvaneWorkflowStep", list, kKeepOrder,
                                            [](RowReader& r, CKorvaneDataWorkflowStep& rec) {
                                                r.Time(kRecordCreationTimestamp,
                                                       rec.RecordCreationTimestamp);
                                                r.Text("Name", rec.Name);
                                                r.Text("Description", rec.Description);
                                            });
}

// Goes into a map, unlike the steps, so a transition can be found directly by the TransitionID
// that workflow definitions and history rows carry.
bool CKorvaneDatabaseInterface::ResultsToWorkflowTransitions(CBrixOptimizedMap& map) {
    return ToMap<CKorvaneDataWorkflowTransition>(
        *this, "KorvaneWorkflowTransition", map,
        [](RowReader& r, CKorvaneDataWorkflowTransition& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Text("Name", rec.Name);
            r.Text("Description", rec.Description);
        });
}

bool CKorvaneDatabaseInterface::ResultsToWorkflows(CBrixList& list) {
    return ToList<CKorvaneDataWorkflowDefinition>(
        *this, "KorvaneWorkflowDef", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataWorkflowDefinition& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Time(kRecordLastModTimestamp, rec.RecordLastModTimestamp);
            r.Text("Name", rec.Name);
            r.Text("Description", rec.Description);
        });
}

// Fills the use of a step in a workflow, not its label. Name and description come from the step
// table through StepID.
bool CKorvaneDatabaseInterface::ResultsToWorkflowDefinitionSteps(CBrixList& list) {
    return ToList<CKorvaneDataWorkflowDefinitionStep>(
        *this, "KorvaneWorkflowDefStep", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataWorkflowDefinitionStep& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Time(kRecordLastModTimestamp, rec.RecordLastModTimestamp);
            r.Int64("WorkflowID", rec.WorkflowID);
            r.Int64("StepID", rec.StepID);
            r.Int("DrawingCoordLeft", rec.DrawingCoordLeft);
            r.Int("DrawingCoordTop", rec.DrawingCoordTop);
            r.Int("DrawingCoordRight", rec.DrawingCoordRight);
            r.Int("DrawingCoordBottom", rec.DrawingCoordBottom);
            r.Bool("EntryStep", rec.EntryStep);
            r.Bool("DeferStep", rec.DeferStep);
            r.Bool("TerminalStep", rec.TerminalStep);
            r.Bool("ResolveStep", rec.ResolveStep);
            r.Bool("InProgressStep", rec.InProgressStep);
        });
}

// Holds ids only; labels for the transition and its two steps have to be looked up in their own
// tables.
bool CKorvaneDatabaseInterface::ResultsToWorkflowDefinitionTransitions(CBrixList& list) {
    return ToList<CKorvaneDataWorkflowDefinitionTransition>(
        *this, "KorvaneWorkflowDefTransition", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataWorkflowDefinitionTransition& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Time(kRecordLastModTimestamp, rec.RecordLastModTimestamp);
            r.Int64("WorkflowID", rec.WorkflowID);
            r.Int64("TransitionID", rec.TransitionID);
            r.Int64("SourceStepID", rec.SourceStepID);
            r.Int64("TargetStepID", rec.TargetStepID);
        });
}

// Reads the schema's own row only. The Entries list that SchemaHasSameWorkflows walks is not
// filled here.
bool CKorvaneDatabaseInterface::ResultsToWorkflowSchemas(CBrixList& list) {
    return ToList<CKorvaneDataWorkflowSchemaDefinition>(
        *this, "KorvaneWorkflowSchema", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataWorkflowSchemaDefinition& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Time(kRecordLastModTimestamp, rec.RecordLastModTimestamp);
            r.Text("Name", rec.Name);
            r.Text("Description", rec.Description);
        });
}

// Reads the rows that assign workflows to item types, in the order of the grid and without time
// stamps.
bool CKorvaneDatabaseInterface::ResultsToWorkflowSchemaDefinitions(CBrixList& list) {
    return ToList<CKorvaneDataWorkflowSchemaWorkflowDefinition>(
        *this, "KorvaneWorkflowSchemaDef", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataWorkflowSchemaWorkflowDefinition& rec) {
            r.Int64("WorkflowSchemaID", rec.WorkflowSchemaID);
            r.Int64("WorkflowID", rec.WorkflowID);
            r.Int64("ItemTypeID", rec.ItemTypeID);
            r.Int64("NumberItemReferences", rec.NumberItemReferences);
        });
}

// The codes use Int and not Code, so a cell that cannot be read leaves the constructor value and
// does not force 0.
bool CKorvaneDatabaseInterface::ResultsToNotificationDefinitions(CBrixList& list) {
    return ToList<CKorvaneDataNotificationDefinition>(
        *this, "KorvaneNotificationDef", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataNotificationDefinition& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Time(kRecordLastModTimestamp, rec.RecordLastModTimestamp);
            r.Int64("WorkflowSchemaID", rec.WorkflowSchemaID);
            r.Int64("WorkflowID", rec.WorkflowID);
            r.Int64("ItemTypeID", rec.ItemTypeID);
            r.Int64("WorkflowSchemaDefID", rec.WorkflowSchemaDefID);
            r.Int64("StepID", rec.StepID);
            r.Int64("ItemID", rec.ItemID);
            r.Int("NotificationType", rec.NotificationType);
            r.Int("NotificationSource", rec.NotificationSource);
            r.Int("UserDefinedWatchType", rec.UserDefinedWatchType);
            r.Int64("UserID", rec.UserID);
            r.Text("Email", rec.Email);
        });
}

// Passes the shared reader by name with its record type spelled out, as the compiler cannot deduce
// it from the function name alone. Types and categories do the same.
bool CKorvaneDatabaseInterface::ResultsToItemPriorities(CBrixList& list) {
    return ToList<CKorvaneDataItemPriority>(*this, "KorvaneItemPriority", list, kKeepOrder,
                                            ReadCatalogueEntry<CKorvaneDataItemPriority>);
}

bool CKorvaneDatabaseInterface::ResultsToItemTypes(CBrixList& list) {
    return ToList<CKorvaneDataItemType>(*this, "KorvaneItemType", list, kKeepOrder,
                                        ReadCatalogueEntry<CKorvaneDataItemType>);
}

bool CKorvaneDatabaseInterface::ResultsToItemCategories(CBrixList& list) {
    return ToList<CKorvaneDataItemCategory>(*this, "KorvaneItemCategory", list, kKeepOrder,
                                            ReadCatalogueEntry<CKorvaneDataItemCategory>);
}

// Gives complete items with all ten texts. ResultsToItemSummaries costs less where Summary is
// enough.
bool CKorvaneDatabaseInterface::ResultsToItems(CBrixOptimizedMap& map) {
    return ToMap<CClientDataItem>(
        *this, "KorvaneItem", map,
        [](RowReader& r, CClientDataItem& rec) { ReadItem(r, rec, true); });
}

bool CKorvaneDatabaseInterface::ResultsToItemSummaries(CBrixOptimizedMap& map) {
    return ToMap<CClientDataItem>(
        *this, "KorvaneItem", map,
        [](RowReader& r, CClientDataItem& rec) { ReadItem(r, rec, false); });
}

// Reads the ids, numbers, times and the active flag but no text at all, not even Summary, into a
// record type of its own.
bool CKorvaneDatabaseInterface::ResultsToItemsForChart(CBrixOptimizedMap& map) {
    return ToMap<CClientDataItemForChart>(*this, "KorvaneItem", map,
                                          ReadItemNumbers<CClientDataItemForChart>);
}

bool CKorvaneDatabaseInterface::ResultsToComments(CBrixList& list) {
    return ToList<CKorvaneDataComment>(
        *this, "KorvaneComment", list, kKeepOrder, [](RowReader& r, CKorvaneDataComment& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Text("Text", rec.Text);
            r.Text("TextIL", rec.TextIL);
            r.Text("TextTL", rec.TextTL);
            r.Int64("ItemID", rec.ItemID);
            r.Int64("ConversationDocumentID", rec.ConversationDocumentID);
            r.Int64("UserID", rec.UserID);
            // An unreadable type becomes 0 here, whatever the constructor had set.
            r.Code("CommentType", rec.CommentType);
        });
}

// Gives bare pairs of parent and child. Building the thread is left to the caller, and the order
// of the pairs is that of the grid.
bool CKorvaneDatabaseInterface::ResultsToCommentParentageMaps(CBrixList& list) {
    return ToList<CKorvaneDataCommentParentageMap>(
        *this, "KorvaneCommentParentageMap", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataCommentParentageMap& rec) {
            r.Int64("ParentCommentID", rec.ParentCommentID);
            r.Int64("ChildCommentID", rec.ChildCommentID);
        });
}

bool CKorvaneDatabaseInterface::ResultsToCommentTargetUsers(CBrixList& list) {
    return ToList<CKorvaneDataCommentTargetUser>(
        *this, "KorvaneCommentTargetUsers", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataCommentTargetUser& rec) {
            r.Int64("CommentID", rec.CommentID);
            r.Int64("TargetUserID", rec.TargetUserID);
        });
}

// ItemNumber comes from the message row itself, so no item is looked up during the conversion.
bool CKorvaneDatabaseInterface::ResultsToMessages(CBrixList& list) {
    return ToList<CKorvaneDataMessage>(
        *this, "KorvaneMessage", list, kKeepOrder, [](RowReader& r, CKorvaneDataMessage& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Text("Text", rec.Text);
            r.Int64("ItemID", rec.ItemID);
            r.Int64("ItemNumber", rec.ItemNumber);
            r.Int64("ProductID", rec.ProductID);
            r.Int64("StepID", rec.StepID);
            r.Int64("NotificationUserID", rec.NotificationUserID);
            r.Int64("RecipientUserID", rec.RecipientUserID);
            r.Int("UserDefinedWatchType", rec.UserDefinedWatchType);
            r.Int("MessageType", rec.MessageType);
            r.Bool("MessageRead", rec.MessageRead);
        });
}

// Describes the stored file but does not load its content; ExternalFileID is the reference to
// follow for that.
bool CKorvaneDatabaseInterface::ResultsToExternalFileRefs(CBrixList& list) {
    return ToList<CKorvaneDataItemExternalFileRef>(
        *this, "KorvaneItemExtFileRef", list, kKeepOrder,
        [](RowReader& r, CKorvaneDataItemExternalFileRef& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Int64("ItemID", rec.ItemID);
            r.Int64("ConversationDocumentID", rec.ConversationDocumentID);
            r.Int64("CommentID", rec.CommentID);
            r.Text("DisplayFilename", rec.DisplayFilename);
            r.Int64("OriginalFileSize", rec.OriginalFileSize);
            r.Int64("CompressedFileSize", rec.CompressedFileSize);
            r.Int64("EncryptedFileSize", rec.EncryptedFileSize);
            r.Int64("ExternalFileID", rec.ExternalFileID);
            r.Int("DisplayType", rec.DisplayType);
            r.Bool("CompressedData", rec.CompressedData);
            r.Int64("FileDataCRC", rec.FileDataCRC);
            r.Int64("CreationUserID", rec.CreationUserID);
            r.Int("DataType", rec.DataType);
        });
}

// Sorted by creation time, which is also the one time stamp this table indexes.
bool CKorvaneDatabaseInterface::ResultsToWorkflowHistory(CBrixList& list) {
    return ToList<CKorvaneDataWorkflowHistory>(
        *this, "KorvaneWorkflowHistory", list, kSortByCreation,
        [](RowReader& r, CKorvaneDataWorkflowHistory& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Int64("ItemID", rec.ItemID);
            r.Int64("UserID", rec.UserID);
            r.Int64("ProductID", rec.ProductID);
            r.Int64("WorkflowSchemaID", rec.WorkflowSchemaID);
            r.Int64("ItemTypeID", rec.ItemTypeID);
            r.Int64("WorkflowID", rec.WorkflowID);
            r.Int64("TransitionID", rec.TransitionID);
            r.Int64("SourceStepID", rec.SourceStepID);
            r.Int64("TargetStepID", rec.TargetStepID);
        });
}

// Not sorted, unlike the workflow history. A caller that needs the edits in time order has to sort
// them by RecordCreationTimestamp.
bool CKorvaneDatabaseInterface::ResultsToItemEditHistory(CBrixList& list) {
    return ToList<CKorvaneDataItemEditHistory>(*this, "KorvaneItemEditHistory", list, kKeepOrder,
                                               [](RowReader& r, CKorvaneDataItemEditHistory& rec) {
                                                   r.Time(kRecordCreationTimestamp,
                                                          rec.RecordCreationTimestamp);
                                                   r.Int64("ItemID", rec.ItemID);
                                                   r.Int64("UserID", rec.UserID);
                                                   r.Int64("ProductID", rec.ProductID);
                                                   r.Int64("ItemTypeID", rec.ItemTypeID);
                                                   r.Int("EventType", rec.EventType);
                                               });
}

// Owner, name and description go into the record itself, all criteria into its nested Criteria
// object.
bool CKorvaneDatabaseInterface::ResultsToUserItemFilters(CBrixList& list) {
    return ToList<CClientDataUserItemFilter>(
        *this, "KorvaneUserItemFilter", list, kKeepOrder,
        [](RowReader& r, CClientDataUserItemFilter& rec) {
            CClientDataItemFilter& f = rec.Criteria;
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Int64("UserID", rec.UserID);
            r.Text("Name", rec.Name);
            r.Text("Description", rec.Description);
            r.Time("CreationStartTime", f.CreationStartTime);
            r.Time("CreationEndTime", f.CreationEndTime);
            // Both range types go through Code, so an unreadable cell gives 0 and not the
            // constructor value.
            r.Code("CreationRangeType", f.CreationRangeType);
            r.Bool("CreationTimeActive", f.CreationTimeActive);
            r.Time("ModifiedStartTime", f.ModifiedStartTime);
            r.Time("ModifiedEndTime", f.ModifiedEndTime);
            r.Code("ModifiedRangeType", f.ModifiedRangeType);
            r.Bool("ModifiedTimeActive", f.ModifiedTimeActive);
            r.Int64("ItemTypeID", f.ItemTypeID);
            r.Int64("ItemPriorityID", f.ItemPriorityID);
            r.Int64("ItemCategoryID", f.ItemCategoryID);
            r.Int64("CreationUserID", f.CreationUserID);
            r.Int64("AssignedUserID", f.AssignedUserID);
            r.Int64("ResolutionUserID", f.ResolutionUserID);
            r.Int64("SprintDefID", f.SprintDefID);
            r.Bool("ShowInactive", f.ShowInactive);
            r.Text("ItemNumber", f.ItemNumber);
            r.Text("Text", f.Text);
            r.Text("Filename", f.Filename);
            r.Bool("NegateItemType", f.NegateItemType);
            r.Bool("NegateItemPriority", f.NegateItemPriority);
            r.Bool("NegateItemCategory", f.NegateItemCategory);
            // Only the negate flags for product, release, target release and step come from this
            // table. It has no id columns for them, so this conversion leaves any such ids in
            // Criteria untouched.
            r.Bool("NegateProduct", f.NegateProduct);
            r.Bool("NegateProductRelease", f.NegateProductRelease);
            r.Bool("NegateTargetProductRelease", f.NegateTargetProductRelease);
            r.Bool("NegateStep", f.NegateStep);
            r.Bool("NegateCreationUser", f.NegateCreationUser);
            r.Bool("NegateAssignedUser", f.NegateAssignedUser);
            r.Bool("NegateResolutionUser", f.NegateResolutionUser);
        });
}

// The one conversion sorted by name, so the list can be shown as it is.
bool CKorvaneDatabaseInterface::ResultsToSprintDefinitions(CBrixList& list) {
    return ToList<CKorvaneDataSprintDefinition>(
        *this, "KorvaneSprintDefinition", list, kSortByName,
        [](RowReader& r, CKorvaneDataSprintDefinition& rec) {
            r.Time(kRecordCreationTimestamp, rec.RecordCreationTimestamp);
            r.Text("Name", rec.Name);
            r.Text("Description", rec.Description);
            r.Time("StartTime", rec.StartTime);
            r.Time("EndTime", rec.EndTime);
            r.Int64("ProductID", rec.ProductID);
            r.Int64("TargetReleaseID", rec.TargetReleaseID);
            r.Int64("CreationUserID", rec.CreationUserID);
        });
}

// Differs from the other conversions: it fills one record supplied by the caller, reads by column
// name, and empties the result grid afterwards. With three rows in the grid, the first is used and
// all three are discarded.
bool CKorvaneDatabaseInterface::ResultsToChangeDataMap(CKorvaneDBKVChangeDataMap& record) {
    CNoSQLDatabaseResults& results = GetResults();
    bool found = false;
    // The row count is tested first, so row 0 is not touched in an empty grid. Only the id decides
    // the return value; a failed read of the two columns below still counts as found.
    if (results.GetRowCount() > 0 && results.GetInt64Value(0, kItemIDColumn, record.ID)) {
        results.GetInt64Value(0, "ItemID", record.ItemID);
        results.GetStringValue(0, "KVChangeSetID", record.KVChangeSetID);
        found = true;
    }
    // Has to come after the reads, and runs whether or not a record was found, so the grid is
    // empty in either case.
    results.RemoveAll();
    return found;
}

// Tells whether every entry of a, for the item types in item_types, has a counterpart in b with
// the same type and workflow. The test runs one way only: extra entries in b are ignored, so
// swapping a and b can change the answer. Two missing schemas do not count as the same.
bool CKorvaneDatabaseInterface::SchemaHasSameWorkflows(
    const CKorvaneDataWorkflowSchemaDefinition* a, const CKorvaneDataWorkflowSchemaDefinition* b,
    const CBrixOptimizedMap& item_types) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    for (CBrixListElement* ea = a->Entries.GetHead(); ea != nullptr; ea = ea->next) {
        auto* entry = static_cast<const CKorvaneDataWorkflowSchemaWorkflowDefinition*>(ea->value);
        // Types outside item_types do not matter. Let a map type 1 to workflow 10 and type 2 to
        // workflow 20, and b only type 1 to 10. With item_types holding just 1 the answer is true;
        // with 1 and 2 it is false.
        if (item_types.Lookup(entry->ItemTypeID) == nullptr) {
            continue;
        }
        bool matched = false;
        // Searches b from the start for each entry, so the two lists may be in different orders.
        // The search ends at the first match.
        for (CBrixListElement* eb = b->Entries.GetHead(); eb != nullptr && !matched;
             eb = eb->next) {
            auto* other =
                static_cast<const CKorvaneDataWorkflowSchemaWorkflowDefinition*>(eb->value);
            // Both ids have to be equal in the same entry. The schema id and the reference counter
            // are left out, as they may differ between schemas that use the same workflows.
            matched =
                other->ItemTypeID == entry->ItemTypeID && other->WorkflowID == entry->WorkflowID;
        }
        if (!matched) {
            return false;
        }
    }
    // Also reached when a has no entries, or none with a type in item_types: with nothing to
    // compare, the schemas count as the same.
    return true;
}
