/*
 * Looks up A and MX records with c-ares and blocks the caller until there is a result. Each lookup
 * runs RunQuery, which makes a channel of its own, polls its sockets until OnAnswer has filled a
 * QueryState, and destroys the channel. The public functions then sort the outcome into found, no
 * record or failed, and only a found result fills the caller's list. Lookups share nothing but the
 * one-time library set-up.
 */
#include "platform/dns_resolver.h"

#include <ares.h>
#include <arpa/nameser.h>
#include <netinet/in.h>
#include <poll.h>

#include <chrono>
#include <mutex>

namespace {

// Lives on the stack of the public function. That works because RunQuery destroys the channel
// before it returns, so no callback can come later.
struct QueryState {
    bool done = false;
    int status = ARES_ETIMEOUT;
    std::vector<unsigned char> answer;
};

// The answer's memory belongs to c-ares and is good only during this call, so the bytes are
// copied.
void OnAnswer(void* argument, int status, int /*timeouts*/, unsigned char* answer, int length) {
    auto* state = static_cast<QueryState*>(argument);
    state->done = true;
    state->status = status;
    if (status == ARES_SUCCESS && answer != nullptr && length > 0) {
        state->answer.assign(answer, answer + length);
    }
}

// Runs the set-up once, even when several threads ask at the same time. A failure is remembered
// and not tried again.
bool InitLibrary() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = ares_library_init(ARES_LIB_INIT_ALL) == ARES_SUCCESS; });
    return ok;
}

}  // namespace

