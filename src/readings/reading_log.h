#pragma once

#include <chrono>
#include <string>

#include "readings/reading_decoder.h"
#include "setup/param_kv.h"

// How a reading is written down on the terminal; readings/reading_csv.h writes the CSV file.

using LogClock = std::chrono::system_clock;

// The channel as the user knows it: the letter while letters are offered ("A"), else the
// two-digit number ("27"); "?" when the text does not name it; "raw" for a packet that fits
// no channel's text.
std::string ChannelTag(const PARAM_KV& record, int model, const DecodedPacket& packet);

// "2026-12-12T17:50:01.123Z": UTC, so that files from different places sort together.
std::string IsoTimestamp(LogClock::time_point when);
// "17:50:01.123", local time.
std::string ClockTime(LogClock::time_point when);

// "17:50:01.123  A       2.5001  "01,    2.5001{CR}"" (time, channel, value, the packet in
// the notation between quote marks).
std::string TerminalLine(const PARAM_KV& record, int model, LogClock::time_point when,
                         const DecodedPacket& packet);
