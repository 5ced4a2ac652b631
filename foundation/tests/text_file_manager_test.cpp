/*
 * Tests loading, classifying and saving of text files through an editable manager and a read-only
 * one. Bytes from a scratch file or from memory are checked for a byte order mark, judged as text
 * or binary, and cut at line feeds. On saving, the editable manager writes the mark and joins the
 * lines with CR LF, while the read-only one writes its bytes back as they were. Comparing the
 * output byte for byte shows what a round trip changes.
 */
#include "foundation/files/text_file_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/storage/checksum.h"
#include "testing/temp_data_folders.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A literal passed here ends at its first zero byte, so files with zero bytes are spelled out as
// lists instead.
Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TextFileTest : public TempDataFolders {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = At(name);
        WriteBytes(path, bytes);
        return path;
    }

    // Follows the linked lines and copies each by its length, so zero bytes are kept and the
    // result does not depend on the manager's buffer.
    static std::vector<Bytes> Lines(const CTextFileManager& manager) {
        std::vector<Bytes> lines;
        for (CTextFileLineEntry* line = manager.GetFirstLine(); line != nullptr;
             line = line->GetNext()) {
            lines.emplace_back(line->GetData(), line->GetData() + line->GetLength());
        }
        return lines;
    }
};

TEST_F(TextFileTest, ClassifiesBytes) {
    const Bytes kUtf8Mark = {0xEF, 0xBB, 0xBF};
    EXPECT_TRUE(HasByteOrderMark(kUtf8Mark.data(), 3));
    // A mark cut short is not a mark: two of the three UTF-8 bytes do not count.
    EXPECT_FALSE(HasByteOrderMark(kUtf8Mark.data(), 2));
    const Bytes kMarks[] = {{0xFE, 0xFF}, {0xFF, 0xFE}, {0x00, 0x00, 0xFE, 0xFF}};
    for (const Bytes& mark : kMarks) {
        EXPECT_TRUE(HasByteOrderMark(mark.data(), static_cast<int64_t>(mark.size())));
        EXPECT_EQ(DetectTextKind(mark.data(), static_cast<int64_t>(mark.size())), kTextKindUnicode);
    }
    EXPECT_FALSE(HasByteOrderMark(kMarks[2].data(), 3));
    // The pattern is a number whose lowest byte comes first: 0x6261 stands for 0x61, 0x62, which
    // is ab.
    EXPECT_TRUE(StartsWithBytes("ab", 2, 0x6261, 2));
    EXPECT_FALSE(StartsWithBytes("ab", 1, 0x6261, 2));
    EXPECT_TRUE(StartsWithBytes(nullptr, 0, 0, 0));
    EXPECT_FALSE(StartsWithBytes(nullptr, 4, 0, 1));

    EXPECT_EQ(DetectTextKind(nullptr, 5), kTextKindAnsi);
    EXPECT_EQ(DetectTextKind("a\tb\r\n~ ", 7), kTextKindAnsi);
    EXPECT_EQ(DetectTextKind("a\x7f", 2), kTextKindBinary);
    EXPECT_EQ(DetectTextKind("a\0b", 3), kTextKindBinary);
}

TEST_F(TextFileTest, BinaryDetectionLooksAtTheFirst100Bytes) {
    // Offset 99 is the last byte looked at and 100 the first one ignored. A binary result leaves
    // the manager without lines.
    for (size_t at : {0, 99, 100, 150}) {
        Bytes data(160, 'x');
        data[at] = 0xE9;
        CTextFileManager manager;
        int expected = at < 100 ? kTextFileBinary : kTextFileOk;
        EXPECT_EQ(manager.LoadFile(CBrixString(Write("bin.txt", data).c_str())), expected) << at;
        EXPECT_EQ(manager.GetContentKind(), at < 100 ? kTextKindBinary : kTextKindAnsi) << at;
        EXPECT_EQ(manager.GetLineCount(), at < 100 ? 0 : 1) << at;
    }
}

