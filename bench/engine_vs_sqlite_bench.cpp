// One workload of item-shaped rows run on the engine and on SQLite (WAL,
// synchronous off, the same columns and indexes) in the same process; prints
// each operation's time on both and the ratio engine / SQLite, as elapsed
// time and as the process's CPU time (steadier on a shared machine).
//
//   engine_vs_sqlite_bench [--rows=N]   (default 100000)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "server/engine/no_sql_database_interface.h"

namespace {

// One list drives both schemas and both insert routines, so the two databases can't drift apart in
// columns or types.
struct ColumnSpec {
    const char* name;
    int32_t type;
    bool indexed;
};

// 28 columns, 16 of them indexed, 10 texts.
const ColumnSpec kColumns[] = {
    {"ItemNumber", kColumnInt64, true},  {"Product", kColumnInt64, true},
    {"Release", kColumnInt64, true},     {"Step", kColumnInt64, true},
    {"Type", kColumnInt64, true},        {"Priority", kColumnInt64, true},
    {"Category", kColumnInt64, true},    {"Owner", kColumnInt32, true},
    {"Creator", kColumnInt32, true},     {"Sprint", kColumnInt64, true},
    {"Parent", kColumnInt64, true},      {"Created", kColumnFileTime, true},
    {"Modified", kColumnFileTime, true}, {"Due", kColumnFileTime, true},
    {"Closed", kColumnBoolean, true},    {"Title", kColumnText, true},
    {"Estimate", kColumnDouble, false},  {"Points", kColumnInt32, false},
    {"Flags", kColumnInt32, false},      {"Description", kColumnText, false},
    {"Steps", kColumnText, false},       {"Expected", kColumnText, false},
    {"Actual", kColumnText, false},      {"Notes", kColumnText, false},
    {"Environment", kColumnText, false}, {"Version", kColumnText, false},
    {"Tags", kColumnText, false},        {"Resolution", kColumnText, false},
};
// Taken from the array, so the loops follow an added column. MakeRow also uses fixed positions (0,
// 1, 2, 9 and 19), which must be adjusted if columns move.
constexpr int kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);
constexpr int64_t kBaseTime = 133000000000000000;
// File times count 100 ns steps: 36,000,000,000 of them are 3600 seconds.
constexpr int64_t kHour = 36000000000;

// MakeRow draws with `% 12`, which has to match the number of words here.
const char* const kWords[] = {"crash",   "login", "report", "export", "layout", "timeout",
                              "printer", "sync",  "filter", "search", "memory", "install"};

// The values of one row, the same for both databases.
struct RowValues {
    // Both arrays are indexed by column position, and a column fills only the slot for its type. A
    // single `real` is enough because Estimate is the one double column.
    int64_t ints[kColumnCount] = {};
    double real = 0;
    std::string texts[kColumnCount];
};

// Draws from the caller's generator in column order, so a row depends on all rows made before it.
// Two runs get equal rows only by starting from the same seed and making them in the same order.
RowValues MakeRow(int64_t i, std::mt19937& random) {
    RowValues row;
    for (int c = 0; c < kColumnCount; ++c) {
        switch (kColumns[c].type) {
            case kColumnText: {
                // 50 to 500 characters; the text is filled word by word past the length and then
                // cut, possibly inside a word.
                size_t length = 50 + random() % 451;
                std::string text;
                while (text.size() < length) {
                    text += kWords[random() % 12];
                    text += ' ';
                }
                text.resize(length);
                row.texts[c] = text;
                break;
            }
            case kColumnFileTime:
                // Row 100 falls between hours 100 and 149 after the base. Times thus rise roughly
                // with the row number, and a date range selects a band of neighbouring rows.
                row.ints[c] = kBaseTime + (i + static_cast<int64_t>(random() % 50)) * kHour;
                break;
            case kColumnBoolean:
                row.ints[c] = random() % 2;
                break;
            case kColumnDouble:
                // 0.0 to 99.9 in steps of 0.1.
                row.real = (random() % 1000) / 10.0;
                break;
            default:
                row.ints[c] = static_cast<int64_t>(random() % 200);
                break;
        }
    }
    // These replace values already drawn, so the generator advances the same way whatever is set
    // here. Row 1234 gets ItemNumber 1235, Product 34, Release 4 and Sprint 3 (123 % 10).
    row.ints[0] = i + 1;          // ItemNumber
    row.ints[1] = i % 50;         // Product
    row.ints[2] = i % 10;         // Release: 10% of the rows each
    // Dividing by 10 first makes Sprint vary independently of Release: each pair of values holds
    // one row in a hundred.
    row.ints[9] = (i / 10) % 10;  // Sprint: 10% of the rows each
    // One in a thousand descriptions holds a rare word.
    if (i % 1000 == 7) {
        // Position 19 is Description. Rows 7, 1007, 2007 and so on get the word, 100 rows of
        // 100,000.
        row.texts[19] = "zebrafish " + row.texts[19];
    }
    return row;
}

