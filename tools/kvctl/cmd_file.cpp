// kvctl new, kvctl check: setup files without the window.

#include <cstdio>

#include "kvctl.h"
#include "setup/param_ops.h"
#include "setup/setup_file.h"

int RunNew(const KvctlArgs& given) {
    KvctlArgs args = given;
    int model = kModelKv8;
    if (!TakeModelOption(args, model) || args.size() != 1 || args[0].starts_with("-")) {
        return UsageError();
    }
    PARAM_KV record;
    ResetToDefaults(record, model);
    NormalizeParams(record, model);
    if (!WriteSetupFile(args[0], record)) {
        std::fprintf(stderr, "%s\n", SaveFailedMessage(args[0]).c_str());
        return kExitFailure;
    }
    return kExitOk;
}

int RunCheck(const KvctlArgs& args) {
    if (args.size() != 1 || args[0].starts_with("-")) {
        return UsageError();
    }
    PARAM_KV record;
    return LoadSetupFile(args[0], record) ? kExitOk : kExitFailure;
}
