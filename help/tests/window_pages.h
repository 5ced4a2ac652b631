#pragma once

// A help page beside the window it describes: every caption the window
// shows (the controls of a dialog template, the buttons of a tool bar) is a
// name the page explains, as a term of its lists or one of its headings.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace window_pages {

// The terms (<dt>) and headings (<h2>, <h3>) of a page, as plain text.
std::vector<std::string> PageNames(const std::filesystem::path& page);

// The captions a user reads on a dialog template: its buttons, boxes and
// labels, mnemonics and trailing colons and ellipses dropped. A text without
// letters ("...") and a sentence (the window's own instructions, ending in a
// full stop) name nothing.
std::vector<std::string> TemplateCaptions(int32_t template_id);
// Whether the template has a Help button, and so a page of its own.
bool TemplateHasHelp(int32_t template_id);
// The button captions of a tool bar, in its order.
std::vector<std::string> ToolBarCaptions(int32_t tool_bar_id);

// The captions the page at folder/<topic>.html does not name: a caption is
// named by a term or heading that holds it as whole words.
std::vector<std::string> Unnamed(const std::filesystem::path& folder, int32_t topic,
                                 const std::vector<std::string>& captions);

// A window (a dialog template, a tool bar) and the help topics whose pages
// describe it (the dialogs that add and edit one kind of record open two).
struct WindowPages {
    int32_t window;
    std::vector<int32_t> topics;
};

// The checks a program's pages pass, failing the running test: every
// registered dialog template with a Help button is among the dialogs; each
// dialog's pages name every caption of its template; each tool bar's pages
// name every command on it.
void ExpectEveryDialogWithHelpListed(const std::vector<WindowPages>& dialogs);
void ExpectDialogPagesNameTheirCaptions(const std::filesystem::path& folder,
                                        const std::vector<WindowPages>& dialogs);
void ExpectToolBarPagesNameTheirCommands(const std::filesystem::path& folder,
                                         const std::vector<WindowPages>& tool_bars);

}  // namespace window_pages
