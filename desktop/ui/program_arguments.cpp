#include "desktop/ui/program_arguments.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/version_info.h"
#include "transport/network_address.h"

namespace {

constexpr char kServerOption[] = "--server";

// "host" or "host:port" as the options keep it; empty when the host is
// missing or the port is no usable number.
CBrixString ServerAddress(const std::string& text, int default_port) {
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    int port = default_port;
    if (colon != std::string::npos) {
        if (!ReadPortNumber(CBrixString(text.substr(colon + 1).c_str()), &port)) {
            return CBrixString();
        }
    }
    if (host.empty() || !IsValidPortNumber(port)) {
        return CBrixString();
    }
    return MakeHostAndPort(CBrixString(host.c_str()), port);
}

}  // namespace

DesktopProgramArguments ParseDesktopProgramArguments(int argc, const char* const* argv,
                                                     bool before_qt, int default_port) {
    DesktopProgramArguments result;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        if (argument == "--version" || argument == "--help") {
            result.action = argument == "--version" ? DesktopProgramArguments::Action::kShowVersion
                                                    : DesktopProgramArguments::Action::kShowHelp;
            return result;
        }
        if (before_qt) {
            continue;  // Qt's options are still among them
        }
        const size_t length = std::strlen(kServerOption);
        std::string value;
        if (argument == kServerOption) {
            value = i + 1 < argc && argv[i + 1] != nullptr ? argv[++i] : "";
        } else if (argument.compare(0, length + 1, std::string(kServerOption) + "=") == 0) {
            value = argument.substr(length + 1);
        } else {
            result.action = DesktopProgramArguments::Action::kWrongUsage;
            result.error = "unknown argument " + argument;
            return result;
        }
        result.server = ServerAddress(value, default_port);
        if (result.server.IsEmpty()) {
            result.action = DesktopProgramArguments::Action::kWrongUsage;
            result.error = "--server needs HOST or HOST:PORT with a port from 2 to 65534, not \"" +
                           value + "\"";
            return result;
        }
    }
    return result;
}

int AnswerDesktopProgramArguments(const DesktopProgramArguments& arguments,
                                  const char* program_name, int default_port) {
    switch (arguments.action) {
        case DesktopProgramArguments::Action::kRun:
            return -1;
        case DesktopProgramArguments::Action::kShowVersion:
            std::printf("%s\n", GetProgramVersionLine(program_name).c_str());
            return 0;
        case DesktopProgramArguments::Action::kShowHelp:
            std::printf(
                "Usage: %s [--server HOST[:PORT]]\n"
                "       %s --version | --help\n"
                "\n"
                "  --server HOST[:PORT]  log in to the Korvane Server there (port %d unless\n"
                "                        given); kept in the options like Setup Network's\n"
                "\n"
                "Options and window places are kept in $KORVANE_USER_DATA_DIR, else\n"
                "$XDG_CONFIG_HOME/Korvane (~/.config/Korvane).\n",
                program_name, program_name, default_port);
            return 0;
        case DesktopProgramArguments::Action::kWrongUsage:
            std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", program_name,
                         arguments.error.c_str(), program_name);
            return 2;
    }
    return 2;
}
