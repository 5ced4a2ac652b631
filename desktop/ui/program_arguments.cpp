/*
 * Turns the command line into an action with its data, then answers that action with output and an
 * exit code. ParseDesktopProgramArguments goes over the arguments twice: first for --version and
 * --help alone, then for --server, stepping over Qt's options and stopping at the first argument
 * it cannot place. AnswerDesktopProgramArguments takes the finished result, and its -1 tells the
 * caller to carry on starting.
 */
#include "desktop/ui/program_arguments.h"

#include <cstdio>
#include <cstring>

#include "foundation/files/version_info.h"
#include "transport/network_address.h"

namespace {

constexpr char kServerOption[] = "--server";

// The options QApplication and its X11 platform read, written with one dash
// or two; the first take a value as the next argument (or after '=').
constexpr const char* kQtOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "geometry",
    "qwindowicon",
    "icon",
    "qwindowtitle",
    "title",
    "session",
    "display",
    "name",
    "style",
    "stylesheet",
    "visual",
    "im",
    "qmljsdebugger",
};
constexpr const char* kQtOptionsAlone[] = {
    "reverse", "widgetcount", "nograb", "dograb", "sync", "testability",
};

// How many arguments from argv[i] on are one of Qt's options: 1 or 2; 0
// for an argument that is not Qt's.
int QtOptionLength(int argc, const char* const* argv, int i) {
    // argv[i] must not be null here; the caller checks that first.
    std::string name = argv[i];
    if (name.size() < 2 || name[0] != '-') {
        return 0;
    }
    name.erase(0, name[1] == '-' ? 2 : 1);
    const size_t equals = name.find('=');
    const bool value_given = equals != std::string::npos;
    name = name.substr(0, equals);
    for (const char* option : kQtOptionsWithValue) {
        if (name == option) {
            // "-style fusion" counts as 2, "-style=fusion" as 1. A value option at the very end
            // counts as 1, so the caller does not step past argc.
            return value_given || i + 1 >= argc ? 1 : 2;
        }
    }
    for (const char* option : kQtOptionsAlone) {
        // These take no value, so "-sync=1" is not recognised and ends as an unknown argument.
        if (name == option && !value_given) {
            return 1;
        }
    }
    return 0;
}

void PrintUsage(FILE* out, const char* program_name, int default_port) {
    std::fprintf(out,
                 "Usage: %s [--server HOST[:PORT]]\n"
                 "       %s --version | --help\n"
                 "\n"
                 "  --server HOST[:PORT]  log in to the Korvane Server there (port %d unless\n"
                 "                        given); kept in the options like Setup Network's\n"
                 "\n"
                 "Options and window places are kept in $KORVANE_USER_DATA_DIR, else\n"
                 "$XDG_CONFIG_HOME/Korvane (~/.config/Korvane).\n",
                 program_name, program_name, default_port);
}

// "host" or "host:port" as the options keep it; empty when the host is
// missing or the port is no usable number.
CBrixString ServerAddress(const std::string& text, int default_port) {
    // Split at the first colon: "srv:4000" gives host "srv" and port text "4000", "srv" keeps the
    // default port, and ":4000" has an empty host and is refused.
    const size_t colon = text.find(':');
    const std::string host = text.substr(0, colon);
    int port = default_port;
    if (colon != std::string::npos) {
        if (!ReadPortNumber(CBrixString(text.substr(colon + 1).c_str()), &port)) {
            return CBrixString();
        }
    }
    // The range check stands outside the colon branch so that it covers the default port too.
    if (host.empty() || !IsValidPortNumber(port)) {
        return CBrixString();
    }
    return MakeHostAndPort(CBrixString(host.c_str()), port);
}

}  // namespace

DesktopProgramArguments ParseDesktopProgramArguments(int argc, const char* const* argv,
                                                     int default_port) {
    DesktopProgramArguments result;
    // --version and --help win wherever they stand.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        // The first of the two wins when both are given. Nothing else has been examined yet, so a
        // wrong argument elsewhere does not stop them.
        if (argument == "--version" || argument == "--help") {
            result.action = argument == "--version" ? DesktopProgramArguments::Action::kShowVersion
                                                    : DesktopProgramArguments::Action::kShowHelp;
            return result;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        // Qt's options are tried first, so that their separate values are skipped along with them
        // and not reported as unknown.
        const int qt_length = argv[i] != nullptr ? QtOptionLength(argc, argv, i) : 0;
        if (qt_length > 0) {
            // One less than the length, because the loop's own ++i adds the last step.
            i += qt_length - 1;
            continue;
        }
        const size_t length = std::strlen(kServerOption);
        std::string value;
        if (argument == kServerOption) {
            // ++i consumes the value. With nothing after --server the value is empty, which
            // ServerAddress refuses, so this case ends in the error below.
            value = i + 1 < argc && argv[i + 1] != nullptr ? argv[++i] : "";
        } else if (argument.compare(0, length + 1, std::string(kServerOption) + "=") == 0) {
            value = argument.substr(length + 1);
        } else {
            result.action = DesktopProgramArguments::Action::kWrongUsage;
            result.error = "unknown argument " + argument;
            return result;
        }
        // A repeated --server replaces the earlier one. A bad one ends the parse at once, even
        // after a good one.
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
            PrintUsage(stdout, program_name, default_port);
            return 0;
        case DesktopProgramArguments::Action::kWrongUsage:
            std::fprintf(stderr, "%s: %s\n\n", program_name, arguments.error.c_str());
            PrintUsage(stderr, program_name, default_port);
            return 2;
    }
    // Reached only by an action value outside the cases above, which is treated as wrong usage.
    return 2;
}
