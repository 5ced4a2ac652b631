/*
 * Reads captions out of dialog templates and tool bars, reads names out of help pages, and fails
 * the running test for each caption a page leaves out. Both sides are reduced to plain text first:
 * PlainText strips a page's markup, while Caption and NamesSomething trim and filter the window's
 * texts. Unnamed then compares the two lists through HoldsAsWords, and ExpectNamed turns what is
 * left into test failures. A window or page that can't be found gives an empty list rather than an
 * error, and the checks are arranged so that this shows up as a failure too.
 */
#include "help/tests/window_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "foundation/text/brix_string.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace window_pages {

namespace {

// A file that can't be opened reads as an empty string, so its page has no names and each caption
// checked against it is reported.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Markup inside a term dropped, the entities the pages use decoded, runs of
// white space made one blank.
std::string PlainText(const std::string& html) {
    static const std::regex tag("<[^>]*>");
    // Tags go before the entities are decoded; the other way round, text such as "&lt;b&gt;" would
    // become "<b>" and be dropped as markup.
    std::string text = std::regex_replace(html, tag, "");
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}};
    // "&amp;" has to stay last in the table: "&amp;lt;" must end as the text "&lt;", and decoding
    // the ampersand first would turn it into "<".
    for (const auto& [entity, letter] : entities) {
        // The search goes on behind the letter just put in, so that "&amp;amp;" becomes "&amp;"
        // and isn't decoded a second time.
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at)) {
            text.replace(at, std::char_traits<char>::length(entity), letter);
            ++at;
        }
    }
    std::string plain;
    for (const char c : text) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        // Skips a blank at the start or after another blank; at most one can then be left at the
        // end, and the loop below takes it off.
        if (blank && (plain.empty() || plain.back() == ' ')) continue;
        plain += blank ? ' ' : c;
    }
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    return plain;
}

std::string Utf8(CBrixString text) {
    text.MakeAnsi();
    return text.GetAnsi();
}

// "&Place into Service" -> "Place into Service", "&Setup..." -> "Setup",
// "User Name:" -> "User Name"; "&&" stays one ampersand.
std::string Caption(const std::string& text) {
    std::string caption;
    for (size_t i = 0; i < text.size(); ++i) {
        // A doubled ampersand gives one and uses up both characters, while a single one is a
        // mnemonic mark and is dropped: "Save && &Exit:" becomes "Save & Exit" once the colon is
        // gone.
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            caption += '&';
            ++i;
        } else if (text[i] != '&') {
            caption += text[i];
        }
    }
    auto ends_with = [&caption](const std::string& end) {
        return caption.size() >= end.size() &&
               caption.compare(caption.size() - end.size(), end.size(), end) == 0;
    };
    while (!caption.empty() && (caption.back() == ' ' || caption.back() == ':')) caption.pop_back();
    // The ellipsis must be gone before NamesSomething sees the caption, since that takes a closing
    // full stop for a sentence and would reject "Setup...".
    if (ends_with("...")) caption.resize(caption.size() - 3);
    return caption;
}

