/*
 * Hands the arguments to CommandLineMain and exits with its result.
 */
#include "cli/command_line_interface.h"

int main(int argc, char** argv) {
    return CommandLineMain(argc, argv);
}
