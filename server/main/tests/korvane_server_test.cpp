#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "admin_protocol/server_options.h"
#include "foundation/files/version_info.h"
#include "server/main/tests/session_clients.h"
#include "testing/server_process.h"
#include "testing/server_session_fixture.h"
#include "transport/comm_socket.h"
#include "transport/transaction_context.h"
#include "transport/transaction_context_manager.h"
#include "transport/transaction_header.h"

namespace {

// Generous bounds for a loaded machine under the sanitizers; a healthy
// server stops in well under a second.
constexpr int kExitWaitMs = 60000;

constexpr char kStarted[] = "0x40020100";
constexpr char kStopped[] = "0x40020101";
constexpr char kConfigurationUnreadable[] = "0xC0020103";
constexpr char kNoSocket[] = "0xC0020104";
constexpr char kDatabaseUnavailable[] = "0xC0020107";
constexpr char kUsersFileUnreadable[] = "0xC0020108";
constexpr char kGroupsFileUnreadable[] = "0xC0020109";
constexpr char kDatabaseFolderFromCommandLine[] = "0x80020117";
constexpr char kListenerLost[] = "0x80020121";
constexpr char kListenerResumed[] = "0x40020122";
// The file the server process fixture asks the server to write its ports to.
constexpr char kPortsFile[] = "ports.txt";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Stops the server and expects a clean stop: exit code 0, the stopped event
// logged, neither port listening any more.
void ExpectCleanStop(KorvaneServerProcess& server) {
    // The freed ports are not probed: other tests on this machine may take
    // them as soon as the process has exited.
    ASSERT_TRUE(server.Stop());
    int code = -1;
    bool killed = true;
    ASSERT_TRUE(server.WaitForExit(kExitWaitMs, &code, &killed)) << server.Output();
    EXPECT_FALSE(killed) << server.Output();
    EXPECT_EQ(code, 0) << server.Output();
    EXPECT_TRUE(server.LogHasEvent(kStopped)) << server.Output();
    // Nobody serves its ports any more.
    EXPECT_FALSE(std::filesystem::exists(server.PathInTemp(kPortsFile)));
}

// The number of log lines that carry the event.
size_t CountEvents(const KorvaneServerProcess& server, const std::string& code) {
    const std::string log = server.Output();
    const std::string line = "event " + code + ":";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
        ++count;
    }
    return count;
}