// Expects text that has been through Caption. A line break marks a sentence just as a closing full
// stop does, and a caption of digits or signs alone is refused.
bool NamesSomething(const std::string& caption) {
    const bool letters = std::any_of(caption.begin(), caption.end(),
                                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    const bool sentence = caption.find('\n') != std::string::npos ||
                          (!caption.empty() && caption.back() == '.');
    return letters && !sentence;
}

bool IsWordLetter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The comparison minds upper and lower case. "Service" is held by "Place into Service": it starts
// at 11 after a blank and ends at 18, the end of the name. "Add" isn't held by "Address", where a
// letter follows. The caption must not be empty, which NamesSomething ensures for the lists built
// here.
bool HoldsAsWords(const std::string& name, const std::string& caption) {
    // A hit inside a longer word doesn't settle the matter, so the search resumes one character on
    // and may still find the caption standing alone later in the name.
    for (size_t at = name.find(caption); at != std::string::npos; at = name.find(caption, at + 1)) {
        const size_t end = at + caption.size();
        if ((at == 0 || !IsWordLetter(name[at - 1])) && (end == name.size() || !IsWordLetter(name[end]))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> PageNames(const std::filesystem::path& page) {
    // The back reference makes a heading end at its own kind of closing tag, and the lazy body
    // stops at the first such tag, so two neighbouring terms aren't read as one. [\s\S] lets a
    // term run over several lines.
    static const std::regex name(R"(<(dt|h2|h3)\b[^>]*>([\s\S]*?)</\1>)", std::regex::icase);
    const std::string text = ReadText(page);
    std::vector<std::string> names;
    // The matches point into text, which therefore has to outlive the loop.
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
        names.push_back(PlainText((*it)[2]));
    }
    return names;
}

std::vector<std::string> TemplateCaptions(int32_t template_id) {
    std::vector<std::string> captions;
    const ui::DialogTemplate* dialog = ui::Resources::FindDialog(template_id);
    // An unknown template gives no captions, which ExpectNamed reports as a failure, so a wrong
    // number in a list doesn't pass unnoticed.
    if (dialog == nullptr) return captions;
    for (size_t i = 0; i < dialog->item_count; ++i) {
        const ui::DialogItem& item = dialog->items[i];
        switch (item.kind) {
            case ui::ControlKind::Edit:
            case ui::ControlKind::ComboBox:
            case ui::ControlKind::ProgressBar:
            case ui::ControlKind::ScrollBar:
                // Goes on to the next item of the loop: the text of these kinds of control is
                // never taken as a caption.
                continue;
            default:
                break;
        }
        const std::string caption = Caption(item.text == nullptr ? "" : item.text);
        if (NamesSomething(caption)) captions.push_back(caption);
    }
    return captions;
}

bool TemplateHasHelp(int32_t template_id) {
    const ui::DialogTemplate* dialog = ui::Resources::FindDialog(template_id);
    if (dialog == nullptr) return false;
    return std::any_of(dialog->items, dialog->items + dialog->item_count,
                       [](const ui::DialogItem& item) { return item.id == ui::ID_HELP; });
}

std::vector<std::string> ToolBarCaptions(int32_t tool_bar_id) {
    std::vector<std::string> captions;
    const ui::ToolBarResource* bar = ui::Resources::FindToolBar(tool_bar_id);
    if (bar == nullptr) return captions;
    for (size_t i = 0; i < bar->command_count; ++i) {
        if (bar->commands[i] == 0) continue;  // a separator
        // Converted to UTF-8 before trimming, so that Caption works on the same kind of string as
        // for a dialog template.
        const std::string caption = Caption(Utf8(ui::Resources::StringPart(bar->commands[i], 0)));
        if (NamesSomething(caption)) captions.push_back(caption);
    }
    return captions;
}

std::vector<std::string> Unnamed(const std::filesystem::path& folder, int32_t topic,
                                 const std::vector<std::string>& captions) {
    // Topic 120 is looked up as 120.html in the folder. If that page is missing, names stays empty
    // and all captions come back as unnamed.
    const std::vector<std::string> names = PageNames(folder / (std::to_string(topic) + ".html"));
    std::vector<std::string> unnamed;
    for (const std::string& caption : captions) {
        const bool named = std::any_of(names.begin(), names.end(), [&caption](const std::string& name) {
            return HoldsAsWords(name, caption);
        });
        if (!named) unnamed.push_back(caption);
    }
    return unnamed;
}

namespace {

// Each topic's page is checked alone against the full list: a caption named on one of two pages is
// still a failure for the other. The expectations don't stop the test, so one run reports all the
// gaps.
void ExpectNamed(const std::filesystem::path& folder, const char* kind, const WindowPages& window,
                 const std::vector<std::string>& captions) {
    EXPECT_FALSE(captions.empty()) << kind << " " << window.window << " shows no caption";
    for (const int32_t topic : window.topics) {
        for (const std::string& caption : Unnamed(folder, topic, captions)) {
            ADD_FAILURE() << "page " << topic << ".html does not name \"" << caption << "\" of " << kind
                          << " " << window.window;
        }
    }
}

}  // namespace

void ExpectEveryDialogWithHelpListed(const std::vector<WindowPages>& dialogs) {
    std::set<int32_t> listed;
    // A set, so a dialog listed twice still counts once in the comparison below.
    for (const WindowPages& dialog : dialogs) listed.insert(dialog.window);
    for (const int32_t id : ui::Resources::GetDialogIds()) {
        if (TemplateHasHelp(id)) {
            EXPECT_EQ(listed.count(id), 1u) << "dialog " << id << " has Help but no page listed here";
        }
    }
}

void ExpectDialogPagesNameTheirCaptions(const std::filesystem::path& folder,
                                        const std::vector<WindowPages>& dialogs) {
    for (const WindowPages& dialog : dialogs) {
        ExpectNamed(folder, "dialog", dialog, TemplateCaptions(dialog.window));
    }
}

void ExpectToolBarPagesNameTheirCommands(const std::filesystem::path& folder,
                                         const std::vector<WindowPages>& tool_bars) {
    for (const WindowPages& bar : tool_bars) {
        ExpectNamed(folder, "tool bar", bar, ToolBarCaptions(bar.window));
    }
}

}  // namespace window_pages