namespace {

// Runs one query of the type; false when no answer came in time.
bool RunQuery(const std::string& name, const DnsQueryOptions& options, int type,
              QueryState* state) {
    if (name.empty() || !InitLibrary()) {
        return false;
    }
    ares_options settings{};
    // Zero or negative options become 1, so there is at least one try with a time-out above zero.
    settings.timeout = options.timeout_ms > 0 ? options.timeout_ms : 1;
    settings.tries = options.tries > 0 ? options.tries : 1;
    // The name is asked as it stands, without the system's search domains added.
    settings.flags = ARES_FLAG_NOSEARCH;
    ares_channel channel = nullptr;
    if (ares_init_options(&channel, &settings,
                          ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_FLAGS) != ARES_SUCCESS) {
        return false;
    }
    // With no servers given, the channel keeps those of the system's configuration.
    if (!options.servers.empty() &&
        ares_set_servers_ports_csv(channel, options.servers.c_str()) != ARES_SUCCESS) {
        ares_destroy(channel);
        return false;
    }

    // OnAnswer may run inside this call, for instance when the name is malformed; done is then set
    // and the loop below is skipped.
    ares_query(channel, name.c_str(), ns_c_in, type, OnAnswer, state);

    // c-ares keeps its own time-outs; this bound only guards against a
    // resolver that never reports back.
    const auto give_up = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(settings.timeout * settings.tries + 1000);
    while (!state->done && std::chrono::steady_clock::now() < give_up) {
        ares_socket_t sockets[ARES_GETSOCK_MAXNUM];
        const int mask = ares_getsock(channel, sockets, ARES_GETSOCK_MAXNUM);
        pollfd waiting[ARES_GETSOCK_MAXNUM];
        int count = 0;
        // The sockets that c-ares waits on are packed to the front of waiting, so count can be
        // below the index i, and is 0 when there are none; poll then just sleeps.
        for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
            short events = 0;
            if (ARES_GETSOCK_READABLE(mask, i)) {
                events |= POLLIN;
            }
            if (ARES_GETSOCK_WRITABLE(mask, i)) {
                events |= POLLOUT;
            }
            if (events != 0) {
                waiting[count++] = pollfd{sockets[i], events, 0};
            }
        }
        // One wait lasts 100 ms at most, or less when a c-ares time-out is due sooner, so give_up
        // is checked regularly.
        timeval longest{0, 100000};
        timeval wait{};
        ares_timeout(channel, &longest, &wait);
        const int wait_ms = static_cast<int>(wait.tv_sec * 1000 + wait.tv_usec / 1000);
        const int ready = ::poll(waiting, static_cast<nfds_t>(count), wait_ms);
        if (ready <= 0) {
            // No socket is ready, but c-ares must still be called: this is where it notices
            // time-outs and sends the next try.
            ares_process_fd(channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            // Errors and hang-ups count as readable, so that c-ares reads the socket and finds the
            // failure itself.
            const bool readable = (waiting[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
            const bool writable = (waiting[i].revents & POLLOUT) != 0;
            if (readable || writable) {
                ares_process_fd(channel, readable ? waiting[i].fd : ARES_SOCKET_BAD,
                                writable ? waiting[i].fd : ARES_SOCKET_BAD);
            }
        }
    }
    if (!state->done) {
        // Cancelling calls OnAnswer with a status other than success, so state must still be alive
        // here; the callers turn that status into kFailed.
        ares_cancel(channel);
    }
    ares_destroy(channel);
    return state->done;
}

// What a finished query's status says before its answer is parsed.
bool IsMissingName(int status) {
    return status == ARES_ENOTFOUND || status == ARES_ENODATA;
}

}  // namespace

// The list is cleared first, so it is empty on each result but kFound. addresses may be null when
// only the result matters.
DnsQueryResult QueryARecords(const std::string& name, const DnsQueryOptions& options,
                             std::vector<uint32_t>* addresses) {
    if (addresses != nullptr) {
        addresses->clear();
    }
    QueryState state;
    if (!RunQuery(name, options, ns_t_a, &state)) {
        return DnsQueryResult::kFailed;
    }
    if (IsMissingName(state.status)) {
        return DnsQueryResult::kNoRecord;
    }
    if (state.status != ARES_SUCCESS) {
        return DnsQueryResult::kFailed;
    }
    // At most 16 addresses are taken; count goes in as the room and comes out as the number
    // filled.
    ares_addrttl records[16];
    int count = 16;
    const int parsed = ares_parse_a_reply(
        state.answer.data(), static_cast<int>(state.answer.size()), nullptr, records, &count);
    // A reply may hold records but no address, such as an alias alone; that is a missing record,
    // not a failure.
    if (parsed == ARES_ENODATA || (parsed == ARES_SUCCESS && count == 0)) {
        return DnsQueryResult::kNoRecord;
    }
    if (parsed != ARES_SUCCESS) {
        return DnsQueryResult::kFailed;
    }
    for (int i = 0; i < count && addresses != nullptr; ++i) {
        addresses->push_back(ntohl(records[i].ipaddr.s_addr));
    }
    return DnsQueryResult::kFound;
}

DnsQueryResult QueryMxRecords(const std::string& name, const DnsQueryOptions& options,
                              std::vector<DnsMailExchanger>* exchangers) {
    if (exchangers != nullptr) {
        exchangers->clear();
    }
    QueryState state;
    if (!RunQuery(name, options, ns_t_mx, &state)) {
        return DnsQueryResult::kFailed;
    }
    if (IsMissingName(state.status)) {
        return DnsQueryResult::kNoRecord;
    }
    if (state.status != ARES_SUCCESS) {
        return DnsQueryResult::kFailed;
    }
    ares_mx_reply* records = nullptr;
    const int parsed =
        ares_parse_mx_reply(state.answer.data(), static_cast<int>(state.answer.size()), &records);
    if (parsed == ARES_ENODATA || (parsed == ARES_SUCCESS && records == nullptr)) {
        return DnsQueryResult::kNoRecord;
    }
    if (parsed != ARES_SUCCESS) {
        return DnsQueryResult::kFailed;
    }
    // Entries keep the order of the parsed list and are not sorted by priority; a caller that
    // wants the preferred host first has to sort them.
    for (ares_mx_reply* record = records; record != nullptr && exchangers != nullptr;
         record = record->next) {
        if (record->host != nullptr) {
            exchangers->push_back(DnsMailExchanger{record->priority, record->host});
        }
    }
    // The list was allocated by c-ares and must go back through its own function, also when
    // exchangers is null.
    ares_free_data(records);
    return DnsQueryResult::kFound;
}
