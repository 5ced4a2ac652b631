#pragma once

#include <cstdint>

#include "foundation/text/brix_string.h"

// Which record class a CClientDataBase is.
enum ClientDataKind : int32_t {
    kClientDataProduct = 0,
    kClientDataProductRelease = 1,
    kClientDataProductDefinition = 2,
    kClientDataProductDefinitionTreeEntry = 3,
    kClientDataItem = 4,
    kClientDataItemForChart = 5,
    kClientDataItemPriority = 6,
    kClientDataItemCategory = 7,
    kClientDataItemType = 8,
    kClientDataUser = 9,
    kClientDataWorkflowStep = 10,
    kClientDataWorkflowTransition = 11,
    kClientDataItemFilter = 12,
    kClientDataUserItemFilter = 13,
    kClientDataItemExternalFileRef = 14,
    kClientDataMessage = 15,
    kClientDataNotificationDefinition = 16,
    kClientDataWorkflowHistory = 17,
    kClientDataItemEditHistory = 18,
    kClientDataDashboardDef = 19,
    kClientDataDashboardChartDef = 20,
    kClientDataDashboardChartFilterID = 21,
    kClientDataSprintDefinition = 22,
    kClientDataSprintItemDefinition = 23,
    kClientDataConversationGroup = 24,
    kClientDataConversationDocument = 25,
    kClientDataConversationDocumentSearchResults = 26,
    kClientDataConversationFilter = 27,
    kClientDataComment = 28,
};

// What every client record holds: its class, the server's row id of the
// thing it describes, and a value for the holder's own use. Records are
// created with new and owned by the container they are handed to.
class CClientDataBase {
public:
    virtual ~CClientDataBase() = default;

    CClientDataBase(const CClientDataBase&) = delete;

    // Assign `Name` / `Description` of the records that begin with those two
    // texts (product, item type, priority, category, workflow step); no
    // effect on other records.
    void SetName(CBrixString name);
    void SetDescription(CBrixString description);

    int32_t KindCode = 0;
    int64_t ID = -1;
    int32_t Tag = 0;

protected:
    explicit CClientDataBase(int32_t kind) : KindCode(kind) {}
    CClientDataBase& operator=(const CClientDataBase&) = default;

    // The `Name` and `Description` of a record that has them, else null.
    virtual CBrixString* NameText() { return nullptr; }
    virtual CBrixString* DescriptionText() { return nullptr; }
};
