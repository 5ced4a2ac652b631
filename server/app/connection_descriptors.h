#pragma once

#include <cstdint>
#include <string>

// How many connections the process's open-file limit leaves room for. Every
// connection takes a descriptor; so may every file of the database, which
// opens its indexes as they are used, besides what the server holds itself
// and what it opens now and then.

// Below this many connections the server is of no use to its users: a start
// that leaves fewer ends.
constexpr int64_t kMinimumConnections = 16;
// Of the connections, so many are kept for the administrator listener, as
// databases keep connections for their superuser: with every other place
// taken, the one person who can see why users are refused still gets in.
constexpr int32_t kAdministratorPlaces = 4;

struct CConnectionDescriptorPlan {
    // The process's open-file limit (its soft limit, which the server raised
    // to the hard one).
    int64_t limit = 0;
    // The files of the database folder, all of which may be open at once.
    int64_t database_files = 0;
    // Kept from the connections: the database's files, the descriptors the
    // server holds besides them, and a margin.
    int64_t reserved = 0;
    // What is left for connections; may be 0 or less.
    int64_t connections = 0;
};

// Plans for the process as it is now, its database open on database_folder.
// False when the system does not tell the limit or the descriptors in use.
bool PlanConnectionDescriptors(const std::string& database_folder,
                               CConnectionDescriptorPlan* plan);

// "602 (an open-file limit of 1000, of which 398 stay for ...)": the cap
// for the log.
std::string DescribeConnectionCap(const CConnectionDescriptorPlan& plan);
// Why a plan below kMinimumConnections cannot serve, and what to raise the
// limit to.
std::string DescribeDescriptorShortfall(const CConnectionDescriptorPlan& plan);
// Why newcomers were refused: every one of the cap's connections is taken,
// which the open-file limit leaves room for.
std::string DescribeRefusalsAtCap(int64_t cap, int64_t limit, int64_t refused);
