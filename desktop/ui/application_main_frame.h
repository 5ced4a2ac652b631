#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "desktop/ui/control_owner_frame.h"
#include "desktop/ui/message_forwarding_manager.h"
#include "desktop/ui/status_bar_manager.h"
#include "foundation/sync/brix_lock.h"
#include "foundation/text/brix_string.h"
#include "platform/ui/main_frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/theme.h"

class COptions;
class CSplitterWindow;

namespace ui {
class ImageList;
}

// Option ids of the frame's own settings, kept in the options' current
// section. Subclasses choose the ids of their quick-access commands.
enum : int32_t {
    kFrameOptionPlacement = 1,          // x, y, width, height
    kFrameOptionStatusBarVisible = 2,   // true when missing
    kFrameOptionQuickAccessBelow = 35,  // false when missing
    kFrameOptionRibbonMinimized = 36,   // false when missing
};

// The main window both desktop programs derive theirs from: a ribbon with a
// quick-access bar, the four-pane status bar, the application's theme, the
// window placement and ribbon state kept in the options, the help topics,
// the open dialogs that hear of a lost server connection, splitter
// positions, and mouse messages that reach the frame itself passed on to
// the window under the cursor.
//
// A subclass sets the options (SetOptions), then calls CreateMainFrame. Its
// OnCreate calls the base's first and then creates its views; its
// BuildRibbon calls the base's first, adds its tabs, groups, commands and
// quick-access commands, and ends with LoadCommandBarState. It supplies
// InitCommandIcons, BuildMenus and GetHelpFilePath, and keeps the
// quick-access visibility of its own commands in its Load/SaveCommandBarState
// (after the base's).
class CApplicationMainFrame : public ui::MainFrame, public CControlOwnerFrame {
public:
    static constexpr int32_t kMinTrackWidth = 675;
    static constexpr int32_t kMinTrackHeight = 550;
    // The share of the work area (width and height) the frame takes at its
    // first start.
    static constexpr int32_t kFirstStartScreenPercent = 90;
    static constexpr int32_t kToolTipDelayMs = 900;
    static constexpr int32_t kToolTipMaxWidth = 180;
    static constexpr int32_t kToolTipMargin = 2;
    static constexpr int32_t kRibbonIconSize = 16;
    // No splitter comes nearer than this to either end of its parent.
    static constexpr int32_t kSplitterEdge = 50;

    CApplicationMainFrame();
    ~CApplicationMainFrame() override;

    // Creates the frame window (OnCreate builds it), applies the stored
    // placement and shows it. False when creation failed; no window is left.
    bool CreateMainFrame(const CBrixString& title);

    // ---- Creation and closing ----
    // The status bar, the ribbon and the theme; false fails the creation.
    bool OnCreate() override;
    // The same without a ribbon, for frames that have none.
    virtual bool OnCreateFrame();
    // Creates the status bar and shows it as option 2 says.
    virtual bool OnCreateClient();
    // Stores the status bar's visibility, the placement and the ribbon state,
    // saves the options file, hides and destroys the frame.
    void OnClose() override;
    // Hides and destroys the frame; stores nothing.
    virtual void CloseWithoutSaving();
    void OnMinMaxInfo(ui::MinMaxInfo& info) override;

