#include "server/app/server_service_host.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/files/file_interface.h"
#include "foundation/files/folders.h"
#include "foundation/files/path_conversion.h"
#include "foundation/files/program_folders.h"
#include "foundation/files/version_info.h"
#include "platform/file_system.h"
#include "platform/folder_lock.h"
#include "platform/pid_file.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/system_log.h"
#include "server/app/server_command_line.h"
#include "server/app/server_events.h"
#include "server/app/server_group_manager.h"
#include "server/app/server_user_manager.h"

namespace {

// The process-wide state shared by the main routine, the worker and the stop
// handler, guarded by one mutex.
struct ServiceState {
    // Guards every field below.
    std::mutex mutex;
    uint32_t exit_code = kServerEventUnspecifiedError;
    // Set once start-up has finished: from then on a stop request reaches
    // the server at once.
    bool accept_stop = false;
    // A stop request that came while start-up was running.
    bool stop_pending = false;
    CKorvaneServerThreadContext* context = nullptr;
};

ServiceState g_state;

void SetExitCode(uint32_t code) {
    std::lock_guard<std::mutex> hold(g_state.mutex);
    g_state.exit_code = code;
}

// A file the command line names that cannot be written or locked ends the
// start: whatever waits for the ports file would wait forever, and the pid
// file's lock is how others tell that the server runs.
void ReportRunFileFailure(const std::string& what, const std::string& path,
                          const std::string& cause) {
    ReportServerEventText(kServerEventUnspecifiedError,
                          "The Korvane Server could not " + what + " " + path + ": " + cause + ".");
}

// "client <port>" and "administrator <port>" lines in the ports file, once
// both listeners are open; false (logged) when it cannot be written.
bool WritePortsFile(CKorvaneServerThreadContext* context) {
    platform::PidFileLock* ports_file = context->portsFile;
    if (ports_file == nullptr) {
        return true;
    }
    CKorvaneServerInterface* server = context->server;
    const std::string text = "client " + std::to_string(server->GetClientListenPort()) +
                             "\nadministrator " +
                             std::to_string(server->GetAdministratorListenPort()) + "\n";
    if (!ports_file->Rewrite(text)) {
        ReportRunFileFailure("write its ports file", ports_file->GetPath(),
                             platform::ErrorText(ports_file->GetError()));
        return false;
    }
    return true;
}

// Where the server listens, on standard output: the address bound and both
// ports.
void AnnounceListening(CKorvaneServerInterface* server) {
    CBrixString address = server->GetListenAddress();
    const std::string where = address.IsEmpty() ? std::string("every interface (0.0.0.0)")
                                                : std::string(address.GetAnsi());
    std::printf("KorvaneServer listening on %s: client port %d, administrator port %d\n",
                where.c_str(), server->GetClientListenPort(), server->GetAdministratorListenPort());
    std::fflush(stdout);
}

// The files the command line names that tell whether and where the server
// runs, each held for the life of the process, so that a second server
// never writes or removes the first's: the pid file, with the process's id
// from the start, and the ports file, empty until the listeners are open.
struct RunFile {
    const char* name;
    bool holds_pid;
};
constexpr RunFile kPidFile = {"pid file", true};
constexpr RunFile kPortsFile = {"ports file", false};

// Takes a run file; false (logged) when another server holds it or it
// cannot be written.
bool LockRunFile(const RunFile& file, const CBrixString& path, platform::PidFileLock* lock) {
    int holder = 0;
    const std::string native = ToPathText(path);
    const platform::PidFileLockResult result =
        file.holds_pid ? lock->Acquire(native, &holder)
                       : lock->AcquireWithText(native, std::string(), &holder);
    if (result == platform::PidFileLockResult::kLocked) {
        return true;
    }
    std::string cause = platform::ErrorText(lock->GetError());
    std::string what = std::string(file.holds_pid ? "lock" : "write") + " its " + file.name;
    if (result == platform::PidFileLockResult::kHeldElsewhere) {
        what = std::string("lock its ") + file.name;
        cause = "another server runs";
        if (holder > 0) {
            cause += " (process " + std::to_string(holder) + ")";
        }
    }
    ReportRunFileFailure(what, native, cause);
    return false;
}

// The file inside the data folder whose lock claims the folder.
constexpr char kDataFolderLockFileName[] = "KorvaneServer.lock";

// Takes the data folder (configuration, accounts, site secrets) for the life
// of the process: a second server there would overwrite what the first
// acknowledged. False (logged) when another server holds it or it cannot be
// claimed.
bool LockDataFolder(platform::FolderLock* lock) {
    const CBrixString folder = GetCommonAppDataFolder();
    const std::string native = ToPathText(folder);
    CreateFolderPath(folder);
    int holder = 0;
    std::string cause;
    switch (lock->Acquire(native, kDataFolderLockFileName, &holder)) {
        case platform::FolderLockResult::kLocked:
            return true;
        case platform::FolderLockResult::kHeldElsewhere:
            cause = native + " is in use by another server";
            if (holder > 0) {
                cause += " (process " + std::to_string(holder) + ")";
            }
            break;
        case platform::FolderLockResult::kCannotOpen:
            cause = native + kDataFolderLockFileName + " cannot be created or locked";
            break;
    }
    ReportServerEventWithCause(kServerEventDataFolderInUse, cause);
    return false;
}

// The start-up steps that may end the start, in order; each has logged why
// it failed. 0 when the server is ready to serve, else the event that ends
// the start: a database folder another server holds, too few descriptors
// for a useful number of connections, or a listener that did not open.
uint32_t OpenForService(CKorvaneServerThreadContext* context) {
    CKorvaneServerInterface* server = context->server;
    if (!server->OpenDatabase() && server->IsDatabaseFolderTaken()) {
        return kServerEventDatabaseUnavailable;
    }
    server->ReadMailSettings();
    if (!server->PlanConnections()) {
        return kServerEventTooFewDescriptors;
    }
    // Each listener that did not open has been named with its reason.
    if (!server->OpenSockets()) {
        return kServerEventNoSocket;
    }
    return 0;
}

void OnStopSignal(void*) {
    ServiceControlHandler();
}

}  // namespace