TEST_F(TextFileTest, LinesWithAndWithoutFinalNewline) {
    // A line feed ends a line and the CRs before it are dropped, so a, CR, CR, LF gives just a. A
    // final newline does not start another empty line; EndsWithNewline tells the two cases apart.
    const struct {
        std::string text;
        std::vector<std::string> lines;
        bool ends_with_newline;
    } kCases[] = {
        {"a\r\nb", {"a", "b"}, false},
        {"a\r\nb\r\n", {"a", "b"}, true},
        {"a\n\nb\n", {"a", "", "b"}, true},
        {"a\r\r\n\r\nb", {"a", "", "b"}, false},
        {"\n", {""}, true},
    };
    for (const auto& c : kCases) {
        CTextFileManager manager;
        std::string path = Write("lines.txt", B(c.text));
        ASSERT_EQ(manager.LoadFile(CBrixString(path.c_str())), kTextFileOk) << c.text;
        std::vector<Bytes> expected;
        for (const std::string& line : c.lines) {
            expected.push_back(B(line));
        }
        EXPECT_EQ(Lines(manager), expected) << c.text;
        EXPECT_EQ(manager.EndsWithNewline(), c.ends_with_newline) << c.text;
        EXPECT_FALSE(manager.IsModified());
        CTextFileLineEntry* last = manager.GetLineEntry(manager.GetLineCount() - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetLineNumber(), manager.GetLineCount() - 1);
        EXPECT_EQ(manager.GetLineEntry(manager.GetLineCount()), nullptr);
    }

    // Saved with CR LF between lines, and after the last only when it had one.
    CTextFileManager manager;
    ASSERT_EQ(manager.LoadFile(CBrixString(Write("in.txt", B("a\nb")).c_str())), kTextFileOk);
    ASSERT_EQ(manager.SaveFile(CBrixString(At("out.txt").c_str())), kTextFileOk);
    EXPECT_EQ(ReadBytes(At("out.txt")), B("a\r\nb"));
    // The second load replaces both the lines and the newline state of the first.
    ASSERT_EQ(manager.LoadFile(CBrixString(Write("in.txt", B("a\nb\n")).c_str())), kTextFileOk);
    ASSERT_EQ(manager.SaveFile(CBrixString(At("out.txt").c_str())), kTextFileOk);
    EXPECT_EQ(ReadBytes(At("out.txt")), B("a\r\nb\r\n"));
}

TEST_F(TextFileTest, EachByteOrderMark) {
    // FE FF followed by two zero bytes is a four-byte mark, not a UTF-16 mark with a zero
    // character after it, so the longer mark has to win. The text after a four-byte mark still
    // takes two bytes per unit.
    const struct {
        Bytes file;
        int32_t encoding;
        std::u16string second_line;
    } kCases[] = {
        {Cat({0xEF, 0xBB, 0xBF}, B("one\r\ntw\xC3\xA9")), kTextEncodingUtf8, u""},
        {{0xFE, 0xFF, 0, 'o', 0, 0x0D, 0, 0x0A, 0x00, 0xE9, 0, 'x'},
         kTextEncodingUtf16BigEndian,
         u"\u00e9x"},
        {{0xFF, 0xFE, 'o', 0, 0x0D, 0, 0x0A, 0, 0xE9, 0x00, 'x', 0},
         kTextEncodingUtf16LittleEndian,
         u"\u00e9x"},
        {{0xFE, 0xFF, 0, 0, 0, 'o', 0, 0x0A, 0x00, 0xE9, 0, 'x'},
         kTextEncodingWideBigEndian,
         u"\u00e9x"},
        {{0, 0, 0xFE, 0xFF, 'o', 0, 0x0A, 0, 0xE9, 0x00, 'x', 0},
         kTextEncodingWideLittleEndian,
         u"\u00e9x"},
    };
    for (const auto& c : kCases) {
        CReadOnlyTextFileManager reader;
        std::string path = Write("marked.txt", c.file);
        ASSERT_EQ(reader.LoadFile(CBrixString(path.c_str())), kTextFileOk) << c.encoding;
        EXPECT_EQ(reader.GetContentKind(), kTextKindUnicode);
        EXPECT_EQ(reader.GetEncoding(), c.encoding);
        ASSERT_EQ(reader.GetLineCount(), 2) << c.encoding;
        EXPECT_EQ(reader.GetLine(2), nullptr);
        EXPECT_FALSE(reader.EndsWithNewline());
        CBrixString second = reader.GetLine(1)->GetText();
        // UTF-8 lines stay bytes, while the other encodings give wide text that compares equal
        // whichever byte order the file used.
        if (c.encoding == kTextEncodingUtf8) {
            EXPECT_FALSE(second.IsWide());
            EXPECT_TRUE(second == "tw\xC3\xA9");
        } else {
            EXPECT_TRUE(second.IsWide());
            EXPECT_TRUE(second == CBrixString(c.second_line.c_str()));
        }
        // The editable manager cuts the same lines and writes the file back.
        CTextFileManager editor;
        ASSERT_EQ(editor.LoadFile(CBrixString(path.c_str())), kTextFileOk);
        EXPECT_EQ(editor.GetEncoding(), c.encoding);
        EXPECT_EQ(editor.GetLineCount(), 2);
        // Goes by the numbers of the encodings: 0 has a mark of 3 bytes, 1 and 2 have 2, higher
        // ones 4. Renumbering the constants would break this line.
        EXPECT_EQ(editor.GetMarkLength(), c.encoding == 0 ? 3 : c.encoding < 3 ? 2 : 4);
    }
}

