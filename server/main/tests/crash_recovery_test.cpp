/*
 * Writer threads and the test share one Ledger: the writers note in it what they send and what the
 * server confirms, and the test compares the database with it after each kill and restart. Ledger
 * and database live through the whole run, so items of earlier rounds are checked again in later
 * ones. In a round the threads are joined before their clients are destroyed and before the
 * comparison begins, so the ledger no longer changes while it is checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "client_protocol/client_activity_records.h"
#include "client_protocol/client_item_records.h"
#include "foundation/text/brix_list.h"
#include "testing/catalogue_seed.h"
#include "testing/server_session_fixture.h"

// The server killed with SIGKILL at random moments while several clients add,
// change and attach: after each restart every change whose reply reached a
// client is there, the integrity analysis finds nothing wrong, and the server
// answers. KORVANE_CRASH_ROUNDS sets the number of kills (20 by default),
// KORVANE_CRASH_SEED the random seed.

namespace crash_recovery_test {

constexpr int kWriters = 3;
constexpr char kPassword[] = "writer-secret";

// An unset or empty variable gives the fallback. atoi turns text that does not start with a number
// into 0, and 0 rounds makes the final item count check fail.
int EnvironmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// What the clients were told about one item. A change sent without a reply
// may or may not be there after the kill; one with a reply must be.
struct ItemLedger {
    std::string summary;
    std::string description;          // acknowledged
    std::string pending_description;  // sent, no reply seen
    int attachments = 0;              // acknowledged
};

class Ledger {
public:
    void Added(int64_t id, const std::string& summary) {
        std::lock_guard<std::mutex> hold(mutex_);
        items_[id].summary = summary;
    }
    void Sending(int64_t id, const std::string& description) {
        std::lock_guard<std::mutex> hold(mutex_);
        items_[id].pending_description = description;
    }
    void Updated(int64_t id, const std::string& description) {
        std::lock_guard<std::mutex> hold(mutex_);
        items_[id].description = description;
        items_[id].pending_description.clear();
    }
    void Attached(int64_t id) {
        std::lock_guard<std::mutex> hold(mutex_);
        ++items_[id].attachments;
    }
    // Returns a copy, so the caller can walk the items without holding the lock.
    std::map<int64_t, ItemLedger> Items() {
        std::lock_guard<std::mutex> hold(mutex_);
        return items_;
    }

private:
    std::mutex mutex_;
    std::map<int64_t, ItemLedger> items_;
};

std::string Utf8(CBrixString text) {
    return text.GetAnsi();
}

// One client's work until the server goes away or it is told to stop.
void Write(CClientInterface& client, const SeededCatalogue& catalogue, const std::string& tag,
           Ledger& ledger, const std::atomic<bool>& stop) {
    // Each call starts with no item and touches only those it adds, so no two threads write to the
    // same item, and a pending text from an earlier round stays a valid alternative.
    int64_t last = -1;
    for (int n = 0; !stop.load() && client.IsConnected(); ++n) {
        // The work repeats every six steps: n = 0, 1, 3 and 4 add, 2 changes the item added at 1,
        // and 5 attaches to the one added at 4.
        if (n % 3 != 2 || last == -1) {
            CClientDataItem item;
            item.ProductID = catalogue.product_ids[0];
            item.ItemTypeID = catalogue.item_type_ids[0];
            const std::string summary = tag + " item " + std::to_string(n);
            item.Summary = CBrixString(summary.c_str());
            item.Description = CBrixString("first");
            if (client.AddItem(item) != 0) {
                return;
            }
            last = item.ID;
            // Noted only after the reply; an item stored without one is missing from the ledger
            // and is not checked.
            ledger.Added(last, summary);
            ledger.Updated(last, "first");
        } else if (n % 2 == 0) {
            CClientDataItem item;
            if (client.GetItem(last, item) != 0) {
                return;
            }
            const std::string description = tag + " change " + std::to_string(n);
            item.Description = CBrixString(description.c_str());
            // The kill can fall after the server stored the change and before the reply arrives.
            // Noting the text first lets the check accept it in that case.
            ledger.Sending(last, description);
            if (client.UpdateItem(item, false) != 0) {
                return;
            }
            ledger.Updated(last, description);
        } else {
            const uint8_t bytes[] = "crash test attachment";
            CClientDataItemExternalFileRef attachment;
            attachment.ItemID = last;
            attachment.DisplayFilename = CBrixString("note.txt");
            // sizeof counts the closing zero: 21 characters give 22 bytes.
            attachment.OriginalFileSize = sizeof(bytes);
            attachment.Data = new uint8_t[sizeof(bytes)];
            std::copy(bytes, bytes + sizeof(bytes), attachment.Data);
            const bool added = client.AddItemAttachment(attachment, true) == 0;
            // Freed before the result is looked at, so the early return does not leak the buffer.
            attachment.FreeData();
            if (!added) {
                return;
            }
            ledger.Attached(last);
        }
    }
}

int CountAttachments(CClientInterface& client, int64_t item_id) {
    CBrixList list;
    if (!client.GetItemAttachments(item_id, -1, list)) {
        // Below any acknowledged count, so a failed call also fails the caller's comparison.
        return -1;
    }
    int count = 0;
    for (CBrixListElement* e = list.GetHead(); e != nullptr; e = e->next) {
        // The list holds untyped pointers; the records are deleted here, before RemoveAll drops
        // the elements that lead to them.
        delete static_cast<CClientDataItemExternalFileRef*>(e->value);
        ++count;
    }
    list.RemoveAll();
    return count;
}

// Every acknowledged change of the ledger is on the server.
void ExpectLedgerKept(CClientInterface& client, const std::map<int64_t, ItemLedger>& items,
                      int round) {
    for (const auto& [id, expected] : items) {
        CClientDataItem item;
        ASSERT_EQ(client.GetItem(id, item), 0) << "round " << round << ", item " << id;
        EXPECT_EQ(Utf8(item.Summary), expected.summary) << "round " << round;
        const std::string description = Utf8(item.Description);
        // With "first" acknowledged and "r0w1 change 2" sent without a reply, either text passes.
        EXPECT_TRUE(
            description == expected.description ||
            (!expected.pending_description.empty() && description == expected.pending_description))
            << "round " << round << ", item " << id << ": " << description << " where "
            << expected.description << " was acknowledged";
        if (expected.attachments > 0) {
            // More than acknowledged is fine, as an attachment may be stored without its reply
            // reaching the client.
            EXPECT_GE(CountAttachments(client, id), expected.attachments) << "round " << round;
        }
    }
}

TEST(CrashRecoveryTest, AcknowledgedChangesSurviveKillsAtRandomMoments) {
    const int rounds = EnvironmentNumber("KORVANE_CRASH_ROUNDS", 20);
    // The seed fixes the pauses, not the thread timing, so the same seed does not repeat a run
    // exactly.
    const int seed = EnvironmentNumber("KORVANE_CRASH_SEED", 20261214);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_int_distribution<int> pause_ms(100, 700);

    ServerSessionFixture fixture;
    SeededCatalogue catalogue;
    std::string failure;
    ASSERT_TRUE(SeedCatalogue(fixture.Server().DatabaseFolder(), {"Crash"}, &catalogue, &failure))
        << failure;
    ASSERT_TRUE(fixture.Start()) << fixture.Failure();
    const int64_t group = fixture.AddGroup("Writers", {{catalogue.product_ids[0], 0}});
    ASSERT_GE(group, 0);
    for (int w = 0; w < kWriters; ++w) {
        ASSERT_GE(fixture.AddUser("writer" + std::to_string(w), kPassword, group), 0);
    }

    Ledger ledger;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<CClientInterface>> clients;
        for (int w = 0; w < kWriters; ++w) {
            clients.push_back(fixture.LogOn("writer" + std::to_string(w), kPassword));
            ASSERT_NE(clients.back(), nullptr) << "round " << round;
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w) {
            const std::string tag = "r" + std::to_string(round) + "w" + std::to_string(w);
            // w and tag are copied because they end with the loop pass; the rest outlives the
            // threads, which are joined below.
            writers.emplace_back([&, w, tag] { Write(*clients[w], catalogue, tag, ledger, stop); });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
        // The result is kept until the threads are joined: returning at once would destroy
        // joinable threads, which ends the program.
        const bool restarted = fixture.KillAndRestart();
        stop = true;
        for (std::thread& writer : writers) {
            writer.join();
        }
        clients.clear();
        ASSERT_TRUE(restarted) << "round " << round << ": " << fixture.Failure();

        EXPECT_EQ(fixture.Admin().AnalyzeDatabaseIntegrity(), 0) << "round " << round;
        auto reader = fixture.LogOn("writer0", kPassword);
        ASSERT_NE(reader, nullptr) << "round " << round;
        ExpectLedgerKept(*reader, ledger.Items(), round);
        // A failed ASSERT inside ExpectLedgerKept leaves only that function, so the test has to
        // stop itself here.
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(ledger.Items().size(), static_cast<size_t>(rounds)) << "too little was written";
}

}  // namespace crash_recovery_test
