#include "server/app/server_interface.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "client_protocol/clock_synchroniser.h"
#include "foundation/files/folders.h"
#include "foundation/files/path_conversion.h"
#include "foundation/files/program_folders.h"
#include "foundation/options/site_secrets.h"
#include "platform/tcp_socket.h"
#include "server/app/connection_descriptors.h"
#include "server/app/server_events.h"
#include "transport/network_address.h"

CKorvaneServerInterface::CKorvaneServerInterface() : stop_event_(false) {
    stop_event_.Reset();
}

CKorvaneServerInterface::~CKorvaneServerInterface() {
    // The listeners' connections may still call into the router and the
    // managers below them: end them first.
    client_listener_.Close();
    admin_listener_.Close();
    // The router outlives the account managers it calls into: its thread
    // ends before they go.
    if (router_) {
        router_->Shutdown();
    }
    // So does the dispatcher, which calls into the accounts and the mail.
    database_manager_.DeleteDispatcher();
    // Its tick calls back into the server: let a running one end first.
    synchronization_timer_.Shutdown();
}

void CKorvaneServerInterface::SetIncomingRouter(std::unique_ptr<CCommTransactionRouter> router) {
    router_ = std::move(router);
}

void CKorvaneServerInterface::SetRunSettings(const CKorvaneServerRunSettings& settings) {
    run_settings_ = settings;
    user_manager_.GetPasswordHasher().SetIterations(settings.password_hash_iterations);
    admin_manager_.GetPasswordHasher().SetIterations(settings.password_hash_iterations);
}

void CKorvaneServerInterface::SetConfigurationFileName(const CBrixString& name) {
    configuration_file_name_ = name;
    if (!name.IsEmpty()) {
        options_.SetFileName(name);
        configuration_existed_ = FileExists(options_.GetFileName());
        options_load_result_ = options_.LoadServerOptions();
    }
}

void CKorvaneServerInterface::SetUserDataFileName(const CBrixString& name) {
    if (!name.IsEmpty()) {
        user_data_file_path_ = GetDataFolder() + name;
        user_manager_.SetFilePath(user_data_file_path_);
    }
}

void CKorvaneServerInterface::SetGroupDataFileName(const CBrixString& name) {
    if (!name.IsEmpty()) {
        group_data_file_path_ = GetDataFolder() + name;
        group_manager_.SetFilePath(group_data_file_path_);
    }
}

bool CKorvaneServerInterface::WireMembers() {
    database_manager_.SetServer(this);
    database_manager_.SetTransactionContextManager(&context_manager_);
    if (router_) {
        router_->SetTransactionContextManager(&context_manager_);
    }
    client_listener_.SetServer(this);
    client_listener_.SetTransactionContextManager(&context_manager_);
    client_listener_.SetRouter(router_.get());
    admin_listener_.SetServer(this);
    admin_listener_.SetTransactionContextManager(&context_manager_);
    admin_listener_.SetRouter(router_.get());
    group_manager_.SetUserManager(&user_manager_);
    user_manager_.SetGroupManager(&group_manager_);
    group_manager_.SetServer(this);
    user_manager_.SetServer(this);
    admin_manager_.SetServer(this);
    admin_manager_.SetServerOptions(&options_);
    notification_manager_.SetServer(this);
    notification_manager_.Start();
    synchronization_timer_.SetServer(this);
    LoadGlobalOptions();
    mail_manager_.SetServer(this);
    return StartTimeSynchronization();
}

bool CKorvaneServerInterface::StartTimeSynchronization() {
    // The host keeps its own time: setting the clock is created off and
    // turned on only by an administrator.
    bool enabled = false;
    if (!options_.GetBoolean(kServerOptionTimeSynchronization, &enabled)) {
        SetTimeSynchronizationEnabled(false);
        SaveOptions();
        enabled = false;
    }
    if (enabled) {
        // The timer's first tick comes at once and sets the clock on the
        // timer's thread, so a slow time server never holds up the start.
        clock_questions_cancelled_ = false;
        synchronization_timer_.Enable();
    } else {
        clock_questions_cancelled_ = true;
        synchronization_timer_.Disable();
        synchronization_timer_.WaitForTick();
    }
    return false;
}

bool CKorvaneServerInterface::SynchronizeClockNow() {
    return SyncClockWithTimeServer(true, GetTimeSynchronizationEnabled(),
                                   &clock_questions_cancelled_);
}

bool CKorvaneServerInterface::GetTimeSynchronizationEnabled() const {
    bool enabled = false;
    return options_.GetBoolean(kServerOptionTimeSynchronization, &enabled) && enabled;
}

