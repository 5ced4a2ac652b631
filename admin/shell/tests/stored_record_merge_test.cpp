#include "admin/shell/stored_record_merge.h"

#include <gtest/gtest.h>

#include "foundation/text/brix_string.h"

namespace {

// Each field of a record edited whole: what the edit began with, what the
// server holds now, what the edit made of it.
TEST(StoredRecordMergeTest, AFieldTakesTheOneChangeAndBothChangesClash) {
    const struct {
        const char* what;
        int loaded, stored, edited;
        int merged;
        bool conflict;
    } cases[] = {
        {"nobody changed it", 1, 1, 1, 1, false},
        {"only this edit", 1, 1, 2, 2, false},
        {"only the other administrator", 1, 3, 1, 3, false},
        {"both, alike", 1, 3, 3, 3, false},
        {"both, differently", 1, 3, 2, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStoredRecordMerge merge;
        int edited = c.edited;
        merge.Field(c.loaded, c.stored, &edited);
        EXPECT_EQ(edited, c.merged);
        EXPECT_EQ(merge.HasConflict(), c.conflict);
    }
    // One clash among several fields makes the record's.
    CStoredRecordMerge merge;
    CBrixString name("Mine");
    CBrixString description("Old");
    merge.Field(CBrixString("Old"), CBrixString("Theirs"), &name);
    merge.Field(CBrixString("Old"), CBrixString("New"), &description);
    EXPECT_TRUE(merge.HasConflict());
    EXPECT_EQ(description, CBrixString("New"));
}

}  // namespace
