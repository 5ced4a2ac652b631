#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "client/shell/selection_dialog.h"

class CClientDataConversationDocument;
class CClientInterface;
class CClientDataUser;
class CSelectUserDialog;

// The list of the user picks: one column with each user's name.
class CSelectUserDisplay : public CSelectionList {
public:
    explicit CSelectUserDisplay(CSelectUserDialog* dialog);

    bool CreateColumns() override;
    bool LoadImages() override;
    // F5: the list filled again.
    void Reload() override;
    bool AddRecord(const CClientDataUser& user);

private:
    CSelectUserDialog* dialog_;
};

// "Select User": one user, or (with multiple selection) a set of users, from
// the user cache, narrowed by a name filter, by a product (users without
// access to it are left out) and by a conversation topic (only its users).
// In multiple mode the users checked earlier stay chosen while the name
// filter hides them.
class CSelectUserDialog : public CSelectionDialog {
public:
    static constexpr int32_t kNoAccessLevel = 3;

    explicit CSelectUserDialog(CMainFrame* frame);

    // ---- Inputs ----
    // Multiple selection with check boxes; off after construction.
    void SetMultipleSelection(bool on);
    bool IsMultipleSelection() const { return list_.IsMultipleSelection(); }
    // Single mode: selected at opening, and the result.
    void SetSelectedUserId(int64_t id) { selected_user_id_ = id; }
    // -1: every user; otherwise users without access to it are left out.
    void SetProductId(int64_t id) { product_id_ = id; }
    // Multiple mode: checked at opening, and rewritten on OK only.
    void SetUserIdList(std::vector<int64_t>* ids) { user_ids_ = ids; }
    // Only the topic's users are listed; null for no such limit.
    void SetConversationTopic(const CClientDataConversationDocument* topic) { topic_ = topic; }
    void SetIncludeCurrentUser(bool include) { include_current_user_ = include; }

    // ---- Results ----
    int64_t GetSelectedUserId() const { return selected_user_id_; }
    CSelectUserDisplay& GetDisplay() { return list_; }
    const std::set<int64_t>& GetWorkingSelection() const { return working_; }

    bool OnInitDialog() override;
    bool OnCommand(int32_t id, int32_t code) override;
    void UpdateButtons() override;
    bool LayoutControls() override;

    // Lists the users that pass the filters and selects the chosen ones.
    void Fill() override;
    // Whether a user passes the dialog's filters.
    bool IsListed(const CClientDataUser& user, const CBrixString& filter, int64_t current_user);

protected:
    // The product's access list (request 341): user id to rights level.
    virtual bool ReadProductRights(CClientInterface& connection, int64_t product_id,
                                   std::map<int64_t, int32_t>* rights);
    CClientColumnViewControl* GetList() override { return &list_; }
    int32_t GetListTop() override;
    void TakeResults() override;
    void SetNoneResults() override;
    void OnClear() override;

private:
    // The list's check state into the working selection.
    void MergeListState();
    void LoadRestrictions();

    CSelectUserDisplay list_;
    int64_t selected_user_id_ = -1;
    int64_t product_id_ = -1;
    std::vector<int64_t>* user_ids_ = nullptr;
    std::set<int64_t> working_;
    const CClientDataConversationDocument* topic_ = nullptr;
    std::set<int64_t> topic_users_;
    std::map<int64_t, int32_t> rights_;
    bool include_current_user_ = true;
};