// Both values are in seconds.
struct Times {
    double elapsed = 0;
    double cpu = 0;
};

// The clock adds up the time of all threads in the process, so work a database does on other
// threads counts too.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Times Seconds(const std::function<void()>& work) {
    const double cpu = ProcessCpuSeconds();
    auto start = std::chrono::steady_clock::now();
    work();
    // Braced initialisers are evaluated left to right, so the elapsed time is taken first and the
    // CPU readings enclose it.
    return Times{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                 ProcessCpuSeconds() - cpu};
}

// Ends the program on failure, since timings after a failed step would mean nothing. It is a plain
// function and not an assert, so calls written inside its argument run in every build.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::exit(1);
    }
}

// ---- The engine ----

class EngineRun {
public:
    explicit EngineRun(const std::string& folder) : folder_(folder) {}

    void Open() {
        db_.SetDatabaseFolder(CBrixString(folder_.c_str()));
        Check(db_.Open(), "engine open");
    }

    // The table is opened only after all its columns have been added; Insert relies on that having
    // happened.
    void Create() {
        Open();
        Check(db_.CreateTable("Items"), "engine create table");
        for (const ColumnSpec& column : kColumns) {
            Check(db_.AddColumn("Items", column.name, column.type, column.indexed, false),
                  "engine add column");
        }
        Check(db_.FindTable("Items")->Open(), "engine open table");
    }

    void Insert(const RowValues& row) {
        // BeginInsertRow fills in the number that the setters and InsertRow take to address the
        // pending row.
        int32_t table = -1;
        Check(db_.BeginInsertRow("Items", &table), "engine begin insert");
        for (int c = 0; c < kColumnCount; ++c) {
            const char* name = kColumns[c].name;
            switch (kColumns[c].type) {
                case kColumnText:
                    db_.SetStringValue(table, name, CBrixString(row.texts[c].c_str()));
                    break;
                case kColumnBoolean:
                    db_.SetBooleanValue(table, name, row.ints[c] != 0);
                    break;
                case kColumnInt32:
                    db_.SetIntegerValue(table, name, static_cast<int32_t>(row.ints[c]));
                    break;
                case kColumnDouble:
                    db_.SetDoubleValue(table, name, row.real);
                    break;
                case kColumnFileTime:
                    db_.SetTimestampValue(table, name, row.ints[c]);
                    break;
                // Here the default is kColumnInt64, the one type without a case of its own.
                default:
                    db_.SetInt64Value(table, name, row.ints[c]);
                    break;
            }
        }
        // Zero counts as success, because row ids start at 0 in the engine.
        Check(db_.InsertRow(table) >= 0, "engine insert");
    }

