/*
 * Checks the options store: sections named after users, each holding typed values by id, saved to
 * an enciphered file and loaded again. PayloadBuilder lays out the expected bytes by hand, so the
 * format is tested separately from the store's own writing code. OptionsTest passes such payloads
 * through CEncryptedFile in a temporary folder. The load tests tell apart what each failure leaves
 * behind: an unreadable file keeps the present sections, a bad format leaves none, and bad records
 * leave one empty section for the logged-on user.
 */
#include "foundation/options/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/user_name.h"
#include "foundation/text/brix_list.h"
#include "testing/temp_data_folders.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Lays out payload bytes the way the options file stores them.
class PayloadBuilder {
public:
    PayloadBuilder& Int32(int32_t value) {
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first, whatever the machine's own order. The cast to unsigned makes the
            // shift well defined for negative values: -5 becomes FB FF FF FF.
            bytes.push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i)));
        }
        return *this;
    }
    // The low half comes first, so 0x100000002 is stored as the numbers 2 and 1.
    PayloadBuilder& Int64(int64_t value) {
        Int32(static_cast<int32_t>(value & 0xFFFFFFFF));
        return Int32(static_cast<int32_t>(static_cast<uint64_t>(value) >> 32));
    }
    // Each record, section or value, starts with these eight bytes.
    PayloadBuilder& Head(int32_t kind, int32_t id) { return Int32(kind).Int32(id); }
    PayloadBuilder& Zeros(size_t count) {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // An 8-bit record; full advance is count + 9, short advance count + 8.
    PayloadBuilder& Text(const std::string& text, bool short_advance = false) {
        Int32(static_cast<int32_t>(text.size()));
        bytes.push_back(0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), short_advance ? 2 : 3, 0);
        return *this;
    }
    // The length counts 16-bit units, not bytes, and the marker byte is 1. Two zero bytes end the
    // text and three pad it, so a text of two units takes 4 + 1 + 4 + 5 = 14 bytes.
    PayloadBuilder& WideText(const std::u16string& text) {
        Int32(static_cast<int32_t>(text.size()));
        bytes.push_back(1);
        for (char16_t unit : text) {
            bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
            bytes.push_back(static_cast<unsigned char>(unit >> 8));
        }
        bytes.insert(bytes.end(), 2 + 3, 0);
        return *this;
    }
    Bytes bytes;
};

class OptionsTest : public TempDataFolders {
protected:
    std::string Path() const { return At("common/KorvaneClient.cfg"); }

    // Writes a payload as the options file, enciphered like the store does.
    void WritePayload(const Bytes& payload) {
        CEncryptedFile file;
        // A fatal assertion in a helper leaves the helper alone; the calling test goes on after a
        // failed write.
        ASSERT_TRUE(file.WriteFile(CBrixString(Path().c_str()), payload.data(),
                                   static_cast<int32_t>(payload.size())));
    }

    Bytes ReadPayload() {
        CEncryptedFile file;
        unsigned char* data = nullptr;
        int32_t length = 0;
        EXPECT_TRUE(file.ReadFile(CBrixString(Path().c_str()), &data, &length));
        // After a failed read the test gets an empty payload, which then fails its comparison
        // instead of crashing.
        if (data == nullptr) {
            return Bytes();
        }
        Bytes payload(data, data + length);
        // The buffer goes back to the CEncryptedFile that handed it out, after its bytes have been
        // copied.
        file.FreeBuffer(data);
        return payload;
    }

    // A store with one value of every kind in the section "client", then the
    // section "bob".
    static void Fill(COptions& options) {
        // A new store already has a section for the logged-on user. Without this, the saved bytes
        // would depend on the account that runs the tests.
        options.RemoveAllUsers();
        options.SelectUser(CBrixString("Client"));
        options.SetInteger(3, -5);
        options.SetLargeInteger(70, 0x100000002LL);
        options.SetString(6, CBrixString("srv"));
        options.SetBoolean(2, true);
        options.SetPaneSize(57, 10, 20);
        options.SetMainWindowPosition(1, 2, 3, 4);
        options.SetClientMapValue(CBrixString("xyz"), 7, 8);
        // The cast relies on id 75 being of kind 10, the tuple list, as the id table test at the
        // end checks.
        auto* tuples = static_cast<COptionsEntityIntegerTupleList*>(options.FindOrCreateEntity(75));
        tuples->AddTuple(5, 0, 5, 0);
        options.SetString(105, CBrixString(u"h\u00e9"));
        options.SelectUser(CBrixString("Bob"));
        options.SetBoolean(177, false);
    }