CKorvaneServerThreadContext::CKorvaneServerThreadContext()
    : threadStarted(false), startupDone(false), workerEnded(false) {
    threadStarted.Reset();
    startupDone.Reset();
    workerEnded.Reset();
}

CKorvaneServerThreadContext::~CKorvaneServerThreadContext() {
    if (workerThread.joinable()) {
        workerThread.join();
    }
}

void CKorvaneServerThreadContext::ReportEvent(uint32_t event_id) {
    ReportServerEvent(event_id);
}

void CKorvaneServerServiceInterface::ReportEvent(uint32_t event_id) {
    CKorvaneServerThreadContext* context = context_;
    if (context != nullptr) {
        context->ReportEvent(event_id);
    }
}

uint32_t ServerWorkerThread(CKorvaneServerThreadContext* context) {
    SetExitCode(kServerEventUnspecifiedError);
    if (context == nullptr) {
        return kServerEventUnspecifiedError;
    }
    CKorvaneServerInterface* server = context->server;
    if (server == nullptr) {
        context->startupDone.Set();
        context->workerEnded.Set();
        return kServerEventUnspecifiedError;
    }
    context->threadStarted.Set();

    server->SetConfigurationFileName(CBrixString(kServerOptionsFileName));
    server->SetUserDataFileName(CBrixString(kUsersFileName));
    server->SetGroupDataFileName(CBrixString(kGroupsFileName));
    // The listeners take their address and ports before anything is made: a
    // start that cannot serve where it was told leaves no database or
    // configuration behind. Connections wait until the server serves.
    uint32_t result = server->BindSockets() ? 0u : static_cast<uint32_t>(kServerEventNoSocket);
    if (result == 0) {
        server->WireMembers();
        server->LoadAdministrators();
        result = OpenForService(context);
    }
    if (result == 0) {
        server->LoadGroups();
        server->LoadUsers();
        // Written only once the accounts are in, so that whoever waits for
        // the file can log on at once.
        if (!WritePortsFile(context)) {
            result = kServerEventUnspecifiedError;
        }
    }
    if (result == 0) {
        context->ReportEvent(kServerEventStarted);
        AnnounceListening(server);
        server->ResetStopEvent();
        context->startupDone.Set();
        server->WaitForStop();
        // Its ports are served no more.
        if (context->portsFile != nullptr) {
            context->portsFile->Release();
        }
        context->ReportEvent(kServerEventStopped);
        result = kServerEventStopped;
    } else {
        context->startupDone.Set();
    }
    SetExitCode(result);
    context->workerEnded.Set();
    return result;
}