bool CKorvaneServerInterface::SetTimeSynchronizationEnabled(bool enabled) {
    return options_.SetBoolean(kServerOptionTimeSynchronization, enabled);
}

bool CKorvaneServerInterface::LoadAdministrators() {
    // A file that this start created itself (WireMembers saves option 9)
    // holds nothing unreadable: it counts as a first start's file.
    const int load_result = configuration_existed_ ? options_load_result_ : COptions::kLoadOk;
    switch (admin_manager_.StartUp(load_result)) {
        case kAdminStoreUnreadable:
            ReportEvent(kServerEventConfigurationUnreadable);
            break;
        case kAdminStoreCreatedWithNewPassword:
            ReportServerEventNamingFile(kServerEventFirstAdminPasswordStored,
                                        GetSiteSecretsPath().GetAnsi());
            break;
        case kAdminStoreNewPasswordNotStored:
            ReportServerEventNamingFile(kServerEventFirstAdminPasswordNotStored,
                                        GetSiteSecretsPath().GetAnsi());
            break;
        default:
            break;
    }
    notification_manager_.Start();
    return admin_manager_.GetCount() > 0;
}

namespace {

// Whether two texts name one folder, with or without a closing separator.
bool IsSameFolder(const CBrixString& first, const CBrixString& second) {
    std::string texts[2] = {ToPathText(first), ToPathText(second)};
    for (std::string& text : texts) {
        while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
            text.pop_back();
        }
    }
    return texts[0] == texts[1];
}

// Why a database folder did not open, in words that name it.
std::string DescribeOpenFailure(DatabaseOpenFailure failure, const std::string& folder,
                                int holder) {
    switch (failure) {
        case DatabaseOpenFailure::kFolderHeldElsewhere:
            return "its folder " + folder + " is in use by another server" +
                   (holder > 0 ? " (process " + std::to_string(holder) + ")" : "");
        case DatabaseOpenFailure::kFolderUnusable:
            return "its folder " + folder + " cannot be made or claimed";
        case DatabaseOpenFailure::kNotReadable:
            return "the files in " + folder + " are no database this server can read";
        case DatabaseOpenFailure::kNotWritable:
            return "its files in " + folder + " cannot be written";
        case DatabaseOpenFailure::kNewerVersion:
            return "the database in " + folder + " was made by a newer version of the server";
        case DatabaseOpenFailure::kNone:
            break;
    }
    return "the database in " + folder + " could not be opened";
}

}  // namespace

bool CKorvaneServerInterface::OpenDatabase() {
    // The command line's folder serves this run whatever the configuration
    // names (a restore by another run may have written it there: that is
    // said, so that an older database never serves unseen); a configuration
    // without one gets the folder the administrator's program shows, so a
    // first start serves a new database rather than none.
    CBrixString configured;
    options_.GetDatabaseFolder(&configured);
    CBrixString folder = run_settings_.database_folder;
    if (folder.IsEmpty()) {
        folder = configured;
    } else if (!configured.IsEmpty() && !IsSameFolder(folder, configured)) {
        ReportServerEventWithCause(kServerEventDatabaseFolderFromCommandLine,
                                   ToPathText(folder) + " in place of " + ToPathText(configured));
    }
    if (folder.IsEmpty()) {
        folder = GetDefaultDatabaseFolder();
    }
    database_folder_taken_ = false;
    std::string unavailable;
    if (!database_manager_.OpenDatabase(folder)) {
        int holder = 0;
        const DatabaseOpenFailure failure = database_manager_.GetOpenFailure(&holder);
        database_folder_taken_ = failure == DatabaseOpenFailure::kFolderHeldElsewhere;
        unavailable = ServerEventTextWithCause(
            kServerEventDatabaseUnavailable, DescribeOpenFailure(failure, ToPathText(folder), holder));
        ReportServerEventText(kServerEventDatabaseUnavailable, unavailable);
    }
    std::lock_guard<std::mutex> hold(database_unavailable_lock_);
    database_unavailable_text_ = unavailable;
    return unavailable.empty();
}

bool CKorvaneServerInterface::ReadMailSettings() {
    smtp_server_ = CBrixString();
    smtp_user_name_ = CBrixString();
    smtp_password_ = CBrixString();
    smtp_domain_ = CBrixString();
    smtp_send_user_ = CBrixString();
    options_.GetSmtpServer(&smtp_server_);
    options_.GetSmtpUserName(&smtp_user_name_);
    options_.GetSmtpPassword(&smtp_password_);
    options_.GetSmtpDomain(&smtp_domain_);
    options_.GetSmtpSendUser(&smtp_send_user_);
    if (smtp_server_.IsEmpty()) {
        return false;
    }
    mail_manager_.Start();
    return true;
}