    int32_t SelectById(int64_t id) {
        Begin();
        db_.AddInt64Condition(kItemIdColumnName, 0, id);
        return Rows();
    }
    int32_t SelectOwner(int32_t owner) {
        Begin();
        db_.AddIntegerCondition("Owner", 0, owner);
        return Rows();
    }
    // Counterpart of `range_` in SqliteRun. The two must select the same rows, or main reports
    // that the counts differ; change them together.
    int32_t SelectRangeAndProduct(int64_t from, int64_t to, int64_t product) {
        Begin();
        db_.AddInt64Condition("Product", 0, product);
        db_.AddTimestampCondition("Created", 5, from);
        db_.AddTimestampCondition("Created", 4, to);
        return Rows();
    }
    int32_t SelectContains(const char* word) {
        Begin();
        // Only this select names a column; the SQLite side likewise fetches Title and the id
        // instead of whole rows.
        db_.AddSelectColumn("Title");
        db_.AddStringCondition("Description", 6, CBrixString(word));
        return Rows();
    }
    bool UpdateStep(int64_t release, int64_t step) {
        Begin();
        db_.AddInt64Condition("Release", 0, release);
        db_.SetInt64ColumnValue("Step", step);
        return db_.Update();
    }
    bool DeleteSprint(int64_t sprint) {
        Begin();
        db_.AddInt64Condition("Sprint", 0, sprint);
        return db_.Delete();
    }
    void Close() { db_.Close(); }

private:
    // Starts a new query on Items. Conditions and column values are added after it, so every
    // select, update and delete here calls it first.
    void Begin() {
        db_.BeginQuery();
        db_.SetTable("Items");
    }
    int32_t Rows() {
        Check(db_.Select(), "engine select");
        // The rows are counted from the result grid that Select has filled.
        return db_.GetResults().GetRowCount();
    }

    std::string folder_;
    CNoSQLDatabaseInterface db_;
};

// ---- SQLite ----

class SqliteRun {
public:
    explicit SqliteRun(const std::string& path) : path_(path) {}
    // Close can run twice without harm: it nulls each pointer, and sqlite3_finalize ignores a null
    // statement.
    ~SqliteRun() { Close(); }

    void Open() {
        Check(sqlite3_open(path_.c_str(), &db_) == SQLITE_OK, "sqlite open");
        Exec("PRAGMA journal_mode=WAL");
        // The synchronous setting belongs to the connection and not to the file, so it has to be
        // issued on every open, reopenings included.
        Exec("PRAGMA synchronous=OFF");
    }

    void Create() {
        Open();
        std::string sql = "CREATE TABLE Items (id INTEGER PRIMARY KEY";
        for (const ColumnSpec& column : kColumns) {
            // Integers, booleans and file times all become INTEGER, which is why Insert binds them
            // through one default case.
            sql += std::string(", ") + column.name +
                   (column.type == kColumnText     ? " TEXT"
                    : column.type == kColumnDouble ? " REAL"
                                                   : " INTEGER");
        }
        Exec(sql + ")");
        // The indexes exist before the first row, so the insert time includes keeping all 16 up to
        // date.
        for (const ColumnSpec& column : kColumns) {
            if (column.indexed) {
                Exec(std::string("CREATE INDEX ix_") + column.name + " ON Items(" + column.name +
                     ")");
            }
        }
        // NULL for the primary key lets SQLite assign the id, counting from 1 in the empty table;
        // the 28 placeholders then follow the order of kColumns.
        std::string insert = "INSERT INTO Items VALUES (NULL";
        for (int c = 0; c < kColumnCount; ++c) {
            insert += ", ?";
        }
        // Prepared here and not in Prepared(), so Insert works only between Create and the next
        // Close.
        insert_ = Prepare(insert + ")");
        Prepared();
    }

    // Statements belong to a connection and Close finalizes them, so this must follow every Open.
    // The Items table must already exist, or preparing fails.
    void Prepared() {
        by_id_ = Prepare("SELECT * FROM Items WHERE id = ?");
        by_owner_ = Prepare("SELECT * FROM Items WHERE Owner = ?");
        range_ = Prepare("SELECT * FROM Items WHERE Product = ? AND Created >= ? AND Created <= ?");
        contains_ = Prepare("SELECT Title, id FROM Items WHERE instr(Description, ?) > 0");
        update_ = Prepare("UPDATE Items SET Step = ? WHERE Release = ?");
        delete_ = Prepare("DELETE FROM Items WHERE Sprint = ?");
    }

