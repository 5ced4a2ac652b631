#pragma once

#include <cstdint>

#include "client/shell/server_data_cache.h"
#include "client_protocol/client_catalogue_records.h"
#include "client_protocol/client_item_records.h"
#include "client_protocol/client_planning_records.h"

class CBrixList;
class CClientInterface;

// The reference data every panel and dialog of the client needs, fetched
// from the server once after each log-in: the products the user may see,
// releases, priorities, categories, item types, users and workflow steps
// (each kept sorted by name) and the sprints (in the server's order, with
// their users and items). Also the user's rights on an item's product and
// questions about an item's workflow history. The main frame is one of
// these; its panels reach the caches through it. Used on the user-interface
// thread only.
class CServerDataCaches {
public:
    // The connection the caches are fetched over; it must outlive them.
    explicit CServerDataCaches(CClientInterface* connection) : connection_(connection) {}
    virtual ~CServerDataCaches();
    CServerDataCaches(const CServerDataCaches&) = delete;
    CServerDataCaches& operator=(const CServerDataCaches&) = delete;

    // ---- Loading ----
    // Every cache in turn (a failed fetch leaves that cache empty); true when
    // the sprints or any other fetch came.
    bool LoadServerDataCaches();
    bool ReloadProductCache();
    // The user's rights on each product read again, for when the server
    // refused what the cached rights allowed (an administrator changed
    // them). The records stay where they are, since open dialogs hold them:
    // each takes its new level, one no longer listed "None", and a product
    // newly listed is added. False when the fetch failed (nothing changes).
    bool RereadProductRights();
    bool ReloadProductReleaseCache();
    bool ReloadWorkflowStepCache();
    bool ReloadUserCache();
    // Sprints, then each sprint's users, then every sprint item into its
    // sprint (an item of an unknown sprint is dropped); false when no sprint
    // came.
    bool LoadSprintCache();
    // Empties all eight.
    void ClearServerDataCaches();

    // ---- Products (active ones only) ----
    bool SortProductCache() { return products_.Sort(); }
    CClientDataProduct* GetFirstProduct() { return products_.GetFirst(); }
    CClientDataProduct* GetNextProduct() { return products_.GetNext(); }
    void EndProductIteration() { products_.EndIteration(); }
    CClientDataProduct* FindProduct(int64_t id) const { return products_.Find(id); }
    bool ClearProductCache() { return products_.Clear(); }

    // ---- Product releases ----
    bool SortProductReleaseCache() { return releases_.Sort(); }
    CClientDataProductRelease* GetFirstProductRelease() { return releases_.GetFirst(); }
    CClientDataProductRelease* GetNextProductRelease() { return releases_.GetNext(); }
    void EndProductReleaseIteration() { releases_.EndIteration(); }
    CClientDataProductRelease* FindProductRelease(int64_t id) const { return releases_.Find(id); }
    bool ClearProductReleaseCache() { return releases_.Clear(); }

    // ---- Item priorities ----
    bool SortItemPriorityCache() { return priorities_.Sort(); }
    CClientDataItemPriority* GetFirstItemPriority() { return priorities_.GetFirst(); }
    CClientDataItemPriority* GetNextItemPriority() { return priorities_.GetNext(); }
    void EndItemPriorityIteration() { priorities_.EndIteration(); }
    CClientDataItemPriority* FindItemPriority(int64_t id) const { return priorities_.Find(id); }
    bool ClearItemPriorityCache() { return priorities_.Clear(); }

    // ---- Item categories ----
    bool SortItemCategoryCache() { return categories_.Sort(); }
    CClientDataItemCategory* GetFirstItemCategory() { return categories_.GetFirst(); }
    CClientDataItemCategory* GetNextItemCategory() { return categories_.GetNext(); }
    void EndItemCategoryIteration() { categories_.EndIteration(); }
    CClientDataItemCategory* FindItemCategory(int64_t id) const { return categories_.Find(id); }
    bool ClearItemCategoryCache() { return categories_.Clear(); }

    // ---- Item types ----
    bool SortItemTypeCache() { return types_.Sort(); }
    CClientDataItemType* GetFirstItemType() { return types_.GetFirst(); }
    CClientDataItemType* GetNextItemType() { return types_.GetNext(); }
    void EndItemTypeIteration() { types_.EndIteration(); }
    CClientDataItemType* FindItemType(int64_t id) const { return types_.Find(id); }
    bool ClearItemTypeCache() { return types_.Clear(); }

