/*
 * Builds, places and closes a main window whose ribbon, status bar and placement are restored from
 * the options and stored there again. Window creation goes through RunCreation; CreateMainFrame
 * then restores the placement and shows the frame, and OnClose writes the state back before the
 * window goes. Both ribbon_ and options_ may be null, and the methods that use them test for that.
 * The list of open dialogs is read and changed only under open_dialog_lock_. Splitter positions
 * take another way: they pass as text fractions through the ReadSetting and WriteSetting hooks.
 */
#include "desktop/ui/application_main_frame.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>

#include "desktop/ui/splitter_window.h"
#include "desktop/ui/toolkit_messages.h"
#include "desktop/ui/ui_utilities.h"
#include "foundation/files/program_folders.h"
#include "foundation/options/options.h"
#include "platform/ui/image_list.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal_loops.h"
#include "platform/ui/resources.h"
#include "platform/ui/services.h"
#include "platform/ui/work_area_placement.h"

namespace {

// The frame's least size: the set minimum, widened to what the ribbon
// needs with its groups given way as far as they go, though never wider
// than the work area.
ui::Size LeastFrameSize(ui::Size least, ui::Ribbon* ribbon) {
    // Also the case before BuildRibbon has run and for frames created without a ribbon.
    if (ribbon == nullptr) return least;
    const ui::Rect desktop = ui::Services::Current().GetWorkArea();
    const int32_t ribbon_width = ribbon->GetLeastWidth();
    // The work area caps the ribbon's wish, not the set minimum. With a minimum of 675, a ribbon
    // needing 900 and a work area 800 wide, the result is 800; on a work area 600 wide it stays
    // 675. A work area without width gives no cap at all.
    least.cx = std::max(least.cx, desktop.Width() > 0 ? std::min(ribbon_width, desktop.Width()) : ribbon_width);
    return least;
}

}  // namespace

CApplicationMainFrame::CApplicationMainFrame() { forwarding_.SetOwner(this); }

// The list is emptied here while its lock still exists: the lock is declared after the list and so
// is destroyed before it. In a destructor the virtual call reaches this class's ClearOpenDialogs,
// not a subclass's.
CApplicationMainFrame::~CApplicationMainFrame() { ClearOpenDialogs(); }

bool CApplicationMainFrame::CreateMainFrame(const CBrixString& title) {
    // Only a starting rectangle. It stays in force when there are no options, because
    // RestoreFramePlacement then returns without moving the frame.
    const ui::Rect first{0, 0, min_track_size_.cx, min_track_size_.cy};
    if (!CreateFrame(title, first, 0)) {
        return false;
    }
    // Placed before it is shown, so the frame first appears where it belongs. This has to follow
    // CreateFrame, since without a window nothing is restored.
    RestoreFramePlacement();
    ShowWindow(ui::SW_SHOW);
    return true;
}

// ---- Creation and closing ----

bool CApplicationMainFrame::OnCreate() { return RunCreation(true); }

bool CApplicationMainFrame::OnCreateFrame() { return RunCreation(false); }

// The steps depend on their order: SetupToolTips fills theme_ before ApplySkin hands it over, and
// the layout is computed last, when the status bar and the ribbon are both there. A failing status
// bar or ribbon ends the creation at once.
bool CApplicationMainFrame::RunCreation(bool with_ribbon) {
    if (!OnCreateClient()) {
        return false;
    }
    SetupToolTips();
    if (with_ribbon && !BuildRibbon()) {
        return false;
    }
    ApplySkin();
    RecalcLayout();
    return true;
}

bool CApplicationMainFrame::OnCreateClient() {
    if (!status_bar_.Create(this)) {
        return false;
    }
    SetStatusBar(&status_bar_);
    if (options_ != nullptr) {
        // Starts as true, which is what counts when the option is missing.
        bool visible = true;
        options_->GetOption2(&visible);
        ShowStatusBar(visible);
    }
    return true;
}

bool CApplicationMainFrame::ApplySkin() {
    // Fusion with the fixed palette stands in for a skin: no desktop theme
    // changes the programs' pictures.
    return ui::ApplyTheme(theme_);
}

