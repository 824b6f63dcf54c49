#pragma once

#include <string>
#include <string_view>

#include "setup/param_kv.h"

// What the interface sends to the host for one reading of a row, with the fixed sample value
// 3.5795. The ID and label texts are the ones the row's cells show, so the sample always
// matches the grid; the end-of-packet character is never part of it.

// The measurement part alone, by the row's measurement format; empty for an unknown format.
std::string FormatSampleMeasurement(const PARAM_KV& record, int row, int model);
// The whole sample between two quote marks, so that leading and trailing blanks show.
std::string FormatSampleOutput(const PARAM_KV& record, int row, int model, std::string_view id_text,
                               std::string_view label_text);