bool StartServerWorkerThread(CKorvaneServerThreadContext* context) {
    if (context == nullptr) {
        return false;
    }
    try {
        context->workerThread = std::thread([context] { ServerWorkerThread(context); });
    } catch (...) {
        return false;
    }
    context->threadStarted.Wait(CBrixEvent::kInfinite);
    return true;
}

void ServiceControlHandler() {
    std::lock_guard<std::mutex> hold(g_state.mutex);
    CKorvaneServerThreadContext* context = g_state.context;
    if (!g_state.accept_stop || context == nullptr) {
        g_state.stop_pending = true;
        return;
    }
    context->running = 0;
    if (context->server != nullptr) {
        context->server->SignalStop();
    }
}

uint32_t ServiceMain(const CKorvaneServerRunSettings& settings, platform::PidFileLock* ports_file,
                     const CKorvaneServerParts& parts) {
    auto server = std::make_unique<CKorvaneServerServiceInterface>();
    server->SetRunSettings(settings);
    if (parts.make_router) {
        server->SetIncomingRouter(parts.make_router(*server));
    }
    server->GetDatabaseManager().SetDispatcherFactory(parts.make_dispatcher);
    CKorvaneServerThreadContext context;
    context.server = server.get();
    context.portsFile = ports_file;
    server->SetThreadContext(&context);
    {
        std::lock_guard<std::mutex> hold(g_state.mutex);
        g_state.context = &context;
    }
    if (StartServerWorkerThread(&context)) {
        context.startupDone.Wait(CBrixEvent::kInfinite);
        {
            std::lock_guard<std::mutex> hold(g_state.mutex);
            g_state.accept_stop = true;
            if (g_state.stop_pending) {
                context.running = 0;
                server->SignalStop();
            }
        }
        context.workerEnded.Wait(CBrixEvent::kInfinite);
        context.workerThread.join();
    } else {
        ReportServerEvent(kServerEventUnspecifiedError);
    }
    {
        std::lock_guard<std::mutex> hold(g_state.mutex);
        g_state.context = nullptr;
        g_state.accept_stop = false;
        context.server = nullptr;
    }
    server->SetThreadContext(nullptr);
    server.reset();
    std::lock_guard<std::mutex> hold(g_state.mutex);
    return g_state.exit_code;
}

int ServerProgramMain(int argc, char** argv, const CKorvaneServerParts& parts) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    CKorvaneServerCommandLine command_line;
    std::string error;
    if (!ParseServerCommandLine(arguments, &command_line, &error)) {
        std::fprintf(stderr, "KorvaneServer: %s\n\n%s", error.c_str(), GetServerUsageText());
        return 1;
    }
    if (command_line.show_help) {
        std::fputs(GetServerUsageText(), stdout);
        return 0;
    }
    if (command_line.show_version) {
        std::printf("%s\n", GetProgramVersionLine("KorvaneServer").c_str());
        return 0;
    }
    platform::SetSystemLogEcho(command_line.log_to_stderr);
    // Every connection takes a descriptor, as do the database's files: the
    // server may open as many as its hard limit allows.
    platform::RaiseOpenFileLimit();
    // Released (and the files removed) when the program returns from here.
    platform::PidFileLock pid_file;
    if (!command_line.pid_file.IsEmpty() &&
        !LockRunFile(kPidFile, command_line.pid_file, &pid_file)) {
        return 1;
    }
    platform::PidFileLock ports_file;
    if (!command_line.ports_file.IsEmpty() &&
        !LockRunFile(kPortsFile, command_line.ports_file, &ports_file)) {
        return 1;
    }
    // Before anything reads or writes the configuration or the accounts.
    platform::FolderLock data_folder;
    if (!LockDataFolder(&data_folder)) {
        return 1;
    }
    // Before any other thread starts, so that every thread leaves the stop
    // signals to the watcher.
    platform::StopSignalWatcher watcher;
    if (!watcher.Start(&OnStopSignal, nullptr)) {
        ReportServerEvent(kServerEventUnspecifiedError);
        return 1;
    }
    const uint32_t code = ServiceMain(command_line.settings,
                                      ports_file.IsLocked() ? &ports_file : nullptr, parts);
    watcher.Stop();
    return code == kServerEventStopped ? 0 : 1;
}