void CApplicationMainFrame::OnClose() {
    CloseHelpWindow();
    if (options_ != nullptr) {
        // The state is gathered before the frame is hidden, and Save comes after all three have
        // put their values into the options. The base's OnClose must stay last, because it ends
        // the window these calls read from.
        options_->SetOption2(IsStatusBarVisible());
        SaveFramePlacement();
        SaveCommandBarState();
        options_->Save();
    }
    ShowWindow(ui::SW_HIDE);
    ui::MainFrame::OnClose();
}

void CApplicationMainFrame::CloseWithoutSaving() {
    CloseHelpWindow();
    ShowWindow(ui::SW_HIDE);
    ui::MainFrame::OnClose();
}

void CApplicationMainFrame::OnMinMaxInfo(ui::MinMaxInfo& info) {
    ui::MainFrame::OnMinMaxInfo(info);
    // Computed anew for each request, after the base has filled in its own values, so a changed
    // ribbon or a new SetMinTrackSize counts from the next request on.
    info.min_track_size = LeastFrameSize(min_track_size_, ribbon_);
}

void CApplicationMainFrame::OnLButtonDown(uint32_t flags, ui::Point point) {
    // The base handles the message first, then it is forwarded with the same flags and point; the
    // other button and move handlers keep this order.
    ui::MainFrame::OnLButtonDown(flags, point);
    forwarding_.ForwardLButtonDown(flags, point);
}

void CApplicationMainFrame::OnLButtonUp(uint32_t flags, ui::Point point) {
    ui::MainFrame::OnLButtonUp(flags, point);
    forwarding_.ForwardLButtonUp(flags, point);
}

void CApplicationMainFrame::OnRButtonDown(uint32_t flags, ui::Point point) {
    ui::MainFrame::OnRButtonDown(flags, point);
    forwarding_.ForwardRButtonDown(flags, point);
}

void CApplicationMainFrame::OnRButtonUp(uint32_t flags, ui::Point point) {
    ui::MainFrame::OnRButtonUp(flags, point);
    forwarding_.ForwardRButtonUp(flags, point);
}

void CApplicationMainFrame::OnMouseMove(uint32_t flags, ui::Point point) {
    ui::MainFrame::OnMouseMove(flags, point);
    forwarding_.ForwardMouseMove(flags, point);
}

bool CApplicationMainFrame::ForwardMouseWheel(uint32_t flags, int32_t delta, ui::Point screen_point) {
    return forwarding_.ForwardMouseWheel(flags, delta, screen_point);
}

// ---- Status bar ----

bool CApplicationMainFrame::SetStatusTextById(int32_t string_id) {
    return SetStatusText(ui::Resources::String(string_id));
}

bool CApplicationMainFrame::SetStatusText(const CBrixString& text) {
    return status_bar_.SetPaneText0(text);
}

bool CApplicationMainFrame::ClearStatusText() { return SetStatusText(CBrixString()); }

bool CApplicationMainFrame::SetStatusText2(const CBrixString& text) {
    // The pane is shown before its text is set; the result tells only whether the text was taken.
    status_bar_.ShowPane1();
    return status_bar_.SetPaneText1(text);
}

bool CApplicationMainFrame::ClearStatusText2() {
    const bool emptied = status_bar_.SetPaneText1(CBrixString());
    // HidePane1 stands on the left of && so that the pane is hidden even when emptying it failed.
    return status_bar_.HidePane1() && emptied;
}

// ---- Help ----

CBrixString CApplicationMainFrame::GetHelpFilePath() const { return GetProgramFolder(); }

bool CApplicationMainFrame::ShowHelpTopic(int32_t topic) {
    const CBrixString path = GetHelpFilePath();
    if (!ShowHtmlHelp(path, topic)) {
        // A failed attempt leaves help_open_ as it was, so help opened earlier still counts as
        // open.
        ReportMissingHelpPage(HelpPagePath(path, topic));
        return false;
    }
    help_open_ = true;
    return true;
}

bool CApplicationMainFrame::CloseHelpWindow() {
    // The flag is read before it is cleared, so a second call in a row returns false.
    const bool was_open = help_open_;
    help_open_ = false;
    return was_open;
}

// ---- Open dialogs ----

namespace {

// The address serves only as a number to compare. It is never turned back into a pointer, so a key
// may outlive its dialog.
int64_t DialogKey(const ui::Window* dialog) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(dialog));
}

}  // namespace

