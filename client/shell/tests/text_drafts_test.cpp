#include "client/shell/text_drafts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace {

using Kind = CTextDrafts::Key::Kind;

class TextDraftsTest : public ::testing::Test {
protected:
    // The draft files under the folder.
    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.Path("drafts"))) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        return files;
    }

    TempFolder folder_;
    CTextDrafts drafts_{folder_.Text("drafts")};
};

TEST_F(TextDraftsTest, ADraftComesBackOnceWithEveryCharacterAndOnlyForItsKey) {
    drafts_.SetOwner(CBrixString("tracker.example:8307"), CBrixString("dana"));
    const CTextDrafts::Key item{Kind::kItem, 42};
    const std::vector<CBrixString> texts = {CBrixString(u"Zürich — 東京"), CBrixString(),
                                            CBrixString("##0,-14,0,0,0,0,1,5439488,calibri#0,0,0,5")};
    ASSERT_TRUE(drafts_.Save(item, texts));

    // Every other key of that kind or id has none.
    for (const CTextDrafts::Key& other :
         {CTextDrafts::Key{Kind::kItem, 43}, CTextDrafts::Key{Kind::kNewItem, 42},
          CTextDrafts::Key{Kind::kItemComment, 42}, CTextDrafts::Key{Kind::kItem, 42, 7},
          CTextDrafts::Key{Kind::kItem, 42, -1, 23001}}) {
        std::vector<CBrixString> none;
        EXPECT_FALSE(drafts_.Take(other, &none));
        EXPECT_TRUE(none.empty());
    }
    std::vector<CBrixString> back;
    ASSERT_TRUE(drafts_.Take(item, &back));
    ASSERT_EQ(back.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_TRUE(back[i] == texts[i]) << i;
    // Offered once.
    EXPECT_FALSE(drafts_.Has(item));
    EXPECT_FALSE(drafts_.Take(item, &back));
}

TEST_F(TextDraftsTest, DraftsBelongToTheirUserOnTheirServerAndOnlyTheyCanReadThem) {
    const CTextDrafts::Key topic{Kind::kTopic, 9};
    EXPECT_FALSE(drafts_.Save(topic, {CBrixString("nobody logged in")}));
    drafts_.SetOwner(CBrixString("tracker.example:8307"), CBrixString("dana"));
    ASSERT_TRUE(drafts_.Save(topic, {CBrixString("Dana's")}));
    ASSERT_EQ(Files().size(), 1u);
    struct stat info {};
    ASSERT_EQ(stat(Files()[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    {
        std::ifstream in(Files()[0], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find("Dana's"), std::string::npos) << "the text is stored in the clear";
    }

    for (const auto& [server, user] : {std::pair{"tracker.example:8307", "erin"},
                                       std::pair{"other.example:8307", "dana"}}) {
        drafts_.SetOwner(CBrixString(server), CBrixString(user));
        EXPECT_FALSE(drafts_.Has(topic)) << server << " " << user;
    }
    drafts_.SetOwner(CBrixString("tracker.example:8307"), CBrixString("dana"));
    EXPECT_TRUE(drafts_.Has(topic));
}

TEST_F(TextDraftsTest, ADamagedDraftIsRefusedAndGone) {
    drafts_.SetOwner(CBrixString("tracker.example:8307"), CBrixString("dana"));
    const CTextDrafts::Key item{Kind::kNewItem};
    ASSERT_TRUE(drafts_.Save(item, {CBrixString("typed")}));
    ASSERT_EQ(Files().size(), 1u);
    std::filesystem::resize_file(Files()[0], 20);
    std::vector<CBrixString> texts;
    EXPECT_FALSE(drafts_.Take(item, &texts));
    EXPECT_TRUE(texts.empty());
    EXPECT_FALSE(drafts_.Has(item));
}

}  // namespace