    void Insert(const RowValues& row) {
        for (int c = 0; c < kColumnCount; ++c) {
            // SQLite numbers parameters from 1, columns here from 0.
            int at = c + 1;
            switch (kColumns[c].type) {
                case kColumnText:
                    // SQLITE_STATIC makes SQLite use the string without copying it, so `row` must
                    // stay alive until the step below is done.
                    sqlite3_bind_text(insert_, at, row.texts[c].c_str(),
                                      static_cast<int>(row.texts[c].size()), SQLITE_STATIC);
                    break;
                case kColumnDouble:
                    sqlite3_bind_double(insert_, at, row.real);
                    break;
                default:
                    sqlite3_bind_int64(insert_, at, row.ints[c]);
                    break;
            }
        }
        Check(sqlite3_step(insert_) == SQLITE_DONE, "sqlite insert");
        // A stepped statement must be reset before values can be bound to it again.
        sqlite3_reset(insert_);
    }

    int32_t SelectById(int64_t id) {
        sqlite3_bind_int64(by_id_, 1, id);
        return Rows(by_id_);
    }
    int32_t SelectOwner(int32_t owner) {
        sqlite3_bind_int64(by_owner_, 1, owner);
        return Rows(by_owner_);
    }
    int32_t SelectRangeAndProduct(int64_t from, int64_t to, int64_t product) {
        sqlite3_bind_int64(range_, 1, product);
        sqlite3_bind_int64(range_, 2, from);
        sqlite3_bind_int64(range_, 3, to);
        return Rows(range_);
    }
    int32_t SelectContains(const char* word) {
        sqlite3_bind_text(contains_, 1, word, -1, SQLITE_STATIC);
        return Rows(contains_);
    }
    bool UpdateStep(int64_t release, int64_t step) {
        // The parameters follow the SQL text, SET before WHERE, so `step` comes first although it
        // is the second argument.
        sqlite3_bind_int64(update_, 1, step);
        sqlite3_bind_int64(update_, 2, release);
        bool ok = sqlite3_step(update_) == SQLITE_DONE;
        sqlite3_reset(update_);
        // An update that matches no row also ends in SQLITE_DONE; the change count turns that into
        // a failure.
        return ok && sqlite3_changes(db_) > 0;
    }
    bool DeleteSprint(int64_t sprint) {
        sqlite3_bind_int64(delete_, 1, sprint);
        bool ok = sqlite3_step(delete_) == SQLITE_DONE;
        sqlite3_reset(delete_);
        return ok && sqlite3_changes(db_) > 0;
    }

    void Close() {
        // Statements go before the connection: sqlite3_close refuses to close while any is still
        // open.
        for (sqlite3_stmt** statement :
             {&insert_, &by_id_, &by_owner_, &range_, &contains_, &update_, &delete_}) {
            sqlite3_finalize(*statement);
            *statement = nullptr;
        }
        if (db_ != nullptr) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

private:
    void Exec(const std::string& sql) {
        Check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK, sql.c_str());
    }
    sqlite3_stmt* Prepare(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        Check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK,
              sql.c_str());
        return statement;
    }
    // Steps through every row and reads every column, as the engine's grid
    // copies every value.
    int32_t Rows(sqlite3_stmt* statement) {
        int32_t rows = 0;
        int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
                    // The value is discarded; the call is made for the cost of fetching it.
                    // Non-text values, the REAL column included, are read as integers.
                    sqlite3_column_text(statement, c);
                } else {
                    sqlite3_column_int64(statement, c);
                }
            }
            ++rows;
        }
        // Ends the read and readies the statement for the next bind.
        sqlite3_reset(statement);
        return rows;
    }

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* by_id_ = nullptr;
    sqlite3_stmt* by_owner_ = nullptr;
    sqlite3_stmt* range_ = nullptr;
    sqlite3_stmt* contains_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