// The two managers answer differently: the editor reports no data but keeps the kind and encoding
// it found, and the reader reports success with no lines.
TEST_F(TextFileTest, BareMarkHasNoLine) {
    std::string path = Write("bare.txt", {0xEF, 0xBB, 0xBF});
    CTextFileManager editor;
    EXPECT_EQ(editor.LoadFile(CBrixString(path.c_str())), kTextFileNoData);
    EXPECT_EQ(editor.GetContentKind(), kTextKindUnicode);
    EXPECT_EQ(editor.GetEncoding(), kTextEncodingUtf8);
    EXPECT_EQ(editor.GetLineCount(), 0);

    CReadOnlyTextFileManager reader;
    EXPECT_EQ(reader.LoadFile(CBrixString(path.c_str())), kTextFileOk);
    EXPECT_EQ(reader.GetLineCount(), 0);
    EXPECT_EQ(reader.GetLine(0), nullptr);
}

TEST_F(TextFileTest, Utf8TextRoundTripsWithoutLoss) {
    // Holds characters of 2, 3 and 4 bytes, an empty line and no final newline, each of which
    // could get lost on the way.
    const Bytes file =
        Cat({0xEF, 0xBB, 0xBF}, B("caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x98\x80\r\n\r\nz"));
    CTextFileManager manager;
    ASSERT_EQ(manager.LoadFile(CBrixString(Write("utf8.txt", file).c_str())), kTextFileOk);
    ASSERT_EQ(manager.SaveFile(CBrixString(At("utf8-out.txt").c_str())), kTextFileOk);
    EXPECT_EQ(ReadBytes(At("utf8-out.txt")), file);

    // UTF-16 text put into a UTF-8 file keeps every character.
    CBrixString encoded = manager.EncodeText(CBrixString(u"\u00e9\u2013\U0001F600"));
    EXPECT_FALSE(encoded.IsWide());
    // The last character is a surrogate pair in UTF-16 and must become one 4-byte sequence, F0 9F
    // 98 80, not two of three bytes.
    EXPECT_TRUE(encoded == "\xC3\xA9\xE2\x80\x93\xF0\x9F\x98\x80");
}

TEST_F(TextFileTest, SavesUtf16LittleEndian) {
    CTextFileManager manager;
    ASSERT_TRUE(manager.SetUnicodeEncoding(kTextEncodingUtf16LittleEndian));
    for (const char16_t* text : {u"ab", u"\u00e9"}) {
        // AddLine is given bytes already in the file's encoding and a length in bytes, so the text
        // goes through EncodeText first.
        CBrixString line = manager.EncodeText(CBrixString(text));
        ASSERT_TRUE(manager.AddLine(line.GetBuffer(), line.GetByteLength()));
    }
    EXPECT_TRUE(manager.IsModified());
    ASSERT_EQ(manager.SaveFile(CBrixString(At("sub/le.txt").c_str())), kTextFileOk);
    EXPECT_FALSE(manager.IsModified());
    EXPECT_EQ(ReadBytes(At("sub/le.txt")),
              Bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 0x0D, 0, 0x0A, 0, 0xE9, 0}));

    unsigned char* memory = nullptr;
    int32_t size = 0;
    // Unlike SaveFile, this ends the last line with CR LF too, giving 16 bytes where the file has
    // 12. The caller owns the buffer and releases it with free.
    ASSERT_EQ(manager.SaveToMemory(&memory, &size), kTextFileOk);
    EXPECT_EQ(Bytes(memory, memory + size),
              Bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 0x0D, 0, 0x0A, 0, 0xE9, 0, 0x0D, 0, 0x0A, 0}));
    std::free(memory);

    ASSERT_TRUE(manager.SetUnicodeEncoding(kTextEncodingUtf16BigEndian));
    CBrixString swapped = manager.EncodeText(CBrixString(u"\u00e9"));
    const auto* bytes = static_cast<const unsigned char*>(swapped.GetBuffer());
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0xE9);
    EXPECT_FALSE(manager.SetUnicodeEncoding(5));
}