    static Bytes ExpectedFillPayload() {
        PayloadBuilder p;
        // The leading number identifies the format: Load answers kLoadBadFormat when it is 2.
        p.Int32(1);
        // A section record carries the number of values that follow it and then its name in lower
        // case. Nine values follow here, in the order in which Fill first set them. Setting
        // another value in Fill means raising this count as well.
        p.Head(0, 0).Int32(9).Text("client");
        p.Head(1, 3).Int32(-5);
        p.Head(2, 70).Int64(0x100000002LL);
        p.Head(4, 6).Text("srv");
        p.Head(5, 2).Int32(1);
        p.Head(6, 57).Int32(10).Int32(20);
        p.Head(7, 1).Int32(1).Int32(2).Int32(3).Int32(4);
        // Key record at the entry's start, value at the key's own advance,
        // the two numbers behind both full record sizes (one byte further).
        p.Head(8, 31).Int32(1).Text("Client", true).Text("xyz").Zeros(1).Int32(7).Int32(8);
        p.Head(10, 75).Int32(1).Int32(5).Int32(0).Int32(5).Int32(0);
        p.Head(4, 105).WideText(u"h\u00e9");
        p.Head(0, 0).Int32(1).Text("bob");
        p.Head(5, 177).Int32(0);
        return p.bytes;
    }
};

TEST_F(OptionsTest, DefaultPathAndSection) {
    COptions options;
    EXPECT_TRUE(options.GetFileName() == CBrixString(Path().c_str()));
    // The store lowers the case of the account name, so the name is lowered here before comparing.
    CBrixString user = GetLoggedOnUserName();
    user.MakeLower();
    EXPECT_TRUE(options.GetCurrentUserName() == user);

    // With true the bare name is placed in the user folder. An empty name given to SetFileName
    // goes back to the default path.
    ASSERT_TRUE(options.SetFileNameIn(CBrixString("mine.cfg"), true));
    EXPECT_TRUE(options.GetFileName() == CBrixString(At("user/mine.cfg").c_str()));
    ASSERT_TRUE(options.SetFileName(CBrixString()));
    EXPECT_TRUE(options.GetFileName() == CBrixString(Path().c_str()));
}

