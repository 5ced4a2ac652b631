/*
 * Checks a table of rights levels per product: setting and removing entries, comparing two tables,
 * and turning one into bytes and back. A product without an entry reads as no rights, and the
 * comparison follows that rule. The byte form is a 12-byte header followed by 12 bytes for each
 * product, and its tests pin exact offsets because stored data depends on them. Reading replaces
 * whatever the table held, and refused input leaves it empty.
 */
#include "admin_protocol/user_rights_manager.h"
#include "foundation/storage/coding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

TEST(UserRightsManagerTest, ProductWithoutEntryHasNoRights) {
    CKorvaneUserRightsManager rights;
    EXPECT_EQ(rights.GetProductRights(7), kRightsNone);
    ASSERT_TRUE(rights.SetProductRights(7, kRightsFullControl));
    EXPECT_EQ(rights.GetProductRights(7), kRightsFullControl);
    EXPECT_EQ(rights.GetProductRights(8), kRightsNone);

    EXPECT_TRUE(rights.RemoveProduct(7));
    // Removal reports whether there was something to remove, so a repeat gives false, and so does
    // RemoveAll on an empty table.
    EXPECT_FALSE(rights.RemoveProduct(7));
    EXPECT_EQ(rights.GetProductRights(7), kRightsNone);
    EXPECT_FALSE(rights.RemoveAll());
}

// Levels are compared over the union of both sides' products, a missing
// entry reading as "None"; a product only one side names counts either way.
TEST(UserRightsManagerTest, SameRightsOverTheUnionOfProducts) {
    using Levels = std::vector<std::pair<int64_t, int32_t>>;
    const struct {
        const char* name;
        Levels a;
        Levels b;
        bool same;
    } cases[] = {
        {"both empty", {}, {}, true},
        {"equal entries in another order",
         {{1, kRightsReadOnly}, {2, kRightsFullControl}},
         {{2, kRightsFullControl}, {1, kRightsReadOnly}},
         true},
        {"an entry at None against no entry",
         {{1, kRightsReadOnly}, {2, kRightsNone}},
         {{1, kRightsReadOnly}},
         true},
        {"one level differs", {{1, kRightsReadOnly}}, {{1, kRightsCommentOnly}}, false},
        {"a product only the first names",
         {{1, kRightsReadOnly}, {2, kRightsFullControl}},
         {{1, kRightsReadOnly}},
         false},
        {"a product only the second names",
         {{1, kRightsReadOnly}},
         {{1, kRightsReadOnly}, {2, kRightsCommentOnly}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKorvaneUserRightsManager a;
        CKorvaneUserRightsManager b;
        for (const auto& [product, level] : c.a) {
            a.SetProductRights(product, level);
        }
        for (const auto& [product, level] : c.b) {
            b.SetProductRights(product, level);
        }
        // Asked both ways round, because a comparison that walks through one side's products alone
        // would miss a product that just the other side names.
        EXPECT_EQ(a.GivesSameRights(b), c.same);
        EXPECT_EQ(b.GivesSameRights(a), c.same);
    }
}

TEST(UserRightsManagerTest, SerialisedFormAndRoundTrip) {
    CKorvaneUserRightsManager rights;
    rights.SetProductRights(0x0102030405060708LL, kRightsReadOnly);
    rights.SetProductRights(-5, kRightsCommentOnly);

    unsigned char* blob = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(rights.Serialize(&blob, &size));
    // Two entries: 12 + 2 * 12 = 36 bytes. The caller owns the buffer and frees it with delete[],
    // so the bytes are copied out first.
    ASSERT_EQ(size, 36u);
    std::vector<unsigned char> bytes(blob, blob + size);
    delete[] blob;

    // The header is a 4-byte version and an 8-byte time stamp. Each entry then has an 8-byte
    // product id and a 4-byte level, lowest byte first, so the second entry starts at 24 and its
    // level at 32.
    EXPECT_EQ(DecodeInt32(&bytes[0]), 1);
    EXPECT_EQ(DecodeInt64(&bytes[4]), rights.GetTimeStamp());
    const std::vector<unsigned char> first = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03,
                                              0x02, 0x01, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 12, bytes.begin() + 24), first);
    EXPECT_EQ(DecodeInt64(&bytes[24]), -5);
    EXPECT_EQ(DecodeInt32(&bytes[32]), kRightsCommentOnly);

    // A stored version and time stamp are taken over as they are.
    bytes[0] = 9;
    CKorvaneUserRightsManager copy;
    // Product 99 is not in the blob, so it must be gone after reading: the content is replaced,
    // not merged.
    copy.SetProductRights(99, kRightsFullControl);
    ASSERT_TRUE(copy.Deserialize(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetProductRights(0x0102030405060708LL), kRightsReadOnly);
    EXPECT_EQ(copy.GetProductRights(-5), kRightsCommentOnly);
    EXPECT_EQ(copy.GetProductRights(99), kRightsNone);
    EXPECT_EQ(copy.GetVersion(), 9);
    EXPECT_EQ(copy.GetTimeStamp(), rights.GetTimeStamp());
}

TEST(UserRightsManagerTest, EmptyManagerDoesNotSerialise) {
    CKorvaneUserRightsManager rights;
    unsigned char* blob = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(rights.Serialize(&blob, &size));
    EXPECT_EQ(blob, nullptr);
    // The size counts the bare header even though an empty table refuses to serialise, so a size
    // above zero does not mean there is something to write.
    EXPECT_EQ(rights.GetSerializedSize(), 12u);
}

TEST(UserRightsManagerTest, MalformedBlobsAreRefusedAndLeaveItEmpty) {
    std::vector<unsigned char> blob(36 + 5, 0);
    blob[0] = 1;
    blob[12] = 4;  // product 4, level 0
    blob[24] = 5;  // product 5, level 0
    // 0 lacks a header, 12 is a header without entries, 13 and 23 cut the first entry short, 25
    // has one stray byte after it, and 41 has five after the second. The buffer is 41 bytes long,
    // so no length claims more than exists.
    for (uint32_t length : {0u, 12u, 13u, 23u, 25u, 41u}) {
        CKorvaneUserRightsManager rights;
        // An entry set beforehand shows that a refusal clears the old rights instead of keeping
        // them.
        rights.SetProductRights(1, kRightsReadOnly);
        EXPECT_FALSE(rights.Deserialize(blob.data(), length)) << length;
        EXPECT_FALSE(rights.HasEntries()) << length;
    }
    CKorvaneUserRightsManager rights;
    EXPECT_FALSE(rights.Deserialize(nullptr, 36));
    // The same object reads good data after the refusal. Entries at level 0 are kept and counted.
    EXPECT_TRUE(rights.Deserialize(blob.data(), 36));
    EXPECT_EQ(rights.GetCount(), 2);
}

TEST(UserRightsManagerTest, RepeatedProductKeepsTheLaterLevel) {
    std::vector<unsigned char> blob(36, 0);
    blob[0] = 1;
    blob[12] = 4;
    // Offsets 20 and 32 hold the levels of the two entries, both for product 4. Writing the lowest
    // byte is enough, as the rest is zero. The later level wins even though it is the lower one,
    // and the product keeps a single entry.
    blob[20] = kRightsReadOnly;
    blob[24] = 4;
    blob[32] = kRightsNone;
    CKorvaneUserRightsManager rights;
    ASSERT_TRUE(rights.Deserialize(blob.data(), 36));
    EXPECT_EQ(rights.GetCount(), 1);
    EXPECT_EQ(rights.GetProductRights(4), kRightsNone);
}

}  // namespace
