// kvctl diff: two setup files compared in the words of the grid and the dialogs.

#include <cstdio>
#include <nlohmann/json.hpp>

#include "compare/setup_diff.h"
#include "kvctl.h"
#include "setup/param_ops.h"

namespace {

using json = nlohmann::ordered_json;

// The record as a save of the file would leave it, so that bytes a save rewrites anyway do not
// count as differences.
bool LoadNormalised(const std::string& path, PARAM_KV& record) {
    if (!LoadSetupFile(path, record)) {
        return false;
    }
    NormalizeParams(record, ModelOfRecord(record));
    return true;
}

}  // namespace

void PrintDifferences(const std::vector<SetupDifference>& differences, bool as_json) {
    if (!as_json) {
        for (const SetupDifference& difference : differences) {
            std::printf("%s\n", DifferenceLine(difference).c_str());
        }
        return;
    }
    json list = json::array();
    for (const SetupDifference& difference : differences) {
        list.push_back({{"row", difference.row.empty() ? json(nullptr) : json(difference.row)},
                        {"field", difference.field},
                        {"offset", difference.offset},
                        {"before", difference.before},
                        {"after", difference.after}});
    }
    std::printf("%s\n", list.dump(2, ' ', false, json::error_handler_t::replace).c_str());
}

int RunDiff(const DiffOptions& options) {
    PARAM_KV before;
    PARAM_KV after;
    if (!LoadNormalised(options.before, before) || !LoadNormalised(options.after, after)) {
        return kExitTrouble;
    }
    const std::vector<SetupDifference> differences = CompareSetups(before, after);
    PrintDifferences(differences, options.json);
    return differences.empty() ? kExitOk : kExitDifferent;
}
