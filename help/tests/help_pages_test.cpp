// The help pages that ship with both desktop programs, against the help
// topics their sources name: a help topic is a constant whose name holds
// "Help" with a value from 1000 to 1999. Every topic of a program has its
// page in the folder the build puts beside the program, with a title and
// the stylesheet, and every link of every page leads to a page (and a
// place in it) that is there; the contents page links every page.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Topics {
    std::map<int, std::string> named;         // topic -> a constant that names it
    std::vector<std::string> literal_calls;   // ShowHelpTopic given a bare number
};

// The help topics the sources of a program's folders name, tests left out.
Topics TopicsOf(const std::vector<std::string>& folders) {
    static const std::regex constant(R"(\b(\w*[Hh]elp\w*)\s*=\s*(1\d{3})\b)");
    static const std::regex literal(R"(ShowHelpTopic\(\s*\d)");
    Topics topics;
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(KORVANE_SOURCE_DIR) / folder)) {
            const std::string path = entry.path().string();
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp") ||
                path.find("/tests/") != std::string::npos || path.find("/testing/") != std::string::npos) {
                continue;
            }
            const std::string text = ReadText(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it) {
                topics.named.emplace(std::stoi((*it)[2]), (*it)[1]);
            }
            if (std::regex_search(text, literal)) {
                topics.literal_calls.push_back(path);
            }
        }
    }
    return topics;
}

struct Page {
    std::string title;
    std::vector<std::string> links;  // href and src values
    std::set<std::string> ids;
};

Page ReadPage(const fs::path& path) {
    static const std::regex title(R"(<title>\s*([^<]*?)\s*</title>)", std::regex::icase);
    static const std::regex link(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    static const std::regex id(R"re(\bid\s*=\s*"([^"]*)")re", std::regex::icase);
    const std::string text = ReadText(path);
    Page page;
    std::smatch match;
    if (std::regex_search(text, match, title)) {
        page.title = match[1];
    }
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
        page.links.push_back((*it)[1]);
    }
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it) {
        page.ids.insert((*it)[1]);
    }
    return page;
}

void CheckHelp(const std::string& folder_text, const Topics& topics) {
    const fs::path folder(folder_text);
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_TRUE(topics.literal_calls.empty()) << "a topic given as a bare number in "
                                              << topics.literal_calls.front();
    ASSERT_GE(topics.named.size(), 20u) << "the sources' topics were found";
    EXPECT_TRUE(fs::is_regular_file(folder / "help.css"));

    std::map<std::string, Page> pages;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".html") {
            pages.emplace(entry.path().filename().string(), ReadPage(entry.path()));
        }
    }
    for (const auto& [topic, name] : topics.named) {
        EXPECT_EQ(pages.count(std::to_string(topic) + ".html"), 1u) << "no page for " << name << " (" << topic << ")";
    }
    ASSERT_EQ(pages.count("index.html"), 1u);
    std::set<std::string> from_contents;
    for (const std::string& link : pages["index.html"].links) {
        from_contents.insert(link.substr(0, link.find('#')));
    }
    for (const auto& [file, page] : pages) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(page.title.empty()) << "a title";
        EXPECT_NE(std::find(page.links.begin(), page.links.end(), "help.css"), page.links.end())
            << "the stylesheet";
        if (file != "index.html" && file != "1000.html") {
            EXPECT_EQ(from_contents.count(file), 1u) << "the contents page links it";
        }
        for (const std::string& link : page.links) {
            ASSERT_EQ(link.find("://"), std::string::npos) << link << ": pages stay on this computer";
            const size_t hash = link.find('#');
            const std::string target = link.substr(0, hash);
            const std::string place = hash == std::string::npos ? "" : link.substr(hash + 1);
            const std::string target_file = target.empty() ? file : target;
            EXPECT_TRUE(fs::exists(folder / target_file)) << link;
            if (!place.empty() && pages.count(target_file) != 0) {
                EXPECT_EQ(pages[target_file].ids.count(place), 1u) << link;
            }
        }
    }
}

TEST(HelpPagesTest, EveryTopicOfTheClientHasItsPageWithTitleAndWorkingLinks) {
    CheckHelp(KORVANE_CLIENT_HELP_FOLDER, TopicsOf({"client"}));
}

TEST(HelpPagesTest, EveryTopicOfTheAdministratorHasItsPageWithTitleAndWorkingLinks) {
    CheckHelp(KORVANE_ADMINISTRATOR_HELP_FOLDER, TopicsOf({"admin"}));
}

}  // namespace