    // ---- Users ----
    bool SortUserCache() { return users_.Sort(); }
    CClientDataUser* GetFirstUser() { return users_.GetFirst(); }
    CClientDataUser* GetNextUser() { return users_.GetNext(); }
    void EndUserIteration() { users_.EndIteration(); }
    CClientDataUser* FindUser(int64_t id) const { return users_.Find(id); }
    bool ClearUserCache() { return users_.Clear(); }

    // ---- Workflow steps ----
    bool SortWorkflowStepCache() { return steps_.Sort(); }
    CClientDataWorkflowStep* GetFirstWorkflowStep() { return steps_.GetFirst(); }
    CClientDataWorkflowStep* GetNextWorkflowStep() { return steps_.GetNext(); }
    void EndWorkflowStepIteration() { steps_.EndIteration(); }
    CClientDataWorkflowStep* FindWorkflowStep(int64_t id) const { return steps_.Find(id); }
    bool ClearWorkflowStepCache() { return steps_.Clear(); }

    // ---- Sprints (the server's order) ----
    CClientDataSprintDefinition* GetFirstSprint() { return sprints_.GetFirst(); }
    CClientDataSprintDefinition* GetNextSprint() { return sprints_.GetNext(); }
    void EndSprintIteration() { sprints_.EndIteration(); }
    CClientDataSprintDefinition* FindSprint(int64_t id) const { return sprints_.Find(id); }
    bool ClearSprintCache() { return sprints_.Clear(); }
    // Of the sprints that have not ended, the first with items, else the
    // first; null when every sprint has ended.
    CClientDataSprintDefinition* FindCurrentSprint();

    // ---- Rights (levels 0 full, 1 read only, 2 comment only, 3 none) ----
    bool HasFullRightsOnProduct(int64_t product_id) const;
    bool HasFullRightsOnAnyProduct();
    // 3 for a null item or a product that is not cached (inactive, unknown).
    int32_t GetItemProductRights(const CClientDataItem* item) const;
    bool CanEditItem(const CClientDataItem* item) const;
    bool CanActivateItem(const CClientDataItem* item) const;
    bool HasFullOrReadOnlyRightsOnItem(const CClientDataItem* item) const;
    bool HasCommentOnlyRightsOnItem(const CClientDataItem* item) const;

    // ---- Workflow history (the item's, fetched; s1..s5 as in the record) ----
    bool ItemWasInStep(const CClientDataItem* item,
                       const CClientDataWorkflowProductItemTypeStepInfo* record);
    bool ItemIsInLastStep(const CClientDataItem* item,
                          const CClientDataWorkflowProductItemTypeStepInfo* record);
    static bool IsInStepAtDateA(CBrixList* history, int64_t date,
                                const CClientDataWorkflowProductItemTypeStepInfo* record);
    static bool IsInStepAtDateB(CBrixList* history, int64_t date,
                                const CClientDataWorkflowProductItemTypeStepInfo* record);
    static bool IsInStepAtDateC(CBrixList* history, int64_t date,
                                const CClientDataWorkflowProductItemTypeStepInfo* record);

protected:
    // The caches themselves, for a subclass that fills them another way.
    CServerDataCache<CClientDataProduct>& GetProductCache() { return products_; }
    CServerDataCache<CClientDataProductRelease>& GetProductReleaseCache() { return releases_; }
    CServerDataCache<CClientDataItemPriority>& GetItemPriorityCache() { return priorities_; }
    CServerDataCache<CClientDataItemCategory>& GetItemCategoryCache() { return categories_; }
    CServerDataCache<CClientDataItemType>& GetItemTypeCache() { return types_; }
    CServerDataCache<CClientDataUser>& GetUserCache() { return users_; }
    CServerDataCache<CClientDataWorkflowStep>& GetWorkflowStepCache() { return steps_; }
    CServerDataCache<CClientDataSprintDefinition>& GetSprintCache() { return sprints_; }

private:
    // Clears the cache, fetches into it and sorts it; false when the fetch
    // failed.
    template <typename Record, typename Fetch>
    bool Reload(CServerDataCache<Record>& cache, Fetch fetch);
    // The item's workflow history into history (the caller deletes the
    // entries); false when the request failed.
    bool FetchItemHistory(const CClientDataItem& item, CBrixList& history);

    CClientInterface* connection_;
    CServerDataCache<CClientDataProduct> products_;
    CServerDataCache<CClientDataProductRelease> releases_;
    CServerDataCache<CClientDataItemPriority> priorities_;
    CServerDataCache<CClientDataItemCategory> categories_;
    CServerDataCache<CClientDataItemType> types_;
    CServerDataCache<CClientDataUser> users_;
    CServerDataCache<CClientDataWorkflowStep> steps_;
    CServerDataCache<CClientDataSprintDefinition> sprints_;
};
