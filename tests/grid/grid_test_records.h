#pragma once

#include "setup/param_ops.h"
#include "setup/text_field.h"

// The default record of a model, as a grid test starts from it.
inline PARAM_KV DefaultRecord(int model, int start_channel = 1) {
    PARAM_KV record;
    ResetToDefaults(record, model);
    record.start_channel = static_cast<uint8_t>(start_channel);
    return record;
}