namespace {

// The listener's timings with the run's connection limits and periods.
CCommSocketTimings RunTimings(const CCommSocket& listener,
                              const CKorvaneServerRunSettings& settings) {
    const CKorvaneServerConnectionLimits& limits = settings.limits;
    CCommSocketTimings timings = listener.GetTimings();
    timings.address_check_period = settings.address_check_ms;
    timings.max_unadmitted = limits.max_connections_before_log_on;
    timings.max_unadmitted_per_address = limits.max_connections_per_address;
    timings.admission_deadline = limits.log_on_deadline_ms;
    timings.send_queue_bytes = limits.reply_queue_bytes;
    timings.send_queue_count = limits.reply_queue_count;
    timings.send_stall_limit = limits.reply_stall_ms;
    timings.request_queue_count = limits.request_queue_count;
    timings.request_queue_bytes = limits.request_queue_bytes;
    return timings;
}

// Which listener could not take which port on which address, and why: the
// administrator needs all of them to free it. The event's own text names the
// client socket, so the administrator listener's failure gets its own words.
struct ListenerName {
    const char* name;
    const char* article;
};
constexpr ListenerName kClientListener = {"client", "a"};
constexpr ListenerName kAdministratorListener = {"administrator", "an"};

void ReportListenFailure(const ListenerName& listener, int32_t port, const CBrixString& address,
                         int32_t error) {
    CBrixString shown = address;
    const std::string where = shown.IsEmpty() ? std::string("0.0.0.0") : shown.GetAnsi();
    std::string why = PlatformSocketErrorText(error);
    if (error == kSocketErrorAddressUnavailable && !shown.IsEmpty()) {
        why += " (not an address of this computer)";
    }
    const std::string socket = std::string(listener.article) + " " + listener.name;
    const std::string cause =
        listener.name + std::string(" port ") + std::to_string(port) + " on " + where + ": " + why;
    ReportServerEventText(kServerEventNoSocket, "The Korvane Server was unable to create " +
                                                    socket + " TCP/IP socket: " + cause);
}

}  // namespace

bool CKorvaneServerInterface::PlanConnections() {
    CConnectionDescriptorPlan plan;
    int32_t cap = 0;
    // A system that does not tell its limit leaves the connections uncapped.
    if (PlanConnectionDescriptors(ToPathText(database_manager_.GetDatabaseFolder()), &plan)) {
        if (plan.connections < kMinimumConnections) {
            ReportServerEventWithCause(kServerEventTooFewDescriptors,
                                       DescribeDescriptorShortfall(plan));
            return false;
        }
        cap = static_cast<int32_t>(std::min<int64_t>(plan.connections, INT32_MAX));
        ReportServerEventWithCause(kServerEventConnectionCap, DescribeConnectionCap(plan));
    }
    server_bounds_ =
        std::make_shared<CCommServerBounds>(cap, run_settings_.limits.total_held_bytes);
    server_bounds_->KeepPlaces(kAdministratorPlaces);
    server_bounds_->SetRefusalReporter([limit = plan.limit](int32_t cap, int64_t refused) {
        ReportServerEventWithCause(kServerEventConnectionsRefused,
                                   DescribeRefusalsAtCap(cap, limit, refused));
    });
    return true;
}

void CKorvaneServerInterface::ReportMostHeld() {
    if (server_bounds_ == nullptr) {
        return;
    }
    const int64_t ceiling = server_bounds_->GetMaxHeldBytes();
    ReportServerEventWithCause(
        kServerEventMostHeld,
        std::to_string(server_bounds_->GetPeakHeldBytes()) +
            (ceiling > 0 ? " (the ceiling: " + std::to_string(ceiling) + ")" : " (no ceiling)"));
}

void CKorvaneServerInterface::ShareServerBounds(CCommSocket* listener) {
    if (server_bounds_ == nullptr) {
        server_bounds_ =
            std::make_shared<CCommServerBounds>(0, run_settings_.limits.total_held_bytes);
    }
    listener->SetServerBounds(server_bounds_);
}

CBrixString CKorvaneServerInterface::GetChosenListenAddress() {
    // An empty address means every IPv4 interface, on every start, and stays
    // empty in the configuration.
    CBrixString address;
    if (run_settings_.has_listen_address) {
        address = run_settings_.listen_address;
    } else {
        options_.GetServerAddress(&address);
    }
    return address;
}

