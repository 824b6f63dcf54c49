#pragma once

#include <string>
#include <vector>

#include "compare/setup_diff.h"
#include "setup/param_kv.h"

// The grid's marks after a comparison: each cell of the shown setup whose text, or a setting
// behind it, differs in the other setup.
struct CellMark {
    int row;
    int column;
    std::string tooltip;  // the other setup's value, then the cell's differences
};

// For the rows the model shows and columns 1-9. `differences` run from `shown` to `other`;
// `other_name` says whose value the tooltip gives ("station.vlmw_kv", "The interface").
std::vector<CellMark> DifferingCells(const PARAM_KV& shown, int model, const PARAM_KV& other,
                                     const std::vector<SetupDifference>& differences,
                                     const std::string& other_name);
