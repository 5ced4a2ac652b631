// Engine selects over an item-shaped table of 10,000 and 100,000 rows: a
// summary equal ignoring case (the duplicate test of a new item), the same
// test right after the table opened (its case-folded lookup is built first),
// and a product's rows narrowed by their creator (one user's item list, its
// numbers only, so the selection and not the reading of rows is measured).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "server/engine/no_sql_database_interface.h"

namespace {

constexpr int64_t kUsers = 200;

// One database per row count, filled once and kept for the whole run.
class Table {
public:
    explicit Table(int64_t rows) {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvane_query_bench_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder_);
        db_.SetDatabaseFolder(CBrixString((folder_.string() + "/").c_str()));
        db_.Open();
        db_.CreateTable("Items");
        db_.AddColumn("Items", "Summary", kColumnText, false, false);
        db_.AddColumn("Items", "Product", kColumnInt64, true, false);
        db_.AddColumn("Items", "Creator", kColumnInt64, true, false);
        db_.AddColumn("Items", "Number", kColumnInt64, true, true);
        db_.FindTable("Items")->Open();
        for (int64_t r = 0; r < rows; ++r) {
            int32_t id = -1;
            db_.BeginInsertRow("Items", &id);
            db_.SetStringValue(id, "Summary", ("Stored item " + std::to_string(r)).c_str());
            db_.SetInt64Value(id, "Product", 1);
            db_.SetInt64Value(id, "Creator", r % kUsers);
            db_.SetInt64Value(id, "Number", r + 1);
            db_.InsertRow(id);
        }
    }
    ~Table() {
        db_.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    CNoSQLDatabaseInterface& db() { return db_; }

private:
    std::filesystem::path folder_;
    CNoSQLDatabaseInterface db_;
};

Table& TableOf(int64_t rows) {
    static std::map<int64_t, std::unique_ptr<Table>> tables;
    auto& table = tables[rows];
    if (!table) {
        table = std::make_unique<Table>(rows);
    }
    return *table;
}

bool SelectSummary(CNoSQLDatabaseInterface& db, const char* summary) {
    db.BeginQuery();
    db.SetTable("Items");
    db.AddStringCondition("Summary", kNoSQLEqualNoCase, summary);
    db.AddLogicalOperator(kNoSQLAnd);
    db.AddInt64Condition("Product", kNoSQLEqual, 1);
    return db.Select();
}

void BM_SummaryEqualIgnoringCase(benchmark::State& state) {
    CNoSQLDatabaseInterface& db = TableOf(state.range(0)).db();
    SelectSummary(db, "warm up");
    int64_t n = 0;
    for (auto _ : state) {
        const std::string summary = "STORED ITEM " + std::to_string(n++ % state.range(0));
        benchmark::DoNotOptimize(SelectSummary(db, summary.c_str()));
    }
}
BENCHMARK(BM_SummaryEqualIgnoringCase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SummaryEqualIgnoringCaseAfterOpening(benchmark::State& state) {
    CNoSQLDatabaseInterface& db = TableOf(state.range(0)).db();
    for (auto _ : state) {
        state.PauseTiming();
        db.Close();
        db.Open();
        state.ResumeTiming();
        benchmark::DoNotOptimize(SelectSummary(db, "Stored item 1"));
    }
}
BENCHMARK(BM_SummaryEqualIgnoringCaseAfterOpening)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ProductItemsOfOneCreator(benchmark::State& state) {
    CNoSQLDatabaseInterface& db = TableOf(state.range(0)).db();
    int64_t n = 0;
    for (auto _ : state) {
        db.BeginQuery();
        db.SetTable("Items");
        db.AddSelectColumn("Number");
        db.BeginValueSet("Product");
        db.AddValueToSet(1);
        db.EndValueSet();
        db.AddLogicalOperator(kNoSQLAnd);
        db.AddInt64Condition("Creator", kNoSQLEqual, n++ % kUsers);
        benchmark::DoNotOptimize(db.Select());
    }
}
BENCHMARK(BM_ProductItemsOfOneCreator)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