    // Mouse messages the frame itself receives go on to the window under
    // the cursor. The wheel is not passed on unless a subclass's
    // OnMouseWheel calls ForwardMouseWheel.
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnRButtonDown(uint32_t flags, ui::Point point) override;
    void OnRButtonUp(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    bool ForwardMouseWheel(uint32_t flags, int32_t delta, ui::Point screen_point);
    CMessageForwardingManager& GetMessageForwarding() { return forwarding_; }

    // ---- Status bar ----
    // Pane 0, the general message.
    virtual bool SetStatusTextById(int32_t string_id);
    virtual bool SetStatusText(const CBrixString& text);
    virtual bool ClearStatusText();
    // Pane 1, shown only while it has a message.
    virtual bool SetStatusText2(const CBrixString& text);
    virtual bool ClearStatusText2();
    CStatusBarManager* GetStatusBar() { return &status_bar_; }

    // ---- Help ----
    // The base gives the program folder; subclasses append their help's name.
    virtual CBrixString GetHelpFilePath() const;
    // Opens the help at the topic (0: its first page); when the page is
    // missing or cannot be shown, ReportMissingHelpPage tells the user.
    virtual bool ShowHelpTopic(int32_t topic);
    // Says in the program's message box that the page could not be opened;
    // the base says nothing.
    virtual void ReportMissingHelpPage(const CBrixString& /*page*/) {}
    // Forgets the help opened last; false when none was. The desktop's help
    // viewer is not ours to close.
    virtual bool CloseHelpWindow();

    // ---- Open dialogs that hear of a lost connection ----
    // False for null and for a dialog registered already.
    virtual bool RegisterOpenDialog(ui::Window* dialog);
    // False for null and for a dialog that was not registered.
    virtual bool UnregisterOpenDialog(ui::Window* dialog);
    virtual bool AreDialogsOpen();
    // False when there was none.
    virtual bool ClearOpenDialogs();
    // Posts kMsgConnectionLost to every registered dialog that still exists,
    // in registration order; they stay registered. True when one was posted.
    virtual bool BroadcastConnectionLost();
    // What a frame does when its connection closed without the user: the
    // open dialogs close (BroadcastConnectionLost), and then runs once they
    // have, and no handler runs a modal loop any more: a message it shows
    // stands over the frame alone, and panels it replaces are replaced under
    // no handler of theirs. At once when no modal loop runs.
    void CloseDialogsThen(std::function<void()> then);
    int32_t GetOpenDialogCount();
    CBrixLock& GetOpenDialogLock() { return open_dialog_lock_; }

    // ---- Options and placement ----
    COptions* GetOptions() override { return options_; }
    virtual void SetOptions(COptions* options) { options_ = options; }
    const ui::Size& GetMinTrackSize() const { return min_track_size_; }
    virtual void SetMinTrackSize(int32_t cx, int32_t cy);
    // The window rectangle, as it is stored and restored.
    virtual ui::Rect GetFrameRect() const;
    // Option 1 := the frame rectangle, unless minimised or without options.
    virtual void SaveFramePlacement();
    // Applies option 1, or centres the frame on the work area when the
    // option is missing, at kFirstStartScreenPercent of it (never below the
    // minimum tracking size); either way the frame, title bar included,
    // lies in the work area.
    virtual void RestoreFramePlacement();
    // The area between the ribbon and the status bar, for the views.
    virtual ui::Rect GetClientAreaRect() const { return GetViewRect(); }
    // Running inside a host frame is not supported.
    bool IsHosted() const { return false; }
    // Hook: the client shows its unread-message indicator here.
    virtual bool UpdateUnreadMessageIndicator() { return false; }

    // ---- Ribbon ----
    // The tooltips' delay, width and margin, for the theme to apply.
    virtual bool SetupToolTips();
    // The base part creates the ribbon, then calls InitCommandIcons and
    // BuildMenus. Subclasses go on from there.
    virtual bool BuildRibbon();
    ui::Ribbon* GetRibbonBar() const { return ribbon_; }
    // Hooks called while the ribbon is built.
    virtual bool InitCommandIcons() { return false; }
    virtual bool BuildMenus() { return false; }
    // Icons of commands, image i of the bitmap for commands[i] (the
    // bitmap cut into images `width` wide), added to the sizes each icon
    // has already; used by the ribbon calls below, which show the picture
    // of the size they draw.
    bool SetCommandIcons(int32_t bitmap_id, const int32_t* commands, int32_t count,
                         int32_t width = kRibbonIconSize);
    QIcon GetCommandIcon(int32_t command) const;
    // Gives each command of the menu (pop-ups included) its command icon;
    // the entries counted.
    int32_t SetMenuIcons(ui::Menu& menu) const;
    // A button or check box for the command in a group of a tab of the
    // ribbon; begin_group puts a separator before it.
    virtual bool AddRibbonButton(int32_t tab, int32_t group, int32_t command, bool begin_group);
    virtual bool AddRibbonCheckBox(int32_t tab, int32_t group, int32_t command, bool begin_group);
    // hidden: shown only after the user ticks it in the quick-access menu.
    virtual bool AddQuickAccessCommand(int32_t command, bool begin_group, bool hidden,
                                       int32_t icon_size = kRibbonIconSize);
    // The Boolean option holds whether the command's quick-access button
    // shows (shown when missing).
    virtual bool SaveQuickAccessVisibility(int32_t command, int32_t option_id);
    virtual bool ApplyQuickAccessVisibility(int32_t command, int32_t option_id);
    // Options 35 and 36: the quick-access bar below the ribbon, the ribbon
    // minimised (only when option 36 says so). False without ribbon or
    // options.
    virtual bool LoadCommandBarState();
    virtual bool SaveCommandBarState();

    // ---- Menus and images ----
    // The chosen command, 0 when none; (x, y) in screen coordinates.
    virtual int32_t TrackPopupMenu(ui::Menu& menu, int32_t x, int32_t y, ui::Window* owner);
    virtual bool LoadImageList(int32_t bitmap_id, ui::ImageList* list, int32_t width);
    void ApplyToolBarTheme(ui::ToolBar* tool_bar) override;

    // ---- Settings and splitters ----
    // Hooks for a store of named texts: the base has none (false).
    virtual bool ReadSetting(const CBrixString& section, const CBrixString& key, CBrixString* value);
    virtual bool WriteSetting(const CBrixString& section, const CBrixString& key,
                              const CBrixString& value);
    // Keeps the splitter kSplitterEdge from both ends of its margins; its
    // position, clamped.
    virtual int32_t SetSplitterLimits(CSplitterWindow* splitter);
    // Fits the splitter to the parent and places it at the stored fraction
    // of the parent, or in the middle when none is stored. True only when a
    // stored fraction was applied.
    virtual bool RestoreSplitterPosition(ui::Window* parent, const CBrixString& section,
                                         const CBrixString& key, CSplitterWindow* splitter);
    // Stores the position as a fraction of the parent ("0.2500", the same
    // in every locale).
    virtual bool SaveSplitterPosition(ui::Window* parent, const CBrixString& section,
                                      const CBrixString& key, CSplitterWindow* splitter);

private:
    struct OpenDialog {
        int64_t key;             // the dialog's address
        ui::WindowHandle window;  // gone when the dialog is
    };
    bool RunCreation(bool with_ribbon);
    // Applies the theme (with the tooltip settings of SetupToolTips).
    bool ApplySkin();

    CStatusBarManager status_bar_;
    std::vector<OpenDialog> open_dialogs_ GUARDED_BY(open_dialog_lock_);
    CBrixLock open_dialog_lock_;
    ui::Size min_track_size_{kMinTrackWidth, kMinTrackHeight};
    COptions* options_ = nullptr;
    CMessageForwardingManager forwarding_;
    bool help_open_ = false;
    ui::Ribbon* ribbon_ = nullptr;
    ui::Theme theme_;
    std::map<int32_t, QIcon> command_icons_;
};

// The splitter's position as a fraction of `extent`, four decimals with a
// point in every locale; and back (false when the text holds no number).
CBrixString FormatSplitterFraction(double fraction);
bool ParseSplitterFraction(const CBrixString& text, double* fraction);
