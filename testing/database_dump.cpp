/*
 * Turns a database folder into text cells by table, row and column, and lists how two such dumps
 * differ. The folder's bytes are read into memory, written to a scratch folder and opened there by
 * the engine, so the folder itself is only read. DumpServerDatabase repeats the reading until two
 * reads in a row agree, while DumpDatabaseFolder reads once and so needs a folder that nothing is
 * writing to. DifferencesAcross dumps before and after a step and passes both to CompareDumps,
 * whose list the remaining functions turn into text, counts or places.
 */
#include "testing/database_dump.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "foundation/files/path_conversion.h"
#include "foundation/sync/lock_hold.h"
#include "foundation/text/brix_string.h"
#include "server/engine/blob_manager.h"
#include "server/engine/database_manager.h"
#include "server/engine/engine_file.h"
#include "server/engine/table_column.h"
#include "server/engine/table_manager.h"
#include "server/engine/table_row_update_info.h"

namespace database_dump {
namespace {

// The BLOBs are stored in the dump under this name as if they were one more table, with the BLOB
// id as the row id, so the comparison needs no special case for them.
constexpr const char* kBlobTable = "(BLOB)";
// Reads of a running server's folder before one is given up on: each two in
// a row that differ saw a write under way.
constexpr int kCopyAttempts = 20;

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The text's characters as UTF-8, with what would not show escaped: C0 and
// C1 controls, DEL and the backslash itself.
std::string ShownText(const CBrixString& text) {
    const std::string bytes = ToPathText(text);
    std::string shown;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The backslash is escaped so that the result stays unambiguous: a stored line feed shows
        // as \x0A, while a stored backslash followed by x0A shows as \x5Cx0A.
        if (byte < 0x20 || byte == 0x7F || byte == '\\') {
            shown += "\\x" + Hex(byte, 2);
        } else if (byte == 0xC2 && i + 1 < bytes.size() &&
                   static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(bytes[i + 1]) <= 0x9F) {
            shown += "\\u00" + Hex(static_cast<unsigned char>(bytes[++i]), 2);
        } else {
            shown += bytes[i];
        }
    }
    return shown;
}

// UTC to the 100 ns; the number itself when it is no date.
std::string ShownTime(int64_t time) {
    if (time <= 0) {
        return std::to_string(time);
    }
    // Counting from 1 March puts the leap day at the end of a year, where it does not shift the
    // other months. As an example, a time of exactly one day gives 1 + 584,694 = 584,695 days,
    // which the steps below turn into 1601-01-02.
    constexpr int64_t kUnitsPerDay = 864'000'000'000;
    // Days from 1601-01-01, then the civil date of days from 0000-03-01.
    const int64_t days = time / kUnitsPerDay + 584'694;
    const int64_t within = time % kUnitsPerDay;
    // The calendar repeats every 400 years, which are 146,097 days. In the example the era is 4
    // and 307 days remain.
    const int64_t era = days / 146'097;
    const int64_t day_of_era = days - era * 146'097;
    // The leap days are taken out before the division by 365. The last term is for day 146,096,
    // the 29 February that ends an era: without it the result would be year 400 instead of 399.
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
    const int64_t day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // From March on, the month lengths repeat in groups of five months with 153 days. Day 307
    // gives month index 10, which begins at day 306, so the day of the month is 2.
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    const int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
    // Indexes 10 and 11 are January and February, which belong to the next calendar year. This is
    // why the year gets one more: 0 + 4 * 400 + 1 = 1601.
    const int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
    const int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    const int64_t seconds = within / 10'000'000;
    char text[64];
    std::snprintf(text, sizeof text,
                  "%04" PRId64 "-%02" PRId64 "-%02" PRId64 " %02" PRId64 ":%02" PRId64 ":%02" PRId64
                  ".%07" PRId64,
                  year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60,
                  within % 10'000'000);
    return text;
}

std::string ShownDouble(double value) {
    // Every NaN is spelt alike here, since the library may print a sign or other details that
    // would show up as a difference.
    if (std::isnan(value)) {
        return "nan";
    }
    char text[40];
    // Seventeen significant digits tell any two different doubles apart, so a change in the last
    // bit still shows.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string ShownValue(const CTableRowUpdateInfoValue& value) {
    switch (value.type) {
        case kColumnText:
            return ShownText(value.text);
        case kColumnBoolean:
            return value.boolean ? "true" : "false";
        case kColumnInt32:
            return std::to_string(value.int32);
        case kColumnInt64:
            return std::to_string(value.int64);
        case kColumnDouble:
            return ShownDouble(value.real);
        case kColumnFileTime:
            return ShownTime(value.file_time);
    }
    // A type that the switch does not know is shown by its number, and the dump goes on.
    return "(type " + std::to_string(value.type) + ")";
}

// The name becomes part of the column's heading, and CompareTables matches columns by the whole
// heading. A column whose type changed therefore counts as one removed and one added.
const char* TypeName(int32_t type) {
    switch (type) {
        case kColumnText:
            return "text";
        case kColumnBoolean:
            return "boolean";
        case kColumnInt32:
            return "int32";
        case kColumnInt64:
            return "int64";
        case kColumnDouble:
            return "double";
        case kColumnFileTime:
            return "time";
    }
    return "unknown";
}

// "Name (type)" -> "Name".
std::string ColumnName(const std::string& column) {
    // The search runs from the end, so a name with a bracket of its own keeps it: "Cost (net)
    // (int64)" gives "Cost (net)". A text without " (" comes back whole.
    return column.substr(0, column.rfind(" ("));
}

bool DumpTable(CTableManager& table, DumpedTable* dumped, std::string* error) {
    std::vector<CTableColumn*> columns;
    {
        // The table keeps the position of the walk itself, so the lock is held from the first
        // column until the walk is ended.
        CLockHold hold(table.GetLock());
        for (CTableColumn* column = table.GetFirstColumn(); column != nullptr;
             column = table.GetNextColumn()) {
            columns.push_back(column);
        }
        table.EndColumnIteration();
    }
    for (CTableColumn* column : columns) {
        dumped->columns.push_back(ToPathText(column->GetName()) + " (" +
                                  TypeName(column->GetType()) + ")");
    }
    // The ids first: a read of a row moves the dictionary's cursor.
    std::vector<int64_t> rows;
    for (int64_t row = table.GetFirstRowID(); row >= 0; row = table.GetNextRowID()) {
        rows.push_back(row);
    }
    table.EndRowIteration();
    for (int64_t row : rows) {
        // Each read fills the table's one pending row, so the cells must be turned into text
        // before the next row is read.
        if (!table.ReadRowIntoPending(row)) {
            *error = "row " + std::to_string(row) + " of " + ToPathText(table.GetName()) +
                     " cannot be read";
            return false;
        }
        std::vector<std::string>& cells = dumped->rows[row];
        for (CTableColumn* column : columns) {
            const CTableRowUpdateInfoValue* value =
                table.GetPendingRow().FindValue(column->GetID());
            // A column without a value still gets a cell. The cells must match the columns by
            // position, because RowText and CompareTables look them up by the column's index.
            cells.push_back(value != nullptr ? ShownValue(*value) : "(missing)");
        }
    }
    return true;
}

// This is the 64-bit FNV-1a hash: each byte is mixed in by xor before the multiplication, whose
// overflow wraps as unsigned arithmetic does. With size 0 the pointer is not read and the starting
// value is returned.
uint64_t HashBytes(const void* bytes, int64_t size) {
    uint64_t hash = 14'695'981'039'346'656'037u;
    for (int64_t i = 0; i < size; ++i) {
        hash = (hash ^ static_cast<const unsigned char*>(bytes)[i]) * 1'099'511'628'211u;
    }
    return hash;
}

// A BLOB is represented by its size and a hash of its bytes, so changed content shows up in a
// comparison without the dump having to hold it.
bool DumpBlobs(CBLOBManager& blobs, DumpedTable* dumped, std::string* error) {
    dumped->columns = {"Size (int64)", "Hash (int64)"};
    std::vector<int64_t> ids;
    {
        CLockHold hold(blobs.GetLock());
        CDictionaryManager& dictionary = blobs.GetDictionary();
        for (auto* entry = dictionary.GetFirstEntry(); entry != nullptr;
             entry = dictionary.GetNextEntry()) {
            // The walk also meets entries marked as deleted, which are left out because they no
            // longer stand for a BLOB.
            if (entry->deleted == 0) {
                ids.push_back(entry->id);
            }
        }
        dictionary.EndIteration();
    }
    for (int64_t id : ids) {
        void* bytes = nullptr;
        int64_t size = 0;
        if (!blobs.GetBLOB(id, &bytes, &size)) {
            *error = "BLOB " + std::to_string(id) + " cannot be read";
            return false;
        }
        char hash[20];
        std::snprintf(hash, sizeof hash, "%016" PRIX64, HashBytes(bytes, size));
        // GetBLOB hands the buffer over to the caller, so it is released here as soon as it has
        // been hashed.
        std::free(bytes);
        dumped->rows[id] = {std::to_string(size), hash};
    }
    return true;
}

// Opens the folder, which nothing else uses, and lists it.
DatabaseDump DumpOpenedCopy(const std::string& folder) {
    DatabaseDump dump;
    CDatabaseManager database;
    database.SetDatabaseFolder(CBrixString(folder.c_str()));
    if (!database.Open()) {
        dump.error = "the copy of the database cannot be opened";
        return dump;
    }
    std::vector<CTableManager*> tables;
    {
        // Only the pointers are collected under the database's lock, and DumpTable then takes each
        // table's own lock. The pointers are used up to the Close below.
        CLockHold hold(database.GetLock());
        for (CTableManager* table = database.GetFirstTable(); table != nullptr;
             table = database.GetNextTable()) {
            tables.push_back(table);
        }
        database.EndTableIteration();
    }
    // The dump counts as good until a table or the BLOBs cannot be read. The tables read so far,
    // and part of the failing one, stay in it, so ok has to be checked before the tables are used.
    dump.ok = true;
    for (CTableManager* table : tables) {
        if (!DumpTable(*table, &dump.tables[ToPathText(table->GetName())], &dump.error)) {
            dump.ok = false;
            break;
        }
    }
    if (dump.ok && !DumpBlobs(database.GetBLOBManager(), &dump.tables[kBlobTable], &dump.error)) {
        dump.ok = false;
    }
    // Reached after a failure as well. The dump holds texts of its own and stays valid once the
    // tables are gone.
    database.Close();
    return dump;
}

// Every file of a folder, by its path inside it, with its bytes.
using FolderBytes = std::map<std::string, std::string>;

bool ReadFolder(const std::string& folder, FolderBytes* files, std::string* error) {
    namespace fs = std::filesystem;
    // DumpServerDatabase reuses its two maps, and files removed since the earlier read must not
    // linger in them.
    files->clear();
    std::error_code failed;
    // Errors go into failed instead of being thrown. A folder that cannot be opened or walked
    // further ends the loop, and the check after it reports the reason.
    for (fs::recursive_directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        if (!it->is_regular_file(failed)) {
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        std::error_code gone;
        if (!in.is_open() && !fs::exists(it->path(), gone)) {
            // Removed since it was listed, as the engine removes its spent
            // files: the folder as it is a moment later, which the next read
            // confirms or not.
            continue;
        }
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that exists but could not be opened also arrives here, with its stream in a
        // failed state, and makes the whole read fail.
        if (!in.good() && !in.eof()) {
            *error = "the file " + it->path().string() + " cannot be read";
            return false;
        }
        (*files)[fs::relative(it->path(), folder).string()] = std::move(bytes);
    }
    if (failed) {
        *error = "the folder " + folder + " cannot be read: " + failed.message();
        return false;
    }
    return true;
}

// A fresh folder, removed with the object. In memory where the system has
// such a folder: the engine brings every file it closes to the device, and
// a copy needs none of that.
class ScratchCopy {
public:
    // Only the path is chosen here, and Write creates the folder. The random numbers keep dumps
    // that run at the same time apart.
    ScratchCopy() {
        namespace fs = std::filesystem;
        std::error_code failed;
        const fs::path memory = "/dev/shm";
        const fs::path base = fs::is_directory(memory, failed) ? memory : fs::temp_directory_path();
        std::random_device random;
        path_ = base / ("korvane_dump_" + std::to_string(random()) + std::to_string(random()));
    }
    ~ScratchCopy() {
        std::error_code ignored;
        // The form with an error code does not throw when removal fails, which matters in a
        // destructor. It also copes with a folder that was never created.
        std::filesystem::remove_all(path_, ignored);
    }
    // A second object with the same path would remove the folder while the first still uses it.
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;

    bool Write(const FolderBytes& files, std::string* error) {
        namespace fs = std::filesystem;
        for (const auto& [name, bytes] : files) {
            const fs::path path = path_ / name;
            std::error_code failed;
            // The names are paths relative to the folder read, so subfolders are created as
            // needed. A folder that already exists is no error.
            fs::create_directories(path.parent_path(), failed);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (failed || !out.good()) {
                *error = "the copy " + path.string() + " cannot be written";
                return false;
            }
        }
        return true;
    }
    std::string Folder() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// The files written to a scratch folder and listed there. A running
// server's folder bears the mark of an open, which would have the copy's
// free blocks and indexes rebuilt: the dump reads neither, only the rows'
// dictionaries and records, so the copy goes without it.
DatabaseDump DumpFiles(FolderBytes files) {
    const std::string marker =
        ToPathText(MakeSuffixedPath(CBrixString(CDatabaseManager::kSchemaFileName), "_open"));
    // The keys are paths inside the folder, so this matches the mark only at its top level.
    // Erasing a mark that is not there does nothing.
    files.erase(marker);
    DatabaseDump dump;
    ScratchCopy copy;
    if (!copy.Write(files, &dump.error)) {
        return dump;
    }
    // The scratch folder is removed when copy goes out of scope, after DumpOpenedCopy has closed
    // the database in it.
    return DumpOpenedCopy(copy.Folder());
}

// Gives text such as "Name=Alpha; Count=3". A cell beyond the known columns is labelled with its
// position.
std::string RowText(const std::vector<std::string>& columns,
                    const std::vector<std::string>& cells) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
        text += (i == 0 ? "" : "; ") +
                (i < columns.size() ? ColumnName(columns[i]) : std::to_string(i)) + "=" + cells[i];
    }
    return text;
}

// Columns are compared by name, so that one that came or went shows once and
// leaves the others comparable; a table that came or went shows its rows.
void CompareTables(const std::string& name, const DumpedTable& before, const DumpedTable& after,
                   bool compare_columns, std::vector<DumpDifference>* differences) {
    std::map<std::string, size_t> before_columns;
    std::map<std::string, size_t> after_columns;
    for (size_t i = 0; i < before.columns.size(); ++i) {
        before_columns[before.columns[i]] = i;
    }
    for (size_t i = 0; i < after.columns.size(); ++i) {
        after_columns[after.columns[i]] = i;
    }
    for (const auto& [column, index] : before_columns) {
        // For a table found in only one dump the caller passes false, as otherwise each of its
        // columns would be listed besides the table itself.
        if (compare_columns && after_columns.count(column) == 0) {
            differences->push_back({DumpDifference::kRemoved, name, "", column, column, ""});
        }
    }
    for (const auto& [column, index] : after_columns) {
        if (compare_columns && before_columns.count(column) == 0) {
            differences->push_back({DumpDifference::kAdded, name, "", column, "", column});
        }
    }
    // The ids of both dumps go into one sorted set, so each row is looked at once and the
    // differences come out in ascending order of row id.
    std::set<int64_t> rows;
    for (const auto& [row, cells] : before.rows) {
        rows.insert(row);
    }
    for (const auto& [row, cells] : after.rows) {
        rows.insert(row);
    }
    for (int64_t row : rows) {
        const auto was = before.rows.find(row);
        const auto is = after.rows.find(row);
        const std::string key = std::to_string(row);
        // A row found in one dump only is reported once with all its cells, rather than cell by
        // cell.
        if (is == after.rows.end()) {
            differences->push_back({DumpDifference::kRemoved, name, key, "",
                                    RowText(before.columns, was->second), ""});
        } else if (was == before.rows.end()) {
            differences->push_back(
                {DumpDifference::kAdded, name, key, "", "", RowText(after.columns, is->second)});
        } else {
            for (size_t i = 0; i < after.columns.size(); ++i) {
                const auto old_column = before_columns.find(after.columns[i]);
                // A column that is new has no old value to compare with and has been reported
                // above.
                if (old_column == before_columns.end()) {
                    continue;
                }
                // The two dumps may hold the same column at different positions, so each side uses
                // its own index. This relies on DumpTable storing one cell for each column.
                const std::string& old_value = was->second[old_column->second];
                const std::string& new_value = is->second[i];
                if (old_value != new_value) {
                    differences->push_back({DumpDifference::kChanged, name, key,
                                            ColumnName(after.columns[i]), old_value, new_value});
                }
            }
        }
    }
}

}  // namespace
}  // namespace database_dump