TEST(KorvaneServerTest, StartsWithANewDatabaseListensOnBothPortsAndStopsCleanlyOnSigterm) {
    KorvaneServerProcess server;
    ASSERT_TRUE(server.Start()) << server.Output();
    EXPECT_NE(server.ClientPort(), server.AdministratorPort());
    EXPECT_TRUE(server.LogHasEvent(kStarted)) << server.Output();
    EXPECT_FALSE(server.LogHasEvent(kDatabaseUnavailable)) << server.Output();
    EXPECT_FALSE(server.LogHasEvent(kConfigurationUnreadable)) << server.Output();
    // Whoever started it reads where to reach it.
    EXPECT_NE(server.Output().find("KorvaneServer listening on 127.0.0.1: client port " +
                                   std::to_string(server.ClientPort()) + ", administrator port " +
                                   std::to_string(server.AdministratorPort())),
              std::string::npos)
        << server.Output();
    const std::string database = server.DatabaseFolder();
    EXPECT_TRUE(std::filesystem::exists(database + "DatabaseSchema.dat"));
    EXPECT_TRUE(std::filesystem::exists(database + "Table_0.dat"));
    // Present while the database is open, removed by a clean close.
    EXPECT_TRUE(std::filesystem::exists(database + "DatabaseSchema_open.dat"));
    // The first start writes the configuration file, private to the server.
    const std::string configuration = server.DataFolder() + "KorvaneServer.cfg";
    ASSERT_TRUE(std::filesystem::exists(configuration));
    EXPECT_EQ(std::filesystem::status(configuration).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    ExpectCleanStop(server);
    EXPECT_FALSE(std::filesystem::exists(database + "DatabaseSchema_open.dat"));

    // A second start finds everything it wrote readable.
    ASSERT_TRUE(server.Start()) << server.Output();
    EXPECT_FALSE(server.LogHasEvent(kConfigurationUnreadable)) << server.Output();
    ExpectCleanStop(server);
}

// Tests about anything but the database keep it out, on a folder that can
// never be made (the server logs that and serves on): creating a database
// takes seconds under the sanitizers.
KorvaneServerProcessOptions WithoutDatabase() {
    KorvaneServerProcessOptions options;
    options.database_folder = "/dev/null/KorvaneDatabase/";
    return options;
}

TEST(KorvaneServerTest, ConnectedClientsAreAnsweredAndClosedByTheStop) {
    KorvaneServerProcess server;
    ASSERT_TRUE(server.Start(WithoutDatabase())) << server.Output();
    CCommTransactionContextManager manager;
    CCommSocketClient client;
    client.SetTransactionContextManager(&manager);
    CCommSocketClient administrator;
    administrator.SetTransactionContextManager(&manager);
    ASSERT_TRUE(client.Connect(CBrixString("127.0.0.1"), server.ClientPort()));
    ASSERT_TRUE(administrator.Connect(CBrixString("127.0.0.1"), server.AdministratorPort()));

    // A type no handler takes is answered "unsupported" rather than left
    // waiting.
    uint8_t* request = manager.AllocateRequest(COMM_TRANSACTION_HEADER_SIZE + 4, -1, -1);
    TransactionHeader(request)->type = 228;
    CCommTransactionContext* context = nullptr;
    ASSERT_TRUE(client.SendAndWait(request, &context, nullptr));
    EXPECT_EQ(TransactionHeader(context->GetReply())->type, COMM_TRANSACTION_6_UNSUPPORTED_RESULT);
    manager.ReleaseContext(context);

    ExpectCleanStop(server);
    EXPECT_FALSE(client.IsActive());
    EXPECT_FALSE(administrator.IsActive());
}

// Ctrl+C in its terminal, and a hang-up of the terminal or of the service
// manager, stop it as cleanly as SIGTERM: the next start finds the database
// closed.
TEST(KorvaneServerTest, SigintAndSighupStopItCleanlyToo) {
    const struct {
        const char* name;
        bool (KorvaneServerProcess::*send)();
    } signals[] = {
        {"SIGINT", &KorvaneServerProcess::Interrupt},
        {"SIGHUP", &KorvaneServerProcess::HangUp},
    };
    for (const auto& signal : signals) {
        SCOPED_TRACE(signal.name);
        KorvaneServerProcess server;
        ASSERT_TRUE(server.Start()) << server.Output();
        ASSERT_TRUE((server.*signal.send)());
        int code = -1;
        bool killed = true;
        ASSERT_TRUE(server.WaitForExit(kExitWaitMs, &code, &killed)) << server.Output();
        EXPECT_FALSE(killed);
        EXPECT_EQ(code, 0) << server.Output();
        EXPECT_TRUE(server.LogHasEvent(kStopped)) << server.Output();
        EXPECT_FALSE(std::filesystem::exists(server.DatabaseFolder() + "DatabaseSchema_open.dat"));
    }
}

// An empty listen address is every IPv4 interface, on every start: both ports
// answer on 127.0.0.2 as on 127.0.0.1, and the configuration keeps the
// address empty. A configuration without the clock option gets it, off: the
// host keeps its own time.
TEST(KorvaneServerTest, AnEmptyListenAddressTakesEveryInterfaceAndStaysEmpty) {
    KorvaneServerProcess server;
    const CBrixString path((server.DataFolder() + kServerOptionsFileName).c_str());
    {
        CKorvaneServerOptions configuration;
        configuration.CEncryptedFile::SetFileName(path);
        ASSERT_TRUE(configuration.SetServerAddress(CBrixString("")));
        ASSERT_TRUE(configuration.SaveServerOptions());
    }
    KorvaneServerProcessOptions options = WithoutDatabase();
    options.listen_address.clear();
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(server.Start(options)) << server.Output();
        for (const int port : {server.ClientPort(), server.AdministratorPort()}) {
            EXPECT_TRUE(KorvaneServerProcess::CanConnect(port, 0x7F000001u)) << port;
            EXPECT_TRUE(KorvaneServerProcess::CanConnect(port, 0x7F000002u)) << port;
        }
        EXPECT_NE(server.Output().find("KorvaneServer listening on every interface (0.0.0.0)"),
                  std::string::npos)
            << server.Output();
        ExpectCleanStop(server);

        CKorvaneServerOptions configuration;
        configuration.CEncryptedFile::SetFileName(path);
        ASSERT_EQ(configuration.LoadServerOptions(), COptions::kLoadOk);
        CBrixString address;
        configuration.GetServerAddress(&address);
        EXPECT_TRUE(address.IsEmpty()) << address.GetAnsi();
        bool clock_setting = true;
        EXPECT_TRUE(configuration.GetBoolean(kServerOptionTimeSynchronization, &clock_setting));
        EXPECT_FALSE(clock_setting);
    }
}

