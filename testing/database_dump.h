#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/text/brix_string.h"

// Every row of every table of a database folder as text, and what differs
// between two such dumps: for tests that check the whole database before and
// after a step, not only the fields they expect to change.
//
//   KorvaneServerProcess server;  ... log on, set up ...
//   const DatabaseDump before = DumpServerDatabase(server.DatabaseFolder());
//   ... one request, its reply read ...
//   const DatabaseDump after = DumpServerDatabase(server.DatabaseFolder());
//   ASSERT_TRUE(before.ok && after.ok) << before.error << after.error;
//   const std::vector<DumpDifference> changes = CompareDumps(before, after);
//   EXPECT_TRUE(changes.empty()) << DescribeDifferences(changes);  // a look
//   // or, for a real change: the item's column, one new history row, ...
//   EXPECT_EQ(CountDifferences(changes, "KorvaneItemEditHistory", DumpDifference::kAdded), 1);
//   // or the whole set at once:
//   EXPECT_EQ(DifferencePlaces(changes), (DumpPlaces{"KorvaneItem[7].Summary", ...,
//                                                    "+KorvaneItemEditHistory"}))
//       << DescribeDifferences(changes);
//
// The folder is never opened in place: its files are read and written to a
// scratch folder, and the copy opened with the engine, so a running server's
// folder is only read (the server writes every change to its files as it
// makes it, and its lock on the folder is no part of a copy). A read taken
// while a write is under way would be torn, so DumpServerDatabase reads the
// files again until two reads in a row are the same, byte for byte. It sees
// what the server stored by the time it returns: a test that expects work
// after a reply (a watcher told later) waits for that work to show first.
// A dump of a small server's database takes a fraction of a second.
//
// Values are written so that any stored difference shows: texts as their
// characters with control characters and backslashes escaped ("a\x0Bb",
// "\u0085"), times as UTC to the 100 ns ("2026-12-17 09:57:55.1234567"), a
// double to its last digit ("nan" for NaN). BLOBs are listed as the table
// "(BLOB)" with their size and a hash of their bytes.

struct DumpedTable {
    // The columns in their stored order, each with its type's name.
    std::vector<std::string> columns;
    // Row id -> one value per column.
    std::map<int64_t, std::vector<std::string>> rows;
};

struct DatabaseDump {
    bool ok = false;
    std::string error;  // why it is not ok
    std::map<std::string, DumpedTable> tables;

    // Every table, then its rows one a line: "Table[id] Column=value; ...".
    std::string ToText() const;
};

struct DumpDifference {
    enum Kind { kChanged, kAdded, kRemoved };
    Kind kind = kChanged;
    std::string table;
    // The row id; empty when a table or column came or went.
    std::string row;
    // The column changed, came or went; empty for a whole row or table.
    std::string column;
    // The value (or for a whole row, every "Column=value") on each side;
    // empty on the side where it is missing.
    std::string before;
    std::string after;

    // "Table[row].Column: before -> after", "Table[row] added: ...".
    std::string ToText() const;
};

// A text as a dump writes it: its characters, with control characters and
// backslashes escaped.
std::string DumpedText(const CBrixString& text);

// The database in a folder that nobody writes while it is read (a stopped
// server's, or one a test has open in its own thread between two steps: the
// engine writes each change to its files as it makes it): still copied
// first, so the folder stays as it was.
DatabaseDump DumpDatabaseFolder(const std::string& folder);
// The database of a server that may be running (KorvaneServerProcess::
// DatabaseFolder()): read until two reads in a row are the same; not ok,
// with the reason, when the server kept writing.
DatabaseDump DumpServerDatabase(const std::string& folder);

// A step run between two dumps of a running server's database: what the
// step answered, and every difference it left.
struct StepDifferences {
    bool answered = false;
    std::vector<DumpDifference> differences;
    // Why a dump failed; the differences are then empty.
    std::string error;
};
StepDifferences DifferencesAcross(const std::string& folder, const std::function<bool()>& step);

// Every difference, by table, then row, then column.
std::vector<DumpDifference> CompareDumps(const DatabaseDump& before, const DatabaseDump& after);
// One line each; "(no difference)" for none.
std::string DescribeDifferences(const std::vector<DumpDifference>& differences);
// The differences of one kind in one table's rows: rows added or removed,
// or a changed row's columns.
int32_t CountDifferences(const std::vector<DumpDifference>& differences, const std::string& table,
                         DumpDifference::Kind kind);

// Where each difference lies, one entry each, so that a test can assert the
// whole set: "Table[row].Column" for a changed value, "+Table" for a row
// added and "-Table" for a row removed (their ids are the program's to
// choose; DescribeDifferences shows which rows they were), "+Table.Column"
// or "-Table.Column" for a column, and
// "+Table (table)" or "-Table (table)" for a table that came or went (its
// rows then show as well).
using DumpPlaces = std::multiset<std::string>;
DumpPlaces DifferencePlaces(const std::vector<DumpDifference>& differences);
// The places without their row ids, sorted: "Table.Column", "+Table",
// "-Table". Lets a test name exactly what a step may touch where the ids
// are the server's to choose.
std::vector<std::string> DifferenceOutline(const std::vector<DumpDifference>& differences);
