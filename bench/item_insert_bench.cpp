// Adds items with their comments to a fresh product database, the way the
// server does (duplicate test, workflow resolution, insert with reference
// counts, then the comments), and prints the cost per item in blocks, so that
// a cost that grows with the number of stored items shows at once.
//
//   item_insert_bench [--items=N] [--comments=N] [--block=N] [--check-duplicates=1]
//   (defaults 20000 items, 5 comments each, blocks of 1000, no duplicate test)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "foundation/text/owned_records.h"
#include "server/productdb/korvane_database_interface.h"

namespace {

// Only the form name=value counts: the character right after the name must be '=', so --items=5 is
// read while --items-x=5 and a bare --items are passed over and the fallback stands. The first
// match wins. A value without digits comes back from strtol as 0, not as the fallback.
long Option(int argc, char** argv, const char* name, long fallback) {
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            return std::strtol(argv[i] + length + 1, nullptr, 10);
        }
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const long items = Option(argc, argv, "--items", 20000);
    const long comments = Option(argc, argv, "--comments", 5);
    const long block = Option(argc, argv, "--block", 1000);
    // The duplicate-summary test is measured apart: it builds the summaries'
    // case-folded lookup on first use.
    const bool check_duplicates = Option(argc, argv, "--check-duplicates", 0) != 0;
    // Zero comments are allowed, but block must be at least 1 because it divides n + 1 in the loop
    // below.
    if (items < 1 || comments < 0 || block < 1) {
        std::fprintf(stderr,
                     "usage: item_insert_bench [--items=N] [--comments=N] [--block=N] "
                     "[--check-duplicates=1]\n");
        return 1;
    }

    std::random_device random;
    // Two random numbers in the name keep runs apart, so each one starts on an empty database and
    // removes only its own folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("korvane_item_bench_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(folder);

    int result = 0;
    {
        // The database lives in an inner scope, so it is closed and destroyed before its folder is
        // removed at the end.
        CKorvaneDatabaseInterface db;
        db.SetDatabaseFolder(CBrixString(folder.string().c_str()));
        if (!db.OpenDatabase()) {
            std::fprintf(stderr, "cannot open a database in %s\n", folder.string().c_str());
            std::filesystem::remove_all(folder);
            return 1;
        }
        int64_t product_id = -1;
        db.AddProduct("Benchmark", "", product_id);
        CKorvaneDataProductRelease release;
        release.ProductID = product_id;
        release.Version = "1.0";
        db.AddProductRelease(release);
        CKorvaneDataProduct product;
        // The product is read back first, so that the update changes the workflow schema and
        // carries the other fields along as stored.
        db.GetProduct(product_id, product);
        product.WorkflowSchemaID = db.FindWorkflowSchemaID("Basic Workflow Schema");
        db.UpdateProduct(product);
        CBrixList types;
        db.GetItemTypes(types);
        // Only the first item type is used, for every item. Its ID is copied out before the
        // records are deleted, since the pointer dangles afterwards; an empty list gives -1.
        auto* type = static_cast<CKorvaneDataItemType*>(types.GetHeadValue());
        const int64_t type_id = type != nullptr ? type->ID : -1;
        DeleteOwnedRecords<CKorvaneDataItemType>(types);

        std::printf("items %ld, comments per item %ld, block %ld\n", items, comments, block);
        std::printf("%10s %12s %12s %12s %12s %12s\n", "items", "us per item", "duplicate",
                    "workflow", "insert", "comments");
        using Clock = std::chrono::steady_clock;
        auto started = Clock::now();
        // Time spent in each phase of the current block.
        double phase[4] = {0.0, 0.0, 0.0, 0.0};
        // Adds the time since mark to one phase and moves mark to now, so that successive calls
        // split the time without gaps: calls at 3 and 10 us after the start add 3 to the first
        // phase and 7 to the second.
        auto lap = [](Clock::time_point& mark, double& into) {
            const auto now = Clock::now();
            into += std::chrono::duration<double, std::micro>(now - mark).count();
            mark = now;
        };
        double first = 0.0;
        double last = 0.0;
        for (long n = 0; n < items; ++n) {
            CClientDataItem item;
            item.Summary = ("Item summary number " + std::to_string(n)).c_str();
            item.Description = "A description long enough to look like one a user would write.";
            item.ProductID = product_id;
            item.ProductReleaseID = release.ID;
            item.ItemTypeID = type_id;
            item.ItemNumber = n + 1;
            item.CreationUserID = 1;
            int64_t defer = 0, terminal = 0, resolve = 0, progress = 0;
            auto mark = Clock::now();
            // Without the duplicate test this is true at once, and the duplicate column shows next
            // to nothing.
            bool ok = !check_duplicates || !db.FindDuplicateItemID(item);
            lap(mark, phase[0]);
            // The item's workflow fields are filled here, before AddItem receives it. Each step
            // runs only if those before it succeeded.
            ok = ok && db.GetProductItemTypeWorkflow(product_id, type_id, item.WorkflowSchemaID,
                                                     item.WorkflowID, item.StepID, defer, terminal,
                                                     resolve, progress);
            lap(mark, phase[1]);
            ok = ok && db.AddItem(item);
            lap(mark, phase[2]);
            // A failure ends the loop but not the program: the summary line, the close and the
            // removal of the folder still run, and the exit code becomes 1.
            if (!ok) {
                std::fprintf(stderr, "item %ld was not added\n", n);
                result = 1;
                break;
            }
            for (long c = 0; c < comments; ++c) {
                CKorvaneDataComment comment;
                comment.ItemID = item.ID;
                comment.UserID = 1;
                comment.Text = "A comment on the item.";
                db.AddComment(comment);
            }
            lap(mark, phase[3]);
            if ((n + 1) % block == 0 || n + 1 == items) {
                const auto now = Clock::now();
                // The last block may be short. With 2500 items in blocks of 1000, lines are
                // printed after 1000, 2000 and 2500 items, and the last divides by 500.
                const long in_block = (n + 1) % block == 0 ? block : (n + 1) % block;
                // Measured over the whole loop body, including filling in the item, so it can
                // exceed the sum of the four phases.
                const double per_item =
                    std::chrono::duration<double, std::micro>(now - started).count() / in_block;
                if (first == 0.0) {
                    first = per_item;
                }
                last = per_item;
                std::printf("%10ld %12.1f %12.1f %12.1f %12.1f %12.1f\n", n + 1, per_item,
                            phase[0] / in_block, phase[1] / in_block, phase[2] / in_block,
                            phase[3] / in_block);
                started = now;
                for (double& p : phase) {
                    p = 0.0;
                }
            }
        }
        // A ratio near 1 means the cost stayed level: 50 us in the first block and 100 in the last
        // gives 2.00. A single block gives 1.00, and no finished block gives 0.
        std::printf("first block %.1f us per item, last block %.1f us per item (ratio %.2f)\n",
                    first, last, first > 0.0 ? last / first : 0.0);
        db.CloseDatabase();
    }
    std::error_code ignored;
    // With an error code, a folder that cannot be removed neither throws nor changes the result.
    std::filesystem::remove_all(folder, ignored);
    return result;
}