bool CKorvaneServerInterface::BindSockets() {
    const CBrixString address = GetChosenListenAddress();
    const struct {
        CCommSocket* listener;
        ListenerName name;
        int32_t port;
    } listeners[] = {
        {&client_listener_, kClientListener,
         run_settings_.has_client_port ? run_settings_.client_port
                                       : options_.GetClientListenPort()},
        {&admin_listener_, kAdministratorListener,
         run_settings_.has_administrator_port ? run_settings_.administrator_port
                                              : options_.GetAdministratorListenPort()},
    };
    // Both are tried, so that the log names every port that is taken.
    bool bound = true;
    for (const auto& entry : listeners) {
        entry.listener->SetTimings(RunTimings(*entry.listener, run_settings_));
        if (!entry.listener->Bind(entry.port, address)) {
            ReportListenFailure(entry.name, entry.port, address, entry.listener->GetListenError());
            bound = false;
        }
    }
    return bound;
}

bool CKorvaneServerInterface::OpenSockets() {
    const CBrixString address = GetChosenListenAddress();
    const std::pair<CCommSocket*, ListenerName> listeners[] = {
        {&client_listener_, kClientListener},
        {&admin_listener_, kAdministratorListener},
    };
    bool open = true;
    for (const auto& [listener, name] : listeners) {
        ShareServerBounds(listener);
        if (!listener->StartAccepting()) {
            ReportListenFailure(name, listener->GetLocalPort(), address,
                                listener->GetListenError());
            open = false;
        }
    }
    return open;
}

bool CKorvaneServerInterface::LoadGroups() {
    if (group_manager_.LoadGroups()) {
        return true;
    }
    // A first start has no file yet; one that is there but refused is an
    // error worth the administrator's attention.
    if (FileExists(group_data_file_path_)) {
        ReportEvent(kServerEventGroupsFileUnreadable);
    }
    return false;
}

bool CKorvaneServerInterface::LoadUsers() {
    if (user_manager_.LoadUsers()) {
        // The database opened before the accounts were read, so its users
        // table is brought in line with them only now.
        database_manager_.SynchronizeDatabaseUsers();
        return true;
    }
    if (FileExists(user_data_file_path_)) {
        ReportEvent(kServerEventUsersFileUnreadable);
    }
    return false;
}

void CKorvaneServerInterface::ResetStopEvent() {
    stop_event_.Reset();
}

void CKorvaneServerInterface::SignalStop() {
    stop_event_.Set();
}

bool CKorvaneServerInterface::WaitForStop() {
    stop_event_.Wait(CBrixEvent::kInfinite);
    return Shutdown();
}

bool CKorvaneServerInterface::Shutdown() {
    // A clock tick under way gives up its time servers, so that the stop
    // does not wait for their silence.
    clock_questions_cancelled_ = true;
    synchronization_timer_.Disable();
    client_listener_.StopListening();
    admin_listener_.StopListening();
    database_manager_.CloseDatabase();
    notification_manager_.Stop();
    // New mail gets its attempt, but a stop never waits long for a slow
    // mail server.
    mail_manager_.Stop();
    // The replies owed go out; the server's own questions to its peers need
    // no answer now, and a peer that keeps silent must not hold the stop.
    context_manager_.WaitUntilAnswered();
    const bool client_closed = client_listener_.Close();
    const bool administrator_closed = admin_listener_.Close();
    client_listener_.SetTransactionContextManager(nullptr);
    admin_listener_.SetTransactionContextManager(nullptr);
    ReportMostHeld();
    return client_closed || administrator_closed;
}

bool CKorvaneServerInterface::SaveOptions() {
    return options_.SaveServerOptions();
}

int32_t CKorvaneServerInterface::GetClientConnectionCount() {
    return client_listener_.GetAcceptedCount();
}

int32_t CKorvaneServerInterface::GetAdministratorConnectionCount() {
    return admin_listener_.GetAcceptedCount();
}

bool CKorvaneServerInterface::CloseConnectionById(int32_t connection_id) {
    return context_manager_.CloseConnectionById(connection_id);
}

bool CKorvaneServerInterface::EndSessionConnection(int32_t connection_id, SessionEndReason reason) {
    // A notice that cannot be made still lets the connection close.
    return context_manager_.CloseConnectionById(connection_id,
                                                BuildSessionEndedNotice(&context_manager_, reason));
}

CBrixString CKorvaneServerInterface::GetDataFolder() const {
    return GetCommonAppDataFolder();
}

CBrixString CKorvaneServerInterface::GetEmailAttachmentsFolder() const {
    CBrixString folder = GetDataFolder();
    folder.AppendAnsi("EmailAttachments/");
    return folder;
}
