/*
 * Works out how many connections fit under the open-file limit and words the result for messages.
 * The plan is a snapshot: descriptors in use, the database's files and a margin are subtracted
 * from the soft limit. The describing functions only format numbers handed to them and measure
 * nothing again.
 */
#include "server/app/connection_descriptors.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"
#include "transport/server_bounds.h"

namespace connection_descriptors {

// Kept besides what the server holds now and the database's files: the
// connections pushed out and not closed yet, a backup's archive, a restore's
// files, mail and clock sockets, a table store being rewritten.
constexpr int64_t kMargin = CCommServerBounds::kOverflow + 64;

// The files of the folder; 0 when there is none (no database to open).
int64_t CountFiles(const std::string& folder) {
    std::vector<platform::FolderEntry> entries;
    // A folder that cannot be listed counts as 0, just like an empty one. Subfolders are skipped,
    // and files inside them are not counted.
    if (folder.empty() || platform::ListFolder(folder, &entries) != 0) {
        return 0;
    }
    int64_t files = 0;
    for (const platform::FolderEntry& entry : entries) {
        files += entry.is_folder ? 0 : 1;
    }
    return files;
}

}  // namespace connection_descriptors

// The plan is written only after the limit and descriptor count are known, so a false return
// leaves it untouched. Connections already open count as in use and so end up in reserved.
bool PlanConnectionDescriptors(const std::string& database_folder,
                               CConnectionDescriptorPlan* plan) {
    const int self = platform::CurrentProcessId();
    int64_t soft = 0;
    int64_t hard = 0;
    const int64_t in_use = platform::OpenDescriptorCount(self);
    if (!platform::OpenFileLimits(self, &soft, &hard) || in_use < 0) {
        return false;
    }
    // The database's descriptors count once, among its files.
    const int64_t database_open =
        database_folder.empty() ? 0 : platform::OpenDescriptorCountIn(self, database_folder);
    plan->limit = soft;
    plan->database_files = connection_descriptors::CountFiles(database_folder);
    // Open database files are taken out of in_use because database_files covers them: with 40 in
    // use, 12 of them in the folder, and 30 files there, 40 - 12 + 30 = 58 plus the margin. A
    // negative, unknown count subtracts nothing.
    plan->reserved = in_use - (database_open > 0 ? database_open : 0) + plan->database_files +
                     connection_descriptors::kMargin;
    plan->connections = plan->limit - plan->reserved;
    return true;
}

std::string DescribeConnectionCap(const CConnectionDescriptorPlan& plan) {
    return std::to_string(plan.connections) + " (an open-file limit of " +
           std::to_string(plan.limit) + ", of which " + std::to_string(plan.reserved) +
           " stay for the " + std::to_string(plan.database_files) +
           " files of the database, the server's own and a margin)";
}

std::string DescribeDescriptorShortfall(const CConnectionDescriptorPlan& plan) {
    // The plan may go below zero, but the message says 0 connections.
    const int64_t left = plan.connections > 0 ? plan.connections : 0;
    return "its open-file limit of " + std::to_string(plan.limit) + " leaves room for " +
           std::to_string(left) + " connections, fewer than the " +
           std::to_string(kMinimumConnections) + " it needs to serve, beside the " +
           std::to_string(plan.reserved) + " descriptors kept for the " +
           std::to_string(plan.database_files) +
           " files of the database, the server's own and a margin. Raise the limit to " +
           std::to_string(plan.reserved + kMinimumConnections) +
           " or more (LimitNOFILE= in its systemd unit, or ulimit -Hn and ulimit -n in the shell "
           "that starts it) and start it again";
}

std::string DescribeRefusalsAtCap(int64_t cap, int64_t limit, int64_t refused) {
    return std::to_string(refused) + " refused since the last report: all " + std::to_string(cap) +
           " connections (" + std::to_string(kAdministratorPlaces) +
           " of them kept for administrators) that its open-file limit of " +
           std::to_string(limit) + " leaves room for are taken";
}