std::string DatabaseDump::ToText() const {
    std::string text;
    for (const auto& [name, table] : tables) {
        text += name + ":";
        for (const std::string& column : table.columns) {
            text += " " + column;
        }
        text += "\n";
        for (const auto& [row, cells] : table.rows) {
            text += name + "[" + std::to_string(row) + "] " +
                    database_dump::RowText(table.columns, cells) + "\n";
        }
    }
    return text;
}

// The filled fields decide the form: a changed cell reads Item[7].Name: "a" -> "b", an added row
// Item[7] added: Name=a, and an added column "Item column Name (text) added".
std::string DumpDifference::ToText() const {
    std::string place = table;
    if (!row.empty()) {
        place += "[" + row + "]";
    }
    if (!column.empty()) {
        place += (row.empty() ? " column " : ".") + column;
    }
    switch (kind) {
        case kAdded:
            // Without a row, the value only repeats the column or the word "table", so it is left
            // out.
            return place + " added" + (row.empty() || after.empty() ? "" : ": " + after);
        case kRemoved:
            return place + " removed" + (row.empty() || before.empty() ? "" : ": " + before);
        case kChanged:
            break;
    }
    return place + ": \"" + before + "\" -> \"" + after + "\"";
}

std::string DumpedText(const CBrixString& text) {
    return database_dump::ShownText(text);
}

