/*
 * Runs desktop programs on an X display as a user would: it starts them in scratch folders, sends
 * clicks and keys through the X server, and reads back what they show through a probe. SetUp must
 * have opened the display and made the folders before Launch adds a program, and most methods then
 * act on the current one. WaitUntil is the core: it polls the probe until a condition holds, or
 * records a failure with a picture. Clicks are counted per program, so that keys are held back
 * until earlier clicks have arrived. TearDown stops what still runs and removes the folders.
 */
#include "testing/display/display_journey.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/child_process.h"
#include "platform/program_launch.h"
#include "platform/ui/testing/outside_library_leaks.h"

namespace {

namespace fs = std::filesystem;
using platform::ScreenNode;
using platform::ScreenState;
using platform::ScreenWindow;

// How often a wait asks the program again.
constexpr auto kPollInterval = std::chrono::milliseconds(40);

// The caption as it reads: '&' marks dropped, a line break read as a space.
std::string WithoutMarks(const std::string& text) {
    // A mark is skipped and the character after it taken as it is, so "&Save && Close" reads "Save
    // & Close". A '&' at the very end has nothing to mark and stays.
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i] == '\n' ? ' ' : text[i];
    }
    return shown;
}

std::string FileName(std::string text) {
    // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can be.
    // "field 12" becomes "field_12".
    for (char& c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return text;
}

// A pid of 0 or less stands for a program that did not start or whose end was already seen. For
// others the wait of 0 ms makes this a look, not a pause.
bool Ended(int pid) { return pid <= 0 || platform::WaitForProcessWithin(pid, 0, nullptr, nullptr); }

}  // namespace

