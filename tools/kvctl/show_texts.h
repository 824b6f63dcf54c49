#pragma once

#include <string>

#include "setup/param_kv.h"

// The whole setup as JSON: the model, the host link, the starting channel, each row with the
// cells the grid shows and its raw fields, the RS-232 slots, the rest of the record and the
// record's SHA-256.
std::string SetupJson(const PARAM_KV& record);
