#pragma once

#include <QAbstractButton>
#include <QBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolBar>
#include <vector>

#include "platform/ui/command_bar.h"
#include "platform/ui/menu.h"

namespace ui {

// A ribbon: a row of tabs over groups of command buttons and check boxes,
// built from string ids ("caption\ntooltip"; a tooltip shows the caption as
// its title above the description), with a quick-access bar that
// stands above the tabs or below the ribbon. A command tells the command
// target (the parent by default) OnCommand(id, 0); the commands' states
// follow the target's OnUpdateCommand (CommandBar).
//
// Alt with a tab's marked letter makes the tab current and gives the
// keyboard to its first button: the arrows, Home and End move it along the
// tab's buttons, Enter or Space runs the one it is on, a letter runs the
// button whose caption it marks or starts (moving to the next of several),
// and Esc or Tab gives the keyboard back to where it was. F6 reaches the
// ribbon as a pane of its window at the quick-access bar's first button,
// where the same keys act on the bar's shown buttons.
//
// Groups give way as a narrow window needs, from the right-hand group of a
// tab to the left: first their buttons' captions break between words onto
// two lines, then their buttons with pictures show the picture alone, the
// caption in its tooltip. No caption is ever cut.
class Ribbon : public CommandBar {
public:
    bool CreateControl(Window* parent, int32_t id, uint32_t style, const Rect& rect,
                       const CBrixString& text) override;

    // The new tab's or group's index; -1 on failure. A tab's caption marks
    // with '&' the letter that, with Alt, makes it the current tab.
    int32_t AddTab(int32_t string_id);
    int32_t AddTab(const CBrixString& caption);
    int32_t AddGroup(int32_t tab, int32_t string_id);
    int32_t AddGroup(int32_t tab, const CBrixString& caption);
    bool AddButton(int32_t tab, int32_t group, int32_t command_id, const QIcon& icon = QIcon());
    bool AddCheckBox(int32_t tab, int32_t group, int32_t command_id);
    // A line that starts a new run of controls in the group.
    bool AddSeparator(int32_t tab, int32_t group);

    // Which line of a command's string is its caption, the other line being
    // its description: 0 (caption first) unless set to 1. Commands added
    // later follow it; tabs and groups take the first line.
    void SetCommandCaptionLine(int32_t line);

    bool AddQuickAccess(int32_t command_id, bool hidden = false, const QIcon& icon = QIcon());
    bool AddQuickAccessSeparator();
    bool HasQuickAccess(int32_t command_id) const;
    bool SetQuickAccessVisible(int32_t command_id, bool visible);
    bool IsQuickAccessVisible(int32_t command_id) const;
    void SetQuickAccessBelow(bool below);
    bool IsQuickAccessBelow() const { return quick_below_; }

    // A minimised ribbon shows its tabs only. A click on a tab opens that
    // tab's groups until a command runs or the open tab is clicked again;
    // double-clicking a tab switches between the two states.
    void SetMinimized(bool minimized);
    bool IsMinimized() const { return minimized_; }
    // Whether the groups show (always, unless minimised).
    bool ArePagesShown() const;

    // The application menu: a button before the tabs, with the caption and
    // the icon, that shows the menu (through the services) and runs the
    // chosen command.
    void SetApplicationMenu(const Menu& menu, const CBrixString& caption, const QIcon& icon = QIcon());
    bool HasApplicationMenu() const { return app_button_ != nullptr; }
    const Menu& GetApplicationMenu() const { return app_menu_; }
    QIcon GetApplicationMenuIcon() const;
    // Shows it as a click on its button would; the chosen command, 0 when none.
    int32_t OpenApplicationMenu();

    int32_t GetTabCount() const;
    // The caption as it reads, without its mark.
    CBrixString GetTabText(int32_t tab) const;
    bool SelectTab(int32_t tab);
    int32_t GetSelectedTab() const;

    // Runs a command as a click on its control would (false when missing or
    // disabled).
    bool ExecuteCommand(int32_t command_id);
    bool HasCommand(int32_t command_id) const;
    bool IsCommandEnabled(int32_t command_id) const;
    bool IsCommandChecked(int32_t command_id) const;
    int32_t GetHeight() const;
    // The least width at which every tab's groups show whole, every group
    // given way as far as it can.
    int32_t GetLeastWidth();
    // Lets the groups of every tab give way as far as width needs (the
    // ribbon does so itself as its width changes).
    void FitGroups(int32_t width);
    // How far the group has given way: 0 captions on one line, 1 on two
    // lines, 2 pictures alone; -1 for no such group.
    int32_t GetGroupNarrowing(int32_t tab, int32_t group) const;

    // Gives the keyboard to the current tab's first enabled button, as Alt
    // and the tab's letter do; false when it has none.
    bool FocusCurrentTab();
    // The command of the button that has the keyboard; 0 when none has.
    int32_t GetFocusedCommand() const;
    // The keyboard to the quick-access bar's first shown button that can
    // run; false when it has none.
    bool FocusPane() override;
    bool PreTranslateKey(const KeyMessage& key) override;

protected:
    std::vector<CommandState> GetShownStates() const override;
    void ShowState(const CommandState& state) override;

private:
    QWidget* GroupAt(int32_t tab, int32_t group) const;
    std::vector<QAbstractButton*> Controls(int32_t command_id) const;
    void Fire(int32_t command_id);
    void OnTabClicked(int32_t tab);
    void PlaceQuickAccess();
    void ShowPages(bool show);
    QString CommandCaption(int32_t command_id) const;
    QString CommandTooltip(int32_t command_id) const;
    // The width the tab's groups need at the narrowings given.
    int32_t PageWidth(int32_t tab, const std::vector<int32_t>& narrowings) const;
    std::vector<int32_t> PageNarrowings(int32_t tab, int32_t width) const;
    void Narrow(int32_t tab, const std::vector<int32_t>& narrowings);
    // The buttons the keys move along: the quick-access bar's while it has
    // the keyboard, else the current tab's buttons and check boxes; those
    // that can run, in order.
    std::vector<QAbstractButton*> KeyboardControls() const;
    std::vector<QAbstractButton*> QuickAccessControls() const;
    void FocusControl(QAbstractButton* control);
    // Gives the keyboard back to where it was before the tab took it.
    void LeaveTab();
    // The next control after `from` that the letter marks or starts.
    QAbstractButton* ControlForLetter(QChar letter, QAbstractButton* from, bool* only) const;

    // Guarded: the widgets go with the window, which may be destroyed
    // before this object.
    QPointer<QTabBar> tabs_;
    QPointer<QStackedWidget> pages_;
    QPointer<QToolBar> quick_;
    QPointer<QBoxLayout> layout_;
    QPointer<QBoxLayout> tab_row_;
    QPointer<QAbstractButton> app_button_;
    // Fits the groups whenever the ribbon's width changes.
    QPointer<QObject> width_watch_;
    // Hears the tabs' Alt letters.
    QPointer<QObject> letter_watch_;
    QPointer<QWidget> keyboard_before_;
    Menu app_menu_;
    bool quick_below_ = false;
    bool minimized_ = false;
    int32_t caption_line_ = 0;
};

}  // namespace ui