DatabaseDump DumpDatabaseFolder(const std::string& folder) {
    database_dump::FolderBytes files;
    DatabaseDump dump;
    if (!database_dump::ReadFolder(folder, &files, &dump.error)) {
        return dump;
    }
    return database_dump::DumpFiles(std::move(files));
}

DatabaseDump DumpServerDatabase(const std::string& folder) {
    database_dump::FolderBytes last;
    database_dump::FolderBytes next;
    DatabaseDump dump;
    if (!database_dump::ReadFolder(folder, &last, &dump.error)) {
        return dump;
    }
    // With the read above this makes at most 20 reads. Each one is compared with the read just
    // before it, so a single write during the attempts costs only a few more reads.
    for (int attempt = 1; attempt < database_dump::kCopyAttempts; ++attempt) {
        if (!database_dump::ReadFolder(folder, &next, &dump.error)) {
            return dump;
        }
        if (next == last) {
            return database_dump::DumpFiles(std::move(next));
        }
        // The latest read becomes the one to compare with, without copying the bytes. The older
        // map is cleared by the next ReadFolder.
        std::swap(last, next);
    }
    dump.error = "no two copies in a row of " + folder + " read the same";
    return dump;
}

StepDifferences DifferencesAcross(const std::string& folder, const std::function<bool()>& step) {
    StepDifferences stored;
    const DatabaseDump before = DumpServerDatabase(folder);
    // The step runs even when the first dump failed, so answered is its true result in any case.
    // The errors are looked at afterwards, the earlier one first, and the differences then stay
    // empty.
    stored.answered = step();
    const DatabaseDump after = DumpServerDatabase(folder);
    if (!before.ok || !after.ok) {
        stored.error = before.ok ? after.error : before.error;
        return stored;
    }
    stored.differences = CompareDumps(before, after);
    return stored;
}

