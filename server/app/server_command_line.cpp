#include "server/app/server_command_line.h"

#include "transport/network_address.h"

namespace {

bool ParsePort(const std::string& text, int32_t* port) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value != 0 && !IsValidPortNumber(value)) {
        return false;
    }
    *port = value;
    return true;
}

}  // namespace

const char* GetServerUsageText() {
    return "Usage: KorvaneServer [options]\n"
           "Runs the Korvane Server in the foreground until SIGTERM or SIGINT.\n"
           "Its data folder is $KORVANE_COMMON_DATA_DIR (default /var/lib/Korvane).\n"
           "\n"
           "  --client-port N       client port for this run (0: any free port)\n"
           "  --admin-port N        administrator port for this run (0: any free port)\n"
           "  --listen-address A    address both listeners bind to for this run\n"
           "  --database-folder D   database folder when the configuration names none\n"
           "  --ports-file F        write the bound ports to F once listening\n"
           "  --pid-file F          hold a lock on F with this process's id while running;\n"
           "                        start-up fails when another process holds it\n"
           "  --log-stderr          copy log entries to standard error\n"
           "  --help                show this text\n"
           "\n"
           "Values given here are not written to the configuration file.\n";
}

bool ParseServerCommandLine(const std::vector<std::string>& arguments,
                            CKorvaneServerCommandLine* command_line, std::string* error) {
    CKorvaneServerCommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool has_value = false;
        const size_t equals = name.find('=');
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            has_value = true;
        }
        if (name == "--help" || name == "--log-stderr") {
            if (has_value) {
                *error = name + " takes no value";
                return false;
            }
            (name == "--help" ? result.show_help : result.log_to_stderr) = true;
            continue;
        }
        const bool known = name == "--client-port" || name == "--admin-port" ||
                           name == "--listen-address" || name == "--database-folder" ||
                           name == "--ports-file" || name == "--pid-file";
        if (!known) {
            *error = "unknown option " + arguments[i];
            return false;
        }
        if (!has_value) {
            if (i + 1 >= arguments.size()) {
                *error = name + " needs a value";
                return false;
            }
            value = arguments[++i];
        }
        CKorvaneServerRunSettings& settings = result.settings;
        if (name == "--client-port" || name == "--admin-port") {
            const bool client = name == "--client-port";
            int32_t* port = client ? &settings.client_port : &settings.administrator_port;
            if (!ParsePort(value, port)) {
                *error = name + " needs 0 or a port from 2 to 65534, not \"" + value + "\"";
                return false;
            }
            (client ? settings.has_client_port : settings.has_administrator_port) = true;
        } else if (value.empty()) {
            *error = name + " needs a value";
            return false;
        } else if (name == "--listen-address") {
            settings.has_listen_address = true;
            settings.listen_address = CBrixString(value.c_str());
        } else if (name == "--database-folder") {
            settings.database_folder = CBrixString(value.c_str());
        } else if (name == "--ports-file") {
            result.ports_file = CBrixString(value.c_str());
        } else {
            result.pid_file = CBrixString(value.c_str());
        }
    }
    *command_line = result;
    return true;
}
