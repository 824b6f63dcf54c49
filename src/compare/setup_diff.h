#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "setup/param_kv.h"

// The differences between two setups, in the words of the form, the grid and the dialogs.
// Records are compared as given: a caller that compares what a save or a send would leave
// normalises them first.

struct SetupDifference {
    std::string row;     // the row's label as the grid shows it; empty for the whole setup
    std::string field;   // "Meas Format", "Baud rate"; "Byte 881" or "Bytes 899-903"
    std::size_t offset;  // of the field's first byte (of the first differing byte for bytes)
    std::string before;  // as shown; bytes in hex for a field without a visible home
    std::string after;
    int grid_row = 0;  // the grid cell that shows the field; 0 when none
    int grid_column = 0;

    bool operator==(const SetupDifference&) const = default;
};

// In order: the model, the host link and the starting channel; the rows in grid order; the
// RS-232 settings of each row that has them; the flags; last the bytes that nothing shows.
// Rows are named by the first record, a row that its model hides by the second's. A value
// that the program does not know, or two values that show alike, are given as their bytes.
std::vector<SetupDifference> CompareSetups(const PARAM_KV& before, const PARAM_KV& after);

// "B  (02)  Meas Format: Right -> MUX10"; an empty value reads "(none)".
std::string DifferenceLine(const SetupDifference& difference);
