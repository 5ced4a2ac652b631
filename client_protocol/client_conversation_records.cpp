/*
 * Gives conversation records their starting values and defines how a document is copied. New
 * groups and documents are stamped with the current time, while a filter starts with every
 * criterion off, through the same Reset that clears it later.
 */
#include "client_protocol/client_conversation_records.h"

#include "foundation/time/file_time.h"

CClientDataConversationGroup::CClientDataConversationGroup()
    : CClientDataBase(kClientDataConversationGroup) {
    RecordCreationTimestamp = GetCurrentFileTime();
}

CClientDataConversationDocument::CClientDataConversationDocument()
    : CClientDataConversationDocument(kClientDataConversationDocument) {}

// Derived records pass their own kind through here, so the stamping is written once.
CClientDataConversationDocument::CClientDataConversationDocument(int32_t kind)
    : CClientDataBase(kind) {
    RecordCreationTimestamp = GetCurrentFileTime();
    // Copied rather than read from the clock again, so a new document has two equal times.
    RecordLastModTimestamp = RecordCreationTimestamp;
}

// The base assignment is left out on purpose, since it would copy KindCode too; a field added to
// the class must be added here by hand.
CClientDataConversationDocument& CClientDataConversationDocument::operator=(
    const CClientDataConversationDocument& other) {
    if (this == &other) {
        return *this;
    }
    ID = other.ID;
    Tag = other.Tag;
    Type = other.Type;
    Title = other.Title;
    ParentGroupID = other.ParentGroupID;
    UserID = other.UserID;
    Text = other.Text;
    TextIL = other.TextIL;
    TextTL = other.TextTL;
    RecordCreationTimestamp = other.RecordCreationTimestamp;
    RecordLastModTimestamp = other.RecordLastModTimestamp;
    MayChange = other.MayChange;
    MayWrite = other.MayWrite;
    return *this;
}

CClientDataConversationFilter::CClientDataConversationFilter()
    : CClientDataBase(kClientDataConversationFilter) {
    Reset();
}

void CClientDataConversationFilter::Reset() {
    SearchText.Empty();
    MatchPhrase = 0;
    AnyWord = 0;
    ThirdOption = 0;
    CaseSensitive = 0;
    SearchTitles = 0;
    SearchTexts = 0;
    UserID = -1;
    GroupID = -1;
    // One clock reading fills all four bounds, so both ranges start empty; the cleared Active
    // flags mark them as unused.
    CreatedFrom = GetCurrentFileTime();
    CreatedTo = CreatedFrom;
    CreatedRangeActive = 0;
    ModifiedFrom = CreatedFrom;
    ModifiedTo = CreatedFrom;
    ModifiedRangeActive = 0;
}
