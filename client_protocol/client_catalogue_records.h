#pragma once

#include <cstdint>

#include "client_protocol/client_data_base.h"
#include "foundation/text/brix_list.h"
#include "foundation/text/brix_string.h"

// Records of the catalogue the server keeps: products, releases and how they
// nest, item types, priorities and categories, users, workflow steps and
// transitions. Times are UTC FILETIME values held as int64.

class CClientDataProduct : public CClientDataBase {
public:
    CClientDataProduct();
    void Reset();

    CBrixString Name;
    CBrixString Description;
    // The logged-in user's rights level on the product as the server reports
    // it; 3 is no access.
    int32_t AccessLevel = 3;
    int64_t RecordCreationTimestamp = 0;
    uint8_t ProductActive = 1;
    int64_t WorkflowSchemaID = -1;

protected:
    CBrixString* NameText() override { return &Name; }
    CBrixString* DescriptionText() override { return &Description; }
};

class CClientDataProductDefinition : public CClientDataBase {
public:
    CClientDataProductDefinition() : CClientDataBase(kClientDataProductDefinition) {}

    int64_t ParentProductID = -1;
    int64_t ParentProductReleaseID = -1;
    int64_t ChildProductReleaseID = -1;
};

class CClientDataProductRelease : public CClientDataBase {
public:
    CClientDataProductRelease();
    ~CClientDataProductRelease() override;
    void Reset();

    // Deletes every child definition; false when there was none.
    bool DeleteChildEntries();

    int64_t ProductID = -1;
    int64_t UserID = -1;  // who created the release
    CBrixString Version;
    CBrixString Description;
    int64_t NumberItemReferences = 0;
    int64_t RecordCreationTimestamp = 0;
    // Owned CClientDataProductDefinition records whose parent release this is.
    CBrixList ChildDefinitions;
    uint8_t Active = 1;
};

// A release in the tree of product definitions; the record id is the id of
// the definition that links the release to its parent.
class CClientDataProductDefinitionTreeEntry : public CClientDataBase {
public:
    CClientDataProductDefinitionTreeEntry()
        : CClientDataBase(kClientDataProductDefinitionTreeEntry) {}

    int64_t ProductID = -1;
    int64_t ReleaseID = -1;
    int64_t ParentReleaseID = -1;
    CBrixString Version;
    uint8_t Active = 1;
};

// Priorities and categories hold the same values.
class CClientDataItemPriority : public CClientDataBase {
public:
    CClientDataItemPriority();

    CBrixString Name;
    CBrixString Description;
    int64_t NumberItemReferences = 0;
    int64_t RecordCreationTimestamp = 0;
    int64_t RecordLastModTimestamp = 0;

protected:
    CBrixString* NameText() override { return &Name; }
    CBrixString* DescriptionText() override { return &Description; }
};

class CClientDataItemCategory : public CClientDataBase {
public:
    CClientDataItemCategory();

    CBrixString Name;
    CBrixString Description;
    int64_t NumberItemReferences = 0;
    int64_t RecordCreationTimestamp = 0;
    int64_t RecordLastModTimestamp = 0;

protected:
    CBrixString* NameText() override { return &Name; }
    CBrixString* DescriptionText() override { return &Description; }
};

class CClientDataItemType : public CClientDataBase {
public:
    CClientDataItemType();

    CBrixString Name;
    CBrixString Description;
    int64_t RecordCreationTimestamp = 0;
    int64_t RecordLastModTimestamp = 0;
    int64_t NumberItemReferences = 0;

protected:
    CBrixString* NameText() override { return &Name; }
    CBrixString* DescriptionText() override { return &Description; }
};

class CClientDataUser : public CClientDataBase {
public:
    CClientDataUser() : CClientDataBase(kClientDataUser) {}

    CBrixString FullName;
    int64_t AccountTime = 0;  // a time the server keeps with the account
};

class CClientDataWorkflowStep : public CClientDataBase {
public:
    CClientDataWorkflowStep();

    CBrixString Name;
    CBrixString Description;
    int64_t RecordCreationTimestamp = 0;

protected:
    CBrixString* NameText() override { return &Name; }
    CBrixString* DescriptionText() override { return &Description; }
};

class CClientDataWorkflowTransition : public CClientDataBase {
public:
    CClientDataWorkflowTransition() : CClientDataBase(kClientDataWorkflowTransition) {}

    CBrixString Name;
};

// The workflow an item of a product and item type follows, with the steps
// that play each role in it (-1 where the workflow has none). Its kind code
// stays 0.
class CClientDataWorkflowProductItemTypeStepInfo : public CClientDataBase {
public:
    CClientDataWorkflowProductItemTypeStepInfo() : CClientDataBase(0) {}

    int64_t ProductID = -1;
    int64_t ItemTypeID = -1;
    int64_t WorkflowID = -1;
    int64_t EntryStepID = -1;
    int64_t TerminalStepID = -1;
    int64_t ResolveStepID = -1;
    int64_t InProgressStepID = -1;
    int64_t DeferStepID = -1;
};
