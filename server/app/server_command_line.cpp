/*
 * Turns the program's arguments into the settings of one run and supplies the help text. The
 * parser walks the arguments once from left to right, splits each option from its value, refuses
 * names it does not know, and sends the value to its field through one of two tables or a branch
 * of its own. The tables pair an option's name with pointers to members, so another option of
 * those kinds takes a row there and a line in the usage text, not a new branch. No file, folder or
 * port is touched here: what the options name is only recorded for the caller.
 */
#include "server/app/server_command_line.h"

#include <cstdint>

#include "foundation/text/number_text.h"
#include "transport/network_address.h"

namespace {

// Writes *port only on success. 0 is let through before IsValidPortNumber is asked, because it
// stands for any free port. The bound of 99999 keeps the value well inside 32 bits, so the cast
// cannot change it: "70000" is still 70000 when IsValidPortNumber judges it.
bool ParsePort(const std::string& text, int32_t* port) {
    int64_t value = 0;
    if (!ReadWholeNumber(text, 99999, &value) ||
        (value != 0 && !IsValidPortNumber(static_cast<int32_t>(value)))) {
        return false;
    }
    *port = static_cast<int32_t>(value);
    return true;
}

// The options that set a connection limit, and where each goes.
struct LimitOption {
    // Held with its leading dashes, since it is compared with the whole option name as typed.
    const char* name;
    // Exactly one of the three member pointers is set in each row; the others are null. SetLimit
    // relies on this when it picks the field to write.
    int32_t CKorvaneServerConnectionLimits::*field32;
    int64_t CKorvaneServerConnectionLimits::*field64;
    int32_t CLogOnThrottleSettings::*throttle;
};

constexpr LimitOption kLimitOptions[] = {
    {"--max-connections-before-log-on",
     &CKorvaneServerConnectionLimits::max_connections_before_log_on, nullptr, nullptr},
    {"--max-connections-per-address", &CKorvaneServerConnectionLimits::max_connections_per_address,
     nullptr, nullptr},
    {"--log-on-deadline-ms", &CKorvaneServerConnectionLimits::log_on_deadline_ms, nullptr, nullptr},
    {"--reply-queue-bytes", nullptr, &CKorvaneServerConnectionLimits::reply_queue_bytes, nullptr},
    {"--reply-queue-count", &CKorvaneServerConnectionLimits::reply_queue_count, nullptr, nullptr},
    {"--reply-stall-ms", &CKorvaneServerConnectionLimits::reply_stall_ms, nullptr, nullptr},
    {"--request-queue-bytes", nullptr, &CKorvaneServerConnectionLimits::request_queue_bytes,
     nullptr},
    {"--request-queue-count", &CKorvaneServerConnectionLimits::request_queue_count, nullptr,
     nullptr},
    {"--total-held-bytes", nullptr, &CKorvaneServerConnectionLimits::total_held_bytes, nullptr},
    {"--log-on-delay-ms", nullptr, nullptr, &CLogOnThrottleSettings::first_delay_ms},
    {"--log-on-delay-max-ms", nullptr, nullptr, &CLogOnThrottleSettings::max_delay_ms},
    {"--log-on-forget-ms", nullptr, nullptr, &CLogOnThrottleSettings::forget_after_ms},
    {"--log-on-address-failures", nullptr, nullptr,
     &CLogOnThrottleSettings::address_failures_per_minute},
};

// The options that take a whole number above 0 for one run setting.
struct CountOption {
    const char* name;
    // A 32-bit field, which is why the parser bounds these values by INT32_MAX.
    int32_t CKorvaneServerRunSettings::*field;
};

constexpr CountOption kCountOptions[] = {
    {"--backup-check-ms", &CKorvaneServerRunSettings::backup_check_ms},
    {"--password-hash-iterations", &CKorvaneServerRunSettings::password_hash_iterations},
    {"--address-check-ms", &CKorvaneServerRunSettings::address_check_ms},
};

// Only an exact, case-sensitive name matches; abbreviations do not. The pointer refers to the
// constant table, so it stays valid after the call. Null means that the option is not of this
// kind.
const CountOption* FindCountOption(const std::string& name) {
    for (const CountOption& option : kCountOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

const LimitOption* FindLimitOption(const std::string& name) {
    for (const LimitOption& option : kLimitOptions) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

// Stores value in the limit the option sets; false when it is no count.
bool SetLimit(const LimitOption& option, const std::string& value,
              CKorvaneServerConnectionLimits* limits) {
    // Declared as 64-bit so that kMax32 * 1024 below is computed without overflow: it gives
    // 2199023254528, the bound for the byte limits.
    constexpr int64_t kMax32 = 2147483647;
    int64_t count = 0;
    // The bound follows the width of the target field, so the casts to 32 bits below lose nothing.
    // 0 is accepted here, unlike for the count options, because it turns a limit off.
    if (!ReadWholeNumber(value, option.field64 != nullptr ? kMax32 * 1024 : kMax32, &count)) {
        return false;
    }
    if (option.field32 != nullptr) {
        limits->*option.field32 = static_cast<int32_t>(count);
    } else if (option.field64 != nullptr) {
        limits->*option.field64 = count;
    } else {
        // Reached when both other pointers are null, so a row must then have its throttle pointer
        // set; using a null one here would be undefined behaviour.
        limits->log_on_throttle.*option.throttle = static_cast<int32_t>(count);
    }
    return true;
}

}  // namespace

// The defaults in brackets are plain text, not read from the settings, so a changed default must
// be changed here by hand too. For example, the 60000 shown for --backup-check-ms equals the
// backup processor's kBackupPeriod of 60 * 1000.
const char* GetServerUsageText() {
    return "Usage: KorvaneServer [options]\n"
           "Runs the Korvane Server in the foreground until SIGTERM, SIGINT or SIGHUP.\n"
           "Its data folder is $KORVANE_COMMON_DATA_DIR (default /var/lib/Korvane).\n"
           "\n"
           "  --client-port N       client port for this run (0: any free port)\n"
           "  --admin-port N        administrator port for this run (0: any free port)\n"
           "  --listen-address A    address of this computer both listeners bind to for\n"
           "                        this run; start-up fails when it is none of its own\n"
           "  --database-folder D   database folder for this run, in place of the\n"
           "                        configured one (default: KorvaneDatabase/ in the\n"
           "                        data folder); restores are refused while it is given\n"
           "  --ports-file F        write the bound ports to F once listening, remove it at\n"
           "                        a clean stop; start-up fails when F cannot be written\n"
           "                        or another server holds it\n"
           "  --pid-file F          hold a lock on F with this process's id while running;\n"
           "                        start-up fails when another process holds it or it\n"
           "                        cannot be written\n"
           "  --log-stderr          copy log entries to standard error\n"
           "  --backup-check-ms N   look at the backup schedule every N ms [60000]\n"
           "  --address-check-ms N  make sure every N ms that each connection's address\n"
           "                        is still this computer's [15000]\n"
           "  --password-hash-iterations N\n"
           "                        cost of the password hashes made in this run [100000]\n"
           "  --version             show the program's version\n"
           "  --help                show this text\n"
           "\n"
           "Limits of each listener (0 turns one off; defaults in brackets):\n"
           "  --max-connections-before-log-on N connections not logged on yet; one more\n"
           "                                    pushes out the oldest of the address that\n"
           "                                    holds the most [250]\n"
           "  --max-connections-per-address N   of those, from one address [200]\n"
           "  --log-on-deadline-ms N            close a connection not logged on by then "
           "[120000]\n"
           "  --reply-queue-bytes N             reply bytes unread or unacknowledged before\n"
           "                                    a close [16777216]\n"
           "  --reply-queue-count N             replies unread or unacknowledged before a\n"
           "                                    close [1024]\n"
           "  --request-queue-bytes N           request bytes unanswered before the\n"
           "                                    connection is no longer read [16777216]\n"
           "  --request-queue-count N           requests unanswered before the connection\n"
           "                                    is no longer read [1024]\n"
           "  --reply-stall-ms N                close when unread replies move not, or\n"
           "                                    requests at their bound get no answer,\n"
           "                                    for N [30000]\n"
           "  --log-on-delay-ms N               wait after an account's first failed log-on\n"
           "                                    from an address, doubled at each further\n"
           "                                    failure [1000]\n"
           "  --log-on-delay-max-ms N           longest such wait [16000]\n"
           "  --log-on-forget-ms N              forget an account's failures after N [900000]\n"
           "  --log-on-address-failures N       failed log-ons from one address in a minute\n"
           "                                    before its attempts are refused [30]\n"
           "  --total-held-bytes N              request and reply bytes all connections of\n"
           "                                    both listeners hold together before the one\n"
           "                                    holding the most is held back [268435456]\n"
           "\n"
           "Values given here are not written to the configuration file.\n";
}

// Accepts both "--name=value" and "--name value". When an option is repeated, the last value wins.
// On failure *error says what was wrong with the first bad argument; on success it is left alone.
bool ParseServerCommandLine(const std::vector<std::string>& arguments,
                            CKorvaneServerCommandLine* command_line, std::string* error) {
    // Filled apart from the caller's object and copied out only after the last argument, so a
    // failure midway leaves *command_line as it was.
    CKorvaneServerCommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool has_value = false;
        const size_t equals = name.find('=');
        // The split is at the first equals sign, so "--ports-file=/tmp/a=b" gives the value
        // "/tmp/a=b". An argument without leading dashes is not split and ends up refused as
        // unknown.
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            has_value = true;
        }
        // Picks the member to set, or null when the option is not one of the three that stand
        // alone.
        bool CKorvaneServerCommandLine::*flag =
            name == "--help"         ? &CKorvaneServerCommandLine::show_help
            : name == "--version"    ? &CKorvaneServerCommandLine::show_version
            : name == "--log-stderr" ? &CKorvaneServerCommandLine::log_to_stderr
                                     : nullptr;
        if (flag != nullptr) {
            // Tests has_value rather than the text, so "--help=" is refused too although its value
            // is empty.
            if (has_value) {
                *error = name + " takes no value";
                return false;
            }
            result.*flag = true;
            // Parsing goes on even after --help or --version, so a bad argument further on still
            // fails the whole call.
            continue;
        }
        const LimitOption* limit = FindLimitOption(name);
        const CountOption* count_option = FindCountOption(name);
        // An option with its own branch below must be listed here as well. This check comes before
        // a value is fetched, so a mistyped last option is reported as unknown and not as lacking
        // a value.
        const bool known = name == "--client-port" || name == "--admin-port" ||
                           name == "--listen-address" || name == "--database-folder" ||
                           name == "--ports-file" || name == "--pid-file" ||
                           count_option != nullptr || limit != nullptr;
        if (!known) {
            *error = "unknown option " + arguments[i];
            return false;
        }
        if (!has_value) {
            if (i + 1 >= arguments.size()) {
                *error = name + " needs a value";
                return false;
            }
            // Moves the loop past the value. The next argument is taken whatever it looks like, so
            // a value may itself begin with dashes.
            value = arguments[++i];
        }
        CKorvaneServerRunSettings& settings = result.settings;
        if (limit != nullptr) {
            if (!SetLimit(*limit, value, &settings.limits)) {
                *error = name + " needs a whole number, not \"" + value + "\"";
                return false;
            }
        } else if (name == "--client-port" || name == "--admin-port") {
            // The has_ flag set below records that the port was given; the number alone could not,
            // as 0 is a valid request.
            const bool client = name == "--client-port";
            int32_t* port = client ? &settings.client_port : &settings.administrator_port;
            if (!ParsePort(value, port)) {
                *error = name + " needs 0 or a port from 2 to 65534, not \"" + value + "\"";
                return false;
            }
            (client ? settings.has_client_port : settings.has_administrator_port) = true;
        } else if (count_option != nullptr) {
            int64_t count = 0;
            // 0 is refused: none of these settings has an "off" value.
            if (!ReadWholeNumber(value, INT32_MAX, &count) || count == 0) {
                *error = name + " needs a whole number above 0, not \"" + value + "\"";
                return false;
            }
            // The arrow binds tighter than the member-pointer operator, so this reads the field
            // pointer from the row and then applies it to settings.
            settings.*count_option->field = static_cast<int32_t>(count);
        } else if (value.empty()) {
            *error = name + " needs a value";
            // Empty text, as from "--pid-file=", stops here and never reaches the text options
            // below. Limits, ports and counts were handled by the branches above.
            return false;
        } else if (name == "--listen-address") {
            // The text is not checked as an address here; whatever is not empty is stored.
            settings.has_listen_address = true;
            settings.listen_address = CBrixString(value.c_str());
        } else if (name == "--database-folder") {
            settings.database_folder = CBrixString(value.c_str());
        } else if (name == "--ports-file") {
            result.ports_file = CBrixString(value.c_str());
        } else {
            // Only --pid-file is left by now. A name added to the known list without a branch of
            // its own would land here and overwrite this path.
            result.pid_file = CBrixString(value.c_str());
        }
    }
    *command_line = result;
    return true;
}
