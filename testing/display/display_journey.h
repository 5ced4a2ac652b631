#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display_testing/screen_probe.h"
#include "platform/display_testing/x_display.h"

// The base of the display tests: a real desktop program started on the X
// display the test runs on (scripts/display_session.sh gives each test
// program an Xvfb with a window manager of its own), driven by input sent
// through the X server, and read through its display probe and the
// screen's pixels.
//
//   class AdministratorJourney : public DisplayJourney {};
//   TEST_F(AdministratorJourney, FirstDay) {
//       ASSERT_TRUE(Launch(KORVANE_ADMINISTRATOR_BINARY));
//       Step("log in");
//       ClickButton("Log In to Korvane Server", "Log In");
//       ...
//       ExpectCleanExit("Korvane Administrator");
//   }
//
// A check that fails saves the screen as a PNG named after the test and the
// step in ArtifactFolder(); so does a test that ends failed.
//
// Several programs may run at once (two users of one server): each Launch
// starts one more, with folders of its own, and the calls act on the one
// started last until Use picks another. Their windows share the screen, so
// a test brings a program's window to the front (BringToFront) before it
// sends it input.
class DisplayJourney : public ::testing::Test {
public:
    // How long a step waits for what it expects before it fails.
    static constexpr int kStepTimeoutMs = 30000;

protected:
    void SetUp() override;
    void TearDown() override;

    using NodeMatch = std::function<bool(const platform::ScreenNode&)>;

    // ---- The program ----
    // Starts the program with its folders in the test's temporary folder
    // (per-user data, runtime, the one-instance socket: its own; all-users
    // data: shared) and waits until its probe answers. The arguments follow
    // the program's name; environment is added to the child's. The program
    // is the one the calls act on from now on.
    bool Launch(const std::string& binary, const std::vector<std::string>& arguments = {},
                const std::vector<std::pair<std::string, std::string>>& environment = {});
    // Launch, with a desktop URL handler of the test's own first in the
    // program's PATH, which writes down every URL it is asked to open (a
    // help page, a mail).
    bool LaunchWithUrlLog(const std::string& binary,
                          const std::vector<std::string>& arguments = {});
    // The URLs opened so far, one a line.
    std::string OpenedUrls() const;
    // The calls act on the program started as the index'th (from 0).
    void Use(size_t index);
    // The per-user data folder the program runs with; before the first
    // Launch, the one the first program will run with.
    std::string UserFolder() const { return ((programs_.empty() ? root_ : Current().folder) / "user").string(); }
    // Waits for the program to end; its exit code, or -1 (a signal, or
    // still running after the timeout: then it is killed).
    int WaitForExit(int timeout_ms = kStepTimeoutMs);
    // Closes the program's frame by its close box: the program ends with
    // status 0 and no sanitizer report.
    void ExpectCleanExit(const std::string& frame_title);
    // What the program wrote to its standard output and error.
    std::string ProgramOutput() const;
    // True when the program's output holds a sanitizer's report.
    bool HasSanitizerReport() const;

    // ---- Reading the screen ----
    // The step's name, for the failure picture and the failure messages.
    void Step(const std::string& name);
    // What the program shows now; empty when its probe did not answer.
    platform::ScreenState Screen();
    // Waits until done holds for what the program shows; false (with the
    // picture saved) when it did not within the timeout.
    bool WaitUntil(const std::string& what, const std::function<bool(const platform::ScreenState&)>& done,
                   int timeout_ms = kStepTimeoutMs);
    // Waits for a shown window with the title; its description, or an empty
    // one (title "") after a failure.
    platform::ScreenWindow WaitForWindow(const std::string& title, int timeout_ms = kStepTimeoutMs);
    // Waits until the window manager has put its title bar on the shown
    // window with the title; its description, or an empty one.
    platform::ScreenWindow WaitForFramed(const std::string& title);
    // Waits until no shown window has the title.
    bool WaitForWindowGone(const std::string& title, int timeout_ms = kStepTimeoutMs);
    // Waits for a node of the window that matches; a copy (qt "" on failure).
    platform::ScreenNode WaitForNode(const std::string& window_title, const std::string& what,
                                     const NodeMatch& match, int timeout_ms = kStepTimeoutMs);
    // The picture of the screen now.
    platform::ScreenImage Picture() const { return display_.Capture(); }
    // Saves the screen as <artifact folder>/<test>-<step>-<name>.png.
    void SavePicture(const std::string& name);
    static std::string ArtifactFolder();

    // ---- Matches ----
    // A button, check box, radio button, tool or ribbon button, or tab
    // whose caption is text ('&' marks ignored).
    static NodeMatch Caption(const std::string& text);
    // A control with the dialog control id.
    static NodeMatch ControlId(int32_t id);
    // A command button of a tool bar, ribbon or quick-access bar.
    static NodeMatch Command(int32_t command_id);
    // A part a self-drawn window shows (a task panel item, a list row, a
    // step of a diagram) whose text starts with text.
    static NodeMatch Shown(const std::string& text);
    // A window of the program's class (the class name as C++ spells it; a
    // class template's name matches every class made from it).
    static NodeMatch WindowClass(const std::string& cls);

    // Waits until the window's task panel marks the task chosen (the last
    // shown part with the task's whole text: a group may bear it too), as
    // it does once the task's panel has been made and loaded.
    bool WaitForTaskChosen(const std::string& window_title, const std::string& task);