bool CApplicationMainFrame::RegisterOpenDialog(ui::Window* dialog) {
    if (dialog == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(open_dialog_lock_);
    const int64_t key = DialogKey(dialog);
    for (const OpenDialog& entry : open_dialogs_) {
        if (entry.key == key) {
            return false;
        }
    }
    // The handle is kept beside the key because it can tell later whether the window still exists,
    // which the bare address can't.
    open_dialogs_.push_back(OpenDialog{key, dialog->GetHandle()});
    return true;
}

bool CApplicationMainFrame::UnregisterOpenDialog(ui::Window* dialog) {
    if (dialog == nullptr) {
        return false;
    }
    std::lock_guard<CBrixLock> hold(open_dialog_lock_);
    const int64_t key = DialogKey(dialog);
    for (auto entry = open_dialogs_.begin(); entry != open_dialogs_.end(); ++entry) {
        if (entry->key == key) {
            // Erasing invalidates the iterator, so the loop must end here. One removal is enough,
            // as RegisterOpenDialog admits each key once.
            open_dialogs_.erase(entry);
            return true;
        }
    }
    return false;
}

// The lock is released before the answer is used, so another thread may have changed the list by
// then. Code that needs the answer to hold must not rely on this call alone.
bool CApplicationMainFrame::AreDialogsOpen() { return GetOpenDialogCount() > 0; }

int32_t CApplicationMainFrame::GetOpenDialogCount() {
    std::lock_guard<CBrixLock> hold(open_dialog_lock_);
    return static_cast<int32_t>(open_dialogs_.size());
}

bool CApplicationMainFrame::ClearOpenDialogs() {
    std::lock_guard<CBrixLock> hold(open_dialog_lock_);
    if (open_dialogs_.empty()) {
        return false;
    }
    open_dialogs_.clear();
    return true;
}

bool CApplicationMainFrame::BroadcastConnectionLost() {
    std::lock_guard<CBrixLock> hold(open_dialog_lock_);
    bool posted = false;
    for (const OpenDialog& entry : open_dialogs_) {
        // A dialog that is gone without unregistering, or whose window is,
        // is passed over, never reached through its old address.
        const std::shared_ptr<ui::WindowAnchor> anchor = entry.window.lock();
        if (anchor && anchor->window != nullptr && anchor->window->IsWindow()) {
            // PostMessage stands on the left of || so that it runs for every live dialog, not just
            // until the first success.
            posted = ui::PostMessage(entry.window, ui::kMsgConnectionLost, 0, 0) || posted;
        }
    }
    return posted;
}

void CApplicationMainFrame::CloseDialogsThen(std::function<void()> then) {
    BroadcastConnectionLost();
    // The callback holds a handle instead of a bare this. If the frame is destroyed before the
    // modal loops end, the handle has expired and the continuation is dropped, so it may safely
    // refer to the frame.
    const ui::WindowHandle self = GetHandle();
    ui::RunWhenModalLoopsEnd([self, then = std::move(then)] {
        if (!self.expired()) {
            then();
        }
    });
}

// ---- Options and placement ----

void CApplicationMainFrame::SetMinTrackSize(int32_t cx, int32_t cy) {
    // Only stored: a window that exists already is not resized here.
    min_track_size_ = ui::Size{cx, cy};
}

ui::Rect CApplicationMainFrame::GetFrameRect() const { return GetWindowRect(); }

void CApplicationMainFrame::SaveFramePlacement() {
    // A minimised frame has no useful rectangle, so the placement stored earlier is kept.
    if (options_ == nullptr || !IsWindow() || IsMinimized()) {
        return;
    }
    const ui::Rect r = GetFrameRect();
    if (r.Width() >= 1 && r.Height() >= 1) {
        options_->SetMainWindowPosition(r.left, r.top, r.Width(), r.Height());
    }
}

void CApplicationMainFrame::RestoreFramePlacement() {
    if (options_ == nullptr || !IsWindow()) {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    if (options_->GetMainWindowPosition(&x, &y, &width, &height)) {
        if (width >= 1 && height >= 1) {
            // The option holds a size, the rectangle needs edges: x 100, y 50, width 800 and
            // height 600 become 100, 50, 900, 650.
            ui::MoveWindowOntoWorkArea(*this, ui::Rect{x, y, x + width, y + height});
        }
        // A stored placement with an empty size moves nothing, yet still ends here; the
        // first-start size is for a missing option only.
        return;
    }
    // The first start: most of the screen, so that the task panel, the
    // ribbon's captions and the panels' headers show whole; never less than
    // the minimum tracking size.
    const ui::Rect desktop = ui::Services::Current().GetWorkArea();
    const ui::Size least = LeastFrameSize(min_track_size_, ribbon_);
    // On a work area of 1920 by 1040 at the origin, 90 percent gives 1728 by 936, and centring
    // puts the corner at 96, 52. On one 700 wide, 630 is raised to the least width, 675 or more.
    // Multiplying before dividing keeps the integer arithmetic from rounding the share to zero.
    const int32_t cx = std::max(desktop.Width() * kFirstStartScreenPercent / 100, least.cx);
    const int32_t cy = std::max(desktop.Height() * kFirstStartScreenPercent / 100, least.cy);
    const int32_t left = desktop.left + desktop.Width() / 2 - cx / 2;
    const int32_t top = desktop.top + desktop.Height() / 2 - cy / 2;
    ui::MoveWindowOntoWorkArea(*this, ui::Rect{left, top, left + cx, top + cy});
}

// ---- Ribbon ----

bool CApplicationMainFrame::SetupToolTips() {
    // These values only wait in theme_; they take effect when ApplySkin applies the theme.
    theme_.tooltip_delay_ms = kToolTipDelayMs;
    theme_.tooltip_max_width = kToolTipMaxWidth;
    theme_.tooltip_margin = kToolTipMargin;
    return true;
}

bool CApplicationMainFrame::BuildRibbon() {
    if (!IsWindow()) {
        return false;
    }
    ribbon_ = CreateRibbon();
    if (ribbon_ == nullptr) {
        return false;
    }
    // The icons come first, so that BuildMenus can already give them to its menus and a subclass's
    // buttons find them. What the two hooks return does not affect the creation.
    InitCommandIcons();
    BuildMenus();
    return true;
}

bool CApplicationMainFrame::SetCommandIcons(int32_t bitmap_id, const int32_t* commands,
                                            int32_t count, int32_t width) {
    ui::ImageList images;
    if (commands == nullptr || !images.LoadFromBitmap(bitmap_id, width)) {
        return false;
    }
    // Stops at the shorter of the two. With five commands and three images the first three
    // commands get icons and the result is false, though those three are kept.
    for (int32_t i = 0; i < count && i < images.GetImageCount(); ++i) {
        // Indexing the map creates an empty icon for a new command and finds the present one
        // otherwise, so a second bitmap of another width adds its size to the same icon.
        images.AddToIcon(i, &command_icons_[commands[i]]);
    }
    return count <= images.GetImageCount();
}

QIcon CApplicationMainFrame::GetCommandIcon(int32_t command) const {
    const auto found = command_icons_.find(command);
    // Looks up without inserting; an unknown command gives an empty icon, and the map stays
    // unchanged.
    return found != command_icons_.end() ? found->second : QIcon();
}

int32_t CApplicationMainFrame::SetMenuIcons(ui::Menu& menu) const {
    int32_t count = 0;
    for (const auto& [command, icon] : command_icons_) {
        // Every known icon is offered to the menu, and only the commands for which the menu
        // reports success are counted.
        count += menu.SetMenuItemIcon(command, icon) ? 1 : 0;
    }
    return count;
}

bool CApplicationMainFrame::AddRibbonButton(int32_t tab, int32_t group, int32_t command,
                                            bool begin_group) {
    // The separator must go in before the button it precedes; if it can't be added, the button
    // isn't either.
    if (ribbon_ == nullptr || (begin_group && !ribbon_->AddSeparator(tab, group))) {
        return false;
    }
    // The icon is fetched at this moment, so SetCommandIcons has to run before the buttons are
    // added.
    return ribbon_->AddButton(tab, group, command, GetCommandIcon(command));
}

bool CApplicationMainFrame::AddRibbonCheckBox(int32_t tab, int32_t group, int32_t command,
                                              bool begin_group) {
    if (ribbon_ == nullptr || (begin_group && !ribbon_->AddSeparator(tab, group))) {
        return false;
    }
    return ribbon_->AddCheckBox(tab, group, command);
}

bool CApplicationMainFrame::AddQuickAccessCommand(int32_t command, bool begin_group, bool hidden,
                                                  int32_t icon_size) {
    if (ribbon_ == nullptr || (begin_group && !ribbon_->AddQuickAccessSeparator())) {
        return false;
    }
    // The bar draws every icon at the ribbon's size, taking the picture of
    // that size when the icon has one.
    (void)icon_size;
    return ribbon_->AddQuickAccess(command, hidden, GetCommandIcon(command));
}

bool CApplicationMainFrame::SaveQuickAccessVisibility(int32_t command, int32_t option_id) {
    // A command without a quick-access button stores nothing, so its option keeps its value.
    if (ribbon_ == nullptr || options_ == nullptr || !ribbon_->HasQuickAccess(command)) {
        return false;
    }
    return options_->SetBoolean(option_id, ribbon_->IsQuickAccessVisible(command));
}

bool CApplicationMainFrame::ApplyQuickAccessVisibility(int32_t command, int32_t option_id) {
    if (ribbon_ == nullptr || options_ == nullptr) {
        return false;
    }
    return ribbon_->SetQuickAccessVisible(command, options_->GetBooleanValue(option_id));
}

bool CApplicationMainFrame::LoadCommandBarState() {
    if (ribbon_ == nullptr || options_ == nullptr) {
        return false;
    }
    // False changes nothing here: the bar stays where the ribbon has it.
    if (options_->GetOption35()) {
        ribbon_->SetQuickAccessBelow(true);
    }
    // Minimised only when the user left it so: a first start shows the
    // commands, not the tabs alone.
    bool minimized = false;
    options_->GetBoolean(36, &minimized);
    ribbon_->SetMinimized(minimized);
    // Both settings change the room the ribbon takes, so the views' area is computed again.
    RecalcLayout();
    return true;
}

bool CApplicationMainFrame::SaveCommandBarState() {
    if (ribbon_ == nullptr || options_ == nullptr) {
        return false;
    }
    // Both results are taken before they are combined, so a failure with the first option doesn't
    // keep the second from being stored.
    const bool below = options_->SetOption35(ribbon_->IsQuickAccessBelow());
    const bool minimized = options_->SetOption36(ribbon_->IsMinimized());
    return below && minimized;
}

// ---- Menus and images ----

int32_t CApplicationMainFrame::TrackPopupMenu(ui::Menu& menu, int32_t x, int32_t y,
                                              ui::Window* owner) {
    return menu.Track(owner != nullptr ? owner : this, ui::Point{x, y});
}

bool CApplicationMainFrame::LoadImageList(int32_t bitmap_id, ui::ImageList* list, int32_t width) {
    if (list == nullptr) {
        return false;
    }
    LoadImageListFromBitmap(bitmap_id, list, width);
    return list->GetImageCount() > 0;
}

// The application's style already covers every tool bar.
void CApplicationMainFrame::ApplyToolBarTheme(ui::ToolBar*) {}

// ---- Settings and splitters ----

bool CApplicationMainFrame::ReadSetting(const CBrixString&, const CBrixString&, CBrixString*) {
    // With no store, RestoreSplitterPosition falls back to the middle and returns false. A
    // subclass that wants positions kept overrides this together with WriteSetting.
    return false;
}

bool CApplicationMainFrame::WriteSetting(const CBrixString&, const CBrixString&,
                                         const CBrixString&) {
    return false;
}

namespace {

// The extent of the parent along which the splitter moves; 0 for an
// orientation that has none.
int32_t SplitterExtent(const CSplitterWindow& splitter, const ui::Rect& client) {
    // A horizontal splitter moves up and down, so its extent is the height.
    if (splitter.orientation == CSplitterWindow::kHorizontal) return client.Height();
    if (splitter.orientation == CSplitterWindow::kVertical) return client.Width();
    return 0;
}

}  // namespace

int32_t CApplicationMainFrame::SetSplitterLimits(CSplitterWindow* splitter) {
    if (splitter == nullptr) {
        return 0;
    }
    const ui::Rect margins = splitter->GetMargins();
    // Margins from 0 to 400 give limits of 50 and 350. Empty margins leave the earlier limits in
    // place, and the position is still clamped to them.
    if (margins.Height() > 0 && margins.Width() > 0) {
        if (splitter->orientation == CSplitterWindow::kHorizontal) {
            splitter->minimum = margins.top + kSplitterEdge;
            splitter->maximum = margins.bottom - kSplitterEdge;
        } else if (splitter->orientation == CSplitterWindow::kVertical) {
            splitter->minimum = margins.left + kSplitterEdge;
            splitter->maximum = margins.right - kSplitterEdge;
        }
    }
    splitter->ClampPosition();
    return splitter->GetPosition();
}

bool CApplicationMainFrame::RestoreSplitterPosition(ui::Window* parent, const CBrixString& section,
                                                    const CBrixString& key,
                                                    CSplitterWindow* splitter) {
    if (parent == nullptr || splitter == nullptr) {
        return false;
    }
    const ui::Rect client = parent->GetClientRect();
    // The margins must be set first, because SetSplitterLimits derives the limits from them.
    splitter->SetMargins(client.left, client.top, client.right, client.bottom);
    SetSplitterLimits(splitter);
    int32_t position = 0;
    bool restored = false;
    if (client.Height() > 0 && client.Width() > 0) {
        const int32_t extent = SplitterExtent(*splitter, client);
        CBrixString text;
        double fraction = 0;
        if (ReadSetting(section, key, &text)) {
            // The result can be ignored: a text without a number leaves fraction at 0. That case,
            // like a stored zero or negative value, takes the edge position below, not the middle.
            ParseSplitterFraction(text, &fraction);
            if (fraction > 0) {
                // A stored 0.2500 in a parent 800 long gives 200.
                position = static_cast<int32_t>(fraction * extent);
                restored = true;
            } else {
                position = kSplitterEdge;
            }
        } else {
            position = extent > 0 ? extent / 2 : kSplitterEdge;
        }
    }
    // Also catches an empty client area, where position is still 0. The upper end is left to
    // ClampPosition: 0.95 of 400 is 380, beyond the limit of 350.
    if (position < kSplitterEdge) {
        position = kSplitterEdge;
    }
    splitter->SetPosition(position);
    splitter->ClampPosition();
    return restored;
}

bool CApplicationMainFrame::SaveSplitterPosition(ui::Window* parent, const CBrixString& section,
                                                 const CBrixString& key,
                                                 CSplitterWindow* splitter) {
    if (parent == nullptr || splitter == nullptr) {
        return false;
    }
    const ui::Rect client = parent->GetClientRect();
    // A parent without an area would yield a meaningless fraction, so what was stored before is
    // left alone.
    if (client.Height() <= 0 || client.Width() <= 0) {
        return false;
    }
    const int32_t extent = SplitterExtent(*splitter, client);
    // The cast comes before the division, which would otherwise drop the fraction: 200 of 800 is
    // 0.25, written as "0.2500".
    const double fraction = extent > 0 ? static_cast<double>(splitter->GetPosition()) / extent : 0;
    return WriteSetting(section, key, FormatSplitterFraction(fraction));
}

CBrixString FormatSplitterFraction(double fraction) {
    // std::to_chars ignores the C library's locale, so a comma never appears.
    char text[64];
    // One byte is held back because to_chars writes no terminator. If the number doesn't fit, ptr
    // is the end of the range passed in, so the zero written there still lies inside the array.
    const auto result = std::to_chars(text, text + sizeof(text) - 1, fraction,
                                      std::chars_format::fixed, 4);
    *result.ptr = '\0';
    return CBrixString(text);
}

bool ParseSplitterFraction(const CBrixString& text, double* fraction) {
    // The copy must live until the parsing is done, as first and last point into its text.
    CBrixString copy(text);
    const char* first = copy.GetAnsi();
    if (first == nullptr) return false;
    const char* last = first + std::strlen(first);
    while (first < last && (*first == ' ' || *first == '\t')) ++first;
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    if (first < last && *first == '+') ++first;
    // Text after the number is ignored, so "0.25x" gives 0.25. Empty text fails and leaves
    // *fraction untouched, which RestoreSplitterPosition relies on.
    return std::from_chars(first, last, *fraction).ec == std::errc();
}
