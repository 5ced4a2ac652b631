#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_string.h"

// Records of conversations: a tree of groups holding documents (topics and
// templates), search hits and the criteria of a search.

class CClientDataConversationGroup : public CClientDataBase {
public:
    CClientDataConversationGroup();

    CBrixString Name;
    CBrixString Description;
    int64_t ParentGroupID = -1;
    int64_t ProductID = -1;
    int64_t CreationUserID = -1;
    int64_t RecordCreationTimestamp = 0;
    uint8_t HasChildren = 0;  // the group holds sub-groups or documents
    uint8_t MayChange = 0;    // the logged-in user may change the group
    int32_t Type = 0;
};

// A conversation topic, or a template (`Type` 1) new topics start from.
class CClientDataConversationDocument : public CClientDataBase {
public:
    CClientDataConversationDocument();

    // Copies every field, the id and the tag; the kind stays.
    CClientDataConversationDocument& operator=(const CClientDataConversationDocument& other);

    void SetTitle(const CBrixString& title) { Title = title; }
    void SetText(const CBrixString& text) { Text = text; }
    void SetImageLayoutText(const CBrixString& layout) { TextIL = layout; }
    void SetFormatting(const CBrixString& formatting) { TextTL = formatting; }

    int32_t Type = 0;
    CBrixString Title;
    int64_t ParentGroupID = -1;
    int64_t UserID = -1;
    CBrixString Text;
    CBrixString TextIL;  // the image layout: where the pictures stand
    CBrixString TextTL;  // the formatting string
    int64_t RecordCreationTimestamp = 0;
    int64_t RecordLastModTimestamp = 0;
    uint8_t MayChange = 0;  // the logged-in user may change the document's group
    uint8_t MayWrite = 0;   // the logged-in user may write in the document's group

protected:
    explicit CClientDataConversationDocument(int32_t kind);
};

// A document found by a search, with where it lies: the names of its group
// and the groups above it, top first, joined by backslashes.
class CClientDataConversationDocumentSearchResults : public CClientDataConversationDocument {
public:
    CClientDataConversationDocumentSearchResults()
        : CClientDataConversationDocument(kClientDataConversationDocumentSearchResults) {}

    CBrixString Location;
};

// The criteria of a conversation search.
class CClientDataConversationFilter : public CClientDataBase {
public:
    CClientDataConversationFilter();
    void Reset();

    CBrixString SearchText;
    uint8_t MatchPhrase = 0;  // 1: the text is one phrase; 0: it is split into words
    uint8_t AnyWord = 0;      // 1: one matching word suffices
    uint8_t ThirdOption = 0;  // passed to the server unchanged
    uint8_t CaseSensitive = 0;
    uint8_t SearchTitles = 0;
    uint8_t SearchTexts = 0;
    int64_t UserID = -1;   // only documents of this user; -1 any
    int64_t GroupID = -1;  // only below this group; -1 all
    int64_t CreatedFrom = 0;
    int64_t CreatedTo = 0;
    uint8_t CreatedRangeActive = 0;
    int64_t ModifiedFrom = 0;
    int64_t ModifiedTo = 0;
    uint8_t ModifiedRangeActive = 0;
};