    // A window that may not be resized is framed (once the window manager
    // has put its title bar on it) without the window manager's resize
    // handle, a strip with grips under its buttons.
    void ExpectFixedFrame(const std::string& title);
    // A window with a close box alone in its title bar (a message box):
    // its Motif hints ask for no minimise or maximise box, and the window
    // manager lets the user neither minimise, maximise nor resize it.
    void ExpectCloseBoxOnly(const std::string& title);
    // The window manager's title font (openbox's own setting).
    static constexpr char kTitleFont[] = "sans:bold:size=8";
    // The shown window's title bar has room for its whole title, in the
    // title font, beside the boxes the window manager puts there.
    void ExpectWholeTitle(const platform::ScreenWindow& window);
    // Has the window manager raise the program's shown window with the
    // title, and waits until it is the active one; false (with a failure)
    // when it does not come.
    bool BringToFront(const std::string& title);
    // Has the window manager make the program's framed window with the
    // title that wide (and that high; 0 keeps its height), frame included,
    // and waits until the program shows it so; false (with a failure) when
    // it did not become so.
    bool ResizeFrame(const std::string& title, int32_t width, int32_t height = 0);

    // ---- Input through the X server ----
    // A window manager that looks at a click before the window under it
    // sees it (to raise and focus that window) may pass the click on after
    // keys sent later: keys go out only once the program has taken the
    // clicks made into its windows (ClickAt, Click, ClickOn and the rest;
    // Display().Click for one the window manager takes).
    void ClickAt(int32_t x, int32_t y);
    // The window manager's close box of the shown window with the title.
    void ClickCloseBox(const std::string& title);
    void Click(const platform::ScreenNode& node);
    void DoubleClick(const platform::ScreenNode& node);
    // Waits for the enabled node in the window and clicks its middle; false
    // (with a failure) when it did not show enabled.
    bool ClickOn(const std::string& window_title, const std::string& what, const NodeMatch& match);
    bool ClickButton(const std::string& window_title, const std::string& caption) {
        return ClickOn(window_title, caption, Caption(caption));
    }
    // Clicks the field, selects its text and types the new one.
    bool TypeInto(const std::string& window_title, const std::string& what, const NodeMatch& match,
                  const std::string& text);
    // Keys go out once the program's window meant for them has the
    // keyboard: a dialog the window manager has not yet activated would
    // have them dropped (the windows it shuts out have the keyboard until
    // then). Keys typed while the program waits for a reply it keeps.
    bool Key(const std::string& combination);
    bool Type(const std::string& text);
    // Waits until the window manager has framed the dialog, types each
    // field's text (by control id), presses the button and waits for the
    // dialog to go; false (with a failure) at the first step that failed.
    bool FillAndPress(const std::string& title, const std::vector<std::pair<int32_t, std::string>>& fields,
                      const std::string& button);
    // Opens a drop-down list and picks the entry by its text.
    bool ChooseInList(const std::string& window_title, const NodeMatch& list, const std::string& entry);
    // Turns the mouse wheel over the window's list until a part that
    // matches shows; false (with a failure) when none did.
    bool ScrollTo(const std::string& window_title, const std::string& what, const NodeMatch& match);
    // Right-clicks the node and picks the enabled entry of the context menu
    // by its text ('&' marks ignored).
    bool ChooseFromContextMenu(const platform::ScreenNode& at, const std::string& entry);

    // Returns once the program has taken the input sent so far: it has run
    // two idle updates since, and awaits no reply. A check of the screen
    // right after a click may otherwise see the state from before it.
    bool WaitForInputTaken();
    // Returns once every program has taken the clicks made into its
    // windows (the keys wait for this); false (with a failure) when one
    // did not. A click held for a test (XDisplay::HoldClicks) goes on here,
    // as a busy window manager's does in the end. (Qt drops a click on a
    // window a modal dialog blocks before the program sees it: a test that
    // makes one uses Display().Click.)
    bool WaitForClicksTaken();

    // ---- The command check ----
    // Every command bar the program shows agrees with its update handler
    // (waiting for the idle update that follows a command); a failure
    // lists the commands that do not.
    void ExpectCommandsCurrent();

    platform::XDisplay& Display() { return display_; }
    platform::ScreenProbe& Probe() { return Current().probe; }

private:
    // Two idle updates of the current program, counted from now.
    bool WaitForIdleUpdates();
    // Waits until keys typed now reach the current program's window meant
    // for them (ScreenState::keyboard_ready).
    bool WaitForKeyboard();
    // Clicks (2: a double click) into a window of the current program (the
    // one with the title, when given), which keys sent later wait for.
    void ClickInProgram(int32_t x, int32_t y, int32_t button, int clicks,
                        const std::string& window_title = "");
    // A click goes to the window the X server finds at the point, which may
    // not yet be the one the program shows there: a window the program has
    // closed stands there until the window manager takes its frame away (a
    // busy one does so late), and the click is lost in that frame. Waits
    // until the X server finds a window of the program there (the one with
    // the title, or a pop-up of the program); false (with a failure) when
    // it did not within the timeout.
    bool WaitForProgramWindowAt(int32_t x, int32_t y, const std::string& window_title);

    // One program the test started, with its own folders under the test's.
    struct Program {
        std::filesystem::path folder;
        platform::ScreenProbe probe;
        int pid = -1;
        // The count of clicks its probe reports once it has taken those
        // sent to it that keys wait for; 0 when none are awaited.
        int64_t clicks_awaited = 0;
    };
    // The program the calls act on; one that never ran before the first
    // Launch.
    Program& Current() const { return programs_.empty() ? none_ : *programs_[current_]; }
    std::string PictureName(const std::string& name) const;

    std::filesystem::path root_;
    platform::XDisplay display_;
    std::vector<std::unique_ptr<Program>> programs_;
    size_t current_ = 0;
    mutable Program none_;
    std::string step_ = "start";
    std::string url_log_;
    bool picture_saved_ = false;
};
