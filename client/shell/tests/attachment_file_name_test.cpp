/*
 * Runs a table of names as a server might send them through GetAttachmentSaveName and compares the
 * results as UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/shell/attachment_file_name.h"

namespace {

TEST(AttachmentSaveName, OnlyTheLastComponentOfAServersNameIsUsed) {
    // Both "/" and "\" end a component, so "..\..\c.bin" gives "c.bin". A last component that is
    // empty, "." or ".." yields an empty result, as does a name with an embedded null.
    const struct {
        std::u16string name;
        std::string saved;  // empty: refused
    } cases[] = {
        {u"report.txt", "report.txt"},
        {u"../x", "x"},
        {u"a/b", "b"},
        {u"..\\..\\c.bin", "c.bin"},
        {u"/etc/passwd", "passwd"},
        {u"", ""},
        {u".", ""},
        {u"..", ""},
        {u"a/..", ""},
        {u"folder/", ""},
        {std::u16string(u"a\0b", 3), ""},
        {u"caf\u00e9.txt", "caf\xC3\xA9.txt"},
    };
    for (const auto& c : cases) {
        CBrixString name;
        // The length is given in bytes, two per UTF-16 unit, so the name with a null inside
        // arrives whole: 3 units make 6 bytes.
        name.AssignBytes(c.name.data(), static_cast<int32_t>(c.name.size() * 2), true);
        CBrixString saved = GetAttachmentSaveName(name);
        saved.MakeAnsi();
        EXPECT_EQ(std::string(saved.GetAnsi()), c.saved) << c.saved;
    }
}

}  // namespace