std::vector<DumpDifference> CompareDumps(const DatabaseDump& before, const DatabaseDump& after) {
    std::vector<DumpDifference> differences;
    // Takes the place of the table that is missing on one side, so that CompareTables reports each
    // row of the other as added or removed.
    static const DumpedTable kNone;
    std::set<std::string> names;
    for (const auto& [name, table] : before.tables) {
        names.insert(name);
    }
    for (const auto& [name, table] : after.tables) {
        names.insert(name);
    }
    for (const std::string& name : names) {
        const auto was = before.tables.find(name);
        const auto is = after.tables.find(name);
        if (was == before.tables.end()) {
            // The table's own entry comes before those of its rows, so a new table with three rows
            // gives four differences.
            differences.push_back({DumpDifference::kAdded, name, "", "", "", "table"});
        } else if (is == after.tables.end()) {
            differences.push_back({DumpDifference::kRemoved, name, "", "", "table", ""});
        }
        const bool both = was != before.tables.end() && is != after.tables.end();
        database_dump::CompareTables(name, was != before.tables.end() ? was->second : kNone,
                                     is != after.tables.end() ? is->second : kNone, both,
                                     &differences);
    }
    return differences;
}

std::string DescribeDifferences(const std::vector<DumpDifference>& differences) {
    if (differences.empty()) {
        return "(no difference)";
    }
    std::string text;
    for (const DumpDifference& difference : differences) {
        text += difference.ToText() + "\n";
    }
    return text;
}