// The event names the folder and what is wrong with it, so that the
// administrator knows what to mend; the server's properties tell the
// administrator's program the same words.
TEST(KorvaneServerTest, WithoutAUsableDatabaseFolderItLogsTheFailureAndStillListens) {
    struct Case {
        const char* name;
        // Spoils the database folder before the start.
        void (*spoil)(const std::string& folder);
        const char* cause;
    };
    const Case cases[] = {
        {"a file in its place",
         [](const std::string& folder) {
             WriteFile(std::filesystem::path(folder).parent_path().string(), "not a folder");
         },
         "cannot be made or claimed"},
        {"foreign bytes for its schema",
         [](const std::string& folder) {
             std::filesystem::create_directories(folder);
             WriteFile(folder + "DatabaseSchema.dat", std::string(200, 'x'));
         },
         "are no database this server can read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneServerProcess server;
        c.spoil(server.DatabaseFolder());
        ASSERT_TRUE(server.Start()) << server.Output();
        EXPECT_TRUE(server.LogHasEvent(kDatabaseUnavailable)) << server.Output();
        const std::string log = server.Output();
        const size_t event = log.find(std::string("event ") + kDatabaseUnavailable);
        ASSERT_NE(event, std::string::npos) << log;
        const std::string line = log.substr(event, log.find('\n', event) - event);
        EXPECT_NE(line.find(server.DatabaseFolder()), std::string::npos) << line;
        EXPECT_NE(line.find(c.cause), std::string::npos) << line;
        EXPECT_TRUE(server.LogHasEvent(kStarted)) << server.Output();
        {
            int32_t result = -1;
            auto administrator = LogOnAdministrator(server, kBuiltInAdministrator,
                                                    FirstAdministratorPassword(server).c_str(),
                                                    &result);
            ASSERT_EQ(result, 0) << server.Output();
            CAdminDataServerStatistics statistics;
            ASSERT_TRUE(administrator->GetServerStatistics(statistics));
            const std::string said = line.substr(line.find(": ", 6) + 2);
            EXPECT_EQ(std::string(statistics.DatabaseUnavailable.GetAnsi()), said);
        }
        ExpectCleanStop(server);
    }
}

// The command line's folder serves its run, whatever the configuration
// names; with neither, the folder the administrator's program shows serves a
// new database, where the server ran without one.
TEST(KorvaneServerTest, TheCommandLinesDatabaseFolderServesElseTheConfiguredElseTheDefault) {
    struct Case {
        const char* name;
        const char* configured;
        const char* given;
        const char* served;
    };
    const Case cases[] = {
        {"none named", "", "", "data/KorvaneDatabase/"},
        {"configured", "configured/", "", "configured/"},
        {"configured and given", "configured/", "given/", "given/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneServerProcess server;
        const std::string configured = server.PathInTemp(c.configured);
        {
            CKorvaneServerOptions configuration;
            configuration.CEncryptedFile::SetFileName(
                CBrixString((server.DataFolder() + kServerOptionsFileName).c_str()));
            ASSERT_TRUE(configuration.SetBoolean(kServerOptionTimeSynchronization, false));
            if (*c.configured != '\0') {
                ASSERT_TRUE(configuration.SetDatabaseFolder(CBrixString(configured.c_str())));
            }
            ASSERT_TRUE(configuration.SaveServerOptions());
        }
        KorvaneServerProcessOptions options;
        options.with_database_folder = *c.given != '\0';
        options.database_folder = server.PathInTemp(c.given);
        ASSERT_TRUE(server.Start(options)) << server.Output();
        EXPECT_FALSE(server.LogHasEvent(kDatabaseUnavailable)) << server.Output();
        // Serving another folder than the configuration names (where a
        // restore puts the folder it wrote) is never silent.
        const bool both = *c.configured != '\0' && *c.given != '\0';
        EXPECT_EQ(server.LogHasEvent(kDatabaseFolderFromCommandLine), both) << server.Output();
        if (both) {
            EXPECT_NE(
                server.Output().find(server.PathInTemp(c.given) + " in place of " + configured),
                std::string::npos)
                << server.Output();
        }
        ExpectCleanStop(server);
        for (const char* folder : {"data/KorvaneDatabase/", "configured/", "given/"}) {
            EXPECT_EQ(std::filesystem::exists(server.PathInTemp(folder) + "DatabaseSchema.dat"),
                      std::string(folder) == c.served)
                << folder;
        }
    }
}

TEST(KorvaneServerTest, AStopSentDuringStartUpIsActedOnOnceStartUpHasEnded) {
    KorvaneServerProcess server;
    KorvaneServerProcessOptions options;
    // The signal is held from the moment the process exists, so it arrives
    // before any start-up step has run.
    options.block_stop_signals = true;
    ASSERT_TRUE(server.Launch(options));
    ASSERT_TRUE(server.Stop());
    int code = -1;
    bool killed = true;
    ASSERT_TRUE(server.WaitForExit(kExitWaitMs, &code, &killed)) << server.Output();
    EXPECT_FALSE(killed);
    EXPECT_EQ(code, 0) << server.Output();
    const std::string log = server.Output();
    const size_t started = log.find(std::string("event ") + kStarted);
    const size_t stopped = log.find(std::string("event ") + kStopped);
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(stopped, std::string::npos) << log;
    EXPECT_LT(started, stopped);
    // Start-up ran to its end: the database was created and closed again.
    EXPECT_TRUE(std::filesystem::exists(server.DatabaseFolder() + "DatabaseSchema.dat"));
    EXPECT_FALSE(std::filesystem::exists(server.DatabaseFolder() + "DatabaseSchema_open.dat"));
}

TEST(KorvaneServerTest, UnreadableAccountAndConfigurationFilesAreLoggedAndLeftAloneWhileItRuns) {
    struct Case {
        const char* file;
        const char* event;
        // Cut a file the server wrote itself to this many bytes; 0 writes
        // foreign bytes instead.
        size_t keep;
    };
    const Case cases[] = {
        {"KorvaneServerUserData.cfg", kUsersFileUnreadable, 0},
        {"KorvaneServerGroupData.cfg", kGroupsFileUnreadable, 0},
        {"KorvaneServer.cfg", kConfigurationUnreadable, 0},
        {"KorvaneServer.cfg", kConfigurationUnreadable, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " keep " + std::to_string(c.keep));
        KorvaneServerProcess server;
        const std::string path = server.DataFolder() + c.file;
        if (c.keep > 0) {
            ASSERT_TRUE(server.Start(WithoutDatabase())) << server.Output();
            ExpectCleanStop(server);
            const std::string whole = ReadFile(path);
            ASSERT_GT(whole.size(), c.keep);
            WriteFile(path, whole.substr(0, c.keep));
        } else {
            std::string bytes;
            for (int i = 0; i < 300; ++i) {
                bytes.push_back(static_cast<char>(i * 37 + 11));
            }
            WriteFile(path, bytes);
        }
        const std::string before = ReadFile(path);
        ASSERT_TRUE(server.Start(WithoutDatabase())) << server.Output();
        EXPECT_TRUE(server.LogHasEvent(c.event)) << server.Output();
        EXPECT_TRUE(server.LogHasEvent(kStarted)) << server.Output();
        ExpectCleanStop(server);
        EXPECT_EQ(ReadFile(path), before);
    }
}

// A port another program holds is named with its address and the system's
// reason, and the start ends with 1: a server that listens on one port only
// would show as running while its clients, or its administrators, cannot
// reach it.
TEST(KorvaneServerTest, APortInUseIsNamedWithItsAddressAndReasonAndTheStartFails) {
    KorvaneServerProcess first;
    ASSERT_TRUE(first.Start(WithoutDatabase())) << first.Output();
    const std::string client_taken = "client port " + std::to_string(first.ClientPort()) +
                                     " on 127.0.0.1: Address already in use";
    const std::string administrator_taken = "administrator port " +
                                            std::to_string(first.AdministratorPort()) +
                                            " on 127.0.0.1: Address already in use";
    const struct {
        const char* name;
        bool client_taken;
        bool administrator_taken;
    } cases[] = {
        {"client port taken", true, false},
        {"administrator port taken", false, true},
        {"both ports taken", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneServerProcess second;
        // A database folder it could make: a start that cannot listen makes
        // none.
        KorvaneServerProcessOptions options;
        options.ephemeral_ports = false;
        options.arguments = {
            "--client-port", c.client_taken ? std::to_string(first.ClientPort()) : "0",
            "--admin-port", c.administrator_taken ? std::to_string(first.AdministratorPort()) : "0"};
        ASSERT_TRUE(second.Launch(options));
        int code = -1;
        bool killed = true;
        ASSERT_TRUE(second.WaitForExit(kExitWaitMs, &code, &killed)) << second.Output();
        EXPECT_FALSE(killed);
        EXPECT_EQ(code, 1) << second.Output();
        EXPECT_FALSE(second.LogHasEvent(kStarted)) << second.Output();
        EXPECT_TRUE(second.LogHasEvent(kNoSocket)) << second.Output();
        EXPECT_EQ(second.Output().find(client_taken) != std::string::npos, c.client_taken)
            << second.Output();
        EXPECT_EQ(second.Output().find(administrator_taken) != std::string::npos,
                  c.administrator_taken)
            << second.Output();
        // Each listener that failed is named as itself, once.
        EXPECT_EQ(second.Output().find("client TCP/IP socket: administrator"), std::string::npos)
            << second.Output();
        EXPECT_EQ(second.Output().find("an administrator TCP/IP socket: administrator port") !=
                      std::string::npos,
                  c.administrator_taken)
            << second.Output();
        EXPECT_EQ(CountEvents(second, kNoSocket),
                  static_cast<size_t>(c.client_taken) + static_cast<size_t>(c.administrator_taken))
            << second.Output();
        // No ports file tells of a port of 0.
        EXPECT_FALSE(std::filesystem::exists(second.PathInTemp("ports.txt")));
        EXPECT_FALSE(std::filesystem::exists(second.DatabaseFolder())) << second.Output();
    }
    ExpectCleanStop(first);
}

// A server that cannot serve where it was told, or cannot leave the files
// that tell where and whether it runs, says so and ends with 1: a server
// that runs elsewhere, or unseen, cannot be found by those who look for it.
// It finds that out before it makes anything: a mistyped path leaves no
// database or configuration behind.
TEST(KorvaneServerTest, AStartThatCannotServeWhereItWasToldEndsNamingWhy) {
    KorvaneServerProcess server;
    WriteFile(server.PathInTemp("plain-file"), "not a folder");
    const std::string missing = server.PathInTemp("missing/");
    const std::string under_file = server.PathInTemp("plain-file/");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string named;
    };
    const Case cases[] = {
        // A documentation address, on no computer.
        {"listen address of no interface here",
         {"--listen-address", "203.0.113.250"},
         "on 203.0.113.250: Cannot assign requested address (not an address of this computer)"},
        {"ports file in a missing folder",
         {"--ports-file", missing + "ports.txt"},
         "could not write its ports file " + missing + "ports.txt: No such file or directory"},
        {"ports file under a file",
         {"--ports-file", under_file + "ports.txt"},
         "could not write its ports file " + under_file + "ports.txt: Not a directory"},
        // No one, not even root, makes a file there.
        {"ports file in a folder nobody writes",
         {"--ports-file", "/sys/korvane-ports.txt"},
         "could not write its ports file /sys/korvane-ports.txt: "},
        {"pid file in a missing folder",
         {"--pid-file", missing + "server.pid"},
         "could not lock its pid file " + missing + "server.pid: No such file or directory"},
        {"pid file that is a folder",
         {"--pid-file", server.DataFolder()},
         "could not lock its pid file " + server.DataFolder() + ": Is a directory"},
    };
    // A data folder of its own, which holds no configuration yet.
    const std::string data_folder = server.PathInTemp("new-data/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneServerProcessOptions options;
        options.arguments = c.arguments;
        options.environment = {{"KORVANE_COMMON_DATA_DIR", data_folder}};
        ASSERT_TRUE(server.Launch(options));
        int code = -1;
        bool killed = true;
        ASSERT_TRUE(server.WaitForExit(kExitWaitMs, &code, &killed)) << server.Output();
        EXPECT_FALSE(killed);
        EXPECT_EQ(code, 1) << server.Output();
        EXPECT_NE(server.Output().find(c.named), std::string::npos) << server.Output();
        EXPECT_FALSE(server.LogHasEvent(kStarted)) << server.Output();
        EXPECT_EQ(server.Output().find("KorvaneServer listening"), std::string::npos)
            << server.Output();
        EXPECT_FALSE(std::filesystem::exists(server.PathInTemp(kPortsFile)));
        EXPECT_FALSE(std::filesystem::exists(server.DatabaseFolder()));
        EXPECT_FALSE(std::filesystem::exists(data_folder + "KorvaneServer.cfg"));
    }
}

// A server on every interface, or on another address of 127/8, keeps the
// users it serves: the address check finds the address each connection came
// in on among this computer's, and the listeners, which work, are never
// closed and opened again. The check runs every 50 ms here; the users wait
// through many checks before they ask again.
TEST(KorvaneServerTest, OnEveryInterfaceOrAnotherLoopbackAddressItKeepsItsUsers) {
    const struct {
        const char* address;
        const char* announced;
    } cases[] = {
        {"0.0.0.0", "every interface (0.0.0.0)"},
        {"127.0.0.2", "127.0.0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        ServerSessionFixture fixture;
        fixture.SetListenAddress(c.address);
        ASSERT_TRUE(fixture.Start({"--address-check-ms", "50"})) << fixture.Failure();
        KorvaneServerProcess& server = fixture.Server();
        EXPECT_NE(server.Output().find(std::string("KorvaneServer listening on ") + c.announced +
                                       ": client port"),
                  std::string::npos)
            << server.Output();
        const int64_t user_id = fixture.AddUser("idle", "idle-secret", -1);
        ASSERT_GE(user_id, 0);
        std::unique_ptr<CClientInterface> client = fixture.LogOn("idle", "idle-secret");
        ASSERT_NE(client, nullptr) << server.Output();

        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_TRUE(client->IsConnected()) << server.Output();
        // Its inbox is empty, which is an answer too.
        CBrixOptimizedMap messages;
        EXPECT_NE(client->GetMessages(user_id, messages), CClientInterface::kNoReply)
            << server.Output();
        CAdminDataServerStatistics statistics;
        EXPECT_TRUE(fixture.Admin().GetServerStatistics(statistics)) << server.Output();
        // Each listener was bound once: none stopped listening or listened
        // again.
        EXPECT_EQ(CountEvents(server, kListenerLost), 0u) << server.Output();
        EXPECT_EQ(CountEvents(server, kListenerResumed), 0u) << server.Output();
    }
}

TEST(KorvaneServerTest, AskedForItsVersionItPrintsItAndEnds) {
    KorvaneServerProcess server;
    KorvaneServerProcessOptions options = WithoutDatabase();
    options.arguments = {"--version"};
    ASSERT_TRUE(server.Launch(options));
    int code = -1;
    bool killed = true;
    ASSERT_TRUE(server.WaitForExit(kExitWaitMs, &code, &killed));
    EXPECT_EQ(code, 0);
    const std::string version = CVersionInfo().GetProductVersion().GetAnsi();
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(server.Output(), "KorvaneServer " + version + "\n");
}

TEST(KorvaneServerTest, ABadCommandLineIsRefusedWithItsUsage) {
    KorvaneServerProcess server;
    KorvaneServerProcessOptions options;
    options.arguments = {"--client-port", "65535"};
    ASSERT_TRUE(server.Launch(options));
    int code = -1;
    bool killed = true;
    ASSERT_TRUE(server.WaitForExit(kExitWaitMs, &code, &killed));
    EXPECT_EQ(code, 1);
    EXPECT_NE(server.Output().find("Usage: KorvaneServer"), std::string::npos) << server.Output();
}

}  // namespace