TEST_F(TextFileTest, LoadResults) {
    CTextFileManager manager;
    EXPECT_EQ(manager.LoadFile(CBrixString()), kTextFileBadInput);
    EXPECT_EQ(manager.LoadFile(CBrixString(At("missing.txt").c_str())), kTextFileCannotOpen);
    EXPECT_EQ(manager.LoadFile(CBrixString(Write("empty.txt", {}).c_str())), kTextFileNoData);
    EXPECT_EQ(manager.LoadFromMemory(nullptr, 4), kTextFileNoData);
    EXPECT_EQ(manager.LoadFromMemory("x", 0), kTextFileNoData);
    EXPECT_EQ(manager.DetectFromMemory("\x01\x02", 2), kTextFileBinary);
    // Detection only classifies the bytes; no lines are cut, so the count stays 0.
    EXPECT_EQ(manager.DetectFromMemory("ab\ncd", 5), kTextFileOk);
    EXPECT_EQ(manager.GetLineCount(), 0);
    // The bytes looked at are string literals, which must not be freed, so the manager lets go of
    // them before it is destroyed.
    manager.DetachBuffer();

    unsigned char* memory = nullptr;
    int32_t size = 0;
    CTextFileManager empty;
    EXPECT_EQ(empty.SaveToMemory(nullptr, &size), kTextFileNoData);
    EXPECT_EQ(empty.SaveToMemory(&memory, &size), kTextFileBinary);
}

TEST_F(TextFileTest, ReadOnlyManager) {
    const Bytes file = B("alpha\r\nbeta\r\n\r\ngamma");
    CReadOnlyTextFileManager reader;
    ASSERT_EQ(reader.LoadFromMemory(file.data(), static_cast<int32_t>(file.size())), kTextFileOk);
    ASSERT_EQ(reader.GetLineCount(), 4);
    EXPECT_TRUE(reader.GetLine(0)->GetText() == "alpha");
    EXPECT_EQ(reader.GetLine(2)->GetLength(), 0);
    EXPECT_TRUE(reader.GetLine(3)->GetText() == "gamma");
    EXPECT_EQ(reader.GetLine(3)->GetOffset(), 15);
    EXPECT_EQ(reader.GetLine(1)->GetCrc(), Crc64("beta", 4, ~0ull, false));
    EXPECT_EQ(reader.GetLine(4), nullptr);
    EXPECT_EQ(reader.GetLine(-1), nullptr);
    // This checksum covers the whole file, line ends included, while the one of a line leaves its
    // CR LF out.
    EXPECT_EQ(reader.GetChecksum(), Crc64(file.data(), file.size(), ~0ull, false));

    ASSERT_EQ(reader.SaveFile(CBrixString(At("copy.txt").c_str())), kTextFileOk);
    EXPECT_EQ(ReadBytes(At("copy.txt")), file);

    std::string binary = Write("binary.dat", {0x00, 0x01, 0x02});
    EXPECT_EQ(reader.LoadFile(CBrixString(binary.c_str())), kTextFileBinary);
    // Skipping detection accepts the same bytes, and without a line feed they form one line.
    EXPECT_EQ(reader.LoadFileWithoutDetection(CBrixString(binary.c_str())), kTextFileOk);
    EXPECT_EQ(reader.GetLineCount(), 1);

    // Nothing to save never empties an existing file.
    reader.Close();
    EXPECT_EQ(reader.GetChecksum(), ~0ull);
    // The refusal has to come before the target is opened for writing, or copy.txt would be
    // emptied.
    EXPECT_EQ(reader.SaveFile(CBrixString(At("copy.txt").c_str())), kTextFileBinary);
    EXPECT_EQ(ReadBytes(At("copy.txt")), file);
}

TEST_F(TextFileTest, ChecksumAndTabExpansion) {
    CTextFileManager manager;
    ASSERT_EQ(manager.LoadFromMemory("\t\tx\r\nyz", 7), kTextFileOk);
    uint64_t raw = Crc64("\t\tx", 3, ~0ull, true);
    // The result for the first line is the starting value for the second, and the whole is
    // inverted once at the end. CR LF does not enter the sum.
    EXPECT_EQ(manager.GetChecksum(), ~Crc64("yz", 2, raw, true));

    // Set after loading, so the expansion happens on saving: two tabs of width 4 become 8 spaces.
    manager.SetExpandTabs(true);
    manager.SetTabWidth(4);
    unsigned char* memory = nullptr;
    int32_t size = 0;
    ASSERT_EQ(manager.SaveToMemory(&memory, &size), kTextFileOk);
    EXPECT_EQ(Bytes(memory, memory + size), B("        x\r\nyz\r\n"));
    std::free(memory);
    manager.DetachBuffer();
}

}  // namespace
