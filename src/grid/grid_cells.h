#pragma once

#include <array>
#include <string>

#include "grid/grid_layout.h"
#include "setup/param_kv.h"

// What a row of the grid shows: the texts of columns 0-9 and the read-only marks of columns
// 1-9 (column 0 is never edited). Texts are UTF-8 display text.
struct GridRowCells {
    std::array<std::string, kGridColumns + 1> text;
    std::array<bool, kGridColumns + 1> read_only{};
};

// The label of a row: "A  (01)" while letters are offered, else the number; row 9 adds
// "  (Exp Port)".
std::string RowLabel(const PARAM_KV& record, int row, int model);

// Every cell's text and mark of a row as the record holds it. Callers bring the row in line with
// the consistency rules first (ApplyConsistencyRules). A serial gage type on a row without an
// RS-232 slot, which only a file or the interface can hold, shows an empty, read-only RS-232
// cell; the rest of the row is shown as usual.
GridRowCells RowCells(const PARAM_KV& record, int row, int model);
