/*
 * Writes readings for the terminal: a channel tag, a local or UTC time with milliseconds, and one
 * aligned line per packet that ends with its bytes in control notation. Both time formats go
 * through Stamp.
 */
#include "readings/reading_log.h"

#include <cstdio>
#include <ctime>

#include "setup/control_notation.h"
#include "setup/param_ops.h"

namespace {

constexpr int kTagWidth = 4;
constexpr int kValueWidth = 12;

// The time as `format` writes it, in UTC or in local time, then its milliseconds as
// `milliseconds` writes them.
std::string Stamp(LogClock::time_point when, bool utc, const char* format,
                  const char* milliseconds) {
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    // Both are standard C and called from one thread at a time.
    const std::tm time = utc ? *std::gmtime(&t) : *std::localtime(&t);
    // The part of the time below a second: 17:50:01.123 gives 123, which the milliseconds format
    // appends after the strftime text.
    const auto fraction = std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds);
    char text[48];
    const std::size_t length = std::strftime(text, sizeof text, format, &time);
    std::snprintf(text + length, sizeof text - length, milliseconds,
                  static_cast<int>(fraction.count()));
    return text;
}

}  // namespace

std::string ChannelTag(const PARAM_KV& record, int model, const DecodedPacket& packet) {
    if (packet.raw) {
        return "raw";
    }
    // This is checked after raw, so a raw packet reads "raw" even when its row is 0.
    if (packet.row == 0) {
        return "?";
    }
    if (const char letter = ChannelLetter(record, packet.row, model); letter != 0) {
        return std::string(1, letter);
    }
    char number[16];
    // Without a letter, the channel number is padded to two digits: 7 gives "07".
    std::snprintf(number, sizeof number, "%02d", packet.channel);
    return number;
}

std::string IsoTimestamp(LogClock::time_point when) {
    return Stamp(when, true, "%Y-%m-%dT%H:%M:%S", ".%03dZ");
}

std::string ClockTime(LogClock::time_point when) {
    return Stamp(when, false, "%H:%M:%S", ".%03d");
}

std::string TerminalLine(const PARAM_KV& record, int model, LogClock::time_point when,
                         const DecodedPacket& packet) {
    char line[96];
    // The tag is padded on the right to 4 characters and the value on the left to 12, so values
    // line up in one column whatever the tag.
    std::snprintf(line, sizeof line, "%s  %-*s %*s  ", ClockTime(when).c_str(), kTagWidth,
                  ChannelTag(record, model, packet).c_str(), kValueWidth,
                  packet.value_text.c_str());
    return line + ("\"" + EncodeControlText(packet.bytes) + "\"");
}
