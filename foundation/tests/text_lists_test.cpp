/*
 * Checks three list and text helpers: splitting a text into a CBrixList of strings, copying lists
 * of 32- or 64-bit ids, and comparing texts in natural order. The list tests choose a key type,
 * add keys by address and read elements back through untyped pointers, so each cast must agree
 * with the key type the list has at that moment. They empty their lists with RemoveAllKeys once
 * the checks are done.
 */
#include "foundation/text/text_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text/brix_list.h"

namespace {

std::vector<std::string> Pieces(CBrixList& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        // The cast holds only for a list of strings, which is what SplitText leaves behind.
        CBrixString text = *static_cast<CBrixString*>(list.GetAt(i));
        texts.push_back(text.GetAnsi());
    }
    return texts;
}

// Leading and doubled separators yield empty pieces, but a trailing one adds none: ",a" gives two
// pieces, "a," gives one. An empty separator leaves the text whole.
TEST(SplitText, PiecesBetweenSeparators) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a"}},
        {",a", ",", {"", "a"}},
        {"one", ",", {"one"}},
        {"k1::k2::", "::", {"k1", "k2"}},
        {"a,b", "", {"a,b"}},
        {",", ",", {""}},
    };
    for (const Case& c : cases) {
        CBrixList list;
        EXPECT_TRUE(SplitText(c.text, c.separator, list)) << c.text;
        EXPECT_EQ(Pieces(list), c.pieces) << c.text;
        list.RemoveAllKeys();
    }

    // Splitting an empty text returns false and must keep the key already in the list.
    CBrixList untouched;
    untouched.UseInt32Keys();
    int32_t key = 7;
    untouched.AddKey(&key);
    EXPECT_FALSE(SplitText("", ",", untouched));
    EXPECT_EQ(untouched.GetCount(), 1);
    untouched.RemoveAllKeys();

    CBrixList wide;
    EXPECT_TRUE(SplitText(CBrixString(u"x;y"), ";", wide));
    EXPECT_EQ(Pieces(wide), (std::vector<std::string>{"x", "y"}));
    wide.RemoveAllKeys();
}

TEST(CopyList, CopiesRecordIdsInOrder) {
    CBrixList source;
    source.UseInt64Keys();
    // 1 << 40 does not fit in 32 bits, so a copy that narrowed the ids would show.
    for (int64_t id : {int64_t(5), int64_t(1) << 40, int64_t(-1)}) {
        source.AddKey(&id);
    }
    CBrixList target;
    target.UseInt32Keys();
    int32_t stale = 99;
    target.AddKey(&stale);
    ASSERT_TRUE(CopyList(target, source));
    EXPECT_TRUE(target.HasInt64Keys());
    ASSERT_EQ(target.GetCount(), 3);
    EXPECT_EQ(*static_cast<int64_t*>(target.GetAt(1)), int64_t(1) << 40);
    EXPECT_EQ(*static_cast<int64_t*>(target.GetAt(2)), -1);

    CBrixList ids32;
    ids32.UseInt32Keys();
    int32_t id = 42;
    ids32.AddKey(&id);
    ASSERT_TRUE(CopyList(target, ids32));
    EXPECT_FALSE(target.HasInt64Keys());
    EXPECT_EQ(*static_cast<int32_t*>(target.GetAt(0)), 42);

    // A list of anything but ids is not read as ids.
    CBrixList names;
    names.UseStringKeys();
    CBrixString name = "abc";
    names.AddKey(&name);
    // A refused copy still empties the target, which held 42 until now.
    EXPECT_FALSE(CopyList(target, names));
    EXPECT_EQ(target.GetCount(), 0);

    source.RemoveAllKeys();
    ids32.RemoveAllKeys();
    names.RemoveAllKeys();
    target.RemoveAllKeys();
}

// "Item 9" sorts before "Item 10" because 9 < 10, although the character '1' comes before '9'.
TEST(CompareTextNatural, NumbersByValueTextWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"abc", "ABC", 0},         {"Item 9", "Item 10", -1}, {"10 apples", "9 apples", 1},
        {"Item 10", "item 10", 0}, {"apple", "Banana", -1},   {"a2", "b1", -1},
        {"x", "x1", -1},           {"b1", "a2", 1},           {"Item 2", "Item 2", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareTextNatural(c.a, c.b), c.result) << c.a << " vs " << c.b;
    }
}

}  // namespace
