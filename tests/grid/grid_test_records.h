#pragma once

#include "grid/grid_cells.h"
#include "setup/param_ops.h"
#include "setup/text_field.h"

// The default record of a model, as a grid test starts from it.
inline PARAM_KV DefaultRecord(int model, int start_channel = 1) {
    PARAM_KV record;
    ResetToDefaults(record, model);
    record.start_channel = static_cast<uint8_t>(start_channel);
    return record;
}

// A row as the grid shows it: the consistency rules applied to the record, then its cells.
inline GridRowCells Refreshed(PARAM_KV& record, int row, int model) {
    ApplyConsistencyRules(record, row, model);
    return RowCells(record, row, model);
}
