// kvctl new, kvctl check: setup files without the window.

#include <filesystem>
#include <system_error>

#include "kvctl.h"
#include "setup/param_ops.h"

namespace {

// Anything at the path counts, a dangling link too: writing would replace what it names.
bool SomethingAt(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace

int RunNew(const NewOptions& options) {
    if (!options.force && SomethingAt(options.file)) {
        PrintError(options.file + ": the file exists; --force replaces it");
        return kExitFailure;
    }
    PARAM_KV record;
    ResetToDefaults(record, options.model);
    NormalizeParams(record, options.model);
    return SaveSetupFile(options.file, record) ? kExitOk : kExitFailure;
}

int RunCheck(const std::string& file) {
    PARAM_KV record;
    return LoadSetupFile(file, record) ? kExitOk : kExitFailure;
}