// Runs one workload on one database and returns the seconds per operation.
template <typename Run>
std::vector<Times> Workload(Run& run, int64_t rows, std::vector<int64_t>& counts) {
    // Gets eight entries, in the order of `names` in main. `counts` gets five: the four kinds of
    // select and the query after reopening. A step added here needs its label at the same place
    // there.
    std::vector<Times> times;
    // Both databases run with the same fixed seeds, so they store the same rows and are asked for
    // the same ids.
    std::mt19937 random(2026);
    run.Create();
    // Making the rows is inside the timed span, so both sides carry that same cost.
    times.push_back(Seconds([&] {
        for (int64_t i = 0; i < rows; ++i) {
            run.Insert(MakeRow(i, random));
        }
    }));
    int64_t found = 0;
    std::mt19937 pick(7);
    // Row ids count from 0 in the engine and from 1 in SQLite.
    int64_t first_id = std::is_same<Run, SqliteRun>::value ? 1 : 0;
    // A pick of 41 reads id 41 in the engine and 42 in SQLite, both the row with ItemNumber 42.
    // Each select should find one row, 10,000 in all.
    times.push_back(Seconds([&] {
        for (int i = 0; i < 10000; ++i) {
            found += run.SelectById(first_id + static_cast<int64_t>(pick() % rows));
        }
    }));
    counts.push_back(found);
    found = 0;
    times.push_back(Seconds([&] {
        // Owners are drawn from 0 to 199, so these 100 selects return about half of the rows, some
        // 500 each at 100,000 rows.
        for (int32_t owner = 0; owner < 100; ++owner) {
            found += run.SelectOwner(owner);
        }
    }));
    counts.push_back(found);
    found = 0;
    times.push_back(Seconds([&] {
        for (int q = 0; q < 100; ++q) {
            // With 100,000 rows and q = 10, the range starts 10,000 hours after the base, spans
            // 5,000 hours and asks for product 10. Multiplying q before dividing spreads the
            // starts evenly over the rows.
            int64_t from = kBaseTime + (q * rows / 100) * kHour;
            found += run.SelectRangeAndProduct(from, from + rows / 20 * kHour, q % 50);
        }
    }));
    counts.push_back(found);
    found = 0;
    times.push_back(Seconds([&] {
        // The first word is in one row of a thousand; the second text matches where those two
        // words were drawn one after the other. Both searches count as one operation.
        found += run.SelectContains("zebrafish");
        found += run.SelectContains("printer sync");
    }));
    counts.push_back(found);
    // Step values are drawn below 200, so 999 changes every row it is written to. Both calls must
    // affect at least one row, or the run stops.
    times.push_back(Seconds([&] { Check(run.UpdateStep(3, 999), "update"); }));
    times.push_back(Seconds([&] { Check(run.DeleteSprint(4), "delete"); }));
    // Closed here so that the first reopening below starts from a closed database, like the later
    // ones.
    run.Close();
    // The median of a few reopenings: one alone is a few milliseconds, and
    // a shared machine moves it by as much.
    std::vector<Times> reopenings;
    for (int i = 0; i < 5; ++i) {
        // Reset in each round, so `counts` gets the rows of one query and not the sum of five. As
        // the query runs after the delete, a difference in the deleted rows can show up in it.
        found = 0;
        reopenings.push_back(Seconds([&] {
            run.Open();
            run.Prepared();
            found += run.SelectOwner(42);
        }));
        // Outside the timed span: only opening, preparing and the first query are measured.
        run.Close();
    }
    counts.push_back(found);
    std::sort(reopenings.begin(), reopenings.end(),
              [](const Times& a, const Times& b) { return a.cpu < b.cpu; });
    // Index 2 of 5, ordered by CPU time. The elapsed time comes from that same round, so it isn't
    // necessarily the median of the elapsed times.
    times.push_back(reopenings[reopenings.size() / 2]);
    return times;
}

}  // namespace

