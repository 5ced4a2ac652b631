/*
 * Checks the byte layouts of the client's requests and replies by writing records to memory and
 * reading them back, without a server. MeasureBody gives a body's length, WriteBody fills it, and
 * ReadBody returns the number of bytes it used, or -1 when the body is refused. One long test
 * sends a filled record of each kind through a round trip and cuts the result short at each byte.
 * The tests after it pin exact bytes, offsets and lengths, which a round trip cannot judge because
 * both directions use the same layout. The last ones cover lists, long texts, malformed bodies and
 * buffers that are too small.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client_protocol/client_activity_layouts.h"
#include "client_protocol/client_catalogue_layouts.h"
#include "client_protocol/client_conversation_layouts.h"
#include "client_protocol/client_item_layouts.h"
#include "client_protocol/client_planning_layouts.h"
#include "client_protocol/client_request_layouts.h"

namespace client_layouts_test {

using Bytes = std::vector<uint8_t>;

// Gives the body a layout makes of its arguments, measured first and then written into a buffer of
// exactly that length. The arguments are taken by plain reference, so a caller needs a variable
// even for a lone status or flag.
template <class Layout, class... Args>
Bytes Written(const Layout& layout, Args&... args) {
    const int32_t length = MeasureBody(layout, args...);
    EXPECT_GE(length, 0);
    // The buffer starts as 0xEE, so a spare byte the writer forgets to clear shows up in the tests
    // that compare exact bytes. A negative length becomes 0, as its conversion to size_t would ask
    // for a huge block.
    Bytes bytes(static_cast<size_t>(length < 0 ? 0 : length), 0xEE);
    EXPECT_TRUE(WriteBody(bytes.data(), bytes.data() + bytes.size(), layout, args...));
    return bytes;
}

// The bytes in a heap block of exactly their size, so that the sanitizer
// reports any read past the end.
std::unique_ptr<uint8_t[]> Exact(const uint8_t* data, size_t size) {
    // An empty body still gets a block of one byte, so the reader is given a real pointer with
    // begin and end equal.
    auto copy = std::make_unique<uint8_t[]>(size == 0 ? 1 : size);
    // The data pointer of an empty vector may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (size > 0) {
        std::memcpy(copy.get(), data, size);
    }
    return copy;
}

// Offsets in a body are often not multiples of the value's size, such as the 64-bit product id at
// offset 68, so the value is copied out rather than read through a cast pointer. There is no
// bounds check: offset plus size must lie inside the body.
template <class T>
T At(const Bytes& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Overwrites a field in place, which is how the tests below spoil a single count or size in an
// otherwise good body. Like At, it relies on the caller for an offset inside the buffer.
template <class T>
void Put(Bytes& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Writes a filled record, reads it back into a fresh one, and writes that:
// the bytes must agree, so every written field is read where it was put. A
// body cut short at any byte is refused.
template <class Record, class Layout, class Fill, class... Extra>
void ExpectRoundTrip(const char* name, const Layout& layout, Fill fill, Extra... extras) {
    // Puts the layout's name into each failure message, since all the round trips run inside one
    // test.
    SCOPED_TRACE(name);
    Record original;
    fill(original);
    // The extras are values that travel with the record but are not part of it, such as a status,
    // a found flag or a user id. They stand before the record in the argument list here, although
    // ExpectRoundTrip takes them last.
    std::tuple<Extra...> in(extras...);
    const Bytes bytes = std::apply([&](auto&... e) { return Written(layout, e..., original); }, in);

    auto buffer = Exact(bytes.data(), bytes.size());
    Record copy;
    // Starts with value-initialised extras, so an extra that is not read stays 0 and fails the
    // comparison with the ones sent, unless 0 was sent.
    std::tuple<Extra...> out;
    const int32_t stride = std::apply(
        [&](auto&... e) {
            return ReadBody(buffer.get(), buffer.get() + bytes.size(), layout, e..., copy);
        },
        out);
    // The result must cover the whole body, spare bytes included. Lists depend on this, because
    // the next entry is looked for exactly that far on.
    ASSERT_EQ(stride, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(out, in);
    // Records are compared through their bytes, not field by field. A value read into the wrong
    // field is written back in the wrong place, provided the two fields held different values. A
    // field that is never written is not checked at all.
    EXPECT_EQ(std::apply([&](auto&... e) { return Written(layout, e..., copy); }, out), bytes);

    // The cuts run from an empty body to one byte short of the full length. The last ones often
    // take away nothing but spare bytes, and even then the reader must refuse.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // Each shortened body gets a block of its own. Inside the full buffer the missing bytes
        // would still be there, and reading past the cut would go unnoticed.
        auto shorter = Exact(bytes.data(), cut);
        Record partial;
        std::tuple<Extra...> ignored;
        const int32_t result = std::apply(
            [&](auto&... e) {
                return ReadBody(shorter.get(), shorter.get() + cut, layout, e..., partial);
            },
            ignored);
        // Stops at the first cut that is accepted; going on would repeat much the same failure for
        // each longer one.
        ASSERT_EQ(result, -1) << "cut at " << cut;
    }
}

// Needs more than 32 bits, so a time that loses its upper half on the way does not survive the
// round trip. The tests add small offsets to tell several times in one record apart.
constexpr int64_t kTime = 133'000'000'000'000'000;

CBrixString Wide(const char16_t* text) {
    return CBrixString(text);
}

// Fills the criteria shared by the item, chart and saved filter layouts. The values differ from
// field to field so that two fields read into each other's place are noticed. WorkflowID and the
// two report flags are left alone, and the callers that need them set them afterwards.
void FillFilter(CClientDataItemFilter& f) {
    f.CreationStartTime = kTime + 1;
    f.CreationEndTime = kTime + 2;
    f.CreationRangeType = 3;
    f.CreationTimeActive = 1;
    f.ModifiedStartTime = kTime + 4;
    f.ModifiedEndTime = kTime + 5;
    f.ModifiedRangeType = 6;
    f.ModifiedTimeActive = 1;
    f.ItemTypeID = 11;
    f.ItemPriorityID = 12;
    f.ItemCategoryID = 13;
    f.CreationUserID = 15;
    f.AssignedUserID = 16;
    f.ResolutionUserID = 17;
    f.SprintDefID = 18;
    f.ShowInactive = 1;
    f.ItemNumber = "42";
    // One wide text among narrow ones makes the record for each text carry its own character
    // width.
    f.Text = Wide(u"cr\u00e8me");
    f.Filename = "log.txt";
    // The sets differ in size: two steps, one product, three releases and one target release. Most
    // mix-ups between their counts would therefore move the ids or change the length.
    f.AddStepID(31);
    f.AddStepID(32);
    f.AddProductID(41);
    f.AddReleaseID(51);
    f.AddReleaseID(52);
    f.AddReleaseID(53);
    f.AddTargetReleaseID(61);
    f.NegateItemType = 1;
    f.NegateProduct = 1;
    f.NegateStep = 1;
    f.NegateCreationUser = 1;
    f.NegateResolutionUser = 1;
}

// Fills an item for five layouts at once. Each layout takes the fields it has and passes over the
// rest, so a new field belongs here as well, with a value other than its default; otherwise a
// reader that misses it would still pass.
void FillItem(CClientDataItem& r) {
    r.ID = 1001;
    r.Summary = "Crash on start";
    r.Description = Wide(u"d\u00e9tail");
    r.DescriptionIL = "il";
    r.StepsToReproduce = "1. start";
    r.Resolution = "fixed";
    r.ResolutionTL = "tl";
    r.RecordCreationTimestamp = kTime + 1;
    r.RecordLastModTimestamp = kTime + 2;
    r.DueDate = kTime + 3;
    r.ResolveStepEntryTime = kTime + 4;
    r.ResolveStepEntryFound = 1;
    r.TerminalStepEntryTime = kTime + 5;
    r.TerminalStepEntryFound = 1;
    r.EstimatedHours = 2.5;
    r.ItemNumber = 77;
    // Numbers the ids from 100 on, so ProductID is 100 and SprintDefID, the thirteenth, is 112. No
    // two are alike, which makes a swapped pair visible.
    int64_t next = 100;
    for (int64_t* id :
         {&r.ProductID, &r.ProductReleaseID, &r.TargetProductReleaseID, &r.WorkflowSchemaID,
          &r.WorkflowID, &r.StepID, &r.CreationUserID, &r.AssignedUserID, &r.ResolutionUserID,
          &r.ItemTypeID, &r.ItemPriorityID, &r.ItemCategoryID, &r.SprintDefID}) {
        *id = next++;
    }
    r.HasChangeData = 1;
    r.HasLinks = 1;
    r.Watched = 1;
    r.ItemActive = 0;
}

// The three sizes differ, 100, 60 and 64, so none can stand in for another. CompressedData must be
// 1 for the 60 to be sent by the upload, which otherwise sends 0 in its place.
void FillAttachment(CClientDataItemExternalFileRef& r) {
    r.ID = 9;
    r.ItemID = 1;
    r.ConversationDocumentID = 2;
    r.CommentID = 3;
    r.DisplayFilename = "report.pdf";
    r.OriginalFileSize = 100;
    r.CompressedFileSize = 60;
    r.EncryptedFileSize = 64;
    r.DisplayType = 4;
    r.ExternalFileID = 5;
    r.CompressedData = 1;
    // The checksum uses all 64 bits, top bit included, so a narrowed value would not come back
    // whole.
    r.FileDataCRC = 0xF00DFACECAFEBEEFull;
    r.CreationUserID = 6;
    r.RecordCreationTimestamp = kTime;
    r.DataType = 1;
}

// Goes through the layouts one by one. Where a layout writes a field but does not read it back,
// the record must hold that field's default: the fresh copy writes the default, and any other
// value would make the second set of bytes differ.
TEST(ClientLayouts, EveryLayoutReadsBackWhatItWrites) {
    ExpectRoundTrip<CClientDataProduct>("product", kProductEntry, [](CClientDataProduct& r) {
        r.ID = 7;
        r.Name = "Korvane";
        r.Description = Wide(u"Tracker \u2713");
        r.AccessLevel = 1;
        r.RecordCreationTimestamp = kTime;
        r.ProductActive = 0;
        r.WorkflowSchemaID = 3;
    });
    auto fill_release = [](CClientDataProductRelease& r) {
        r.ID = 8;
        r.UserID = 2;
        r.ProductID = 7;
        r.Version = "1.0";
        r.Description = "first";
        r.NumberItemReferences = 12;
        r.RecordCreationTimestamp = kTime;
        r.Active = 0;
    };
    ExpectRoundTrip<CClientDataProductRelease>("release", kReleaseEntry, fill_release);
    ExpectRoundTrip<CClientDataProductRelease>("release with children", kReleaseWithChildrenEntry,
                                               [&](CClientDataProductRelease& r) {
                                                   // The children go behind the fields of the plain
                                                   // release, so the same filler serves both layouts.
                                                   // Three children make the count and the step from
                                                   // one to the next matter.
                                                   fill_release(r);
                                                   for (int64_t child : {21, 22, 23}) {
                                                       auto* d = new CClientDataProductDefinition;
                                                       d->ParentProductReleaseID = 8;
                                                       d->ChildProductReleaseID = child;
                                                       r.ChildDefinitions.AddTail(d);
                                                   }
                                               });
    ExpectRoundTrip<CClientDataProductDefinitionTreeEntry>(
        "tree entry", kDefinitionTreeEntry, [](CClientDataProductDefinitionTreeEntry& r) {
            r.ID = 5;
            r.ProductID = 1;
            r.ReleaseID = 2;
            r.ParentReleaseID = 3;
            r.Version = "2.1";
            r.Active = 0;
        });
    // A generic lambda, because the item type, the priority and the category are separate classes
    // that happen to share these field names and one layout.
    auto fill_value = [](auto& r) {
        r.ID = 4;
        r.Name = "High";
        r.Description = "urgent";
        r.NumberItemReferences = 9;
        r.RecordCreationTimestamp = kTime;
        r.RecordLastModTimestamp = kTime + 1;
    };
    ExpectRoundTrip<CClientDataItemType>("item type", kCatalogueValueEntry, fill_value);
    ExpectRoundTrip<CClientDataItemPriority>("priority", kCatalogueValueEntry, fill_value);
    ExpectRoundTrip<CClientDataItemCategory>("category", kCatalogueValueEntry, fill_value);
    ExpectRoundTrip<CClientDataItemType>("product item type", kProductItemTypeEntry,
                                         [&](CClientDataItemType& r) {
                                             fill_value(r);
                                             r.NumberItemReferences = 0;  // not carried
                                         });
    ExpectRoundTrip<CClientDataUser>("user", kUserEntry, [](CClientDataUser& r) {
        r.ID = 3;
        r.FullName = "Ada Lovelace";
        r.AccountTime = kTime;
    });
    ExpectRoundTrip<CClientDataWorkflowStep>("step", kWorkflowStepEntry,
                                             [](CClientDataWorkflowStep& r) {
                                                 r.ID = 3;
                                                 r.Name = "Open";
                                                 r.Description = "new items";
                                                 r.RecordCreationTimestamp = kTime;
                                             });
    ExpectRoundTrip<CClientDataWorkflowTransition>("transition", kTransitionEntry,
                                                   [](CClientDataWorkflowTransition& r) {
                                                       r.ID = 3;
                                                       r.Name = "Resolve";
                                                   });
    ExpectRoundTrip<CClientDataWorkflowProductItemTypeStepInfo>(
        "step info", kStepInfoEntry, [](CClientDataWorkflowProductItemTypeStepInfo& r) {
            // Numbers the ids from 1 to 8 in the order of this list, which need not be the order
            // in the body.
            int64_t next = 1;
            for (int64_t* id :
                 {&r.ProductID, &r.ItemTypeID, &r.WorkflowID, &r.EntryStepID, &r.TerminalStepID,
                  &r.ResolveStepID, &r.InProgressStepID, &r.DeferStepID}) {
                *id = next++;
            }
        });

    ExpectRoundTrip<CClientDataItem>("add item", kAddItemRequest,
                                     [](CClientDataItem& r) { FillItem(r); });
    // The type of an extra is deduced from the argument, so it is spelled out as the layout
    // carries it: a uint8_t for a flag, an int32_t for a status, an int64_t for a user id.
    ExpectRoundTrip<CClientDataItem>("update item", kUpdateItemRequest, FillItem, uint8_t{1});
    ExpectRoundTrip<CClientDataItem>("item reply", kItemReply, FillItem, int32_t{0});
    // The same record under a status other than 0. Whatever a refused reply leaves out, it must
    // still be read back with the length it was written with.
    ExpectRoundTrip<CClientDataItem>("item reply refused", kItemReply, FillItem, int32_t{2});
    ExpectRoundTrip<CClientDataItem>("item entry", kItemEntry, FillItem);
    ExpectRoundTrip<CClientDataItemForChart>("chart item", kChartItemEntry,
                                             [](CClientDataItemForChart& r) {
                                                 r.ID = 4;
                                                 r.ItemNumber = 5;
                                                 r.RecordCreationTimestamp = kTime;
                                                 r.RecordLastModTimestamp = kTime + 1;
                                                 r.DueDate = kTime + 2;
                                                 r.EstimatedHours = 0.25;
                                                 r.ProductID = 6;
                                                 r.StepID = 7;
                                                 r.SprintDefID = 8;
                                                 r.ItemActive = 0;
                                             });
    ExpectRoundTrip<CClientDataItemFilter>("item query", kItemQueryRequest,
                                           [](CClientDataItemFilter& f) {
                                               FillFilter(f);
                                               // FillFilter leaves these two flags unset, so
                                               // without these lines a reader that skipped them
                                               // would pass unnoticed.
                                               f.ReportChangeData = 1;
                                               f.ReportLinks = 1;
                                           });
    // This layout has room for just one product id and one release id, although FillFilter adds
    // three releases. The bytes still agree, since the copy's first id is the one the original
    // sent.
    ExpectRoundTrip<CClientDataItemFilter>("chart query", kChartQueryRequest,
                                           [](CClientDataItemFilter& f) {
                                               FillFilter(f);
                                               f.WorkflowID = 14;
                                           });
    ExpectRoundTrip<CClientDataWorkflowHistory>(
        "workflow history", kWorkflowHistoryEntry, [](CClientDataWorkflowHistory& r) {
            r.RecordCreationTimestamp = kTime;
            int64_t next = 1;
            for (int64_t* id :
                 {&r.ItemID, &r.UserID, &r.ProductID, &r.WorkflowSchemaID, &r.ItemTypeID,
                  &r.WorkflowID, &r.TransitionID, &r.SourceStepID, &r.TargetStepID}) {
                *id = next++;
            }
        });
    ExpectRoundTrip<CClientDataItemEditHistory>("edit history", kEditHistoryEntry,
                                                [](CClientDataItemEditHistory& r) {
                                                    r.RecordCreationTimestamp = kTime;
                                                    r.ItemID = 1;
                                                    r.UserID = 2;
                                                    r.ProductID = 3;
                                                    r.ItemTypeID = 4;
                                                    r.EventType = 5;
                                                });
    // Sets the criteria by hand instead of through FillFilter, with one product and one step,
    // since this query sends single ids.
    ExpectRoundTrip<CClientDataItemFilter>("workflow history query", kWorkflowHistoryQueryRequest,
                                           [](CClientDataItemFilter& f) {
                                               f.CreationStartTime = kTime;
                                               f.CreationEndTime = kTime + 1;
                                               f.CreationRangeType = 2;
                                               f.CreationTimeActive = 1;
                                               f.CreationUserID = 3;
                                               f.AddProductID(4);
                                               f.ItemTypeID = 5;
                                               f.WorkflowID = 6;
                                               f.AddStepID(7);
                                               f.NegateItemType = 1;
                                               f.NegateStep = 1;
                                           });
    ExpectRoundTrip<CClientDataItemFilter>("edit history query", kEditHistoryQueryRequest,
                                           [](CClientDataItemFilter& f) {
                                               f.CreationStartTime = kTime;
                                               f.CreationTimeActive = 1;
                                               f.CreationUserID = 3;
                                               f.AddProductID(4);
                                               f.ItemTypeID = 5;
                                               f.NegateProduct = 1;
                                               f.NegateCreationUser = 1;
                                           });
    ExpectRoundTrip<CClientDataNotificationDefinition>(
        "watch", kAddItemWatchRequest, [](CClientDataNotificationDefinition& r) {
            int64_t next = 1;
            for (int64_t* id : {&r.WorkflowSchemaID, &r.WorkflowID, &r.ItemTypeID,
                                &r.WorkflowSchemaDefID, &r.StepID, &r.ItemID, &r.UserID}) {
                *id = next++;
            }
            r.NotificationType = 2;
            r.NotificationSource = 3;
            r.UserDefinedWatchType = 4;
            r.Email = "ada@example.org";
        });

    auto fill_comment = [](CClientDataComment& r) {
        r.ID = 5;
        r.ItemID = 6;
        r.ConversationDocumentID = 7;
        r.UserID = 8;
        r.RecordCreationTimestamp = kTime;
        r.CommentType = 1;
        r.Text = Wide(u"Why \u00bfthis?");
        r.TextIL = "il";
        r.TextTL = "tl";
    };
    ExpectRoundTrip<CClientDataComment>("comment", kCommentEntry, fill_comment);
    ExpectRoundTrip<CClientDataComment>("add comment", kAddCommentRequest,
                                        [&](CClientDataComment& r) {
                                            fill_comment(r);
                                            // An added comment has neither an id nor a creation
                                            // time yet, so both keep the values that mean none.
                                            r.ID = -1;
                                            r.RecordCreationTimestamp = 0;
                                        });
    ExpectRoundTrip<CClientDataComment>("update comment", kUpdateCommentRequest, fill_comment);
    ExpectRoundTrip<CClientDataMessage>("message", kMessageEntry, [](CClientDataMessage& r) {
        r.ID = 1;
        r.Text = "Item 7 was assigned to you";
        r.UserDefinedWatchType = 2;
        r.ItemID = 3;
        r.ItemNumber = 4;
        r.ProductID = 5;
        r.StepID = 6;
        r.NotificationUserID = 7;
        r.RecipientUserID = 8;
        r.MessageType = 9;
        r.MessageRead = 1;
        r.RecordCreationTimestamp = kTime;
    });
    ExpectRoundTrip<CClientDataItemExternalFileRef>("upload", kAttachmentUploadRequest,
                                                    FillAttachment, int32_t{1});
    ExpectRoundTrip<CClientDataItemExternalFileRef>(
        "attachment data", kAttachmentDataReply,
        [](CClientDataItemExternalFileRef& r) {
            FillAttachment(r);
            // This value goes back to -1 because the fresh copy holds -1 after reading. Left at
            // the 2 from FillAttachment, the second set of bytes would differ.
            r.ConversationDocumentID = -1;  // sent, not read
        },
        uint8_t{1});
    // The document id stays at 2 here, unlike in the case above. The round trip holds even so,
    // which shows that a reply for a missing attachment does not carry that field.
    ExpectRoundTrip<CClientDataItemExternalFileRef>("attachment missing", kAttachmentDataReply,
                                                    FillAttachment, uint8_t{0});
    ExpectRoundTrip<CClientDataItemExternalFileRef>("attachment entry", kAttachmentEntry,
                                                    FillAttachment);

    auto fill_sprint = [](CClientDataSprintDefinition& r) {
        r.ID = 3;
        r.Name = "Sprint 1";
        // An empty text between filled fields checks that its record still takes up its place.
        r.Description = "";
        r.StartTime = kTime;
        r.EndTime = kTime + kTime / 1000;
        r.ProductID = 4;
        r.TargetReleaseID = 5;
        r.CreationUserID = 6;
        r.RecordCreationTimestamp = kTime - 1;
    };
    ExpectRoundTrip<CClientDataSprintDefinition>("sprint", kSprintEntry, fill_sprint);
    ExpectRoundTrip<CClientDataSprintDefinition>("add sprint", kAddSprintRequest,
                                                 [&](CClientDataSprintDefinition& r) {
                                                     fill_sprint(r);
                                                     r.ID = -1;
                                                     r.RecordCreationTimestamp = 0;
                                                 });
    ExpectRoundTrip<CClientDataSprintDefinition>("update sprint", kUpdateSprintRequest,
                                                 [&](CClientDataSprintDefinition& r) {
                                                     fill_sprint(r);
                                                     r.RecordCreationTimestamp = 0;
                                                 });
    ExpectRoundTrip<CClientDataSprintItemDefinition>("sprint item", kSprintItemEntry,
                                                     [](CClientDataSprintItemDefinition& r) {
                                                         r.ID = 1;
                                                         r.SprintDefID = 2;
                                                         r.ItemID = 3;
                                                         r.DisplayOrder = 4;
                                                     });
    auto fill_filter_id = [](CClientDataDashboardChartFilterID& r) {
        r.DashboardDefID = 1;
        r.DashboardChartDefID = 2;
        r.FilterEntityType = 3;
        r.FilterEntityID = 4;
    };
    // The 99 is a user id that is not part of the record and is sent along with it.
    ExpectRoundTrip<CClientDataDashboardChartFilterID>(
        "add chart filter id", kAddChartFilterIDRequest, fill_filter_id, int64_t{99});
    ExpectRoundTrip<CClientDataDashboardChartFilterID>("chart filter id", kChartFilterIDEntry,
                                                       [](CClientDataDashboardChartFilterID& r) {
                                                           r.FilterEntityType = 2;
                                                           r.FilterEntityID = 4;
                                                       });
    auto fill_saved = [](CClientDataUserItemFilter& r) {
        r.ID = 12;
        r.UserID = 3;
        r.Name = "Mine";
        r.Description = "open items";
        r.RecordCreationTimestamp = kTime;
        // The whole criteria travel inside a saved filter, with sets of different sizes, so the
        // length of an entry depends on how many ids it holds.
        FillFilter(r.Criteria);
    };
    ExpectRoundTrip<CClientDataUserItemFilter>("save filter", kAddSavedFilterRequest,
                                               [&](CClientDataUserItemFilter& r) {
                                                   fill_saved(r);
                                                   r.ID = -1;
                                                   r.RecordCreationTimestamp = 0;
                                               });
    ExpectRoundTrip<CClientDataUserItemFilter>("saved filter", kSavedFilterEntry,
                                               [&](CClientDataUserItemFilter& r) {
                                                   fill_saved(r);
                                                   // The user id is put back to -1, so this entry is
                                                   // tested without an owner, unlike the request that
                                                   // saves or renames a filter.
                                                   r.UserID = -1;
                                               });
    ExpectRoundTrip<CClientDataUserItemFilter>("rename filter", kUpdateSavedFilterRequest,
                                               [](CClientDataUserItemFilter& r) {
                                                   r.ID = 12;
                                                   r.UserID = 3;
                                                   r.Name = "Mine";
                                                   r.Description = "open items";
                                               });
    // A chart carries its own filter criteria, so FillFilter fills the chart itself. It leaves two
    // steps and three releases behind; both sets are cleared and given one id each, because a
    // chart's release field holds a single id.
    auto fill_chart = [](CClientDataDashboardChartDef& c) {
        FillFilter(c);
        c.ID = 4;
        c.DashboardDefID = 5;
        c.TrendLine = 1;
        c.ChartType = 2;
        c.DisplayInterval = 7;
        c.ClearStepIDs();
        c.AddStepID(31);
        c.ClearReleaseIDs();
        c.AddReleaseID(51);
    };
    ExpectRoundTrip<CClientDataDashboardChartDef>(
        "add chart", kAddChartRequest,
        [&](CClientDataDashboardChartDef& c) {
            fill_chart(c);
            c.ID = -1;
            // The order may be set for this request, since it is both written and read here. The
            // chart entry below must do without it.
            c.DisplayOrder = 3;
        },
        int64_t{99});
    // DisplayOrder has to stay at its default in this case. The entry sends the order but does not
    // read it, so a copy would write 0 where the original wrote something else.
    ExpectRoundTrip<CClientDataDashboardChartDef>("chart", kChartEntry,
                                                  [&](CClientDataDashboardChartDef& c) {
                                                      fill_chart(c);
                                                      c.DashboardDefID = -1;
                                                      c.ClearStepIDs();
                                                  });

    auto fill_group = [](CClientDataConversationGroup& r) {
        r.ID = 1;
        r.Name = "Design";
        r.Description = "talks";
        r.ParentGroupID = 2;
        r.ProductID = 3;
        r.CreationUserID = 4;
        r.RecordCreationTimestamp = kTime;
        r.HasChildren = 1;
        r.MayChange = 1;
        r.Type = 5;
    };
    ExpectRoundTrip<CClientDataConversationGroup>("group", kGroupEntry, fill_group);
    // Uses none of the shared filler: just the four fields set here are given values, and the rest
    // stay as constructed.
    ExpectRoundTrip<CClientDataConversationGroup>("add group", kAddGroupRequest,
                                                  [&](CClientDataConversationGroup& r) {
                                                      r.ParentGroupID = 2;
                                                      r.ProductID = 3;
                                                      r.Type = 5;
                                                      r.Name = "Design";
                                                  });
    ExpectRoundTrip<CClientDataConversationGroup>("update group", kUpdateGroupRequest,
                                                  [&](CClientDataConversationGroup& r) {
                                                      r.ID = 1;
                                                      r.ParentGroupID = 2;
                                                      r.ProductID = 3;
                                                      r.Type = 5;
                                                      r.Description = "talks";
                                                  });
    auto fill_document = [](CClientDataConversationDocument& r) {
        r.ID = 1;
        r.Type = 1;
        r.Title = "Template";
        r.ParentGroupID = 2;
        r.UserID = 3;
        r.Text = Wide(u"body \u00e9");
        r.TextIL = "il";
        r.TextTL = "tl";
        r.RecordCreationTimestamp = kTime;
        r.RecordLastModTimestamp = kTime + 1;
        r.MayChange = 1;
    };
    ExpectRoundTrip<CClientDataConversationDocument>("document", kDocumentEntry, fill_document);
    ExpectRoundTrip<CClientDataConversationDocument>(
        "document reply", kDocumentReply,
        [&](CClientDataConversationDocument& r) {
            fill_document(r);
            // Set on top of the shared filler, because only the case for the reply gives this flag
            // a value.
            r.MayWrite = 1;
        },
        uint8_t{1});
    ExpectRoundTrip<CClientDataConversationDocument>("add topic", kAddTopicRequest,
                                                     [&](CClientDataConversationDocument& r) {
                                                         fill_document(r);
                                                         r.ID = -1;
                                                         r.RecordCreationTimestamp = 0;
                                                         r.RecordLastModTimestamp = 0;
                                                         // The shared filler sets this flag, so it is cleared
                                                         // again for the two requests that send a topic's
                                                         // texts.
                                                         r.MayChange = 0;
                                                     });
    ExpectRoundTrip<CClientDataConversationDocument>("set topic text", kSetTopicTextRequest,
                                                     [&](CClientDataConversationDocument& r) {
                                                         fill_document(r);
                                                         r.MayChange = 0;
                                                     });
    ExpectRoundTrip<CClientDataConversationDocument>("update topic", kUpdateTopicRequest,
                                                     [](CClientDataConversationDocument& r) {
                                                         r.ID = 1;
                                                         r.ParentGroupID = 2;
                                                         r.Title = "Renamed";
                                                     });
    ExpectRoundTrip<CClientDataConversationDocumentSearchResults>(
        "search hit", kSearchHitEntry, [](CClientDataConversationDocumentSearchResults& r) {
            r.ID = 1;
            r.Type = 0;
            r.ParentGroupID = 2;
            r.UserID = 3;
            r.RecordCreationTimestamp = kTime;
            r.RecordLastModTimestamp = kTime + 1;
            r.Title = "Topic";
            // The backslash is doubled for C++ alone; the text in the body has a single one.
            r.Location = "Top\\Design";
        });
    ExpectRoundTrip<CClientDataConversationFilter>("search", kSearchRequest,
                                                   [](CClientDataConversationFilter& r) {
                                                       r.SearchText = "exact words";
                                                       r.MatchPhrase = 1;
                                                       r.AnyWord = 1;
                                                       // A value above 1 shows that the number itself
                                                       // travels and is not cut down to a flag.
                                                       r.ThirdOption = 7;
                                                       r.CaseSensitive = 1;
                                                       r.SearchTitles = 1;
                                                       r.SearchTexts = 1;
                                                       r.UserID = 2;
                                                       r.GroupID = 3;
                                                       r.CreatedFrom = kTime;
                                                       r.CreatedTo = kTime + 1;
                                                       r.CreatedRangeActive = 1;
                                                       r.ModifiedFrom = kTime + 2;
                                                       r.ModifiedTo = kTime + 3;
                                                       r.ModifiedRangeActive = 1;
                                                   });
}

TEST(ClientLayouts, ProductEntryHasItsExactBytes) {
    CClientDataProduct product;
    // Each byte of the id and the time is different, so a wrong byte order shows up, and so does a
    // swap of the two fields.
    product.ID = 0x0102030405060708;
    product.RecordCreationTimestamp = 0x1112131415161718;
    product.ProductActive = 1;
    product.AccessLevel = 2;
    product.WorkflowSchemaID = -1;
    product.Name = "ab";
    const Bytes expected = {
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,        // id, low half first
        0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11,        // creation time
        1,    0,                                               // active, spare
        2,    0,    0,    0,                                   // access level
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,        // workflow schema: none
        2,    0,    0,    0,    0,    'a',  'b',  0,    0, 0,  // "ab" and its gap
        0,    0,    0,    0,    0,    0,    0,    0,           // empty description
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // spare
    };
    // S(text) is the space a text adds to the length: its characters plus 9 for a narrow one, so
    // 11 for "ab" and 9 for the empty one, 66 in all. The record itself takes only characters plus
    // 8. The byte left over for each text lands at the end, which is why 18 spare bytes close the
    // body: 16 fixed ones and 2 from the texts.
    EXPECT_EQ(Written(kProductEntry, product), expected);  // 46 + S("ab") + S("")
}

// The small bodies keep the bytes their fields had when each was written by
// hand: ids one behind the other, a status before its ids, a found byte and a
// spare byte before its ids, a user's level after the user's id.
TEST(ClientLayouts, SmallBodiesHaveTheirExactBytes) {
    // Eight different bytes show the order within an id, and -1 beside them, eight times 0xFF,
    // marks where the next one starts.
    int64_t a = 0x0102030405060708;
    int64_t b = -1;
    int32_t status = 0x11121314;
    uint8_t found = 1;
    int32_t level = 2;
    const Bytes a_bytes = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    const Bytes b_bytes(8, 0xFF);
    const Bytes status_bytes = {0x14, 0x13, 0x12, 0x11};
    // Puts the expected parts one behind the other with no padding between them, so a gap added to
    // align an id would make the comparison fail.
    const auto joined = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    EXPECT_EQ(Written(kInt64Body, a), a_bytes);
    // One layout serves any of these numbers of ids, and the arguments alone decide the length: 8
    // bytes for one, 24 for three.
    EXPECT_EQ(Written(kInt64Body, a, b, a), joined({a_bytes, b_bytes, a_bytes}));
    EXPECT_EQ(Written(kStatusReply, status), status_bytes);
    EXPECT_EQ(Written(kStatusReply, status, a, b), joined({status_bytes, a_bytes, b_bytes}));
    EXPECT_EQ(Written(kFoundReply, found, b), joined({{1, 0}, b_bytes}));
    EXPECT_EQ(Written(kFoundReply, found, a, b, a), joined({{1, 0}, a_bytes, b_bytes, a_bytes}));
    EXPECT_EQ(Written(kFlagBody, found), Bytes({1, 0}));
    // The level takes four bytes straight behind the id, not the single byte of a flag.
    EXPECT_EQ(Written(kUserAccessEntry, a, level), joined({a_bytes, {2, 0, 0, 0}}));

    // A reader needs every field: one byte short is refused.
    const Bytes body = joined({status_bytes, a_bytes, b_bytes});
    int32_t read_status = 0;
    int64_t read_a = 0;
    int64_t read_b = 0;
    // The result counts the bytes used: 4 for the status and 8 for each of the two ids.
    EXPECT_EQ(
        ReadBody(body.data(), body.data() + body.size(), kStatusReply, read_status, read_a, read_b),
        20);
    EXPECT_EQ(std::make_tuple(read_status, read_a, read_b), std::make_tuple(status, a, b));
    // Copied into a block of 19 bytes, so that reading the last id in full would run past the end
    // and be reported.
    auto cut = Exact(body.data(), body.size() - 1);
    EXPECT_EQ(
        ReadBody(cut.get(), cut.get() + body.size() - 1, kStatusReply, read_status, read_a, read_b),
        -1);
}

TEST(ClientLayouts, AddItemWithEmptyTextsPutsEachRecordBehindTheLast) {
    CClientDataItem item;
    item.ProductID = 1;
    item.EstimatedHours = 1.5;
    const Bytes bytes = Written(kAddItemRequest, item);
    // The fixed part is 144 bytes, 64 ahead of the texts and 80 behind them, and each of the ten
    // empty texts adds 9, which makes 234.
    ASSERT_EQ(bytes.size(), 144u + 10u * 9u);
    EXPECT_EQ(At<int64_t>(bytes, 0), 1);
    // The release was never set, so it goes out as -1, the value for no id, and not as 0.
    EXPECT_EQ(At<int64_t>(bytes, 8), -1);
    EXPECT_EQ(At<double>(bytes, 56), 1.5);
    // Each empty record takes 8 bytes: count 0, 8-bit, terminator, gap.
    for (size_t offset = 64; offset < bytes.size(); ++offset) {
        EXPECT_EQ(bytes[offset], 0) << offset;
    }
    item.Description = "x";
    const Bytes with_text = Written(kAddItemRequest, item);
    // The empty summary takes the 8 bytes from 64, so the description starts at 72. Its count is
    // there, its width at 76 and its one character at 77, and 72 plus 8 plus 1 gives 81 for the
    // record after it.
    EXPECT_EQ(At<int32_t>(with_text, 72), 1);
    EXPECT_EQ(with_text[77], 'x');
    EXPECT_EQ(At<int32_t>(with_text, 81), 0);  // the next record follows at once
}

TEST(ClientLayouts, ItemQueryPutsCountsAndIdsBehindTheTexts) {
    CClientDataItemFilter filter;
    filter.AddProductID(5);
    filter.AddProductID(9);
    filter.Text = "abc";
    const Bytes bytes = Written(kItemQueryRequest, filter);
    const size_t texts = 12 + 9 + 9;  // S("abc") + two empty texts
    // The lengths add up to 186 fixed bytes, 30 for the texts and 8 for each of the two products,
    // 232 in all.
    ASSERT_EQ(bytes.size(), 186 + texts + 16);
    // The counts of the sets stand side by side from offset 100, four bytes apart. Products have
    // the second one, so the 2 must be at 104 and its neighbours must stay 0.
    EXPECT_EQ(At<int32_t>(bytes, 100), 0);
    EXPECT_EQ(At<int32_t>(bytes, 104), 2);
    EXPECT_EQ(At<int32_t>(bytes, 108), 0);
    // The ids start behind the full space counted for the texts and the spare bytes after them, so
    // a longer text moves them. They keep the order in which they were added.
    EXPECT_EQ(At<int64_t>(bytes, 186 + texts), 5);
    EXPECT_EQ(At<int64_t>(bytes, 186 + texts + 8), 9);
}

TEST(ClientLayouts, SingleIdsStandForWholeSets) {
    CClientDataItemFilter filter;
    for (int64_t id : {5, 6, 7}) {
        filter.AddProductID(id);
    }
    const Bytes query = Written(kChartQueryRequest, filter);
    // Of the products 5, 6 and 7 only the first is sent, and the other two leave no trace in the
    // body. The release field follows directly, at 76.
    EXPECT_EQ(At<int64_t>(query, 68), 5);
    EXPECT_EQ(At<int64_t>(query, 76), -1);  // no release
    // Taking the first id for the request leaves the filter's own set usable: its first id can
    // still be fetched afterwards. EndProductIDs is called to finish what GetFirstProductID began.
    EXPECT_EQ(filter.GetFirstProductID() != nullptr, true);
    filter.EndProductIDs();

    CClientDataDashboardChartDef chart;
    int64_t user = 3;
    const Bytes request = Written(kAddChartRequest, user, chart);
    EXPECT_EQ(At<int64_t>(request, 106), -1);  // empty release set
    CClientDataDashboardChartDef read;
    int64_t read_user = 0;
    ASSERT_EQ(ReadBody(request.data(), request.data() + request.size(), kAddChartRequest, read_user,
                       read),
              static_cast<int32_t>(request.size()));
    // The -1 in the body must be read as an empty set. A set holding -1 as its one member would
    // turn "no release chosen" into a filter on an id that does not exist.
    EXPECT_EQ(read.ReleaseIDs.GetCount(), 0);
    EXPECT_EQ(read_user, 3);
}

// The server's entry does carry an order, at offset 8, but the reader passes over it, so a caller
// who needs the order has to get it some other way.
TEST(ClientLayouts, ChartEntryDoesNotTakeTheDisplayOrder) {
    CClientDataDashboardChartDef chart;
    chart.DisplayOrder = 4;
    const Bytes bytes = Written(kChartEntry, chart);
    EXPECT_EQ(At<int32_t>(bytes, 8), 4);
    CClientDataDashboardChartDef read;
    ASSERT_GT(ReadBody(bytes.data(), bytes.data() + bytes.size(), kChartEntry, read), 0);
    EXPECT_EQ(read.DisplayOrder, 0);
}

TEST(ClientLayouts, UploadSendsTheCompressedSizeOnlyForCompressedData) {
    CClientDataItemExternalFileRef file;
    // CompressedData is not set here, so the compressed size of 20 must not be sent even though
    // the record has one.
    file.OriginalFileSize = 20;
    file.CompressedFileSize = 20;
    file.EncryptedFileSize = 32;
    int32_t data_type = 2;
    const Bytes bytes = Written(kAttachmentUploadRequest, data_type, file);
    // The fixed part is 76 bytes, the empty file name adds 9 and the encrypted data 32, so the
    // length follows the encrypted size and not the original one.
    ASSERT_EQ(bytes.size(), 76u + 9u + 32u);
    // The data starts at 83, behind the name, and ends at 115. The body is two bytes longer than
    // that, so the end of the data cannot be worked out from the length of the body alone.
    EXPECT_EQ(AttachmentUploadDataOffset(file), 74 + 9);
    EXPECT_EQ(At<int64_t>(bytes, 40), 0);
    EXPECT_EQ(At<int64_t>(bytes, 48), 32);
    EXPECT_EQ(bytes[56], 0);
}

// A list of entries, each written behind the last, behind a count.
template <class Record, class Layout>
Bytes ListBody(const Layout& layout, std::vector<Record*> records) {
    // Leaves room for the count, which is stored ahead of the entries; readers of the list
    // therefore start at offset 4.
    Bytes body(4, 0);
    Put<int32_t>(body, 0, static_cast<int32_t>(records.size()));
    for (Record* r : records) {
        const Bytes entry = Written(layout, *r);
        body.insert(body.end(), entry.begin(), entry.end());
        // Takes over the records it is given: they must come from new, and the caller's pointers
        // are dead once the list is built.
        delete r;
    }
    return body;
}

TEST(ClientLayouts, ListsReadEveryEntryAtItsStride) {
    auto* first = new CClientDataProductRelease;
    first->ID = 1;
    first->Version = "1.0";
    for (int64_t child : {10, 11}) {
        auto* d = new CClientDataProductDefinition;
        d->ChildProductReleaseID = child;
        first->ChildDefinitions.AddTail(d);
    }
    auto* second = new CClientDataProductRelease;
    second->ID = 2;
    // From here on first and second are deleted, so the checks below use the body and the records
    // read from it.
    const Bytes body = ListBody(kReleaseWithChildrenEntry, std::vector{first, second});
    // The first entry is 32 bytes longer for its two children.
    EXPECT_EQ(body.size(), 4u + (62 + 12 + 9 + 32) + (62 + 9 + 9));

    std::vector<std::unique_ptr<CClientDataProductRelease>> read;
    // The count is passed in as an argument and the range begins behind it. Each record that was
    // read is handed to the callback, which then owns it; here a unique_ptr takes it.
    const int32_t count = ReadEntryList<CClientDataProductRelease>(
        body.data() + 4, body.data() + body.size(), 2, kReleaseWithChildrenEntry,
        [&](CClientDataProductRelease* r) { read.emplace_back(r); });
    ASSERT_EQ(count, 2);
    EXPECT_EQ(read[0]->ChildDefinitions.GetCount(), 2);
    // The second entry is found only if the first one's length included its two children of 16
    // bytes each.
    EXPECT_EQ(read[1]->ID, 2);
    EXPECT_EQ(read[1]->ChildDefinitions.GetCount(), 0);

    // The three ids of this filter lie behind its fixed part and texts. Were they missing from the
    // length of the entry, the reader would take them for the start of the next one.
    auto* saved = new CClientDataUserItemFilter;
    saved->Criteria.AddStepID(1);
    saved->Criteria.AddStepID(2);
    saved->Criteria.AddProductID(3);
    auto* next = new CClientDataUserItemFilter;
    next->ID = 8;
    next->Name = "next";
    const Bytes filters = ListBody(kSavedFilterEntry, std::vector{saved, next});
    std::vector<std::unique_ptr<CClientDataUserItemFilter>> read_filters;
    ASSERT_EQ(ReadEntryList<CClientDataUserItemFilter>(
                  filters.data() + 4, filters.data() + filters.size(), 2, kSavedFilterEntry,
                  [&](CClientDataUserItemFilter* r) { read_filters.emplace_back(r); }),
              2);
    EXPECT_EQ(read_filters[0]->Criteria.StepIDs.GetCount(), 2);
    EXPECT_EQ(read_filters[1]->ID, 8);
    EXPECT_TRUE(read_filters[1]->Name == "next");

    // An empty list reads nothing and is sound.
    EXPECT_EQ(ReadEntryList<CClientDataProduct>(body.data(), body.data(), 0, kProductEntry,
                                                [](CClientDataProduct* r) { delete r; }),
              0);
}

TEST(ClientLayouts, LongTextsTravelWhole) {
    // Both texts are far longer than a 16-bit length could tell, 100,000 wide and 1,000,000 narrow
    // characters.
    std::u16string wide(100'000, u'\u00e9');
    std::string ansi(1'000'000, 'z');
    CClientDataComment comment;
    comment.Text = CBrixString(wide.c_str());
    comment.TextIL = CBrixString(ansi.c_str());
    const Bytes bytes = Written(kCommentEntry, comment);
    // A text counts its characters and the terminator at their own width plus 8 bytes: 200,010 for
    // the wide one and 1,000,009 for the narrow one. With 9 for the empty third text and 68 fixed
    // bytes the body has 1,200,096.
    EXPECT_EQ(bytes.size(), 68u + (2 * 100'001 + 8) + (1'000'001 + 8) + 9);
    CClientDataComment read;
    ASSERT_EQ(ReadBody(bytes.data(), bytes.data() + bytes.size(), kCommentEntry, read),
              static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(read.Text == comment.Text);
    EXPECT_TRUE(read.TextIL == comment.TextIL);
    // The width must survive as well as the characters, as it decides how many bytes the text
    // takes when it is written again.
    EXPECT_TRUE(read.Text.IsWide());
}

TEST(ClientLayouts, MalformedBodiesAreRefused) {
    // Negative and impossible counts.
    EXPECT_EQ(ReadEntryList<CClientDataUser>(nullptr, nullptr, -1, kUserEntry,
                                             [](CClientDataUser* r) { delete r; }),
              -1);
    CClientDataProductRelease release;
    // Without children or texts the entry is 80 bytes long, with the number of children at offset
    // 42.
    Bytes entry = Written(kReleaseWithChildrenEntry, release);
    // A negative count, one whose 16 bytes per child no longer fit in 32 bits when multiplied out,
    // and one that is a single child more than the body holds. The last is the closest to being
    // valid.
    for (int32_t count : {-1, INT32_MAX, 1}) {
        Put<int32_t>(entry, 42, count);
        auto exact = Exact(entry.data(), entry.size());
        CClientDataProductRelease read;
        EXPECT_EQ(
            ReadBody(exact.get(), exact.get() + entry.size(), kReleaseWithChildrenEntry, read), -1)
            << count;
    }
    CClientDataItemFilter filter;
    Bytes query = Written(kItemQueryRequest, filter);
    // These are the offsets of the query's four set sizes. Each pass spoils a fresh copy, so that
    // a refusal can only come from the one count it changed.
    for (size_t count_at : {100, 104, 108, 112}) {
        Bytes bad = query;
        Put<int32_t>(bad, count_at, -2);
        CClientDataItemFilter read;
        EXPECT_EQ(ReadBody(bad.data(), bad.data() + bad.size(), kItemQueryRequest, read), -1);
    }

    // A string record that claims more characters than the body holds, and
    // one with an unknown width.
    CClientDataUser user;
    user.FullName = "Ada";
    Bytes user_entry = Written(kUserEntry, user);
    // The name's record begins at 16 with its count and has its width at 20. The count is tried
    // once far too large and once negative, the width once with a value the reader does not know.
    for (auto [offset, value] : {std::pair<size_t, int32_t>{16, 1000}, {16, -5}, {20, 7}}) {
        Bytes bad = user_entry;
        // The width is a single byte. Writing four here would overwrite the first characters too,
        // and the case would no longer be about the width alone.
        if (offset == 20) {
            bad[20] = static_cast<uint8_t>(value);
        } else {
            Put<int32_t>(bad, offset, value);
        }
        auto exact = Exact(bad.data(), bad.size());
        CClientDataUser read;
        EXPECT_EQ(ReadBody(exact.get(), exact.get() + bad.size(), kUserEntry, read), -1);
    }

    // Attachment data sizes that are negative or run past the body.
    CClientDataItemExternalFileRef file;
    file.EncryptedFileSize = 16;
    uint8_t found = 1;
    Bytes reply = Written(kAttachmentDataReply, found, file);
    // The body holds 16 bytes of data, so 17 is too large by one, and INT64_MAX would overflow if
    // it were added to an offset before being checked. The same field is overwritten each time, so
    // no fresh copy is needed.
    for (int64_t size : {int64_t{-1}, int64_t{17}, INT64_MAX}) {
        Put<int64_t>(reply, 70, size);
        auto exact = Exact(reply.data(), reply.size());
        CClientDataItemExternalFileRef read;
        uint8_t read_found = 0;
        EXPECT_EQ(ReadBody(exact.get(), exact.get() + reply.size(), kAttachmentDataReply,
                           read_found, read),
                  -1)
            << size;
    }
}

TEST(ClientLayouts, AListStopsAtItsFirstBadEntryAndKeepsTheGoodOnes) {
    auto* good = new CClientDataWorkflowTransition;
    good->ID = 1;
    good->Name = "Close";
    auto* bad = new CClientDataWorkflowTransition;
    bad->ID = 2;
    bad->Name = "Reopen";
    const Bytes whole = ListBody(kTransitionEntry, std::vector{good, bad});
    // Guards the line below, where stepping back three places from the end of a shorter vector
    // would be undefined.
    ASSERT_GE(whole.size(), 3u);
    // Only the second entry is damaged: its last three bytes are missing while the count still
    // says two.
    const Bytes body(whole.begin(), whole.end() - 3);
    auto exact = Exact(body.data(), body.size());
    std::vector<std::unique_ptr<CClientDataWorkflowTransition>> read;
    EXPECT_EQ(ReadEntryList<CClientDataWorkflowTransition>(
                  exact.get() + 4, exact.get() + body.size(), 2, kTransitionEntry,
                  [&](CClientDataWorkflowTransition* r) { read.emplace_back(r); }),
              -1);
    // The result is -1 although one record was already handed over. A caller that gets -1 must
    // therefore expect records from the good part and decide what to do with them.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->ID, 1);
}

TEST(ClientLayouts, WritersRefuseABufferTooSmall) {
    CClientDataUser user;
    user.FullName = "Ada";
    const int32_t length = MeasureBody(kUserEntry, user);
    // One byte short is the smallest lack of room there can be, so a check that is off by one
    // fails here.
    Bytes buffer(static_cast<size_t>(length - 1), 0xEE);
    EXPECT_FALSE(WriteBody(buffer.data(), buffer.data() + buffer.size(), kUserEntry, user));
    // The buffer must still be 0xEE throughout: the writer has to see that the body does not fit
    // before it stores the first byte, and not leave half a body behind.
    EXPECT_EQ(buffer, Bytes(buffer.size(), 0xEE));
}

}  // namespace client_layouts_test
