#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "client/items/manage_messages_display.h"
#include "desktop/ui/client_native_display_control.h"
#include "foundation/text/brix_optimized_map.h"
#include "platform/ui/ui_timer.h"

class CClientDataMessage;
class CClientInterface;
class CMainFrame;
class CTaskPanelControlBase;

// The inbox's working part: holds the logged-in user's messages (in the
// server's order), fills the list, refreshes about once a minute while
// shown, and runs every command of the inbox.
class CManageMessagesControl : public CClientNativeDisplayControl {
public:
    static constexpr int32_t kRefreshPeriodMs = 60000;
    // A tick refreshes only this long after the last refresh.
    static constexpr int64_t kMinimumRefreshSeconds = 30;

    CManageMessagesControl();
    ~CManageMessagesControl() override;

    void SetMainFrame(CMainFrame* frame);
    CMainFrame* GetMainFrame() const { return frame_; }
    void SetOwnerPanel(CTaskPanelControlBase* panel) { owner_panel_ = panel; }
    CManageMessagesDisplay& GetDisplay() { return list_; }
    // Where "now" comes from (UTC FILETIME); tests set their own.
    void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
    ui::UiTimer& GetRefreshTimer() { return timer_; }
    int64_t GetLastRefreshTime() const { return last_refresh_; }

    // ---- The records ----
    CClientDataMessage* FindMessage(int64_t message_id) const;
    int32_t GetMessageCount() const { return messages_.GetCount(); }
    // The list and the records emptied, then the messages fetched again
    // (request 230) and listed; true when any row was added.
    bool RefreshMessages();
    // The counts of read and unread rows into the frame's second pane.
    void UpdateFooter();
    // The selected rows' message ids in display order.
    std::vector<int64_t> GetSelectedMessageIds();

    // ---- Commands ----
    bool IsCommandEnabled(int32_t command);
    // Marks each selected message read or unread (request 233); a refused
    // one stays as it was.
    void SetSelectedRead(bool read);
    // Asks, then deletes every selected message (request 235), on past a
    // failure; one message for any failures.
    virtual void DeleteSelectedMessages();
    virtual void UpdatePanelToolbar();
    // Opens what the selected message is about: the conversation topic of
    // an RFC (message 1170), else the item in the Edit Item dialog.
    virtual void ViewSelectedMessage();
    virtual void ShowContextMenuAtCursor();
    // The refresh timer's tick: when the last refresh is at least 30 s old,
    // at most one row is selected, no other request is waiting for its
    // reply and no command of the inbox is running (its dialog or question
    // open), fetches the messages off the window's thread and lists them
    // once they are back (unless a command or a wait has begun meanwhile).
    // True when it asked.
    bool OnRefreshTick();

    // The window with the list, filled, and the timer running.
    bool CreateIn(ui::Window* parent, int32_t id);
    bool OnCommand(int32_t id, int32_t code) override;
    bool OnUpdateCommand(ui::CommandState& state) override;
    void OnSize(int32_t type, int32_t cx, int32_t cy) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    void OnDestroy() override;

private:
    struct FetchedInbox;
    static std::shared_ptr<FetchedInbox> FetchInbox(CClientInterface* client, int64_t user_id);
    bool RefreshInBackground();
    bool TakeFetchedInbox(int64_t user_id, const std::shared_ptr<FetchedInbox>& inbox);
    // Empties the list, then lists what fetch brings (asked only while
    // connected).
    bool ListAnew(const std::function<std::shared_ptr<FetchedInbox>()>& fetch);
    bool ShowInbox(FetchedInbox& inbox);
    void FillList(const std::map<int64_t, CBrixString>& topics);
    bool MayRefreshNow() const;
    void FreeMessages();
    void ShowContextMenu(ui::Point screen);
    bool IsConnected();

    CMainFrame* frame_ = nullptr;
    CTaskPanelControlBase* owner_panel_ = nullptr;
    CManageMessagesDisplay list_;
    CBrixOptimizedMap messages_;
    ui::UiTimer timer_;
    std::function<int64_t()> clock_;
    int64_t last_refresh_ = 0;
    bool refreshing_ = false;
    bool busy_ = false;
};
