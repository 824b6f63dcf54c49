#pragma once

#include <string>

#include "setup/param_kv.h"
#include "setup/port_settings.h"

// Operations on the record. Rows are 1-9 as in the grid; slots are 0-2.

void ResetToDefaults(PARAM_KV& record, int model);
void SetSlotDefaults(PARAM_KV& record, int slot);
// Before a save, a send or a comparison: every text field ends in its zero, and a serial row
// that is not sent as Left or Right must find a numeric field with a decimal point.
void NormalizeParams(PARAM_KV& record, int model);
// Host-link codes to line settings; codes beyond the tables give 9600 and N-8-1.
PortSettings CodesToPortSettings(int baud_code, int comm_code);

// Presets applied when a row's gage type changes.
void ApplyOptoPreset(PARAM_KV& record, int slot);
void ApplyChainPreset(PARAM_KV& record, int row);  // row 9, slot 0
void ApplyRs232Preset(PARAM_KV& record, int slot);

// The consistency rules kept whenever a row is shown: fixed formats drop the ID, the label
// and the order; letters vanish from start channel 19 on; MIG only serves channels 1-8.
void ApplyConsistencyRules(PARAM_KV& record, int row, int model);

// The model a record names: Kv8 when model_code is 1, Kv4 for any other value, as a file or
// the interface may hold one.
int ModelOfRecord(const PARAM_KV& record);
// "Kv4" or "Kv8", as the messages, menus and prompts name the model.
const char* ModelName(int model);
// The text with its first "%s" replaced by the model's name.
std::string WithModel(const char* format, int model);

// A row is shown unless it is one of rows 5-8 on the Kv4.
bool RowVisible(int row, int model);
// RS-232 slot of a row (0 for row 9, 1 for row 5, 2 for row 6), or -1 when it has none.
int SlotOfRow(int row);
// Channel number of a row: start_channel + row - 1, row 9 counting as row 5 on the Kv4.
int ChannelNumber(const PARAM_KV& record, int row, int model);
// Upper-case channel letter of a row, or 0 when letters are not offered (start channel > 18).
char ChannelLetter(const PARAM_KV& record, int row, int model);
bool LettersOffered(const PARAM_KV& record);
