// How long the grid's rules take for what the user waits on: a whole grid shown (nine rows,
// after a record is opened or the starting channel changes) and one key with its row refresh.

#include <chrono>
#include <cstdio>

#include "grid/grid_cells.h"
#include "grid/grid_keys.h"
#include "grid/grid_layout.h"
#include "grid/instructions.h"
#include "setup/param_ops.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 20000;

template <typename Work>
double MicrosecondsPerRound(Work work) {
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        work(round);
    }
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / kRounds;
}

}  // namespace

int main() {
    PARAM_KV record;
    ResetToDefaults(record, kModelKv8);
    std::size_t sink = 0;

    const double whole_grid = MicrosecondsPerRound([&](int round) {
        record.start_channel = static_cast<uint8_t>(1 + round % 91);
        for (int row = 1; row <= kGridRows; ++row) {
            ApplyConsistencyRules(record, row, kModelKv8);
            sink += RowCells(record, row, kModelKv8).text[kColSample].size();
        }
    });
    const char keys[] = {'L', 'R', 'X', 'G'};
    const double key_and_row = MicrosecondsPerRound([&](int round) {
        const int row = 1 + round % 8;
        ApplyGridKey(record, kModelKv8, row, kColMeasFormat, keys[round % 4]);
        ApplyConsistencyRules(record, row, kModelKv8);
        sink += RowCells(record, row, kModelKv8).text[kColSample].size();
    });
    const double instructions = MicrosecondsPerRound([&](int round) {
        sink += InstructionsText(record, kModelKv8, 5, 1 + round % kGridColumns, false).size();
    });

    std::printf("whole grid (9 rows) refreshed : %8.2f us\n", whole_grid);
    std::printf("one key and its row refresh   : %8.2f us\n", key_and_row);
    std::printf("instructions text of a cell   : %8.2f us\n", instructions);
    std::printf("(checksum %zu)\n", sink);
    return 0;
}