// SqliteRun::Prepared after a reopen; EngineRun has nothing to prepare.
namespace {
// Workload calls Prepared on whichever type it is given; this adds an empty one so that the same
// template fits the engine.
struct EngineAdapter : EngineRun {
    using EngineRun::EngineRun;
    void Prepared() {}
};
}  // namespace

int main(int argc, char** argv) {
    int64_t rows = 100000;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            // atoll gives 0 for text that isn't a number, which the minimum below turns into 1000.
            // If the option is repeated, the last one counts.
            rows = std::atoll(argv[i] + 7);
        }
    }
    // With at least 1000 rows, every Release and Sprint value and the rare word occur, and the row
    // count is never zero where Workload takes a remainder by it.
    if (rows < 1000) {
        rows = 1000;
    }
    // The random suffix keeps runs on the same machine apart.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("korvane_engine_bench_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder / "engine");
    std::vector<int64_t> engine_counts;
    std::vector<int64_t> sqlite_counts;
    EngineAdapter engine((folder / "engine").string() + "/");
    // The engine finishes and closes before SQLite starts, so the two don't compete while being
    // timed.
    std::vector<Times> engine_times = Workload(engine, rows, engine_counts);
    SqliteRun sqlite((folder / "items.sqlite").string());
    std::vector<Times> sqlite_times = Workload(sqlite, rows, sqlite_counts);
    // What each keeps on disk for the same rows once closed.
    auto bytes_under = [](const std::filesystem::path& path) {
        uintmax_t total = 0;
        std::error_code error;
        // A file gives its own size and a folder the sum of the files below it. A missing path
        // adds up to 0, because the error code makes the iterator end at once instead of throwing.
        if (std::filesystem::is_regular_file(path, error)) {
            return std::filesystem::file_size(path, error);
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
            if (entry.is_regular_file(error)) {
                total += entry.file_size(error);
            }
        }
        return total;
    };
    const double engine_mib = static_cast<double>(bytes_under(folder / "engine")) / 1048576.0;
    double sqlite_mib = 0.0;
    // SQLite may keep data in these side files. They are usually gone after a clean close and then
    // count as 0.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        sqlite_mib +=
            static_cast<double>(bytes_under(folder / ("items.sqlite" + std::string(suffix)))) /
            1048576.0;
    }
    // Only after both sizes have been read.
    std::filesystem::remove_all(folder);

    const char* names[] = {"insert rows",
                           "10,000 point selects by id",
                           "indexed equality selects",
                           "date range AND product selects",
                           "text contains selects",
                           "set update of 10% of the rows",
                           "delete 10% of the rows",
                           "first query after reopen (median)"};
    std::printf("%lld rows of %d columns (16 indexed, 10 texts)\n", static_cast<long long>(rows),
                kColumnCount);
    // Below 1 the engine is faster or smaller: 0.5 s against 2.0 s gives 0.25. A zero divisor
    // prints as 0.00.
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%-34s %12s %12s %8s %12s %12s %8s\n", "operation", "engine s", "SQLite s", "ratio",
                "engine cpu", "SQLite cpu", "ratio");
    for (size_t i = 0; i < engine_times.size(); ++i) {
        const Times& e = engine_times[i];
        const Times& q = sqlite_times[i];
        std::printf("%-34s %12.4f %12.4f %8.2f %12.4f %12.4f %8.2f\n", names[i], e.elapsed,
                    q.elapsed, ratio(e.elapsed, q.elapsed), e.cpu, q.cpu, ratio(e.cpu, q.cpu));
    }
    std::printf("%-34s %12.1f %12.1f %8.2f\n", "on disk after the workload (MiB)", engine_mib,
                sqlite_mib, ratio(engine_mib, sqlite_mib));
    // Compares the five row counts pairwise, not the values in the rows. A difference means the
    // two did unequal work, so the ratios don't compare like with like, and the exit code is 1.
    bool same = engine_counts == sqlite_counts;
    std::printf("row counts %s\n", same ? "agree" : "DIFFER");
    return same ? 0 : 1;
}
