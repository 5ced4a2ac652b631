#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "foundation/sync/brix_event.h"
#include "foundation/text/brix_string.h"
#include "platform/pid_file.h"
#include "server/app/server_interface.h"

// The host around the server object: the program's entry, its main routine,
// the stop-request handler and the start-up worker thread with its fixed
// order of server operations and its exit codes.

// The request-handling parts the program puts into its server object.
struct CKorvaneServerParts {
    // The router of both listeners; none answers every request unsupported.
    std::function<std::unique_ptr<CCommTransactionRouter>(CKorvaneServerInterface&)> make_router;
    // The database request dispatcher, made at each database open.
    CKorvaneServerDispatcherFactory make_dispatcher;
};

// The hand-over between the main routine, the stop handler and the worker.
class CKorvaneServerThreadContext {
public:
    CKorvaneServerThreadContext();
    virtual ~CKorvaneServerThreadContext();
    CKorvaneServerThreadContext(const CKorvaneServerThreadContext&) = delete;
    CKorvaneServerThreadContext& operator=(const CKorvaneServerThreadContext&) = delete;

    virtual void ReportEvent(uint32_t event_id);

    // Not owned: the main routine creates and deletes it.
    CKorvaneServerInterface* server = nullptr;
    CBrixEvent threadStarted;
    CBrixEvent startupDone;
    CBrixEvent workerEnded;
    std::thread workerThread;
    std::atomic<uint8_t> running{1};
    // The ports file the main routine locked, if any: once the listeners are
    // open their ports are written in it; a clean stop removes it.
    platform::PidFileLock* portsFile = nullptr;
};

// The server object as the program builds it: its events go to the log.
class CKorvaneServerServiceInterface : public CKorvaneServerInterface {
public:
    CKorvaneServerServiceInterface() = default;
    ~CKorvaneServerServiceInterface() override = default;

    void SetThreadContext(CKorvaneServerThreadContext* context) { context_ = context; }
    void ReportEvent(uint32_t event_id) override;

private:
    std::atomic<CKorvaneServerThreadContext*> context_{nullptr};
};

// Runs the start-up sequence, then waits for the stop event and shuts the
// server down. The result is the last event code: the stopped event after a
// normal stop, the no-socket event when a listener did not open, the
// database event when another server holds the database folder, the
// descriptors event when the open-file limit leaves too few connections,
// the unspecified-error event otherwise.
uint32_t ServerWorkerThread(CKorvaneServerThreadContext* context);

// Starts the worker and waits until it runs; false when it could not start.
bool StartServerWorkerThread(CKorvaneServerThreadContext* context);

// A stop request (SIGTERM, SIGINT, SIGHUP). One that arrives before start-up
// has finished is kept and acted on as soon as it has.
void ServiceControlHandler();

// Builds the server and runs it until it stops; returns the exit event code.
uint32_t ServiceMain(const CKorvaneServerRunSettings& settings, platform::PidFileLock* ports_file,
                     const CKorvaneServerParts& parts);

// The program: command line, pid file, data folder, stop signals,
// ServiceMain. Returns the process exit code: 0 after a normal stop, 1 when
// start-up failed (the log line carries the event code), such as when
// another server holds the data folder.
int ServerProgramMain(int argc, char** argv, const CKorvaneServerParts& parts);
