#include <algorithm>
#include <cstdio>

#include "kvctl.h"
#include "setup/param_kv.h"
#include "setup/setup_file.h"

bool TakeModelOption(KvctlArgs& args, int& model) {
    const auto option = std::find(args.begin(), args.end(), "--model");
    if (option == args.end()) {
        return true;
    }
    if (option + 1 == args.end()) {
        return false;
    }
    const std::string value = *(option + 1);
    if (value != "kv4" && value != "kv8") {
        return false;
    }
    model = value == "kv4" ? kModelKv4 : kModelKv8;
    args.erase(option, option + 2);
    return true;
}

bool TakeFlag(KvctlArgs& args, const char* flag) {
    const auto found = std::find(args.begin(), args.end(), flag);
    if (found == args.end()) {
        return false;
    }
    args.erase(found);
    return true;
}

bool LoadSetupFile(const std::string& path, PARAM_KV& record) {
    switch (ReadSetupFile(path, record)) {
        case SetupReadResult::kAccepted:
            return true;
        case SetupReadResult::kCannotOpen:
            std::fprintf(stderr, "%s\n", OpenFailedMessage(path).c_str());
            return false;
        case SetupReadResult::kInvalid:
            std::fprintf(stderr, "%s\n", InvalidFileMessage(path).c_str());
            return false;
    }
    return false;
}
