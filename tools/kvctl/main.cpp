// kvctl: the command-line front end of Kv Interface Setup.

#include "command_line.h"

int main(int argc, char** argv) {
    return RunCommandLine(argc, argv);
}
