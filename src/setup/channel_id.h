#pragma once

#include <string>

#include "setup/param_kv.h"

// How a channel names itself in its readings: the Channel ID that the interface puts before a
// value, as the grid's Channel ID cell and the row labels show it.

// The letter of a channel number: the character 64 + the number, so '@' to 'Z' for 0-26; '?'
// beyond.
char IdLetterOfChannel(int channel);
// The number in two places, a leading blank turned into "0": "01", "27".
std::string TwoDigitChannel(int channel);
// The Channel ID a row sends: empty, the two-digit number ("01") or the letter ("A").
std::string ChanIdText(const PARAM_KV& record, int row, int model);
