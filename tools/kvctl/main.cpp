// kvctl: the command-line front end of Kv Interface Setup.

#include <cstdio>
#include <cstring>
#include <iterator>

#include "kvctl.h"

namespace {

constexpr KvctlCommand kCommands[] = {
    {"new", "[--model kv4|kv8] FILE", RunNew},   {"check", "FILE", RunCheck},
    {"show", "[--tsv] FILE", RunShow},           {"ports", "", RunPorts},
    {"find", "[--model kv4|kv8]", RunFind},      {"read", "[--model kv4|kv8] FILE", RunRead},
    {"send", "[--model kv4|kv8] FILE", RunSend},

};

}  // namespace

int UsageError() {
    std::fputs("usage:\n", stderr);
    for (const KvctlCommand& command : kCommands) {
        std::fprintf(stderr, "  kvctl %s %s\n", command.name, command.usage);
    }
    return kExitUsage;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        return UsageError();
    }
    for (const KvctlCommand& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0) {
            return command.run(KvctlArgs(argv + 2, argv + argc));
        }
    }
    return UsageError();
}