TEST_F(OptionsTest, SaveWritesTheLayoutAndLoadRestoresIt) {
    COptions options;
    Fill(options);
    ASSERT_TRUE(options.Save());
    EXPECT_EQ(PermissionsOf(Path()), kOwnerOnly);
    Bytes expected = ExpectedFillPayload();
    Bytes written = ReadPayload();
    // Comparing byte by byte before comparing sizes makes a failure name the first offset that
    // differs.
    for (size_t i = 0; i < written.size() && i < expected.size(); ++i) {
        ASSERT_EQ(written[i], expected[i]) << "offset " << i;
    }
    ASSERT_EQ(written.size(), expected.size());

    COptions loaded;
    ASSERT_EQ(loaded.Load(), COptions::kLoadOk);
    ASSERT_EQ(loaded.GetUsers().size(), 2u);
    // The payload does not record which section was selected. After loading, the last one in the
    // file is current, so "client" must be selected before its values can be read.
    EXPECT_TRUE(loaded.GetCurrentUserName() == "bob");
    loaded.SelectUser(CBrixString("client"));
    int32_t number = 0;
    int64_t large = 0;
    CBrixString text;
    bool flag = false;
    int32_t rect[4] = {};
    EXPECT_TRUE(loaded.GetInteger(3, &number));
    EXPECT_EQ(number, -5);
    EXPECT_TRUE(loaded.GetLargeInteger(70, &large));
    EXPECT_EQ(large, 0x100000002LL);
    EXPECT_TRUE(loaded.GetString(6, &text));
    EXPECT_TRUE(text == "srv");
    // GetOption2 reads the same value that Fill stored with SetBoolean under id 2.
    EXPECT_TRUE(loaded.GetOption2(&flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(loaded.GetPaneSize(57, &rect[0], &rect[1]));
    EXPECT_EQ(rect[1], 20);
    EXPECT_TRUE(loaded.GetMainWindowPosition(&rect[0], &rect[1], &rect[2], &rect[3]));
    EXPECT_EQ(rect[3], 4);
    EXPECT_TRUE(loaded.GetClientMapValue(7, 8, &text));
    EXPECT_TRUE(text == "xyz");
    // Both numbers must match for a map value to be found; 7 alone is not enough.
    EXPECT_FALSE(loaded.GetClientMapValue(7, 9, &text));
    EXPECT_TRUE(loaded.GetString(105, &text));
    EXPECT_TRUE(text.IsWide());
    EXPECT_TRUE(text == CBrixString(u"h\u00e9"));

    // Saving what was loaded gives the same bytes.
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(ReadPayload(), expected);
}

TEST_F(OptionsTest, StringMapEntryLayout) {
    COptions options;
    ASSERT_TRUE(options.SetStringMapValue(7, CBrixString("ab"), 1, 2, CBrixString("xyz")));
    auto* map = static_cast<COptionsEntityStringMap*>(options.FindOrCreateEntity(7));
    // Kind, id and entry count take 12 bytes. The entry takes 2 + 9 for the key, 3 + 9 for the
    // value and 8 for the two numbers, 31 in all.
    EXPECT_EQ(map->GetSize(), 12 + 31);
    // The first 43 bytes are cleared and the rest keep 0xEE, so a write past the end would show at
    // byte 43.
    Bytes buffer(64, 0xEE);
    std::memset(buffer.data(), 0, 43);
    COptionsWriter writer(buffer.data(), 43);
    ASSERT_TRUE(map->Save(writer));
    EXPECT_EQ(writer.GetOffset(), 43);
    const unsigned char* entry = buffer.data() + 12;
    EXPECT_EQ(entry[0], 2);
    EXPECT_EQ(std::memcmp(entry + 5, "ab", 3), 0);
    // The value starts at 10, the key's 2 characters plus the short advance of 8, and its
    // characters come 5 bytes later. The numbers are placed by the full sizes, 11 + 12 = 23, which
    // leaves a gap of zeros behind the value's terminator.
    EXPECT_EQ(entry[10], 3);
    EXPECT_EQ(std::memcmp(entry + 15, "xyz", 4), 0);
    EXPECT_EQ(Bytes(entry + 19, entry + 23), Bytes(4, 0));
    EXPECT_EQ(entry[23], 1);
    EXPECT_EQ(entry[27], 2);
    EXPECT_EQ(buffer[43], 0xEE);
}

TEST_F(OptionsTest, EmptyWideTextIsStoredAsEmpty8BitText) {
    COptions options;
    ASSERT_TRUE(options.SetString(20, CBrixString(u"")));
    auto* value = options.FindOrCreateEntity(20);
    // Eight bytes of record head and nine for a text without characters; the wide form would need
    // one more for its terminator.
    EXPECT_EQ(value->GetSize(), 8 + 9);
    // Starting from a wide, non-empty text shows that GetString replaces both the content and the
    // kind of its output.
    CBrixString text(u"x");
    EXPECT_TRUE(options.GetString(20, &text));
    EXPECT_FALSE(text.IsWide());
    EXPECT_EQ(text.GetLength(), 0);
}

TEST_F(OptionsTest, SectionsAndBooleanDefaults) {
    COptions options;
    options.RemoveAllUsers();
    options.SelectUser(CBrixString("Client"));
    // SelectUser lowers the case of the name, so both spellings reach one section. FindUser
    // compares exactly and finds just the stored, lower-case form.
    options.SelectUser(CBrixString("CLIENT"));
    ASSERT_EQ(options.GetUsers().size(), 1u);
    EXPECT_TRUE(options.GetCurrentUserName() == "client");
    EXPECT_NE(options.FindUser(CBrixString("client")), nullptr);
    EXPECT_EQ(options.FindUser(CBrixString("Client")), nullptr);
    // Selecting an empty name neither adds a section nor changes the current one.
    options.SelectUser(CBrixString());
    EXPECT_TRUE(options.GetCurrentUserName() == "client");

    // None of these were set, so the defaults answer, and they differ by id: 36 and 40 are true,
    // 35 is false. The form with an output parameter returns false instead and leaves the flag
    // untouched.
    EXPECT_TRUE(options.GetOption36());
    EXPECT_TRUE(options.GetBooleanValue(40));
    EXPECT_FALSE(options.GetOption35());
    bool untouched = true;
    EXPECT_FALSE(options.GetOption22(&untouched));
    EXPECT_TRUE(untouched);
    options.SetOption35(true);
    options.SetOption36(false);
    EXPECT_TRUE(options.GetOption35());
    EXPECT_FALSE(options.GetOption36());
    unsigned char byte = 0;
    ASSERT_TRUE(options.SetBooleanByte(23, &byte));
    EXPECT_FALSE(options.GetBooleanValue(23));
    // Any byte other than zero should count as true, so the test uses 2 and not 1.
    byte = 2;
    ASSERT_TRUE(options.SetBooleanByte(23, &byte));
    EXPECT_TRUE(options.GetBooleanValue(23));
}

TEST_F(OptionsTest, SettersAndGettersNeedASectionAndAValidId) {
    COptions options;
    // Creating an entity needs an id with a value kind. Id 11 has none, and id 0 is the one that
    // section records carry.
    EXPECT_EQ(options.FindOrCreateEntity(200), nullptr);
    EXPECT_EQ(options.FindOrCreateEntity(11), nullptr);
    EXPECT_EQ(options.FindOrCreateEntity(0), nullptr);
    EXPECT_FALSE(options.SetString(12, CBrixString("x")));
    // An empty value is refused before anything is created. Otherwise an empty map would stay
    // behind under id 31 and be saved with the section.
    EXPECT_FALSE(options.SetStringMapValue(31, CBrixString("Client"), 1, 1, CBrixString()));
    EXPECT_EQ(options.GetCurrentUser()->FindEntity(31), nullptr);
    EXPECT_FALSE(options.SetStringMapValue(31, CBrixString(), 1, 1, CBrixString("v")));

    options.SetWindowPosition(33, 1, 1, 2, 2);
    options.SetMainWindowPosition(0, 0, 9, 9);
    options.SetBoolean(2, true);
    // Both positions go at once, the ordinary one and the main window's, while the boolean stays
    // as the one remaining entity. The second call has nothing to remove and reports false.
    EXPECT_TRUE(options.RemoveWindowPositions());
    EXPECT_FALSE(options.RemoveWindowPositions());
    int32_t v = 7;
    EXPECT_FALSE(options.GetWindowPosition(33, &v, &v, &v, &v));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(options.GetCurrentUser()->GetEntities().size(), 1u);

    options.RemoveAllUsers();
    EXPECT_FALSE(options.SetBoolean(2, true));
    // Without a section the getter fails before it uses its output pointer, which is null here.
    EXPECT_FALSE(options.GetBoolean(2, nullptr));
    EXPECT_TRUE(options.GetCurrentUserName() == "");
    EXPECT_FALSE(options.Save());
}

TEST_F(OptionsTest, TupleKeysAreCollectedOnce) {
    COptions options;
    auto* tuples = static_cast<COptionsEntityIntegerTupleList*>(options.FindOrCreateEntity(76));
    EXPECT_TRUE(tuples->AddTuple(5, 0, 5, 0));
    // A tuple is a duplicate only if all four numbers match, so (5, 0, 9, 9) is kept beside (5, 0,
    // 5, 0).
    EXPECT_FALSE(tuples->AddTuple(5, 0, 5, 0));
    EXPECT_TRUE(tuples->AddTuple(5, 0, 9, 9));
    EXPECT_TRUE(tuples->AddTuple(7, 1, 7, 1));
    CBrixList keys;
    EXPECT_TRUE(tuples->CollectKeys(keys));
    // A key joins the first two numbers of a tuple, the first in the low 32 bits and the second
    // above them. The two tuples starting with (5, 0) share the key 5, and (7, 1) gives
    // 4294967303.
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(*static_cast<int64_t*>(keys.GetAt(0)), 5);
    EXPECT_EQ(*static_cast<int64_t*>(keys.GetAt(1)), (1LL << 32) + 7);
    keys.RemoveAllKeys();
}

TEST_F(OptionsTest, LoadResults) {
    COptions options;
    options.SetFileNameIn(CBrixString("missing.cfg"), false);
    options.SelectUser(CBrixString("kept"));
    EXPECT_EQ(options.Load(), COptions::kLoadUnreadable);
    EXPECT_TRUE(options.GetCurrentUserName() == "kept");
    // The logged-on user's section and "kept". This count and the selected name must survive each
    // unreadable file below.
    EXPECT_EQ(options.GetUsers().size(), 2u);

    WriteBytes(Path(), Bytes(64, 0x33));
    options.SetFileName(CBrixString());
    EXPECT_EQ(options.Load(), COptions::kLoadUnreadable);
    EXPECT_EQ(options.GetUsers().size(), 2u);

    // A cut or altered file is refused as unreadable; the sections stay.
    COptions writer;
    Fill(writer);
    ASSERT_TRUE(writer.Save());
    const Bytes saved = ReadBytes(Path());
    // Covers an empty file, cuts near the start, and files that lack just their last 16 bytes or
    // their last byte.
    for (size_t cut : {size_t{0}, size_t{16}, size_t{40}, saved.size() - 16, saved.size() - 1}) {
        WriteBytes(Path(), Bytes(saved.begin(), saved.begin() + static_cast<long>(cut)));
        EXPECT_EQ(options.Load(), COptions::kLoadUnreadable) << cut;
        EXPECT_EQ(options.GetUsers().size(), 2u);
    }
    Bytes altered = saved;
    // One flipped bit in the middle is enough for the whole file to be refused.
    altered[saved.size() / 2] ^= 0x10;
    WriteBytes(Path(), altered);
    EXPECT_EQ(options.Load(), COptions::kLoadUnreadable);
    EXPECT_TRUE(options.GetCurrentUserName() == "kept");

    // This file deciphers properly but starts with 2 instead of 1. Unlike an unreadable file, it
    // makes Load drop the sections held so far.
    WritePayload(PayloadBuilder().Int32(2).Head(0, 0).Int32(0).Text("x").bytes);
    EXPECT_EQ(options.Load(), COptions::kLoadBadFormat);
    EXPECT_TRUE(options.GetUsers().empty());
}

// Payloads that must load as defaults: the logged-on user's section alone, empty.
TEST_F(OptionsTest, BadRecordsGiveDefaults) {
    // A payload built the same way but without a fault. It is loaded last, to show that the
    // refusals come from the faults and not from the builder.
    PayloadBuilder good;
    good.Int32(1).Head(0, 0).Int32(1).Text("client").Head(5, 2).Int32(1);
    // Among the faults are an id with the wrong kind, section counts that do not match the values
    // present, and a tuple list with a duplicate. The huge counts and lengths test size
    // arithmetic: the last text starts at offset 16, and 16 + 0x7FFFFFF0 + 9 no longer fits in an
    // int32_t.
    const std::vector<Bytes> kBad = {
        Bytes{1, 0},                      // short payload
        PayloadBuilder().Int32(1).bytes,  // no records
        PayloadBuilder().Int32(1).Head(0, 0).Int32(1).Text("a").Head(4, 200).Text("x").bytes,
        PayloadBuilder().Int32(1).Head(0, 0).Int32(1).Text("a").Head(1, 6).Int32(3).bytes,
        PayloadBuilder().Int32(1).Head(5, 2).Int32(1).bytes,            // value before a section
        PayloadBuilder().Int32(1).Head(1, 0).Int32(0).Text("a").bytes,  // section of wrong kind
        PayloadBuilder().Int32(1).Head(0, 0).Int32(2).Text("a").Head(5, 2).Int32(1).bytes,
        PayloadBuilder().Int32(1).Head(0, 0).Int32(-1).Text("a").bytes,
        PayloadBuilder().Int32(1).Head(0, 0).Int32(1).Text("a").Head(0, 0).Int32(0).Text("b").bytes,
        PayloadBuilder()
            .Int32(1)
            .Head(0, 0)
            .Int32(1)
            .Text("a")
            .Head(10, 75)
            .Int32(2)
            .Int32(1)
            .Int32(2)
            .Int32(3)
            .Int32(4)
            .Int32(1)
            .Int32(2)
            .Int32(3)
            .Int32(4)
            .bytes,
        PayloadBuilder()
            .Int32(1)
            .Head(0, 0)
            .Int32(1)
            .Text("a")
            .Head(10, 75)
            .Int32(0x7FFFFFFF)
            .bytes,
        PayloadBuilder().Int32(1).Head(0, 0).Int32(1).Text("a").Head(8, 7).Int32(0x7FFFFFFF).bytes,
        PayloadBuilder().Int32(1).Head(0, 0).Int32(1).Int32(0x7FFFFFF0).Int32(0).bytes,
    };
    CBrixString user = GetLoggedOnUserName();
    user.MakeLower();
    for (size_t i = 0; i < kBad.size(); ++i) {
        WritePayload(kBad[i]);
        COptions options;
        // An extra section beforehand shows that loading defaults replaces what the store held
        // rather than adding to it.
        options.SelectUser(CBrixString("before"));
        EXPECT_EQ(options.Load(), COptions::kLoadDefaults) << "case " << i;
        ASSERT_EQ(options.GetUsers().size(), 1u) << "case " << i;
        EXPECT_TRUE(options.GetCurrentUserName() == user) << "case " << i;
        EXPECT_TRUE(options.GetCurrentUser()->GetEntities().empty()) << "case " << i;
    }
    WritePayload(good.bytes);
    COptions options;
    EXPECT_EQ(options.Load(), COptions::kLoadOk);
}

TEST_F(OptionsTest, TruncatedAndDamagedPayloadsNeverHalfLoad) {
    const Bytes full = ExpectedFillPayload();
    // Tries each shorter length in turn. The first section ends after 228 bytes, and a cut there
    // leaves a complete file without "bob". Cuts inside a record must give defaults, not the
    // values read up to that point.
    for (size_t cut = 1; cut < full.size(); ++cut) {
        WritePayload(Bytes(full.begin(), full.begin() + static_cast<long>(cut)));
        COptions options;
        int result = options.Load();
        // Cut exactly behind the first section, the file holds that section.
        if (result == COptions::kLoadOk) {
            EXPECT_EQ(options.GetUsers().size(), 1u) << cut;
            EXPECT_TRUE(options.GetCurrentUserName() == "client") << cut;
        } else {
            EXPECT_EQ(result, COptions::kLoadDefaults) << cut;
            EXPECT_EQ(options.GetUsers().size(), 1u) << cut;
            EXPECT_TRUE(options.GetCurrentUser()->GetEntities().empty()) << cut;
        }
    }
    for (size_t at = 0; at < full.size(); ++at) {
        Bytes damaged = full;
        // Flips the top bit of one byte at a time. A flip in a stored value or a name can still
        // load, so the test accepts three results. kLoadUnreadable is not among them, because the
        // damaged payload is enciphered anew and the file itself is intact.
        damaged[at] ^= 0x80;
        WritePayload(damaged);
        COptions options;
        int result = options.Load();
        EXPECT_TRUE(result == COptions::kLoadOk || result == COptions::kLoadDefaults ||
                    result == COptions::kLoadBadFormat)
            << at;
    }
}

TEST_F(OptionsTest, NestedRecordOverwritesAnEarlierValue) {
    // Both records count towards the section's 2, yet they share id 3. The later one replaces the
    // earlier and one entity remains, whereas a repeated tuple inside a list makes the load fall
    // back to defaults.
    WritePayload(PayloadBuilder()
                     .Int32(1)
                     .Head(0, 0)
                     .Int32(2)
                     .Text("a")
                     .Head(1, 3)
                     .Int32(1)
                     .Head(1, 3)
                     .Int32(2)
                     .bytes);
    COptions options;
    ASSERT_EQ(options.Load(), COptions::kLoadOk);
    int32_t value = 0;
    EXPECT_TRUE(options.GetInteger(3, &value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(options.GetCurrentUser()->GetEntities().size(), 1u);
}

TEST_F(OptionsTest, IdTableGivesEachIdItsKind) {
    // Kind -1 means that the id cannot be used. The table has gaps, such as 11, 12, 14 and 15, and
    // 177 and 178 lie on the two sides of its upper end.
    const struct {
        int32_t id;
        int32_t kind;
    } kCases[] = {{0, 0},   {1, 7},   {2, 5},   {3, 1},   {4, 4},   {7, 8},    {11, -1}, {12, -1},
                  {14, -1}, {15, -1}, {31, 8},  {53, 5},  {57, 6},  {75, 10},  {81, 10}, {99, 7},
                  {137, 4}, {169, 2}, {175, 7}, {176, 2}, {177, 5}, {178, -1}, {-1, -1}};
    for (const auto& c : kCases) {
        EXPECT_EQ(GetOptionKind(c.id), c.kind) << c.id;
    }
}

}  // namespace
