#pragma once

#include <string>

#include "setup/param_kv.h"

// The title of a grid column on one line: "Channel", "Gage Type", "RS-232 Parameters"...
std::string HeaderTitle(int column);
// "E   (05)" while the starting channel has a letter, else the number.
std::string StartChannelText(int start_channel);
// The whole setup as JSON: the model, the host link, the starting channel, each row with the
// cells the grid shows and its raw fields, the RS-232 slots and the rest of the record.
std::string SetupJson(const PARAM_KV& record);
