// The backup archive reader (the restore of a database) under hostile
// archives. The first byte picks how the rest becomes the archive:
//   even: as it is, bytes on disk;
//   odd:  as the plain form of backup_archive_walk.h, which this target
//         enciphers with the archive's key, so that the file table, the chunk
//         checks and the expander behind the cipher are reached.
// A restore that succeeds has opened the restored database and checked it.
#include <filesystem>
#include <string>

#include "fuzz/backup_archive_walk.h"
#include "fuzz/fuzz_support.h"
#include "server/engine/no_sql_database_interface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzFolder();  // the archive key comes from this process's own settings
    CFuzzInput input(data, size);
    const bool plain = (input.Byte() & 1) != 0;
    if (input.size() > (1u << 20)) {
        return 0;
    }
    std::vector<uint8_t> bytes = input.Rest();
    if (plain) {
        backup_walk::Convert(bytes, true);
    }
    const std::string archive = WriteFuzzFile("archive.bak", bytes.data(), bytes.size());
    FuzzCheck(!archive.empty(), "write the archive");
    const std::string target = FuzzFolder() + "/restored";
    std::error_code ignored;
    std::filesystem::remove_all(target, ignored);
    // One database object for the run, as the server keeps its own (a new one
    // sets up large caches); without a folder, so that a failed restore has
    // nothing to reopen.
    static CNoSQLDatabaseInterface& database = *new CNoSQLDatabaseInterface;
    database.SetDatabaseFolder(CBrixString(""));
    const int32_t code =
        database.Restore(CBrixString(archive.c_str()), CBrixString(target.c_str()));
    FuzzCheck(code != kRestoreDone || database.IsOpen(), "a restored database is open");
    database.Close();
    return 0;
}
