/*
 * Checks the table layout of a newly opened database against a hand-written list, first in the
 * definition files and then through the open database. The list gives each table in a compact text
 * form. Expect turns one entry of it into a ColumnOnDisk, and ReadDefinition builds the same
 * struct from the raw bytes of a file, so both sides can be compared field by field. The byte
 * offsets are written out here instead of being taken from the engine, so a change of the file
 * format shows up as a failure. A second test checks that defining a table again is refused and
 * leaves its file as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "testing/product_database_fixture.h"

namespace {

// The tables of a new database in creation order. Time stamps: "VV" both
// indexed and volatile, "V-" only the creation stamp, "--" neither. Columns:
// name:<type><index>, type T text, B boolean, I int32, L int64, D double,
// F FILETIME; index - none, X indexed, V indexed and volatile.
struct GoldenTable {
    // Must match the name stored in the file exactly, upper and lower case included. It also
    // serves as the key for the column lookups in the open database.
    const char* name;
    const char* timestamps;
    // Entries are separated by spaces and stand in stored order. The two time stamp columns are
    // not listed, because the test puts them in front itself.
    const char* columns;
};

// The position in this array is the number in the file name: KorvaneProduct is entry 5 and is read
// from Table_5.dat. A table inserted in the middle therefore shifts the expected file of each one
// after it. Long column lists are joined from adjacent string literals, so each piece must end in
// a space, or the last entry of one piece would run into the first of the next.
const GoldenTable kGolden[] = {
    {"KorvaneDatabaseVersion", "VV", "DatabaseVersion:LV "},
    {"KorvaneIndexes", "VV", "NextItemNumber:LV "},
    {"KorvaneKVChangeDataMap", "VV", "ItemID:LV KVChangeSetID:T- "},
    {"KorvaneBackupSettings", "VV",
     "Enabled:B- DailyEnabled:B- BackupHasBeenPerformed:B- "
     "UseTimestampInFilename:B- BaseFilename:T- OutputPath:T- Monday:B- "
     "TimeMonday:F- Tuesday:B- TimeTuesday:F- Wednesday:B- TimeWednesday:F- "
     "Thursday:B- TimeThursday:F- Friday:B- TimeFriday:F- Saturday:B- "
     "TimeSaturday:F- Sunday:B- TimeSunday:F- LastBackupTime:F- "},
    {"KorvaneBackupResults", "VV", "BackupRC:B- LogText:T- "},
    {"KorvaneProduct", "VV",
     "Name:TV Description:T- ProductActive:BX WorkflowSchemaID:LX "
     "NumberItemReferences:LV "},
    {"KorvaneProductRelease", "VV",
     "Version:TV Description:T- ProductID:LX UserID:LX "
     "NumberItemReferences:LV Active:BX "},
    {"KorvaneProductDefinition", "VV",
     "ParentProductID:LX ParentProductReleaseID:LX ChildProductReleaseID:LV "},
    {"KorvaneWorkflowStep", "VV", "Name:TV Description:T- "},
    {"KorvaneWorkflowTransition", "VV", "Name:TV Description:T- "},
    {"KorvaneWorkflowDef", "VV", "Name:TV Description:T- "},
    {"KorvaneWorkflowDefStep", "VV",
     "WorkflowID:LX StepID:LX DrawingCoordLeft:I- DrawingCoordTop:I- "
     "DrawingCoordRight:I- DrawingCoordBottom:I- EntryStep:BX DeferStep:BX "
     "TerminalStep:BX ResolveStep:BX InProgressStep:BX "},
    {"KorvaneWorkflowDefTransition", "VV",
     "WorkflowID:LX TransitionID:LX SourceStepID:LX TargetStepID:LX "},
    {"KorvaneWorkflowHistory", "V-",
     "ItemID:LV UserID:L- ProductID:LX WorkflowSchemaID:L- ItemTypeID:L- "
     "WorkflowID:L- TransitionID:L- SourceStepID:L- TargetStepID:LX "},
    {"KorvaneWorkflowSchema", "VV", "Name:TV Description:T- "},
    {"KorvaneWorkflowSchemaDef", "VV",
     "WorkflowSchemaID:LX WorkflowID:LX ItemTypeID:LX "
     "NumberItemReferences:LV "},
    {"KorvaneNotificationDef", "VV",
     "WorkflowSchemaID:LX WorkflowID:LX ItemTypeID:LX "
     "WorkflowSchemaDefID:LX StepID:LX ItemID:LX NotificationType:IX "
     "NotificationSource:IX UserDefinedWatchType:IX UserID:LX Email:TV "},
    {"KorvaneItem", "VV",
     "Summary:T- Description:T- DescriptionIL:T- DescriptionTL:T- "
     "StepsToReproduce:T- StepsToReproduceIL:T- StepsToReproduceTL:T- "
     "Resolution:T- ResolutionIL:T- ResolutionTL:T- ItemNumber:LV "
     "ProductID:LX ProductReleaseID:LX TargetProductReleaseID:LX "
     "WorkflowSchemaID:L- WorkflowID:LX StepID:LX ItemTypeID:LX "
     "ItemPriorityID:LX ItemCategoryID:LX CreationUserID:LX "
     "AssignedUserID:LX ResolutionUserID:LX DueDate:FV EstimatedHours:D- "
     "ItemActive:BX "},
    {"KorvaneComment", "VV",
     "Text:T- TextIL:T- TextTL:T- ItemID:LV ConversationDocumentID:LV "
     "UserID:LX CommentType:IX "},
    {"KorvaneCommentTargetUsers", "VV", "CommentID:LV TargetUserID:LV "},
    {"KorvaneCommentParentageMap", "VV", "ParentCommentID:LV ChildCommentID:LV "},
    {"KorvaneMessage", "VV",
     "Text:TV ItemID:LV ItemNumber:L- ProductID:LX StepID:LX "
     "NotificationUserID:LX RecipientUserID:LX UserDefinedWatchType:IX "
     "MessageType:IX MessageRead:BX "},
    {"KorvaneItemPriority", "VV", "Name:TV Description:T- NumberItemReferences:LV "},
    {"KorvaneItemType", "VV", "Name:TV Description:T- NumberItemReferences:LV "},
    {"KorvaneItemCategory", "VV", "Name:TV Description:T- NumberItemReferences:LV "},
    {"KorvaneItemExtFileRef", "VV",
     "ItemID:LV ConversationDocumentID:LV CommentID:LX DisplayFilename:TV "
     "OriginalFileSize:L- CompressedFileSize:L- EncryptedFileSize:L- "
     "ExternalFileID:L- DisplayType:IX CompressedData:B- FileDataCRC:L- "
     "CreationUserID:L- DataType:I- "},
    {"KorvaneUserItemFilter", "VV",
     "UserID:LX Name:TV Description:T- CreationStartTime:F- "
     "CreationEndTime:F- CreationRangeType:I- CreationTimeActive:B- "
     "ModifiedStartTime:F- ModifiedEndTime:F- ModifiedRangeType:I- "
     "ModifiedTimeActive:B- ItemTypeID:L- ItemPriorityID:L- "
     "ItemCategoryID:L- CreationUserID:L- AssignedUserID:L- "
     "ResolutionUserID:L- SprintDefID:L- ShowInactive:B- ItemNumber:T- "
     "Text:T- Filename:T- NegateItemType:B- NegateItemPriority:B- "
     "NegateItemCategory:B- NegateProduct:B- NegateProductRelease:B- "
     "NegateTargetProductRelease:B- NegateStep:B- NegateCreationUser:B- "
     "NegateAssignedUser:B- NegateResolutionUser:B- "},
    {"KorvaneUserItemFilterIDReference", "--",
     "UserItemFilterID:LX ReferenceType:IX ReferenceID:L- "},
    {"KorvaneItemEditHistory", "--",
     "ItemID:LV UserID:LX ProductID:LX ItemTypeID:LX EventType:IX "},
    {"KorvaneDashboardDef", "--", "UserID:LX "},
    {"KorvaneDashboardChartDef", "--",
     "DashboardDefID:LX DisplayOrder:IX ChartType:I- TrendLine:B- "
     "DisplayInterval:I- CreationStartTime:F- CreationEndTime:F- "
     "CreationRangeType:I- CreationTimeActive:B- ModifiedStartTime:F- "
     "ModifiedEndTime:F- ModifiedRangeType:I- ModifiedTimeActive:B- "
     "ItemTypeID:L- ItemPriorityID:L- ItemCategoryID:L- ProductID:L- "
     "ProductReleaseID:L- TargetProductReleaseID:L- CreationUserID:L- "
     "AssignedUserID:L- ResolutionUserID:L- SprintDefID:L- ShowInactive:B- "
     "ItemNumber:T- NegateItemType:B- NegateItemPriority:B- "
     "NegateItemCategory:B- NegateProduct:B- NegateProductRelease:B- "
     "NegateTargetProductRelease:B- NegateStep:B- NegateCreationUser:B- "
     "NegateAssignedUser:B- NegateResolutionUser:B- "},
    {"KorvaneDashboardChartFilterID", "--",
     "DashboardDefID:LX DashboardChartDefID:LX FilterEntityType:IX "
     "FilterEntityID:LX "},
    {"KorvaneSprintDefinition", "--",
     "Name:TV Description:T- StartTime:FX EndTime:FX ProductID:LX "
     "TargetReleaseID:LX CreationUserID:L- "},
    {"KorvaneSprintUser", "--", "SprintDefID:LX UserID:LX "},
    {"KorvaneSprintItem", "--", "SprintDefID:LX ItemID:LX DisplayOrder:I- "},
    {"KorvaneItemLink", "--", "SourceItemID:LX TargetItemID:LX "},
    {"KorvaneConversationGroup", "--",
     "ParentGroupID:LX ProductID:LX CreationUserID:LX Type:IX Name:TV "
     "Description:T- "},
    {"KorvaneConversationDocument", "VV",
     "ParentGroupID:LX Type:IX Title:TV UserID:LX Text:T- TextIL:T- "
     "TextTL:T- "},
    {"KorvaneUsers", "VV", "UserID:LX UserName:T- FullName:T- "},
};

// One column as both sides of the comparison see it. The field order matters, since the structs
// are filled by position in braces.
struct ColumnOnDisk {
    std::string name;
    int32_t type;
    // Kept as the raw byte, not as a bool, so a stored value other than 0 or 1 fails the
    // comparison.
    uint8_t indexed;
    uint8_t volatile_index;
    // True when the column's record names an index file. The definition is expected to name one
    // exactly for the indexed columns.
    bool has_index_file;
};

// Reads four bytes with the lowest first, whatever the byte order of the machine. The loop starts
// at the highest byte and shifts: 27 00 00 00 in hex gives 39. The sum is built unsigned so that a
// set top bit is not shifted into a signed value. The caller must make sure that at + 3 lies
// inside the vector.
int32_t Int32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    }
    return static_cast<int32_t>(value);
}

// Reads a name from a field of 120 bytes. It ends at the first zero byte, or after 120 bytes if
// the field is full and has no terminator. The caller must have checked that the whole field lies
// inside the vector.
std::string NameAt(const std::vector<uint8_t>& bytes, size_t at) {
    return std::string(reinterpret_cast<const char*>(&bytes[at]),
                       strnlen(reinterpret_cast<const char*>(&bytes[at]), 120));
}

// Decodes a definition file: the column count is at byte 58, the table name at 62, and records of
// 246 bytes follow from 182 on. Column 2, for example, starts at 182 + 2 * 246 = 674. A file that
// is too short gives no columns and leaves *table untouched, which the test then reports as a
// wrong name and a wrong count.
std::vector<ColumnOnDisk> ReadDefinition(const std::string& path, std::string* table) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<ColumnOnDisk> columns;
    // The name field takes bytes 62 to 181, so 182 bytes are the least that allow the reads of the
    // count and the name below.
    if (bytes.size() < 182) {
        return columns;
    }
    *table = NameAt(bytes, 62);
    const int32_t count = Int32At(bytes, 58);
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = 182 + static_cast<size_t>(i) * 246;
        // A count larger than the file can hold ends the loop early. The caller sees too few
        // columns instead of a read past the end.
        if (at + 246 > bytes.size()) {
            break;
        }
        // Within a record the column name takes bytes 0 to 119, the index file name 120 to 239,
        // the type 240 to 243, and the two flags one byte each at 244 and 245.
        columns.push_back({NameAt(bytes, at), Int32At(bytes, at + 240), bytes[at + 244],
                           bytes[at + 245], !NameAt(bytes, at + 120).empty()});
    }
    return columns;
}

// Parses one entry of the form name:<type><index>. "DueDate:FV" gives the name DueDate, type 5,
// both flags 1 and an index file, while "Text:T-" gives type 0 and no index. The entry must have a
// colon with two characters after it, as neither is checked.
ColumnOnDisk Expect(const std::string& entry) {
    const size_t colon = entry.find(':');
    const char type = entry[colon + 1];
    const char index = entry[colon + 2];
    // The position of a letter is the type number stored on disk, T being 0 and F being 5, so the
    // order of these letters is part of the expected format.
    const std::string types = "TBILDF";
    return {entry.substr(0, colon), static_cast<int32_t>(types.find(type)),
            static_cast<uint8_t>(index != '-'), static_cast<uint8_t>(index == 'V'), index != '-'};
}

class TableSchemaTest : public ProductDatabaseTest {};

TEST_F(TableSchemaTest, EveryDefinitionFileHoldsItsColumnsInOrderWithTypesAndIndexes) {
    ASSERT_TRUE(db_.OpenDatabase());
    // The loop below and the file names rely on this count, so a table added to or dropped from
    // the list has to be matched here and in the check for Table_39.dat.
    ASSERT_EQ(sizeof(kGolden) / sizeof(kGolden[0]), 39u);
    for (size_t t = 0; t < 39; ++t) {
        const GoldenTable& golden = kGolden[t];
        SCOPED_TRACE(golden.name);
        std::vector<ColumnOnDisk> expected;
        const std::string ts = golden.timestamps;
        // The stamps come first in each table, ahead of its own columns, and are of type 5 like
        // the other FILETIME columns. For "V-" the creation stamp gets all three marks and the
        // last-modification stamp none.
        expected.push_back(
            {"RecordCreationTimestamp", 5, ts[0] == 'V', ts[0] == 'V', ts[0] == 'V'});
        // The last-modification stamp keeps the volatile flag only when indexed.
        expected.push_back({"RecordLastModTimestamp", 5, ts[1] == 'V', ts[1] == 'V', ts[1] == 'V'});
        std::istringstream words(golden.columns);
        for (std::string word; words >> word;) {
            expected.push_back(Expect(word));
        }
        std::string table;
        // The database is still open at this point, so the definition must already have reached
        // the file.
        const std::vector<ColumnOnDisk> actual =
            ReadDefinition(folder_.Path("Table_" + std::to_string(t) + ".dat"), &table);
        EXPECT_EQ(table, golden.name);
        // Stops the test on a difference in length, because the loop below indexes both vectors
        // with the same c.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t c = 0; c < expected.size(); ++c) {
            SCOPED_TRACE(expected[c].name);
            EXPECT_EQ(actual[c].name, expected[c].name);
            EXPECT_EQ(actual[c].type, expected[c].type);
            EXPECT_EQ(actual[c].indexed, expected[c].indexed);
            EXPECT_EQ(actual[c].volatile_index, expected[c].volatile_index);
            EXPECT_EQ(actual[c].has_index_file, expected[c].has_index_file);
        }
        // The open database lists the same columns, with the ids results use.
        auto listed = db_.GetTableColumns(CBrixString(golden.name));
        // The listing must contain the two stamps as well, since expected starts with them.
        ASSERT_EQ(listed.size(), expected.size());
        for (size_t c = 0; c < expected.size(); ++c) {
            EXPECT_EQ(std::string(listed[c].name.GetAnsi()), expected[c].name);
            EXPECT_EQ(listed[c].type, expected[c].type);
            EXPECT_EQ(listed[c].id, db_.GetColumnID(CBrixString(golden.name), listed[c].name));
        }
    }
    // Files are numbered from 0 to 38, so a file with number 39 would mean that a table was
    // created which the list does not know.
    EXPECT_FALSE(folder_.Exists("Table_39.dat"));
    EXPECT_TRUE(db_.GetTableColumns(CBrixString("KorvaneNoSuchTable")).empty());
}

TEST_F(TableSchemaTest, DefiningAnExistingTableChangesNothing) {
    ASSERT_TRUE(db_.OpenDatabase());
    const std::vector<uint8_t> before = ReadBytes(folder_.Path("Table_5.dat"));
    // The lower-case spelling is deliberate: the lookup has to find KorvaneProduct without regard
    // to case.
    const KorvaneTableDefinition* product = FindKorvaneTable("korvaneproduct");
    ASSERT_NE(product, nullptr);
    EXPECT_FALSE(db_.DefineTable(*product));
    // The false result alone would not show that nothing was written, so the whole file is
    // compared byte by byte.
    EXPECT_EQ(ReadBytes(folder_.Path("Table_5.dat")), before);
    EXPECT_FALSE(db_.AddTimestampColumns("", true, false));
}

}  // namespace