void DisplayJourney::SetUp() {
    const char* name = std::getenv("DISPLAY");
    ASSERT_TRUE(name != nullptr && *name != '\0')
        << "no X display: the display tests run under scripts/display_session.sh";
    ASSERT_TRUE(display_.Open()) << "cannot open the display " << name << " with XTEST";
    // mkdtemp writes the real name over the six X in place, so the pattern has to be a writable
    // string, and it holds the folder's path afterwards.
    std::string pattern = (fs::temp_directory_path() / "korvane-display-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The first program's folders lie in the test's own: a test may write
    // its options before it starts it.
    for (const char* folder : {"common", "user"}) fs::create_directories(root_ / folder);
    // Written once here, since each launch points its leak checker at this same file.
    std::ofstream(root_ / "leaks.supp") << kOutsideLibraryLeaks;
}

void DisplayJourney::TearDown() {
    // Before the programs are stopped, while their windows still show. A picture saved at the
    // failing step is nearer to the cause, so none is added then.
    if (HasFailure()) {
        if (!picture_saved_) SavePicture("end");
        for (size_t index = 0; index < programs_.size(); ++index) {
            std::ifstream in(programs_[index]->folder / "program.log");
            const std::string output(std::istreambuf_iterator<char>(in), {});
            if (!output.empty()) std::cerr << "--- output of program " << index << " ---\n" << output;
        }
    }
    for (const std::unique_ptr<Program>& program : programs_) {
        program->probe.Disconnect();
        if (!Ended(program->pid)) {
            // A program gets ten seconds to end by itself before it is killed, and the second wait
            // collects the killed one. All this comes before the folders go, as a running program
            // may still write there.
            platform::SendStopSignal(program->pid);
            if (!platform::WaitForProcessWithin(program->pid, 10000, nullptr, nullptr)) {
                platform::KillProcess(program->pid);
                platform::WaitForProcessWithin(program->pid, 10000, nullptr, nullptr);
            }
        }
    }
    // The error code keeps remove_all from throwing out of TearDown. root_ is empty when SetUp
    // ended before it made the folder.
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

bool DisplayJourney::Launch(const std::string& binary, const std::vector<std::string>& arguments,
                            const std::vector<std::pair<std::string, std::string>>& environment) {
    auto started = std::make_unique<Program>();
    // The first program uses the test's own folder, the second "program-1", the third "program-2",
    // so that logs and probes do not meet.
    started->folder = programs_.empty() ? root_ : root_ / ("program-" + std::to_string(programs_.size()));
    for (const char* folder : {"user", "run", "xdg"}) fs::create_directories(started->folder / folder);
    // The XDG specification wants the runtime folder open to its owner alone, and Qt checks the
    // permissions of that folder.
    fs::permissions(started->folder / "xdg", fs::perms::owner_all, fs::perm_options::replace);
    // Kept and made current before the start, so that Current() already answers below and TearDown
    // also stops a program whose probe never came. The reference taken next stays good when the
    // list grows, because the list holds pointers.
    programs_.push_back(std::move(started));
    current_ = programs_.size() - 1;
    Program& program = Current();
    const std::string probe = (program.folder / "run" / "probe").string();
    platform::ProgramLaunch launch;
    launch.path = binary;
    launch.arguments = arguments;
    // The common folder is the test's and the same for every program launched, so programs can
    // share what lies there. The probe, the runtime folder and the temporary folder are the
    // program's own.
    launch.environment = {
        {"QT_QPA_PLATFORM", "xcb"},
        {"KORVANE_DISPLAY_PROBE", probe},
        {"KORVANE_USER_DATA_DIR", UserFolder()},
        {"KORVANE_COMMON_DATA_DIR", (root_ / "common").string()},
        {"XDG_RUNTIME_DIR", (program.folder / "xdg").string()},
        {"TMPDIR", (program.folder / "run").string()},
        {"LSAN_OPTIONS", "suppressions=" + (root_ / "leaks.supp").string() + ":print_suppressions=0"},
    };
    // The keyboard library under Qt's X connection copies the server's key
    // names with strndup from buffers that hold no terminator, which the
    // strict string checks of the test runs take for an overflow.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // Appended at the end because the sanitizer takes the last value given for an option:
    // "strict_string_checks=1" from the surrounding run is overruled, while its other options
    // stay.
    launch.environment.emplace_back(
        "ASAN_OPTIONS", std::string(sanitizer != nullptr ? sanitizer : "") + ":strict_string_checks=0");
    launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
    launch.output_path = (program.folder / "program.log").string();
    program.pid = platform::LaunchProgram(launch);
    if (program.pid <= 0) {
        ADD_FAILURE() << "cannot start " << binary;
        return false;
    }
    // The process exists before it listens on its probe, so connecting is tried again until it
    // works, the program ends or the time is up. The last two both fail with the program's output,
    // which may tell why.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    while (!program.probe.Connect(probe)) {
        if (Ended(program.pid) || std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << binary << " did not offer its probe:\n" << ProgramOutput();
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// Puts a small xdg-open script first on the program's PATH. A link the program opens by that
// command is then appended as one line to a file for OpenedUrls to read, and no browser starts.
bool DisplayJourney::LaunchWithUrlLog(const std::string& binary,
                                      const std::vector<std::string>& arguments) {
    const fs::path bin = root_ / "bin";
    url_log_ = (bin / "opened.txt").string();
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << url_log_ << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    return Launch(binary, arguments,
                  {{"PATH", bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")}});
}

std::string DisplayJourney::OpenedUrls() const {
    // The script makes the file at its first call, so before any link was opened the stream does
    // not open and the result is an empty string.
    std::ifstream in(url_log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Programs are numbered from 0 in the order of their launch. A wrong index leaves the current
// program as it was, and the assertion returns only from here, so the caller goes on unless it
// checks.
void DisplayJourney::Use(size_t index) {
    ASSERT_LT(index, programs_.size()) << "no such program";
    current_ = index;
}

// Gives the exit code of a program that ended by itself. A program killed by a signal, or still
// running at the end of the time and then killed here, gives -1 together with a failure.
int DisplayJourney::WaitForExit(int timeout_ms) {
    bool killed = false;
    int code = -1;
    Program& program = Current();
    if (!platform::WaitForProcessWithin(program.pid, timeout_ms, &killed, &code)) {
        ADD_FAILURE() << "[" << step_ << "] the program still runs " << timeout_ms << " ms on";
        SavePicture("still-running");
        platform::KillProcess(program.pid);
        platform::WaitForProcessWithin(program.pid, 10000, nullptr, nullptr);
        program.pid = -1;
        return -1;
    }
    // The system may hand the old number to another process, so it is forgotten here: Ended
    // answers from -1 without asking, and TearDown sends no signal.
    program.pid = -1;
    program.probe.Disconnect();
    if (killed) {
        ADD_FAILURE() << "[" << step_ << "] the program ended by signal " << code;
        return -1;
    }
    return code;
}

void DisplayJourney::ExpectCleanExit(const std::string& frame_title) {
    ClickCloseBox(frame_title);
    EXPECT_EQ(WaitForExit(), 0);
    // Read only after the exit, because the leak checker writes its report as the process ends.
    EXPECT_FALSE(HasSanitizerReport()) << ProgramOutput();
}

std::string DisplayJourney::ProgramOutput() const {
    std::ifstream in(Current().folder / "program.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool DisplayJourney::HasSanitizerReport() const {
    const std::string output = ProgramOutput();
    // The undefined behaviour checks print "runtime error:" and by default let the program go on,
    // so the exit code alone would not show them.
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"}) {
        if (output.find(mark) != std::string::npos) return true;
    }
    return false;
}

void DisplayJourney::Step(const std::string& name) {
    // With KORVANE_DISPLAY_PICTURES set, the screen as each step ends, for a
    // developer to look at the windows a change touched.
    const char* pictures = std::getenv("KORVANE_DISPLAY_PICTURES");
    if (pictures != nullptr && *pictures != '\0' && Current().pid > 0) {
        // SavePicture marks a picture as saved. Put back here, since otherwise the picture of a
        // good step would keep TearDown from taking one of a later failure.
        const bool failure_saved = picture_saved_;
        SavePicture("done");
        picture_saved_ = failure_saved;
    }
    // Set after the picture, which therefore bears the name of the step that has just ended.
    step_ = name;
}

// A probe that does not answer gives a state without windows, so a caller sees its window missing.
// Use WaitUntil where an ended program should be told apart.
ScreenState DisplayJourney::Screen() {
    std::optional<ScreenState> state = Current().probe.Screen();
    return state ? *state : ScreenState{};
}

// Hands each fresh state to done, which may copy out what it finds or remember the look before.
// The condition is tried before the program's end and the clock, so a state that arrives already
// right passes even with no time left. Failures are not fatal: callers must look at the result.
bool DisplayJourney::WaitUntil(const std::string& what,
                               const std::function<bool(const ScreenState&)>& done, int timeout_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (std::optional<ScreenState> state = Current().probe.Screen(); state && done(*state)) return true;
        if (Ended(Current().pid)) {
            ADD_FAILURE() << "[" << step_ << "] the program ended while waiting for " << what;
            SavePicture(what);
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "[" << step_ << "] did not see " << what << " within " << timeout_ms
                          << " ms";
            SavePicture(what);
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The window is copied out, because the state it points into lasts for one look only. An empty
// title in the result means that the wait failed, with the failure already recorded.
ScreenWindow DisplayJourney::WaitForWindow(const std::string& title, int timeout_ms) {
    ScreenWindow found;
    WaitUntil("the window \"" + title + "\"", [&](const ScreenState& state) {
        const ScreenWindow* window = state.Window(title);
        if (window == nullptr || !window->placed) return false;
        found = *window;
        return true;
    }, timeout_ms);
    return found;
}

bool DisplayJourney::WaitForWindowGone(const std::string& title, int timeout_ms) {
    return WaitUntil("the window \"" + title + "\" closed",
                     [&](const ScreenState& state) { return state.Window(title) == nullptr; },
                     timeout_ms);
}

// Gives a copy of the node as it was at that look; its place may be out of date once the window
// moves. An empty qt means not found. Nodes of a window not yet placed are passed over, as their
// coordinates are not final.
ScreenNode DisplayJourney::WaitForNode(const std::string& window_title, const std::string& what,
                                       const NodeMatch& match, int timeout_ms) {
    ScreenNode found;
    WaitUntil(what + " in \"" + window_title + "\"", [&](const ScreenState& state) {
        const ScreenWindow* window = state.Window(window_title);
        const ScreenNode* node = window != nullptr && window->placed ? window->root.Find(match) : nullptr;
        if (node == nullptr) return false;
        found = *node;
        return true;
    }, timeout_ms);
    return found;
}

bool DisplayJourney::WaitForTaskChosen(const std::string& window_title, const std::string& task) {
    return WaitUntil("the task \"" + task + "\" chosen", [&](const ScreenState& state) {
        const ScreenWindow* window = state.Window(window_title);
        if (window == nullptr) return false;
        // The text may show at several places in the window. The last one found decides, and one
        // that carries no checked state counts as not chosen.
        const std::vector<const ScreenNode*> named =
            window->root.FindAll([&](const ScreenNode& node) { return node.qt == "shown" && node.text == task; });
        return !named.empty() && named.back()->checked.value_or(false);
    });
}

ScreenWindow DisplayJourney::WaitForFramed(const std::string& title) {
    // The window manager puts its title bar around a new window a moment
    // after it shows: until then there is no close box, and no frame to
    // measure.
    ScreenWindow window;
    // A frame whose top equals the client area's has no title bar yet. With the frame at 100 and
    // the client area at 124 the bar is there, 24 pixels high.
    WaitUntil("the title bar of \"" + title + "\"", [&](const ScreenState& state) {
        const ScreenWindow* shown = state.Window(title);
        if (shown == nullptr || shown->frame.y >= shown->root.rect.y) return false;
        window = *shown;
        return true;
    });
    return window;
}

void DisplayJourney::ExpectFixedFrame(const std::string& title) {
    const ScreenWindow window = WaitForFramed(title);
    if (window.title.empty()) return;
    // Two pixels are left for a plain border. A client area ending at 400 passes in a frame that
    // ends at 402 and fails in one that ends at 403.
    EXPECT_LE(window.frame.Bottom() - window.root.rect.Bottom(), 2)
        << "\"" << title << "\" has a resize handle under its buttons";
}

void DisplayJourney::ExpectCloseBoxOnly(const std::string& title) {
    if (WaitForFramed(title).title.empty()) return;
    // flags, functions, decorations, input mode, status.
    const std::vector<long> motif = display_.WindowLongs(Current().pid, title, "_MOTIF_WM_HINTS");
    constexpr long kDecorationsGiven = 1L << 1;
    constexpr long kAllDecorations = 1L << 0;
    constexpr long kMinimiseBox = 1L << 5;
    constexpr long kMaximiseBox = 1L << 6;
    // The third value is read below, so a shorter property has to end the check here.
    ASSERT_GE(motif.size(), 3u) << "\"" << title << "\" has no Motif hints";
    // The decorations value counts only when its flag is set. In it, the bit for all decorations
    // turns the other bits into exceptions, so it has to be clear before a missing minimise or
    // maximise bit means that no such box is asked for.
    EXPECT_NE(motif[0] & kDecorationsGiven, 0) << "\"" << title << "\" leaves its decorations to the window manager";
    EXPECT_EQ(motif[2] & (kAllDecorations | kMinimiseBox | kMaximiseBox), 0)
        << "\"" << title << "\" asks for a minimise or maximise box";
    const std::vector<std::string> allowed = display_.AllowedActions(Current().pid, title);
    // With an empty list the loop below would find nothing forbidden and pass without having
    // checked anything.
    EXPECT_FALSE(allowed.empty()) << "the window manager allows \"" << title << "\" nothing";
    // openbox keeps a minimise box whatever the hints say: only its
    // maximise box and resize go by them (and by the fixed size).
    for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                               "_NET_WM_ACTION_RESIZE"}) {
        EXPECT_EQ(std::count(allowed.begin(), allowed.end(), action), 0)
            << "the window manager allows \"" << title << "\" " << action;
    }
}

void DisplayJourney::ExpectWholeTitle(const platform::ScreenWindow& window) {
    const int32_t text = display_.TextWidth(kTitleFont, window.title);
    ASSERT_GT(text, 0) << "no font " << kTitleFont;
    // The boxes are square, as high as the bar: the window's icon, the
    // close box, and a minimise and a maximise box where they are allowed.
    const int32_t box = window.root.rect.y - window.frame.y;
    const std::vector<std::string> allowed = display_.AllowedActions(Current().pid, window.title);
    const auto allows = [&](const char* action) { return std::count(allowed.begin(), allowed.end(), action) > 0; };
    // The icon and the close box are the two counted without asking. With a bar 24 high, a frame
    // 300 wide leaves 300 - 2 * 24 = 252 pixels for the title, or 204 when minimise and maximise
    // are allowed too.
    const int32_t boxes = 2 + (allows("_NET_WM_ACTION_MINIMIZE") ? 1 : 0) +
                          (allows("_NET_WM_ACTION_MAXIMIZE_HORZ") ? 1 : 0);
    EXPECT_GE(window.frame.w - boxes * box, text)
        << "\"" << window.title << "\" (" << text << " pixels in " << kTitleFont << ") is cut in a frame "
        << window.frame.w << " wide with " << boxes << " boxes of " << box;
}

bool DisplayJourney::BringToFront(const std::string& title) {
    if (WaitForWindow(title).title.empty()) return false;
    if (!display_.ActivateWindow(Current().pid, title)) {
        ADD_FAILURE() << "[" << step_ << "] the window manager knows no window \"" << title << "\"";
        return false;
    }
    // Activating is a request to the window manager, so the call returning does not mean that the
    // window is in front. The program's own view of it is awaited.
    return WaitUntil("\"" + title + "\" in front", [&](const ScreenState& state) {
        const ScreenWindow* shown = state.Window(title);
        return shown != nullptr && shown->active;
    });
}

bool DisplayJourney::ResizeFrame(const std::string& title, int32_t width, int32_t height) {
    const ScreenWindow framed = WaitForFramed(title);
    if (framed.title.empty()) return false;
    // The request names the client area; the frame keeps its decorations.
    const int32_t client_width = width - (framed.frame.w - framed.root.rect.w);
    // A frame of 810 x 630 around a client area of 800 x 600 asked to be 1010 x 730 gives a
    // request for 1000 x 700. A height of 0 or less keeps the present one and is not checked.
    const int32_t client_height = height > 0 ? height - (framed.frame.h - framed.root.rect.h) : framed.root.rect.h;
    // A busy window manager applies the request late, or drops it (while
    // it still handles an earlier move or resize): it is made again every
    // so many looks until the program shows the new size. The same size
    // asked twice changes nothing.
    constexpr int kLooksPerRequest = 25;
    int looks = 0;
    const std::string size = std::to_string(width) + (height > 0 ? " x " + std::to_string(height) : " wide");
    return WaitUntil("\"" + title + "\" " + size, [&](const ScreenState& state) {
        const ScreenWindow* shown = state.Window(title);
        if (shown != nullptr && shown->frame.w == width && (height <= 0 || shown->frame.h == height)) return true;
        // Looks 0, 25, 50 and so on make the request, which at 40 ms a look is about once a
        // second. A window that already has the size is left alone.
        if (looks++ % kLooksPerRequest == 0) display_.ResizeWindow(Current().pid, title, client_width, client_height);
        return false;
    });
}

std::string DisplayJourney::ArtifactFolder() {
    const char* folder = std::getenv("KORVANE_DISPLAY_ARTIFACT_DIR");
    return folder != nullptr && *folder != '\0' ? folder : "display_failures";
}

// In suite "Keys", test "Enter", step "Close: Enter", the picture "end" becomes
// "Keys_Enter-Close__Enter-end.png". The last part is cut to 60 characters, since WaitUntil passes
// whole descriptions as names. The same step and name give the same path again.
std::string DisplayJourney::PictureName(const std::string& name) const {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string prefix =
        test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "display";
    return ArtifactFolder() + "/" + FileName(prefix) + "-" + FileName(step_) + "-" +
           FileName(name).substr(0, 60) + ".png";
}

void DisplayJourney::SavePicture(const std::string& name) {
    std::error_code ignored;
    fs::create_directories(ArtifactFolder(), ignored);
    const std::string path = PictureName(name);
    // Marked only when the file was written, so that TearDown tries once more after a picture that
    // could not be saved.
    if (display_.Capture().SavePng(path)) {
        picture_saved_ = true;
        std::cerr << "screen saved: " << path << "\n";
    }
}

// Matches the whole caption, without its marks, on buttons and tabs only: the same word in a label
// or a list does not count. The text is copied into the matcher, which may outlive the argument.
DisplayJourney::NodeMatch DisplayJourney::Caption(const std::string& text) {
    return [text](const ScreenNode& node) {
        const bool control = node.qt == "tab" || node.qt == "QPushButton" || node.qt == "QToolButton" ||
                             node.qt == "QCheckBox" || node.qt == "QRadioButton";
        return control && WithoutMarks(node.text) == text;
    };
}

// Asks for a class name where Command asks for none, so a control and a command that share a
// number are not taken for each other.
DisplayJourney::NodeMatch DisplayJourney::ControlId(int32_t id) {
    return [id](const ScreenNode& node) { return !node.cls.empty() && node.id == id; };
}

DisplayJourney::NodeMatch DisplayJourney::Command(int32_t command_id) {
    return [command_id](const ScreenNode& node) {
        return (node.qt == "QToolButton" || node.qt == "QCheckBox") && node.cls.empty() &&
               node.id == command_id;
    };
}

// Matches by the beginning: "Item 1" also finds "Item 12", and an empty text finds the first shown
// node. Give enough of the text to tell the entries apart.
DisplayJourney::NodeMatch DisplayJourney::Shown(const std::string& text) {
    return [text](const ScreenNode& node) {
        return node.qt == "shown" && node.text.compare(0, text.size(), text) == 0;
    };
}

DisplayJourney::NodeMatch DisplayJourney::WindowClass(const std::string& cls) {
    // A class template's classes answer to its name.
    return [cls](const ScreenNode& node) {
        // The '<' is part of the comparison, so "List" finds "List<int>" but not "ListBox".
        return node.cls == cls || node.cls.compare(0, cls.size() + 1, cls + "<") == 0;
    };
}

void DisplayJourney::ClickInProgram(int32_t x, int32_t y, int32_t button, int clicks,
                                    const std::string& window_title) {
    if (!WaitForProgramWindowAt(x, y, window_title)) return;
    // Counted from what the program has taken now: earlier clicks still on
    // their way are awaited already.
    Program& program = Current();
    if (const std::optional<platform::ProbeCounters> now = program.probe.Counters()) {
        // With 5 clicks taken and 7 awaited, one more click makes it 8. With nothing awaited it
        // becomes 6. The count has to be read before the click is sent, or a quick program could
        // have counted it already and the wait would ask for one too many.
        program.clicks_awaited = std::max(program.clicks_awaited, now->clicks) + clicks;
    }
    for (int click = 0; click < clicks; ++click) display_.Click(x, y, button);
}

bool DisplayJourney::WaitForProgramWindowAt(int32_t x, int32_t y, const std::string& window_title) {
    const int pid = Current().pid;
    platform::XDisplay::PointedWindow found;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    for (;;) {
        // Asks the X server which window lies under the point, since that one would get the click.
        // Another program's window, or another titled window of this program when a title is
        // given, may still be on its way out, so the look is repeated until the time is up.
        found = display_.WindowAt(x, y);
        // A pop-up of the program (a list, a menu, a tooltip) has no title.
        if (found.pid == pid && (window_title.empty() || found.title.empty() || found.title == window_title)) {
            return true;
        }
        if (std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(kPollInterval);
    }
    ADD_FAILURE() << "[" << step_ << "] a click at " << x << "," << y << " would reach "
                  << (found.pid == 0 ? std::string("no program's window")
                                     : "\"" + found.title + "\" of process " + std::to_string(found.pid))
                  << ", not " << (window_title.empty() ? std::string("the program") : "\"" + window_title + "\"");
    SavePicture("window-under-click");
    return false;
}

void DisplayJourney::ClickAt(int32_t x, int32_t y) { ClickInProgram(x, y, 1, 1); }

// The rightmost button of the title bar, between the frame's top and the
// client area's: the window manager's, not the program's.
void DisplayJourney::ClickCloseBox(const std::string& title) {
    // Where two looks in a row found the frame: a window still being placed
    // moves its close box away from under the click.
    ScreenWindow window;
    std::optional<platform::ScreenRect> seen;
    const auto placed = [&](const ScreenState& state) {
        const ScreenWindow* shown = state.Window(title);
        const bool framed = shown != nullptr && shown->frame.y < shown->root.rect.y;
        const bool same = framed && seen && *seen == shown->frame;
        // Forgotten at each look and set again only with a title bar there, so the two equal
        // frames have to come from looks that follow each other.
        seen.reset();
        if (framed) seen = shown->frame;
        if (same) window = *shown;
        return same;
    };
    if (!WaitUntil("the title bar of \"" + title + "\" in place", placed)) return;
    // Another window over the frame would take the click: the program's own
    // window must be the one the X server finds just under the box.
    const int32_t x = window.frame.Right() - 10;
    if (!WaitForProgramWindowAt(x, window.root.rect.y + 1, title)) return;
    // Sent straight to the display: the title bar is the window manager's, so the program would
    // not count this click and a later key would wait for it in vain. With the frame's right edge
    // at 500, its top at 100 and the client area at 124, the click goes to 490,112.
    display_.Click(x, window.frame.y + (window.root.rect.y - window.frame.y) / 2);
}

void DisplayJourney::Click(const ScreenNode& node) { ClickInProgram(node.rect.CentreX(), node.rect.CentreY(), 1, 1); }

void DisplayJourney::DoubleClick(const ScreenNode& node) {
    // Both clicks go out without a wait between them, so that the toolkit takes them as one double
    // click.
    ClickInProgram(node.rect.CentreX(), node.rect.CentreY(), 1, 2);
}

bool DisplayJourney::WaitForClicksTaken() {
    display_.LetHeldClicksGo();
    // Goes through all programs, not just the current one, because a click may have been sent
    // before Use switched to another.
    for (const std::unique_ptr<Program>& program : programs_) {
        const int64_t awaited = program->clicks_awaited;
        // Cleared before the wait, so that a click that got lost is reported once and does not
        // hold up every later key.
        program->clicks_awaited = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
        while (awaited > 0) {
            // A program that no longer answers takes no keys either: what
            // it does instead, the next wait for its screen tells.
            const std::optional<platform::ProbeCounters> now = program->probe.Counters();
            if (!now || now->clicks >= awaited) break;
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "[" << step_ << "] the program took " << now->clicks << " clicks of "
                              << awaited << " before the keys";
                SavePicture("click-not-taken");
                return false;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }
    return true;
}

// Keys go to whichever window has the keyboard, not to a point on the screen. Sent too early,
// after a dialog opened or closed, they would land in the wrong window.
bool DisplayJourney::WaitForKeyboard() {
    return WaitUntil("the keyboard on the window meant for the keys",
                     [](const ScreenState& state) { return state.keyboard_ready; });
}

bool DisplayJourney::Key(const std::string& combination) {
    // The order matters: a click still on its way can move the keyboard, so clicks are awaited
    // first and the keyboard after them. When a wait fails no key is sent, and the result is
    // false.
    return WaitForClicksTaken() && WaitForKeyboard() && display_.Key(combination);
}

bool DisplayJourney::Type(const std::string& text) {
    return WaitForClicksTaken() && WaitForKeyboard() && display_.Type(text);
}

bool DisplayJourney::ClickOn(const std::string& window_title, const std::string& what,
                             const NodeMatch& match) {
    // A click made while the program waits for the server is dropped, as a
    // user's would be: click once no reply is awaited.
    // The node is clicked where two looks in a row found it: a window that
    // is still being placed or laid out moves it.
    const NodeMatch enabled = [&](const ScreenNode& each) { return match(each) && each.enabled; };
    ScreenNode node;
    std::optional<platform::ScreenRect> seen;
    // While a reply is awaited the window counts as missing, which also forgets the last place:
    // after the reply, two new looks have to agree before the click.
    const auto ready = [&](const ScreenState& state) {
        const ScreenWindow* window = state.waiting ? nullptr : state.Window(window_title);
        const ScreenNode* found = window != nullptr && window->placed ? window->root.Find(enabled) : nullptr;
        const bool still = found != nullptr && seen && *seen == found->rect;
        seen.reset();
        if (found != nullptr) seen = found->rect;
        if (still) node = *found;
        return still;
    };
    if (!WaitUntil(what + " (enabled, no reply awaited) in \"" + window_title + "\"", ready)) return false;
    ClickInProgram(node.rect.CentreX(), node.rect.CentreY(), 1, 1, window_title);
    return true;
}

bool DisplayJourney::FillAndPress(const std::string& title,
                                  const std::vector<std::pair<int32_t, std::string>>& fields,
                                  const std::string& button) {
    // The title bar is awaited first because the window can still move until it has one. The
    // fields are then filled in the given order, up to the first that fails.
    if (WaitForFramed(title).title.empty()) return false;
    for (const auto& [id, text] : fields) {
        if (!TypeInto(title, "field " + std::to_string(id), ControlId(id), text)) return false;
    }
    // Pressing the button is not enough: a dialog that stays open, say with a message about a
    // field, makes the result false.
    return ClickButton(title, button) && WaitForWindowGone(title);
}

bool DisplayJourney::TypeInto(const std::string& window_title, const std::string& what,
                              const NodeMatch& match, const std::string& text) {
    if (!ClickOn(window_title, what, match)) return false;
    // Typing goes where the focus is: only into the field once it has it
    // (which it may have had before the click: the keys also wait for the
    // click, which would otherwise undo the Ctrl+A).
    const platform::ScreenNode focused = WaitForNode(window_title, what + " (focused)", [&](const platform::ScreenNode& each) {
        return match(each) && each.focus;
    });
    if (focused.qt.empty()) return false;
    // Ctrl+A selects what the field holds, so the typed text replaces it instead of being added to
    // it.
    return Key("ctrl+a") && Type(text);
}

bool DisplayJourney::ChooseInList(const std::string& window_title, const NodeMatch& list,
                                  const std::string& entry) {
    if (!ClickOn(window_title, "the drop-down list", list)) return false;
    // The open list is a window of its own, without a title.
    ScreenNode row;
    const bool shown = WaitUntil("the entry \"" + entry + "\" in the open list", [&](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            const ScreenNode* found = window.root.Find([&](const ScreenNode& node) {
                return node.qt == "row" && node.text == entry;
            });
            if (found != nullptr) {
                row = *found;
                return true;
            }
        }
        return false;
    });
    if (!shown) return false;
    // The open list has no title, so the click is checked only for landing in a window of this
    // program.
    Click(row);
    // A click while the list is still open would only close it.
    return WaitUntil("the list closed", [&](const ScreenState& state) {
        for (const ScreenWindow& window : state.windows) {
            if (window.title.empty() && window.root.Find([&](const ScreenNode& node) {
                    return node.qt == "row" && node.text == entry;
                }) != nullptr) {
                return false;
            }
        }
        return true;
    });
}

bool DisplayJourney::ScrollTo(const std::string& window_title, const std::string& what, const NodeMatch& match) {
    // The list: the window's first node that shows rows of its own.
    const ScreenNode list = WaitForNode(window_title, "a list", [](const ScreenNode& node) {
        return !node.cls.empty() && !node.parts.empty() && node.parts.front().qt == "shown";
    });
    if (list.qt.empty()) return false;
    // The list is looked at before each turn of the wheel, and the wheel turns one way only. An
    // entry above the present position is not reached, so start with the list at or above the one
    // wanted.
    constexpr int kMostNotches = 60;
    for (int notch = 0; notch <= kMostNotches; ++notch) {
        const ScreenState state = Screen();
        const ScreenWindow* window = state.Window(window_title);
        if (window != nullptr && window->root.Find(match) != nullptr) return true;
        // Button 5 is the wheel turned towards the user.
        display_.Click(list.rect.CentreX(), list.rect.CentreY(), 5);
        std::this_thread::sleep_for(kPollInterval);
    }
    ADD_FAILURE() << "[" << step_ << "] " << what << " did not show in \"" << window_title << "\"";
    SavePicture(what);
    return false;
}

bool DisplayJourney::ChooseFromContextMenu(const ScreenNode& at, const std::string& entry) {
    // Button 3 is the right one. No window title is asked for, so any window of the program may
    // lie under the point.
    ClickInProgram(at.rect.CentreX(), at.rect.CentreY(), 3, 1);
    // The menu is a window of its own, without a title.
    const auto find = [&](const ScreenState& state, bool enabled) -> const ScreenNode* {
        for (const ScreenWindow& window : state.windows) {
            const ScreenNode* found = window.root.Find([&](const ScreenNode& node) {
                return node.qt == "menu-entry" && WithoutMarks(node.text) == entry && (node.enabled || !enabled);
            });
            if (found != nullptr) return found;
        }
        return nullptr;
    };
    ScreenNode chosen;
    const bool shown = WaitUntil("the menu entry \"" + entry + "\"", [&](const ScreenState& state) {
        const ScreenNode* found = find(state, true);
        // Copied, because the node found belongs to a state that is gone after this look.
        if (found != nullptr) chosen = *found;
        return found != nullptr;
    });
    if (!shown) return false;
    Click(chosen);
    // Greyed entries count here, unlike in the search before the click: a menu whose entry has
    // just turned grey is still open.
    return WaitUntil("the menu closed", [&](const ScreenState& state) { return find(state, false) == nullptr; });
}

bool DisplayJourney::WaitForIdleUpdates() {
    platform::ScreenProbe& probe = Current().probe;
    const std::optional<platform::ProbeCounters> before = probe.Counters();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    for (;;) {
        const std::optional<platform::ProbeCounters> now = probe.Counters();
        // A missing first count fails at once, as there would be nothing to compare the later ones
        // with.
        if (!before || !now) {
            ADD_FAILURE() << "[" << step_ << "] the probe did not answer";
            return false;
        }
        // One more is not enough, because an update already under way at the first count may have
        // passed some bars. From a count of 41 the wait goes on to 43, so that a whole update lies
        // after the start.
        if (now->idle_updates >= before->idle_updates + 2) return true;
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "[" << step_ << "] no idle command update ran";
            return false;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The check for an awaited reply comes last, because handling the input is what may send a
// request. Asked earlier, it could find nothing awaited and let the test go on too soon.
bool DisplayJourney::WaitForInputTaken() {
    // Each input call has synced with the X server, and the clicks a window
    // manager may hold have reached the program: the events are queued for
    // the program before the count starts.
    return WaitForClicksTaken() && WaitForIdleUpdates() &&
           WaitUntil("no reply awaited", [](const ScreenState& state) { return !state.waiting; });
}

void DisplayJourney::ExpectCommandsCurrent() {
    // Two idle updates later every shown bar has been asked at least once
    // since this check began.
    if (!WaitForIdleUpdates()) return;
    platform::ScreenProbe& probe = Current().probe;
    const std::optional<std::vector<platform::StaleCommandState>> stale = probe.StaleCommands();
    ASSERT_TRUE(stale.has_value()) << "[" << step_ << "] the probe did not answer";
    // Gathers all the commands out of date into one failure, so that a single run names each with
    // its bar, its window and both states.
    std::ostringstream list;
    for (const platform::StaleCommandState& command : *stale) {
        list << "\n  command " << command.id << " of " << command.bar << " (target " << command.target
             << ", window \"" << command.window << "\") shows " << (command.shown ? "enabled" : "disabled")
             << ", its handler says " << (command.handler ? "enabled" : "disabled");
    }
    if (!stale->empty()) {
        ADD_FAILURE() << "[" << step_ << "] command bars out of date:" << list.str();
        SavePicture("stale-commands");
    }
}