int32_t CountDifferences(const std::vector<DumpDifference>& differences, const std::string& table,
                         DumpDifference::Kind kind) {
    int32_t count = 0;
    for (const DumpDifference& difference : differences) {
        // Entries without a row id, which are those for whole tables and columns, are not counted.
        // Changes are counted by cell, so two changed cells in one row make 2.
        count += difference.table == table && difference.kind == kind && !difference.row.empty();
    }
    return count;
}

DumpPlaces DifferencePlaces(const std::vector<DumpDifference>& differences) {
    DumpPlaces places;
    for (const DumpDifference& d : differences) {
        if (d.kind == DumpDifference::kChanged) {
            // A changed cell keeps its row id, as in "Item[7].Name".
            places.insert(d.table + "[" + d.row + "]." + d.column);
            continue;
        }
        // Added and removed rows are named by table alone, such as "+Item", so the place does not
        // depend on the id the row was given. A column adds its heading, and a whole table is
        // marked "(table)".
        std::string place = (d.kind == DumpDifference::kAdded ? "+" : "-") + d.table;
        if (!d.column.empty()) {
            place += "." + d.column;
        } else if (d.row.empty()) {
            place += " (table)";
        }
        places.insert(place);
    }
    return places;
}

std::vector<std::string> DifferenceOutline(const std::vector<DumpDifference>& differences) {
    std::vector<std::string> outline;
    for (std::string place : DifferencePlaces(differences)) {
        const size_t open = place.find('[');
        if (open != std::string::npos) {
            // Cuts out the brackets and the id between them, so "Item[7].Name" becomes
            // "Item.Name". The same column changed in rows 7 and 9 gives two equal entries, which
            // keeps the number of changes visible.
            place.erase(open, place.find(']', open) + 1 - open);
        }
        outline.push_back(place);
    }
    // Without the ids the former order no longer holds: "Item[1].Name" came before "Item[2].Cost",
    // but "Item.Cost" belongs before "Item.Name".
    std::sort(outline.begin(), outline.end());
    return outline;
}
